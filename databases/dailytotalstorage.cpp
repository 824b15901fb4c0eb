/*
 * Sums sales rows per day in SQL, one statement over the slips and one over the item-staff rows.
 * Both methods start with the bound period, let KeyCondition add text and parameter for optional
 * keys, and append GROUP BY last, because conditions must stand before it. Days without matching
 * rows yield no row.
 */
#include "databases/dailytotalstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/totalssql.h"

namespace pelok {

TQueryResult LoadDailyTotals(TDatabase& ADatabase, const QString& AShopKey,
                             const QString& AStaffKey, TDate AStartDate, TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // A comparison gives 1 or 0, so a valid slip with sexuality 1 adds 1*0 to maleCnt and 1*1 to
  // femaleCnt. BETWEEN takes in both the first and the last day.
  QString sql = QStringLiteral(
      "SELECT slip.date,SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,"
      "SUM(slip.isValid*(slip.sexuality=0)) AS maleCnt,"
      "SUM(slip.isValid*(slip.sexuality=1)) AS femaleCnt,"
      "SUM(slip.techSalesWithoutTax) AS techSalesWithoutTax,"
      "SUM(slip.techSalesWithTax) AS techSalesWithTax,"
      "SUM(slip.itemSalesWithoutTax) AS itemSalesWithoutTax,"
      "SUM(slip.itemSalesWithTax) AS itemSalesWithTax,"
      "SUM(slip.totalSalesWithoutTax) AS totalSalesWithoutTax,"
      "SUM(slip.totalSalesWithTax) AS totalSalesWithTax,"
      "SUM(slip.totalOffWithoutTax) AS totalOffWithoutTax,"
      "SUM(slip.totalOffWithTax) AS totalOffWithTax,SUM(slip.totalSalesTax) AS totalSalesTax,"
      "SUM(slip.pointOff) AS pointOff,SUM(slip.specialOff) AS specialOff,"
      "SUM(slip.payment) AS payment,SUM(slip.cashPayment) AS cash,"
      "SUM(slip.creditPayment) AS credit,SUM(slip.giftPayment) AS gift,"
      "SUM(slip.balance) AS balance\r\n"
      "FROM slip\r\n"
      "WHERE slip.date BETWEEN :START AND :END AND slip.deleted=0 AND slip.isPaid=1 AND "
      "slip.isClaim=0");
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AStaffKey, params);
  sql += QStringLiteral("\r\nGROUP BY slip.date");
  return ADatabase.Select(sql, params);
}

// AStaffKey is bound as a fixed condition here, so an empty key does not mean all staff as it does
// in LoadDailyTotals. A slip with two rows of one menuKind counts once in cnt while both rows add
// to sales; a slip with two kinds counts once under each, so cnt must not be added up across
// kinds.
TQueryResult LoadDailyStaffSales(TDatabase& ADatabase, const QString& AShopKey,
                                 const QString& AStaffKey, TTaxType ATaxType, TDate AStartDate,
                                 TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)},
                    {QStringLiteral("STAFF"), AStaffKey}};
  QString sql = ReplaceTaxSuffix(
      QStringLiteral("SELECT s.date,s.menuKind,COUNT(DISTINCT s.slipKey) AS cnt,"
                     "SUM(s.sales##TAX##) AS sales\r\n"
                     "FROM slip_itemstaff s\r\n"
                     "WHERE s.date BETWEEN :START AND :END AND s.deleted=0 AND s.isPaid=1 AND "
                     "s.staffKey=:STAFF"),
      ATaxType);
  sql += KeyCondition(QStringLiteral("s.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += QStringLiteral("\r\nGROUP BY s.date,s.menuKind");
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
