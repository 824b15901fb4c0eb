#pragma once
// The reads and writes of the clock-in terminal and its neighbours: the day's cards of a
// shop with their staff names, the locked and unlocked card counts of staff members per
// pay month, the lock of one staff member's pay month, and the runs of the automatic
// adjustment recorded for a staff member.

#include <QString>
#include <QStringList>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;

// One live card of the day with the name of its staff member. Times are hhmm integers.
struct TTimeCardDayRow {
  QString StaffKey;
  QString StaffShopKey;  // the staff member's own shop; empty for a member without a row
  QString StaffName;     // the short name, else family and first name
  QString ShopKey;       // the card's shop
  int Shift = 0;
  int Status = 0;
  int Attendance = 0;
  int InTime = 0;
  int OutTime = 0;
  bool IsHalf = false;
  QString ShiftDetailKey;
  QString AttendanceDetailKey;
  QString Memo;
};

// The account company's live cards of ADate, of the shop AShopKey only unless it is empty
// (every shop then), in the order of their shop and staff keys.
std::vector<TTimeCardDayRow> LoadTimeCardDayRows(TCommonDatabase& ADb, const QString& AShopKey,
                                                 TDate ADate);

// A pay month: its year*100+month and its first and last day.
struct TTimeCardTerm {
  int YM = 0;
  TDate StartDate = 0;
  TDate EndDate = 0;
};

struct TTimeCardLockCount {
  QString StaffKey;
  int YM = 0;
  int Count = 0;
  int LockCount = 0;
};

// Per staff member of AStaffKeys and pay month of ATerms that has live cards (of any
// shop): how many, and how many of them are locked. The months go into the connection's
// temporary table tmp_timecard_terms, made anew on each call.
std::vector<TTimeCardLockCount> LoadTimeCardLockCounts(TCommonDatabase& ADb,
                                                       const QStringList& AStaffKeys,
                                                       const std::vector<TTimeCardTerm>& ATerms);

// Locks (or unlocks) every live card of the staff member from AStartDate to AEndDate at
// every shop. Only lockStatus and updateTime change: no update key, no history row, so the
// synchronisation carries the change only from the site that wrote the card. The rows
// changed.
qint64 LockTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                     TDate AEndDate, bool ALock);

// One run of the automatic adjustment.
struct TTimeCardAdjustLogRow {
  int AdjustID = 0;
  TDateTime RegisterTime = 0;
  TDate StartDate = 0;
  TDate EndDate = 0;
  QString Logs;
};

// The staff member's live runs made in the calendar months AStartYM to AEndYM
// (year*100+month), newest first.
std::vector<TTimeCardAdjustLogRow> LoadTimeCardAdjustLogs(TCommonDatabase& ADb,
                                                          const QString& AStaffKey, int AStartYM,
                                                          int AEndYM);

}  // namespace pelok
