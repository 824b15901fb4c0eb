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
  // The shop is a time-card administrator as the head office is (its own row, else the
  // company's).
  bool Admin = false;
};
TTimeCardSettings ReadTimeCardSettings(const TCustomIniFile& AIni);
// What a shop without a head office above it sets on its time-card page: whether it is the
// time-card administrator.
void WriteTimeCardAdminSettings(TCustomIniFile& AIni, const TTimeCardSettings& AValue);
// The same key alone: what the head office granted a shop (its row, TShopSettingsView).
TTimeCardSettings ReadTimeCardAdminSettings(const TCustomIniFile& AIni);

// TimeCard/… of the company row alone (a store over ReadMasterValue and WriteMasterValue):
// what the shops other than the head office may see and do, and the locking of closed
// periods, as the time-card page of the settings writes them.
struct TTimeCardCompanySettings {
  // 0 no attendance table, 1 every month, 2 to 4 the current month and 1 to 3 before it.
  int AttendanceAccessKind = 1;
  int ShowScheduleOnShop = 1;
  int ShowAttendanceListOnShop = 0;
  int EnabledPrintOnShop = 1;
  int EnabledExportOnShop = 1;
  int LockType = 0;
};
TTimeCardCompanySettings ReadTimeCardCompanySettings(const TCustomIniFile& AIni);
void WriteTimeCardCompanySettings(TCustomIniFile& AIni, const TTimeCardCompanySettings& AValue);
// TimeCard/<AIdent> of the company row (ACompany) as an integer: a shop's right named by its
// caller, as TTimeCardCompanySettings holds them; ADefault when the text is no number.
int ReadTimeCardCompanyInt(const TCustomIniFile& ACompany, const QString& AIdent, int ADefault);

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
