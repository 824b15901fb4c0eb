/*
 * Loads and stores the attendance options through a single table that pairs a key name with a
 * member of TAttendanceSettings. Reading and writing both walk that table, so a name cannot differ
 * between the two directions. A new option needs a member in the struct and a row here, and no
 * further code in this unit.
 */
#include "databases/attendancesettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

// Shared by the read and the write; changing the text leaves values already stored under the old
// section unread.
const QString AttendanceSection = QStringLiteral("Attendance");

// The screens' option dialogs write the closing day and the list's three switches; the rest are
// set in the store by hand.
const TSettingKey<TAttendanceSettings> AttendanceKeys[] = {
    {"CutOff", &TAttendanceSettings::CutOff},
    {"ShowShopName", &TAttendanceSettings::ShowShopName},
    {"ShowTotal", &TAttendanceSettings::ShowTotal},
    {"ShowRankColor", &TAttendanceSettings::ShowRankColor},
    {"AbsenceAsNormal", &TAttendanceSettings::AbsenceAsNormal, true},
    {"ShowOtherShop", &TAttendanceSettings::ShowOtherShop, true},
    {"ShowMemo", &TAttendanceSettings::ShowMemo, true},
    {"ShowSummary", &TAttendanceSettings::ShowSummary, true},
    {"ShowDaysSummary", &TAttendanceSettings::ShowDaysSummary, true},
    {"ShowWeekendSummary", &TAttendanceSettings::ShowWeekendSummary, true},
    {"ShowAbsenceSummary", &TAttendanceSettings::ShowAbsenceSummary, true},
    {"ShowLateAndEarlyTime", &TAttendanceSettings::ShowLateAndEarlyTime, true},
    {"ShowShiftDetailSummary", &TAttendanceSettings::ShowShiftDetailSummary, true},
    {"UseShiftDetailGroup", &TAttendanceSettings::UseShiftDetailGroup, true},
    {"ShowBreakTime", &TAttendanceSettings::ShowBreakTime, true},
    {"ShowMoveTime", &TAttendanceSettings::ShowMoveTime, true},
    {"ShowWorkTime", &TAttendanceSettings::ShowWorkTime, true},
    {"ShowStayTime", &TAttendanceSettings::ShowStayTime, true},
    {"ShowOverTime", &TAttendanceSettings::ShowOverTime, true},
    {"ShowShiftDetail", &TAttendanceSettings::ShowShiftDetail, true},
};

}  // namespace

// Returns a fresh value built from the table; nothing is cached here, so a later change in the
// store shows only after another call.
TAttendanceSettings ReadAttendanceSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, AttendanceSection, AttendanceKeys);
}

// Passes the same table as the read, with the trailing flag of its rows included, so how a row is
// treated is decided in the table and not here.
void WriteAttendanceSettings(TCustomIniFile& AIni, const TAttendanceSettings& AValue) {
  WriteSettingKeys(AIni, AttendanceSection, AValue, AttendanceKeys);
}

}  // namespace pelok
