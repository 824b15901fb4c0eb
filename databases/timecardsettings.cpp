/*
 * Maps the keys of one section to two structs, one for the company's shared settings and one for
 * the workstation's own. Both readers use the same section name, so the store is decided solely by
 * the settings object the caller passes in. Passing the wrong one still compiles.
 */
#include "databases/timecardsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString TimeCardSection = QStringLiteral("TimeCard");

// The text on the left is the key as stored, so renaming a member is harmless while changing the
// text loses touch with values already saved.
const TSettingKey<TTimeCardSettings> TimeCardKeys[] = {
    {"ShowTime", &TTimeCardSettings::ShowTime},
    {"AllowEditTime", &TTimeCardSettings::AllowEditTime},
    {"AllowMultiInput", &TTimeCardSettings::AllowMultiInput},
    {"EnabledAttendButtons", &TTimeCardSettings::EnabledAttendButtons},
    {"LockType", &TTimeCardSettings::LockType},
    {"ShowLog", &TTimeCardSettings::ShowLog},
    {"EnabledAdjustment", &TTimeCardSettings::EnabledAdjustment},
    {"ShowSchedule", &TTimeCardSettings::ShowSchedule},
    {"ShowAttendance", &TTimeCardSettings::ShowAttendance},
    {"ShowAttendanceList", &TTimeCardSettings::ShowAttendanceList},
    {"ShowExport", &TTimeCardSettings::ShowExport},
    {"LegalMinutesPerDay", &TTimeCardSettings::LegalMinutesPerDay},
    {"FixedBreakMinutes", &TTimeCardSettings::FixedBreakMinutes},
    {"DefaultNormalShift", &TTimeCardSettings::DefaultNormalShift},
    {"DefaultHolidayShift", &TTimeCardSettings::DefaultHolidayShift},
    {"ShopHolidayShift", &TTimeCardSettings::ShopHolidayShift},
};

// These keys belong to the workstation's store and stay out of the table above, which is read from
// the shared one.
const TSettingKey<TLocalTimeCardSettings> TimeCardLocalKeys[] = {
    {"OverCalcMethod", &TLocalTimeCardSettings::OverCalcMethod},
    {"IncludeEarlyToWorkTime", &TLocalTimeCardSettings::IncludeEarlyToWorkTime},
    {"EnabledBackup", &TLocalTimeCardSettings::EnabledBackup},
};

}  // namespace

TTimeCardSettings ReadTimeCardSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardKeys);
}

TLocalTimeCardSettings ReadLocalTimeCardSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardLocalKeys);
}

}  // namespace pelok
