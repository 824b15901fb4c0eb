#pragma once
// The "TimeCard" section of both settings stores, each key and its default written once. Most
// are set in the store by hand; the time-card page of the settings writes the shifts of new
// cards and how early arrivals count. The section's per-right master values are read where
// they are used.

#include <QString>

namespace pelok {

class TCustomIniFile;

// TimeCard/… of the company's shared settings.
struct TTimeCardSettings {
  // The time card list and editor.
  bool ShowTime = true;
  bool AllowEditTime = true;
  bool AllowMultiInput = false;
  bool EnabledAttendButtons = true;
  // Months of time cards can be locked.
  bool LockType = false;
  bool ShowLog = false;
  bool EnabledAdjustment = false;
  // Links to the attendance screens and the export.
  bool ShowSchedule = true;
  bool ShowAttendance = true;
  bool ShowAttendanceList = true;
  bool ShowExport = true;
  // The working minutes of a day beyond which time is overtime.
  int LegalMinutesPerDay = 480;
  // A break every worked day takes whatever was stamped.
  int FixedBreakMinutes = 0;
  // The shift detail keys a new card of a working day, a day off and a shop's closed day
  // starts with. Empty: the attendance screens take the first shift detail of the kind (the
  // time card list leaves the card's empty), and a closed day takes the day off's.
  QString DefaultNormalShift;
  QString DefaultHolidayShift;
  QString ShopHolidayShift;
};
TTimeCardSettings ReadTimeCardSettings(const TCustomIniFile& AIni);

// TimeCard/… of the workstation's settings file: how the attendance screen counts time.
struct TLocalTimeCardSettings {
  int OverCalcMethod = 0;
  bool IncludeEarlyToWorkTime = false;
  // Whether the shop data menu offers the list of time card backups.
  bool EnabledBackup = false;
};
TLocalTimeCardSettings ReadLocalTimeCardSettings(const TCustomIniFile& AIni);

// What the time-card page of the settings writes: the three shifts (shared) and whether
// early arrivals count as work (local).
void WriteTimeCardShiftSettings(TCustomIniFile& AIni, const TTimeCardSettings& AValue);
void WriteLocalTimeCardPageSettings(TCustomIniFile& AIni, const TLocalTimeCardSettings& AValue);
// TimeCard/<AIdent>: a screen's switch named by its caller (ShowSchedule and its kin, as
// TTimeCardSettings holds them); on when not stored.
bool ReadTimeCardScreenSwitch(const TCustomIniFile& AIni, const QString& AIdent);

}  // namespace pelok
