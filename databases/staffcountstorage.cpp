/*
 * Runs two grouped reads over the staff table and turns their rows into plain values: head counts
 * per subsidiary, and the keys of one shop's staff who have a time card on a day. Both bind their
 * dates through markers and walk the result by moving one TRowReader from row to row.
 */
#include "databases/staffcountstorage.h"

#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"

namespace pelok {

// Staff without a shop stay in through the outer joins, under a NULL subsidiaryKey. They add to
// staff_cnt but not to shop_cnt, since COUNT skips NULL. With AEndDate on 31 March, a leaver of
// that day still counts and one of 30 March does not.
std::vector<TStaffCountRow> LoadStaffCounts(TCommonDatabase& ADb, TDate AEndDate) {
  const TQueryResult rows = ADb.Select(
      QStringLiteral(
          "SELECT shop.subsidiaryKey,MAX(master.name) AS name,MAX(master.sortIndex) AS "
          "sortIndex,COUNT(DISTINCT shop.shopKey) AS shop_cnt, COUNT(staff.staffKey) AS "
          "staff_cnt\r\nFROM staff LEFT OUTER JOIN shop ON staff.shopKey=shop.shopKey LEFT "
          "OUTER JOIN master ON shop.subsidiaryKey=master.masterKey\r\nWHERE staff.deleted=0 AND "
          "(staff.status<=1 or staff.leaveDate>=:ENDDATE)\r\nGROUP BY shop.subsidiaryKey\r\n"
          "ORDER BY sortIndex"),
      {{QStringLiteral("ENDDATE"), SqlDate(AEndDate)}});
  std::vector<TStaffCountRow> result;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    result.push_back({row.Str(QStringLiteral("subsidiaryKey")), row.Str(QStringLiteral("name")),
                      row.Int(QStringLiteral("shop_cnt")), row.Int(QStringLiteral("staff_cnt"))});
  }
  return result;
}

// The conditions on staff drop cards that have no staff row, despite the outer join. Grouping
// gives a key once, however many cards the day holds; the order of the keys is not fixed.
QStringList LoadTimeCardEnteredStaffKeys(TCommonDatabase& ADb, const QString& AShopKey, TDate ADate,
                                         bool AWithPart) {
  const TQueryResult rows = ADb.Select(
      QStringLiteral("SELECT tc.staffKey,count(tc.timecardKey)\r\n FROM timecard_legacy tc LEFT "
                     "OUTER JOIN staff on (tc.staffKey=staff.staffKey)\r\nWHERE tc.date=:DATE AND "
                     "tc.deleted=0 AND staff.shopKey=:SHOPKEY AND staff.employmentKind in ") +
          (AWithPart ? QStringLiteral("(1,2)") : QStringLiteral("(1)")) +
          QStringLiteral("\r\nGROUP BY tc.staffKey"),
      {{QStringLiteral("DATE"), SqlDate(ADate)}, {QStringLiteral("SHOPKEY"), AShopKey}});
  QStringList keys;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    keys << row.Str(QStringLiteral("staffKey"));
  }
  return keys;
}

}  // namespace pelok
