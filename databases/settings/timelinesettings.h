#pragma once
// The "TimeLine" section of the workstation's settings file, each key and its default written
// once: how the time line screen and the time line selector lay out the day.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TTimeLineSettings {
  // Minutes per column of the time table (a value below 1 stands for the default).
  int Interval = 15;
  // How many days after the shown one the date tabs reach.
  int DaysDestination = 7;
  // The time (hhmm) a staff member's morning and afternoon schedule spots part at.
  int SeparateTime = 1300;
  bool ShowMinutes = false;
  // Which way time runs in the selector (a TTimeLineDirection); set by hand.
  int TimeDirection = 0;
};
TTimeLineSettings ReadTimeLineSettings(const TCustomIniFile& AIni);
void WriteTimeLineSettings(TCustomIniFile& AIni, const TTimeLineSettings& AValue);

}  // namespace pelok
