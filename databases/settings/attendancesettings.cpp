/*
 * Maps one settings struct to one section through several key tables, split by who writes the
 * keys. Reading goes through three of the tables to fill the whole struct, while each writer hands
 * on only its own group, so saving one group leaves the keys of the others alone.
 */
#include "databases/settings/attendancesettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString AttendanceSection = QStringLiteral("Attendance");

// The screens' option dialogs write the closing day and the list's three switches, the settings
// page the attendance table's columns and totals; AbsenceAsNormal is set in the store by hand.
const TSettingKey<TAttendanceSettings> AttendanceKeys[] = {
    {"CutOff", &TAttendanceSettings::CutOff},
    {"ShowShopName", &TAttendanceSettings::ShowShopName},
    {"ShowTotal", &TAttendanceSettings::ShowTotal},
    {"ShowRankColor", &TAttendanceSettings::ShowRankColor},
    {"AbsenceAsNormal", &TAttendanceSettings::AbsenceAsNormal, true},
};
// The attendance table's columns and totals, which the settings page sets.
const TSettingKey<TAttendanceSettings> AttendanceDisplayKeys[] = {
    {"ShowOtherShop", &TAttendanceSettings::ShowOtherShop},
    {"ShowMemo", &TAttendanceSettings::ShowMemo},
    {"ShowSummary", &TAttendanceSettings::ShowSummary},
    {"ShowDaysSummary", &TAttendanceSettings::ShowDaysSummary},
    {"ShowWeekendSummary", &TAttendanceSettings::ShowWeekendSummary},
    {"ShowAbsenceSummary", &TAttendanceSettings::ShowAbsenceSummary},
    {"ShowLateAndEarlyTime", &TAttendanceSettings::ShowLateAndEarlyTime},
    {"ShowShiftDetailSummary", &TAttendanceSettings::ShowShiftDetailSummary},
    {"UseShiftDetailGroup", &TAttendanceSettings::UseShiftDetailGroup},
    {"ShowBreakTime", &TAttendanceSettings::ShowBreakTime},
    {"ShowMoveTime", &TAttendanceSettings::ShowMoveTime},
    {"ShowWorkTime", &TAttendanceSettings::ShowWorkTime},
    {"ShowStayTime", &TAttendanceSettings::ShowStayTime},
    {"ShowOverTime", &TAttendanceSettings::ShowOverTime},
    {"ShowShiftDetail", &TAttendanceSettings::ShowShiftDetail},
};
// Kept out of the two tables above so that the general writers do not touch the price.
const TSettingKey<TAttendanceSettings> AttendancePriceKey[] = {
    {"PricePerStaff", &TAttendanceSettings::PricePerStaff},
};
// Lists a key of the display table a second time, so that it can be written alone; the key text
// must stay the same in both.
const TSettingKey<TAttendanceSettings> AttendanceStayTimeKey[] = {
    {"ShowStayTime", &TAttendanceSettings::ShowStayTime},
};

}  // namespace

TAttendanceSettings ReadAttendanceSettings(const TCustomIniFile& AIni) {
  TAttendanceSettings result;
  // The stay time's own table is left out, since the display table already reads that key.
  ReadSettingGroups(AIni, AttendanceSection, result, AttendanceKeys, AttendanceDisplayKeys,
                    AttendancePriceKey);
  return result;
}

// PricePerStaff is not saved here: a changed price in AValue is lost unless
// WriteAttendancePricePerStaff is called too.
void WriteAttendanceSettings(TCustomIniFile& AIni, const TAttendanceSettings& AValue) {
  WriteSettingKeys(AIni, AttendanceSection, AValue, AttendanceKeys);
  WriteSettingKeys(AIni, AttendanceSection, AValue, AttendanceDisplayKeys);
}

// The whole display group is taken from AValue, so start from a struct that was read; a fresh one
// would carry defaults for the columns the caller did not set.
void WriteAttendanceDisplaySettings(TCustomIniFile& AIni, const TAttendanceSettings& AValue) {
  WriteSettingKeys(AIni, AttendanceSection, AValue, AttendanceDisplayKeys);
}

void WriteAttendancePricePerStaff(TCustomIniFile& AIni, const TAttendanceSettings& AValue) {
  WriteSettingKeys(AIni, AttendanceSection, AValue, AttendancePriceKey);
}

// Only ShowStayTime is handed on; the other members of AValue are ignored.
void WriteAbsentAttendanceStayTime(TCustomIniFile& AIni, const TAttendanceSettings& AValue) {
  WriteAbsentSettingKeys(AIni, AttendanceSection, AValue, AttendanceStayTimeKey);
}

}  // namespace pelok
