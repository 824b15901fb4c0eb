/*
 * Reads how many minutes before opening and after closing still count, through a table pairing
 * each key with its member, so a further setting needs both.
 */
#include "databases/timecardadjustmentsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TTimecardAdjustmentSettings> TimecardAdjustmentKeys[] = {
    {"BeforeOpen", &TTimecardAdjustmentSettings::BeforeOpen},
    {"AfterClose", &TTimecardAdjustmentSettings::AfterClose},
};

}  // namespace

TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TimecardAdjustment"), TimecardAdjustmentKeys);
}

}  // namespace pelok
