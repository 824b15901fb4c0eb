#pragma once
// The "TimecardAdjustment" section of the workstation's settings file, each key and its
// default written once: the window around the shop's hours in which the attendance sheet
// counts a clock-in or clock-out as on time.

namespace pelok {

class TCustomIniFile;

struct TTimecardAdjustmentSettings {
  // Minutes before the planned start and after the planned end.
  int BeforeOpen = 30;
  int AfterClose = 30;
};

TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(const TCustomIniFile& AIni);

}  // namespace pelok
