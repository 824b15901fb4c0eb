#pragma once
// The "Attendance" section of the workstation's settings file, each key and its default written
// once: the closing day of the attendance month and what the attendance screens show.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TAttendanceSettings {
  // The day of the month the attendance month closes on (0 the month's last day).
  int CutOff = 0;
  // The attendance list.
  bool ShowShopName = true;
  bool ShowTotal = true;
  bool ShowRankColor = false;
  // Absences count as normal days in the list's day counts.
  bool AbsenceAsNormal = true;
  // A staff member's attendance screen.
  bool ShowOtherShop = true;
  bool ShowMemo = true;
  bool ShowSummary = true;
  bool ShowDaysSummary = true;
  bool ShowWeekendSummary = true;
  bool ShowAbsenceSummary = true;
  bool ShowLateAndEarlyTime = false;
  bool ShowShiftDetailSummary = true;
  bool UseShiftDetailGroup = false;
  // The columns of the attendance screen.
  bool ShowBreakTime = true;
  bool ShowMoveTime = true;
  bool ShowWorkTime = true;
  bool ShowStayTime = false;
  bool ShowOverTime = false;
  bool ShowShiftDetail = true;
  // The staff count list: what the company pays per staff member (the screen's option).
  int PricePerStaff = 300;
};
TAttendanceSettings ReadAttendanceSettings(const TCustomIniFile& AIni);
void WriteAttendanceSettings(TCustomIniFile& AIni, const TAttendanceSettings& AValue);
// Stores the attendance table's columns and totals alone, as the settings page sets them.
void WriteAttendanceDisplaySettings(TCustomIniFile& AIni, const TAttendanceSettings& AValue);
// Stores the staff count list's price alone.
void WriteAttendancePricePerStaff(TCustomIniFile& AIni, const TAttendanceSettings& AValue);
// Stores the stay time column's switch unless one is stored (a company's own start value).
void WriteAbsentAttendanceStayTime(TCustomIniFile& AIni, const TAttendanceSettings& AValue);

}  // namespace pelok
