#pragma once
// The days of one staff member's attendance sheet: the live cards of a term grouped by
// date, one row per day however many shops the staff member clocked in.

#include <QString>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;

// One day of a staff member's cards. Times are hhmm integers (0 for none); the texts
// join the day's cards: ShopKeys with ",", TimeDetails (shop key "=" ranges) with CR LF,
// Memo with " ", Tags with ",".
struct TAttendanceDayRow {
  TDate Date = 0;
  int Count = 0;
  QString ShopKey;  // the smallest shop key of the day
  int Shift = 0;
  int Attendance = 0;
  int Status = 0;
  int InTime = 0;
  int OutTime = 0;
  bool IsHalf = false;
  int BreakMinutes = 0;
  int WorkMinutes = 0;
  int StayMinutes = 0;
  QString ShiftDetailKey;
  QString AttendanceDetailKey;
  int LockStatus = 0;
  QString ShopKeys;
  QString ShopDetails;
  QString TimeDetails;
  QString Memo;
  QString Tags;
  int LimitTime = 0;
  int UntilTime = 0;
};

// The staff member's live cards of the account's company from AStart to AEnd, one row per
// date in date order. The joined texts are not cut short however long the memos are.
std::vector<TAttendanceDayRow> LoadAttendanceDays(TCommonDatabase& ADb, const QString& AStaffKey,
                                                  TDate AStart, TDate AEnd);

}  // namespace pelok
