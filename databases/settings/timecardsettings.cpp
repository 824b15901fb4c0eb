/*
 * Reads and writes one section for three settings structs, so whose values a function meets
 * depends on the store its caller passes. Wide tables serve the general reads, while narrow ones
 * limit a write to the keys one page edits. The company's settings use a single table in both
 * directions. The last two functions need no table: they look up one key by the name the caller
 * gives.
 */
#include "databases/settings/timecardsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString TimeCardSection = QStringLiteral("TimeCard");

// LockType is also a row of TimeCardCompanyKeys under the same section name: within one store both
// structs would read the same value, and the company writer would change it for both.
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
    {"Admin", &TTimeCardSettings::Admin},
};

// OverCalcMethod and EnabledBackup are only read here; the page's writer stores
// IncludeEarlyToWorkTime alone, through TimeCardLocalPageKeys.
const TSettingKey<TLocalTimeCardSettings> TimeCardLocalKeys[] = {
    {"OverCalcMethod", &TLocalTimeCardSettings::OverCalcMethod},
    {"IncludeEarlyToWorkTime", &TLocalTimeCardSettings::IncludeEarlyToWorkTime},
    {"EnabledBackup", &TLocalTimeCardSettings::EnabledBackup},
};

// These rows repeat keys of TimeCardKeys, which reads them back, so the names in the two tables
// must stay the same.
const TSettingKey<TTimeCardSettings> TimeCardShiftKeys[] = {
    {"DefaultHolidayShift", &TTimeCardSettings::DefaultHolidayShift},
    {"DefaultNormalShift", &TTimeCardSettings::DefaultNormalShift},
    {"ShopHolidayShift", &TTimeCardSettings::ShopHolidayShift},
};
const TSettingKey<TLocalTimeCardSettings> TimeCardLocalPageKeys[] = {
    {"IncludeEarlyToWorkTime", &TLocalTimeCardSettings::IncludeEarlyToWorkTime},
};
const TSettingKey<TTimeCardSettings> TimeCardAdminKeys[] = {
    {"Admin", &TTimeCardSettings::Admin},
};

const TSettingKey<TTimeCardCompanySettings> TimeCardCompanyKeys[] = {
    {"AttendanceAccessKind", &TTimeCardCompanySettings::AttendanceAccessKind},
    {"ShowScheduleOnShop", &TTimeCardCompanySettings::ShowScheduleOnShop},
    {"ShowAttendanceListOnShop", &TTimeCardCompanySettings::ShowAttendanceListOnShop},
    {"EnabledPrintOnShop", &TTimeCardCompanySettings::EnabledPrintOnShop},
    {"EnabledExportOnShop", &TTimeCardCompanySettings::EnabledExportOnShop},
    {"LockType", &TTimeCardCompanySettings::LockType},
};

}  // namespace

TTimeCardSettings ReadTimeCardSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardKeys);
}

TLocalTimeCardSettings ReadLocalTimeCardSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardLocalKeys);
}

// Takes all three shifts from AValue, so a caller changing one must fill in the other two as well;
// the remaining fields are ignored.
void WriteTimeCardShiftSettings(TCustomIniFile& AIni, const TTimeCardSettings& AValue) {
  WriteSettingKeys(AIni, TimeCardSection, AValue, TimeCardShiftKeys);
}

void WriteLocalTimeCardPageSettings(TCustomIniFile& AIni, const TLocalTimeCardSettings& AValue) {
  WriteSettingKeys(AIni, TimeCardSection, AValue, TimeCardLocalPageKeys);
}

void WriteTimeCardAdminSettings(TCustomIniFile& AIni, const TTimeCardSettings& AValue) {
  WriteSettingKeys(AIni, TimeCardSection, AValue, TimeCardAdminKeys);
}

// Returns the whole struct although Admin is the only field looked up in the file; the other
// fields must not be taken for stored values, nor passed on to WriteTimeCardShiftSettings.
TTimeCardSettings ReadTimeCardAdminSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardAdminKeys);
}

TTimeCardCompanySettings ReadTimeCardCompanySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeCardSection, TimeCardCompanyKeys);
}

// Stores all six company keys at once. To change one, start from what ReadTimeCardCompanySettings
// returned, or the others are replaced by whatever AValue holds.
void WriteTimeCardCompanySettings(TCustomIniFile& AIni, const TTimeCardCompanySettings& AValue) {
  WriteSettingKeys(AIni, TimeCardSection, AValue, TimeCardCompanyKeys);
}

// Reads the text and converts it here, so that a missing key and an unusable value both end in
// ADefault. " 8 " gives 8 and "0" gives a real 0, while an empty text, "8.5" or 3000000000, which
// no int holds, gives ADefault.
int ReadTimeCardCompanyInt(const TCustomIniFile& ACompany, const QString& AIdent, int ADefault) {
  bool ok = false;
  const int value = ACompany.ReadString(TimeCardSection, AIdent, QString()).trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

// A screen is on until the file switches it off: a missing key counts as true.
bool ReadTimeCardScreenSwitch(const TCustomIniFile& AIni, const QString& AIdent) {
  return AIni.ReadBool(TimeCardSection, AIdent, true);
}

}  // namespace pelok
