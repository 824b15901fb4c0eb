/*
 * One key table drives both reading and writing of the customer list settings, so the two
 * directions can't drift apart in names or fields; a row added to it is loaded and saved without
 * touching either function.
 */
#include "databases/customerlistsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TCustomerListSettings> CustomerListKeys[] = {
    {"IDRangeList", &TCustomerListSettings::IDRangeList},
    {"IDButtonCount", &TCustomerListSettings::IDButtonCount},
    {"IDRangeUnit", &TCustomerListSettings::IDRangeUnit},
};

}  // namespace

TCustomerListSettings ReadCustomerListSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CustomerList"), CustomerListKeys);
}

void WriteCustomerListSettings(TCustomIniFile& AIni, const TCustomerListSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("CustomerList"), AValue, CustomerListKeys);
}

}  // namespace pelok
