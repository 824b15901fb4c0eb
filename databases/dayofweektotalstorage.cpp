/*
 * Sums the paid, undeleted slips of a term per weekday in a single grouped SELECT, read with or
 * without tax.
 */
#include "databases/dayofweektotalstorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/formats.h"

namespace pelok {

TQueryResult LoadDayOfWeekTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                                 TTaxType ATaxType, const QString& AShopKey,
                                 const QString& AStaffKey) {
  // A tax type other than ttInclude reads the columns without tax; with ttInclude, slip.tech%1
  // becomes slip.techSalesWithTax.
  const QString suffix =
      ATaxType == ttInclude ? QStringLiteral("SalesWithTax") : QStringLiteral("SalesWithoutTax");
  QString sql = QStringLiteral(
                    "SELECT slip.dayOfWeek,COUNT(DISTINCT slip.date) AS dayCnt,SUM(slip.isValid) "
                    "AS Cnt,SUM(slip.tech%1) AS techSales,SUM(slip.item%1) AS itemSales,"
                    "SUM(slip.total%1) AS totalSales\r\nFROM slip\r\nWHERE slip.date BETWEEN "
                    ":START AND :END AND slip.deleted=0 AND slip.isPaid=1")
                    .arg(suffix);
  TSqlParams params{
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStartDate)},
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEndDate)}};
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AStaffKey, params);
  // The grouping is added last because the key conditions still extend the WHERE clause. In the
  // roll-up row COUNT(DISTINCT slip.date) covers the whole term.
  return ADatabase.Select(sql + QStringLiteral("\r\nGROUP BY slip.dayOfWeek WITH ROLLUP"), params);
}

}  // namespace pelok
