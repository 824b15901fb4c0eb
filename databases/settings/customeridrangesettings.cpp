/*
 * Reads and writes the customer list's code ranges in the shared settings through one key table.
 * The section name CustomerList also appears in the workstation's file for the page size, so the
 * store passed in decides which of the two is meant.
 */
#include "databases/settings/customeridrangesettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TCustomerIDRangeSettings> CustomerIDRangeKeys[] = {
    {"IDRangeList", &TCustomerIDRangeSettings::IDRangeList},
    {"IDButtonCount", &TCustomerIDRangeSettings::IDButtonCount},
    {"IDRangeUnit", &TCustomerIDRangeSettings::IDRangeUnit},
};

}  // namespace

TCustomerIDRangeSettings ReadCustomerIDRangeSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CustomerList"), CustomerIDRangeKeys);
}

void WriteCustomerIDRangeSettings(TCustomIniFile& AIni, const TCustomerIDRangeSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("CustomerList"), AValue, CustomerIDRangeKeys);
}

}  // namespace pelok
