/*
 * Reads the sums of one shop's paid, undeleted slips and turns the result rows into small structs
 * and maps. The day and month figures share one statement and one reader and differ in the date
 * condition alone; the other methods group by month, age group or day. Columns are read by
 * position, so a change to a SELECT list must be followed in the code that reads it.
 */
#include "databases/dashboardstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/totalssql.h"

namespace pelok {

namespace {

// The parameter name without its colon; it must match :SHOP in the statements.
const QString ShopMarker = QStringLiteral("SHOP");

// ACondition is put in as SQL text after the final AND, so it must be a complete condition, and
// its marker must be among the parameters the caller binds.
QString FiguresStatement(const QString& ACondition, TTaxType ATaxType) {
  return ReplaceTaxSuffix(
      QStringLiteral("SELECT SUM(isValid) AS customerCount,SUM(techSales##TAX##) AS techSales,"
                     "SUM(itemSales##TAX##) AS itemSales,SUM(totalSales##TAX##) AS totalSales\r\n"
                     "FROM slip\r\n"
                     "WHERE slip.isPaid=1 AND slip.deleted=0 AND slip.shopKey=:SHOP AND ") +
          ACondition,
      ATaxType);
}

// Positions 0 to 3 follow the SELECT list of FiguresStatement. Without GROUP BY the server answers
// with one row even when no slip matches, its sums then being NULL.
TSalesFigures ReadFigures(TDatabase& ADatabase, const QString& ASQL, const TSqlParams& AParams) {
  const TQueryResult result = ADatabase.Select(ASQL, AParams);
  TSalesFigures figures;
  figures.CustomerCount = result.Int64(0, 0);
  figures.TechSales = result.Int64(0, 1);
  figures.ItemSales = result.Int64(0, 2);
  figures.TotalSales = result.Int64(0, 3);
  return figures;
}

}  // namespace

TSalesFigures LoadDaySalesFigures(TDatabase& ADatabase, const QString& AShopKey, TTaxType ATaxType,
                                  TDate ADate) {
  return ReadFigures(ADatabase, FiguresStatement(QStringLiteral("slip.date=:DATE"), ATaxType),
                     {{ShopMarker, AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
}

TSalesFigures LoadMonthSalesFigures(TDatabase& ADatabase, const QString& AShopKey,
                                    TTaxType ATaxType, int AYM) {
  return ReadFigures(ADatabase, FiguresStatement(QStringLiteral("slip.ym=:YM"), ATaxType),
                     {{ShopMarker, AShopKey}, {QStringLiteral("YM"), AYM}});
}

TYearSalesAndSexes LoadYearSalesAndSexes(TDatabase& ADatabase, const QString& AShopKey,
                                         TTaxType ATaxType, int AFromYear, int AFromYM) {
  // Year 2024 becomes 202401, its January in yyyymm form.
  const int fromYearYM = AFromYear * 100 + 1;
  // One group a month, the sexes counted beside the sales: grouped by the month alone the
  // server walks the shop's month key in its order, where months and sexes together needed
  // a temporary table over a year of slips.
  const TQueryResult result = ADatabase.Select(
      ReplaceTaxSuffix(
          QStringLiteral("SELECT ym,SUM(totalSales##TAX##) AS totalSales,"
                         "SUM(IF(sexuality=0,isValid,0)) AS male,"
                         "SUM(IF(sexuality=1,isValid,0)) AS female\r\n"
                         "FROM slip\r\n"
                         "WHERE slip.deleted=0 AND slip.isPaid=1 AND slip.shopKey=:SHOP AND "
                         "slip.ym>=:YM\r\n"
                         "GROUP BY ym"),
          ATaxType),
      {{ShopMarker, AShopKey}, {QStringLiteral("YM"), qMin(fromYearYM, AFromYM)}});
  TYearSalesAndSexes figures;
  for (int row = 0; row < result.RecordCount(); ++row) {
    const int ym = result.Int(row, 0);
    // The statement starts at the earlier of the two limits, so each row is tested against both.
    // With AFromYear 2024 and AFromYM 202310, the rows 202310 to 202312 count for the sexes alone
    // and those from 202401 on for both; with AFromYM 202403, January and February 2024 give sales
    // alone.
    if (ym >= fromYearYM) figures.MonthlySales[ym] += result.Int64(row, 1);
    if (ym < AFromYM) continue;
    figures.Sexes.Male += result.Int64(row, 2);
    figures.Sexes.Female += result.Int64(row, 3);
  }
  return figures;
}

QList<TGenerationCount> LoadGenerationComposition(TDatabase& ADatabase, const QString& AShopKey,
                                                  int AFromYM) {
  // The join drops slips whose generationKey names no master. MAX lets the master's columns stand
  // beside the grouped key, and the cast sorts ages as numbers, since as text 10 would come before
  // 9.
  const TQueryResult result = ADatabase.Select(
      QStringLiteral("SELECT slip.generationKey,MAX(master.name) AS name,MAX(master.masterID) AS "
                     "id,MAX(master.sortIndex) AS sortIndex,MAX(CAST(master.param1 AS SIGNED)) AS "
                     "minAge,SUM(isValid) AS cnt\r\n"
                     "FROM slip,master\r\n"
                     "WHERE slip.isPaid=1 AND slip.deleted=0 AND slip.shopKey=:SHOP AND "
                     "slip.ym>=:YM AND slip.generationKey=master.masterKey\r\n"
                     "GROUP BY slip.generationKey\r\n"
                     "ORDER BY sortIndex,minAge,id"),
      {{ShopMarker, AShopKey}, {QStringLiteral("YM"), AFromYM}});
  QList<TGenerationCount> counts;
  // Columns 3 and 4, sortIndex and minAge, serve the ordering and are not handed on.
  for (int row = 0; row < result.RecordCount(); ++row)
    counts.append({result.Text(row, 1), result.Int(row, 2), result.Int64(row, 5)});
  return counts;
}

QMap<int, qint64> LoadDailyTotalSales(TDatabase& ADatabase, const QString& AShopKey,
                                      TTaxType ATaxType, int AYM) {
  const TQueryResult result = ADatabase.Select(
      ReplaceTaxSuffix(QStringLiteral("SELECT slip.date,SUM(totalSales##TAX##) AS totalSales\r\n"
                                      "FROM slip\r\n"
                                      "WHERE slip.isPaid=1 AND slip.deleted=0 AND "
                                      "slip.shopKey=:SHOP AND slip.ym=:YM\r\n"
                                      "GROUP BY slip.date"),
                       ATaxType),
      {{ShopMarker, AShopKey}, {QStringLiteral("YM"), AYM}});
  // The day alone is enough as a key because the statement is held to one month; over two months,
  // insert would overwrite equal days. Days without slips are missing from the map.
  QMap<int, qint64> sales;
  for (int row = 0; row < result.RecordCount(); ++row)
    sales.insert(DayOf(result.DateTime(row, 0)), result.Int64(row, 1));
  return sales;
}

}  // namespace pelok
