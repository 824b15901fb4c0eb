/*
 * Sums paid rows per day in a single SELECT. The category picks the columns and the source table,
 * then the period, shop and staff conditions are added to whichever text was chosen, and the tax
 * marker is replaced last. A day without matching rows yields no row, so a caller that needs every
 * day of the period has to fill the gaps.
 */
#include "databases/targettransitionstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/totalssql.h"

namespace pelok {

TQueryResult LoadDailyScores(TDatabase& ADatabase, const QString& ACategory, TTaxType ATaxType,
                             const QString& AShopKey, const QString& AStaffKey, TDate AStartDate,
                             TDate AEndDate) {
  QString sql;
  if (ACategory == QLatin1String("AP")) {
    sql = QStringLiteral(
        "SELECT date,SUM(IF(menuKind=0,count,0)) AS techApCount,"
        "SUM(IF(menuKind=1,count,0)) AS itemApCount,SUM(count) AS totalApCount,"
        "SUM(IF(menuKind=0,sales##TAX##,0)) AS techApSales,"
        "SUM(IF(menuKind=1,sales##TAX##,0)) AS itemApSales,SUM(sales##TAX##) AS totalApSales\r\n"
        "FROM slip_ap\r\n"
        "WHERE deleted=0 AND isPaid=1 AND success=1");
  } else if (ACategory == QLatin1String("WORK")) {
    sql = QStringLiteral(
        "SELECT date,SUM(minutes) AS workMinutes,SUM(point) AS workPoint,"
        "SUM(price##TAX##) AS workPrice\r\n"
        "FROM slip_work\r\n"
        "WHERE deleted=0 AND isPaid=1");
  } else {
    // A staff member's visits are their service rows: one slip may have several members.
    sql = QStringLiteral(
              "SELECT date,COUNT(DISTINCT CASE WHEN isValid>0 THEN slipKey END) AS customerCount,"
              "COUNT(DISTINCT CASE WHEN isValid*isTech>0 THEN slipKey END) AS techCount,"
              "COUNT(DISTINCT CASE WHEN isValid*isItem>0 THEN slipKey END) AS itemCount,"
              "COUNT(DISTINCT CASE WHEN isValid*isNamed>0 THEN slipKey END) AS namedCount,"
              "SUM(techSales##TAX##) AS techSales,SUM(itemSales##TAX##) AS itemSales,"
              "SUM(totalSales##TAX##) AS totalSales,SUM(techSales##TAX##*isNamed) AS namedSales\r\n"
              "FROM ") +
          (AStaffKey.isEmpty() ? QStringLiteral("slip") : QStringLiteral("slip_service")) +
          QStringLiteral("\r\nWHERE deleted=0 AND isPaid=1");
  }
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // Each branch must end inside its WHERE clause, because the conditions from here on are joined
  // with AND. BETWEEN includes both the first and the last day.
  sql += QStringLiteral(" AND date BETWEEN :START AND :END");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += KeyCondition(QStringLiteral("staffKey"), QStringLiteral("STAFF"), AStaffKey, params);
  sql += QStringLiteral("\r\nGROUP BY date");
  // Replaces the ##TAX## markers of the finished text; they are no valid column names, so this
  // must happen before the statement runs.
  return ADatabase.Select(ReplaceTaxSuffix(sql, ATaxType), params);
}

}  // namespace pelok
