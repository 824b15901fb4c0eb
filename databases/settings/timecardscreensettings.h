#pragma once
// The options the time-card screens keep in the workstation's settings file, each key and
// its default written once: the time-card editor's look, the holiday shifts the attendance
// adjustment places, the months the multi-prints last printed and the time-card summary's
// choices.

#include <QString>

namespace pelok {

class TCustomIniFile;

// TimeCardEditor/…: set in the store by hand (a time-card workstation gets UseBarcode at its
// first start).
struct TTimeCardEditorSettings {
  // The input line a card or barcode reader types into, and the staff list's barcode prints.
  bool UseBarcode = false;
  // The point sizes of the editor's date, staff member and status.
  int DateFontSize = 14;
  int StaffFontSize = 14;
  int StatusFontSize = 14;
};
TTimeCardEditorSettings ReadTimeCardEditorSettings(const TCustomIniFile& AIni);
// UseBarcode unless the store holds it: a time-card workstation's first start.
void WriteAbsentTimeCardEditorBarcode(TCustomIniFile& AIni, const TTimeCardEditorSettings& AValue);

// TimecardAdjuster/…: the holiday shifts the attendance adjustment places (comma text of
// keys; empty for every one).
struct TTimecardAdjusterSettings {
  QString HolidayShifts;
};
TTimecardAdjusterSettings ReadTimecardAdjusterSettings(const TCustomIniFile& AIni);
void WriteTimecardAdjusterSettings(TCustomIniFile& AIni, const TTimecardAdjusterSettings& AValue);

// Attendance-MultiPrint/… (the attendance screen) and AttendanceList-MultiPrint/… (the
// attendance list): the months (year * 100 + month) the multi-print last printed, from the
// screen's month (ALastMonth) back three months when none is stored, and each screen's option.
struct TAttendanceMultiPrintSettings {
  int StartMonth = 0;
  int EndMonth = 0;
  // The attendance screen's: lock the printed months.
  bool LockAfterPrint = false;
  // The attendance list's: one sheet per staff member.
  bool PrintIndividually = false;
};
TAttendanceMultiPrintSettings ReadAttendanceMultiPrintSettings(const TCustomIniFile& AIni,
                                                               int ALastMonth);
void WriteAttendanceMultiPrintSettings(TCustomIniFile& AIni,
                                       const TAttendanceMultiPrintSettings& AValue);
TAttendanceMultiPrintSettings ReadAttendanceListMultiPrintSettings(const TCustomIniFile& AIni,
                                                                   int ALastMonth);
void WriteAttendanceListMultiPrintSettings(TCustomIniFile& AIni,
                                           const TAttendanceMultiPrintSettings& AValue);

// TimecardSummary/…: whether the time-card summary counts part-time staff, and the shops it
// shows (comma text of keys; empty for all).
struct TTimecardSummarySettings {
  bool ShowPartStaff = true;
  QString Shops;
};
TTimecardSummarySettings ReadTimecardSummarySettings(const TCustomIniFile& AIni);
void WriteTimecardSummaryOptions(TCustomIniFile& AIni, const TTimecardSummarySettings& AValue);
void WriteTimecardSummaryShops(TCustomIniFile& AIni, const TTimecardSummarySettings& AValue);

}  // namespace pelok
