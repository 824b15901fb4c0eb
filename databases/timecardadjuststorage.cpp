/*
 * Counts, changes and looks up attendance data of one staff member, one SQL statement per call.
 * The card statements are limited to the company of the connection's account, to one staff key and
 * to cards not marked deleted, while the shop lookup goes by staff key alone. The updates all pass
 * through ChangeTimeCards, which gives each its own transaction and hands back the row count, so a
 * shift change followed by a lock is two transactions, not one.
 */
#include "databases/timecardadjuststorage.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"

namespace pelok {

int CountLockedTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                         TDate AEndDate) {
  // BETWEEN includes both ends, so 1 May to 31 May covers the whole month. Each status above zero
  // counts as locked.
  const TQueryResult rows = ADb.Select(
      QStringLiteral("SELECT COUNT(timecardKey) AS cnt FROM timecard_legacy\r\n"
                     "WHERE companyID=:COMPANYID AND staffKey=:STAFFKEY AND date BETWEEN :START "
                     "AND :END AND deleted=0 AND lockStatus>0"),
      {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
  // COUNT without GROUP BY gives one row even when no card matches, holding 0. This guard keeps
  // SetRow(0) from addressing a row of an empty result.
  if (rows.RecordCount() == 0) return 0;
  TRowReader row(rows);
  row.SetRow(0);
  return row.Int(QStringLiteral("cnt"));
}

namespace {

// The days as a list of escaped date literals for an IN clause.
QString TimeCardDateList(const QList<TDate>& ADates) {
  QStringList dates;
  for (TDate date : ADates) dates << TDatabase::sql_param(date, "yyyy-mm-dd");
  return dates.join(QLatin1Char(','));
}

// The rows a change of many cards wrote, run as a transaction of its own: one that met a
// clock-in or clock-out of the same cards (a deadlock, a lock wait run out) runs again.
qint64 ChangeTimeCards(TCommonDatabase& ADb, const QString& ASQL, const TSqlParams& AParams) {
  qint64 changed = 0;
  // The lambda assigns rather than adds, so after a repeated run the count is that of the last run
  // and not a sum.
  ADb.RunInTransaction([&] { changed = ADb.ExecSQL(ASQL, AParams); });
  return changed;
}

}  // namespace

qint64 SetTimeCardShifts(TCommonDatabase& ADb, const QString& AStaffKey, const QList<TDate>& ADates,
                         TTimeCardShift AShift, const QString& AShiftDetailKey) {
  // With no days the list would be empty, and IN () is a syntax error in MySQL.
  if (ADates.isEmpty()) return 0;
  // A marker binds one value and not a list, so the dates are joined into the text while the other
  // values stay bound.
  return ChangeTimeCards(
      ADb,
      QStringLiteral("UPDATE timecard_legacy SET shift=:SHIFT,shiftDetailKey=:DETAIL,"
                     "updateKey=:UPDATEKEY,updateTime=NOW()\r\nWHERE companyID=:COMPANYID AND "
                     "staffKey=:STAFFKEY AND deleted=0 AND date IN (") +
          TimeCardDateList(ADates) + QStringLiteral(")"),
      {{QStringLiteral("SHIFT"), int(AShift)},
       {QStringLiteral("DETAIL"), AShiftDetailKey},
       {QStringLiteral("UPDATEKEY"), ADb.Account()->UpdateKey()},
       {QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey}});
}

qint64 SetTimeCardLockStatus(TCommonDatabase& ADb, const QString& AStaffKey,
                             const QList<TDate>& ADates, TLockStatus AStatus) {
  if (ADates.isEmpty()) return 0;
  return ChangeTimeCards(
      ADb,
      QStringLiteral("UPDATE timecard_legacy SET lockStatus=:LOCK\r\nWHERE companyID=:COMPANYID "
                     "AND deleted=0 AND staffKey=:STAFFKEY AND date IN (") +
          TimeCardDateList(ADates) + QStringLiteral(")"),
      {{QStringLiteral("LOCK"), int(AStatus)},
       {QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey}});
}

qint64 SetTimeCardLockStatus(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                             TDate AEndDate, TLockStatus AStatus) {
  // The period form needs no check for an empty range: with the start after the end, BETWEEN
  // matches no card and no row changes.
  return ChangeTimeCards(
      ADb,
      QStringLiteral("UPDATE timecard_legacy SET lockStatus=:LOCK\r\nWHERE companyID=:COMPANYID "
                     "AND deleted=0 AND staffKey=:STAFFKEY AND date BETWEEN :START AND :END"),
      {{QStringLiteral("LOCK"), int(AStatus)},
       {QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
}

QString GetStaffShopKey(TCommonDatabase& ADb, const QString& AStaffKey) {
  const TQueryResult rows =
      ADb.Select(QStringLiteral("SELECT shopKey FROM staff WHERE staffKey=:STAFFKEY"),
                 {{QStringLiteral("STAFFKEY"), AStaffKey}});
  // A missing staff row and a row with a blank shop key both look empty to the caller.
  if (rows.RecordCount() == 0) return QString();
  TRowReader row(rows);
  row.SetRow(0);
  return row.Str(QStringLiteral("shopKey"));
}

}  // namespace pelok
