#pragma once
// The "TimecardAdjustment" section of the workstation's settings file, each key and its
// default written once: the window around the shop's hours in which the attendance sheet
// counts a clock-in or clock-out as on time, and what the time-card adjustment last ran with
// (the adjustment dialog writes it; the adjustment of the attendance screen reads the
// minutes back).

#include <QString>
#include <utility>
#include <vector>

namespace pelok {

class TCustomIniFile;

struct TTimecardAdjustmentSettings {
  // Minutes before the planned start and after the planned end.
  int BeforeOpen = 30;
  int AfterClose = 30;
  // The break an adjusted working day takes.
  int BreakMinutes = 60;
};

TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(const TCustomIniFile& AIni);
// The same over the caller's values for the keys the file does not hold (the adjuster's own).
TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(
    const TCustomIniFile& AIni, const TTimecardAdjustmentSettings& ADefaults);

// What the adjustment dialog ran with: the parts adjusted, the kept parts, the minutes and
// the counts, and per holiday shift (by its key, "Holiday_<key>") how many days it placed.
struct TTimecardAdjustmentRun {
  bool AdjustHoliday = false;
  bool AdjustTime = false;
  bool AdjustAttendance = false;
  bool AdjustAbsence = false;
  bool AdjustWorkShop = false;
  bool AdjustOver = false;
  int AdjustHolidayType = 0;
  std::vector<std::pair<QString, int>> Holidays;
  bool HoldHoliday = false;
  bool HoldAbsence = false;
  int BeforeOpen = 30;
  int AfterClose = 30;
  int BreakMinutes = 60;
  bool HoldInTime = false;
  bool HoldOutTime = false;
  bool HoldLate = false;
  bool HoldEarly = false;
  int LateCount = 0;
  int EarlyCount = 0;
  int LateMinutes = 0;
  int EarlyMinutes = 0;
  int AbsenceCount = 0;
  int OverMinutes = 0;
  bool WorkShopFirst = true;
};

void WriteTimecardAdjustmentRun(TCustomIniFile& AIni, const TTimecardAdjustmentRun& AValue);

}  // namespace pelok
