/*
 * Turns a staff member's time cards into one record per calendar day. The grouping is done by the
 * server: DaySQL folds the cards of a date into one row with MIN, MAX, SUM and GROUP_CONCAT, and
 * LoadAttendanceDays only copies the columns into TAttendanceDayRow. The aliases in the statement
 * and the names read in the loop must therefore change together. Dates without a live card give no
 * row, so callers must not expect one entry per day of the term.
 */
#include "databases/attendancestorage.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"

namespace pelok {

namespace {

// GROUP_CONCAT stops at group_concat_max_len (1,024 bytes by default), which a month of
// long memos or many ranges passes; the statement raises it for itself alone.
const QString DaySQL = QStringLiteral(
    "SET STATEMENT group_concat_max_len=16777216 FOR "
    "SELECT timecard.date,COUNT(timecard.shopKey) AS cnt,MIN(timecard.shopKey) AS shopKey,"
    "MIN(timecard.shift) AS shift,MAX(timecard.attendance) AS attendance,"
    "MAX(timecard.status) AS status,"
    "MIN(IF(timecard.inTime>0,timecard.inTime,NULL)) AS inTime,"
    "MAX(IF(timecard.outTime>0,timecard.outTime,NULL)) AS outTime,"
    "MAX(timecard.isHalf) AS isHalf,SUM(timecard.breakMinutes) AS breakMinutes,"
    "SUM(timecard.workMinutes) AS workMinutes,SUM(timecard.stayMinutes) AS stayMinutes,"
    "MAX(timecard.shiftDetailKey) AS shiftDetailKey,"
    "MAX(timecard.attendanceDetailKey) AS attendanceDetailKey,"
    "MAX(timecard.lockStatus) AS lockStatus,GROUP_CONCAT(timecard.shopKey) AS shopKeys,"
    "GROUP_CONCAT(CONCAT(timecard.shopKey,'=',inTime,'-',outTime) ORDER BY inTime) AS "
    "shopDetails,"
    "GROUP_CONCAT(CONCAT(timecard.shopKey,'=',timecard.timeDetail) SEPARATOR '\\r\\n') AS "
    "timeDetails,"
    "GROUP_CONCAT(timecard.memo SEPARATOR ' ') AS memo,"
    "GROUP_CONCAT(timecard.tags SEPARATOR ',') AS tags,MIN(timecard.limitTime) AS limitTime,"
    "MIN(timecard.untilTime) AS untilTime\r\n"
    "FROM timecard_legacy timecard\r\n"
    "WHERE timecard.companyID=:COMPANYID AND timecard.staffKey=:STAFFKEY AND "
    "timecard.date BETWEEN :START AND :END AND timecard.deleted=0\r\n"
    "GROUP BY timecard.date ORDER BY timecard.date");

}  // namespace

// The four bound values match the four marks in DaySQL. Both AStart and AEnd belong to the term,
// since BETWEEN includes its ends.
std::vector<TAttendanceDayRow> LoadAttendanceDays(TCommonDatabase& ADb, const QString& AStaffKey,
                                                  TDate AStart, TDate AEnd) {
  const TQueryResult rows =
      ADb.Select(DaySQL, {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
                          {QStringLiteral("STAFFKEY"), AStaffKey},
                          {QStringLiteral("START"), SqlDate(AStart)},
                          {QStringLiteral("END"), SqlDate(AEnd)}});
  std::vector<TAttendanceDayRow> result;
  result.reserve(rows.RecordCount());
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    // The reader must be moved first; the reads below take their values from the row set here.
    row.SetRow(i);
    TAttendanceDayRow day;
    // The inner cast to int drops any time of day, leaving the whole day number.
    day.Date = static_cast<TDate>(static_cast<int>(row.Time(QStringLiteral("date"))));
    // Counts cards, not different shops: two cards in the same shop would give 2.
    day.Count = row.Int(QStringLiteral("cnt"));
    day.ShopKey = row.Str(QStringLiteral("shopKey"));
    // Shift is the smallest value of the day while Attendance and Status are the largest, each
    // taken on its own, so on a day with several cards they may come from different cards.
    day.Shift = row.Int(QStringLiteral("shift"));
    day.Attendance = row.Int(QStringLiteral("attendance"));
    day.Status = row.Int(QStringLiteral("status"));
    // The statement turns a time of 0 into NULL, which MIN and MAX skip. Cards with inTime 0 and
    // 930 therefore give 930, not 0.
    day.InTime = row.Int(QStringLiteral("inTime"));
    day.OutTime = row.Int(QStringLiteral("outTime"));
    // Taken with MAX, so one half-day card marks the whole day.
    day.IsHalf = row.Bool(QStringLiteral("isHalf"));
    // The three minute fields are sums over the day's cards: breaks of 30 and 15 give 45.
    day.BreakMinutes = row.Int(QStringLiteral("breakMinutes"));
    day.WorkMinutes = row.Int(QStringLiteral("workMinutes"));
    day.StayMinutes = row.Int(QStringLiteral("stayMinutes"));
    day.ShiftDetailKey = row.Str(QStringLiteral("shiftDetailKey"));
    day.AttendanceDetailKey = row.Str(QStringLiteral("attendanceDetailKey"));
    day.LockStatus = row.Int(QStringLiteral("lockStatus"));
    day.ShopKeys = row.Str(QStringLiteral("shopKeys"));
    // Ordered by start time, for example "A=900-1200,B=1300-1800" for shop keys A and B. ShopKeys
    // and TimeDetails have no ORDER BY, so the three texts must not be matched up by position.
    day.ShopDetails = row.Str(QStringLiteral("shopDetails"));
    day.TimeDetails = row.Str(QStringLiteral("timeDetails"));
    day.Memo = row.Str(QStringLiteral("memo"));
    day.Tags = row.Str(QStringLiteral("tags"));
    day.LimitTime = row.Int(QStringLiteral("limitTime"));
    day.UntilTime = row.Int(QStringLiteral("untilTime"));
    result.push_back(std::move(day));
  }
  return result;
}

}  // namespace pelok
