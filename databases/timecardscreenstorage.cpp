/*
 * Serves the screens that show a day's cards, lock a pay month and list adjustment runs. The reads
 * turn query rows into plain structs, so callers do not touch column names, and they are limited
 * to the account's company and to rows not marked deleted. The lock counts take two steps on one
 * connection: a batch fills temporary tables with the wanted staff and pay months, then a query
 * joins the cards to them. LockTimeCards changes the status those counts are made from, so counts
 * loaded before it are out of date afterwards.
 */
#include "databases/timecardscreenstorage.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"

namespace pelok {

namespace {

// A card whose staff row is gone still shows, under the name the join leaves empty.
const QString TimeCardDaySQL = QStringLiteral(
    "SELECT timecard.staffKey,staff.shopKey AS staffShopKey,"
    "IF(staff.shortName<>'',staff.shortName,CONCAT(staff.familyName,' ',staff.firstName)) AS "
    "staffName,timecard.shopKey,timecard.shift,timecard.status,timecard.attendance,"
    "timecard.inTime,timecard.outTime,timecard.isHalf,timecard.shiftDetailKey,"
    "timecard.attendanceDetailKey,timecard.memo\r\n"
    "FROM timecard_legacy timecard LEFT OUTER JOIN staff ON (staff.staffKey=timecard.staffKey)"
    "\r\nWHERE timecard.companyID=:COMPANYID AND timecard.date=:DATE AND timecard.deleted=0");

}  // namespace

std::vector<TTimeCardDayRow> LoadTimeCardDayRows(TCommonDatabase& ADb, const QString& AShopKey,
                                                 TDate ADate) {
  TSqlParams params{{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
                    {QStringLiteral("DATE"), SqlDate(ADate)}};
  QString sql = TimeCardDaySQL;
  // The text so far ends inside the WHERE clause, so the shop condition must be added before ORDER
  // BY. For an empty key there is no shop filter, and the ordering then keeps each shop's cards
  // together.
  sql +=
      KeyCondition(QStringLiteral("timecard.shopKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  sql += QStringLiteral("\r\nORDER BY timecard.shopKey,timecard.staffKey");
  const TQueryResult rows = ADb.Select(sql, params);
  std::vector<TTimeCardDayRow> result;
  result.reserve(rows.RecordCount());
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // A new struct per row means that the moved-from strings of the previous row are not used
    // again.
    TTimeCardDayRow day;
    day.StaffKey = row.Str(QStringLiteral("staffKey"));
    day.StaffShopKey = row.Str(QStringLiteral("staffShopKey"));
    // A short name that is blank or NULL fails the <>'' test in the SQL, so the family and first
    // names are joined instead.
    day.StaffName = row.Str(QStringLiteral("staffName"));
    day.ShopKey = row.Str(QStringLiteral("shopKey"));
    day.Shift = row.Int(QStringLiteral("shift"));
    day.Status = row.Int(QStringLiteral("status"));
    day.Attendance = row.Int(QStringLiteral("attendance"));
    day.InTime = row.Int(QStringLiteral("inTime"));
    day.OutTime = row.Int(QStringLiteral("outTime"));
    day.IsHalf = row.Bool(QStringLiteral("isHalf"));
    day.ShiftDetailKey = row.Str(QStringLiteral("shiftDetailKey"));
    day.AttendanceDetailKey = row.Str(QStringLiteral("attendanceDetailKey"));
    day.Memo = row.Str(QStringLiteral("memo"));
    result.push_back(std::move(day));
  }
  return result;
}

std::vector<TTimeCardLockCount> LoadTimeCardLockCounts(TCommonDatabase& ADb,
                                                       const QStringList& AStaffKeys,
                                                       const std::vector<TTimeCardTerm>& ATerms) {
  std::vector<TTimeCardLockCount> result;
  // Both INSERT statements need at least one row of values, and front() below needs a term to
  // exist.
  if (AStaffKeys.isEmpty() || ATerms.empty()) return result;
  // The months and the staff travel in one batch. A plain DROP TABLE would remove a real
  // table of that name when the connection has no temporary one.
  QString batch = QStringLiteral(
      "DROP TEMPORARY TABLE IF EXISTS tmp_timecard_terms;\r\n"
      "CREATE TEMPORARY TABLE tmp_timecard_terms (ym INTEGER, startDate DATE, endDate DATE);\r\n"
      "DROP TEMPORARY TABLE IF EXISTS tmp_timecard_staffs;\r\n"
      "CREATE TEMPORARY TABLE tmp_timecard_staffs (staffKey VARCHAR(64) PRIMARY KEY);\r\n"
      "INSERT INTO tmp_timecard_terms VALUES");
  // Finds the span from the earliest start to the latest end, in whatever order the terms come.
  // The terms 21 April to 20 May and 21 May to 20 June give 21 April to 20 June.
  TDate first = ATerms.front().StartDate;
  TDate last = ATerms.front().EndDate;
  for (size_t i = 0; i < ATerms.size(); ++i) {
    const TTimeCardTerm& term = ATerms[i];
    first = qMin(first, term.StartDate);
    last = qMax(last, term.EndDate);
    // Builds one row of values, such as (202405,'2024-04-21','2024-05-20'). The true argument has
    // to bring the comma after a value, as nothing else here writes one. The last row closes with
    // a semicolon because another statement follows in the batch.
    batch += QStringLiteral("\r\n(") + TDatabase::sql_param(term.YM, true) +
             TDatabase::sql_param(term.StartDate, "yyyy-mm-dd", true) +
             TDatabase::sql_param(term.EndDate, "yyyy-mm-dd") +
             (i + 1 < ATerms.size() ? QStringLiteral("),") : QStringLiteral(");"));
  }
  // The staff key is the table's primary key. IGNORE lets a key that was passed twice through as
  // one row; without it the duplicate would fail the statement.
  batch += QStringLiteral("\r\nINSERT IGNORE INTO tmp_timecard_staffs VALUES");
  for (qsizetype i = 0; i < AStaffKeys.size(); ++i)
    batch += QStringLiteral("\r\n(") + TDatabase::sql_param(AStaffKeys[i]) +
             (i + 1 < AStaffKeys.size() ? QStringLiteral("),") : QStringLiteral(");"));
  // Temporary tables belong to the connection that made them, so the query below must run on the
  // same connection and after this batch.
  ADb.ExecSQL(batch);

  // The joins are inner, so a staff member without live cards in a month gets no row, and the
  // caller has to read that absence as zero. In MySQL lockStatus<>0 is 1 or 0, so its sum counts
  // the locked cards: statuses 0, 1 and 2 give cnt 3 and lock_cnt 2. A card on a day covered by
  // two terms counts in both. The :START to :END range drops nothing the join would keep, since
  // every term lies within it.
  const TQueryResult rows = ADb.Select(
      QStringLiteral(
          "SELECT tc.staffKey,tm.ym,COUNT(tc.timecardKey) AS cnt,"
          "SUM(tc.lockStatus<>0) AS lock_cnt\r\n"
          "FROM tmp_timecard_staffs st JOIN timecard_legacy tc ON tc.staffKey=st.staffKey "
          "JOIN tmp_timecard_terms tm ON tc.date BETWEEN tm.startDate AND tm.endDate\r\n"
          "WHERE tc.companyID=:COMPANYID AND tc.date BETWEEN :START AND :END AND tc.deleted=0"
          "\r\nGROUP BY tc.staffKey,tm.ym"),
      {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("START"), SqlDate(first)},
       {QStringLiteral("END"), SqlDate(last)}});
  result.reserve(rows.RecordCount());
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // The values fill TTimeCardLockCount by position, so their order must follow its members.
    result.push_back({row.Str(QStringLiteral("staffKey")), row.Int(QStringLiteral("ym")),
                      row.Int(QStringLiteral("cnt")), row.Int(QStringLiteral("lock_cnt"))});
  }
  return result;
}

qint64 LockTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                     TDate AEndDate, bool ALock) {
  // The present status is not part of the condition. A card already locked is written again with
  // status 1 and a new updateTime, and unlocking sets every matching card to 0 whatever its status
  // was.
  return ADb.ExecSQL(
      QStringLiteral("UPDATE timecard_legacy SET lockStatus=:LOCK,updateTime=NOW()\r\n"
                     "WHERE companyID=:COMPANYID AND deleted=0 AND staffKey=:STAFFKEY AND "
                     "date BETWEEN :START AND :END"),
      {{QStringLiteral("LOCK"), ALock ? 1 : 0},
       {QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
}

std::vector<TTimeCardAdjustLogRow> LoadTimeCardAdjustLogs(TCommonDatabase& ADb,
                                                          const QString& AStaffKey, int AStartYM,
                                                          int AEndYM) {
  // Months are compared as numbers: a run registered on 31 May 2024 becomes 202405, and December
  // to January works as 202312 to 202401. What counts is when the run was made, not the days it
  // adjusted, so a June run over May's cards is found under 202406. The registration time decides
  // the order only between equal adjustIDs.
  const TQueryResult rows = ADb.Select(
      QStringLiteral("SELECT adjustID,registerTime,startDate,endDate,logs FROM "
                     "timecard_adjust_log\r\nWHERE companyID=:COMPANYID AND staffKey=:STAFFKEY "
                     "AND deleted=0 AND (YEAR(registerTime)*100+MONTH(registerTime)) BETWEEN "
                     ":STARTYM AND :ENDYM\r\nORDER BY adjustID DESC,registerTime DESC"),
      {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey},
       {QStringLiteral("STARTYM"), AStartYM},
       {QStringLiteral("ENDYM"), AEndYM}});
  std::vector<TTimeCardAdjustLogRow> result;
  result.reserve(rows.RecordCount());
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    TTimeCardAdjustLogRow log;
    log.AdjustID = row.Int(QStringLiteral("adjustID"));
    log.RegisterTime = row.Time(QStringLiteral("registerTime"));
    log.StartDate = row.Time(QStringLiteral("startDate"));
    log.EndDate = row.Time(QStringLiteral("endDate"));
    log.Logs = row.Str(QStringLiteral("logs"));
    result.push_back(std::move(log));
  }
  return result;
}

}  // namespace pelok
