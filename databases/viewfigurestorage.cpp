// The rows behind the HTML views' data sets: per-customer averages, sales by shop and by
// month, and the shop targets of a month.

#include "databases/accounts.h"
#include "databases/fieldvalues.h"
#include "databases/masterdatabase.h"
#include "databases/totalssql.h"

namespace pelok {

// Gives one row per customer over a range of months, with both ends included. Slips without isTech
// are filtered out rather than averaged in: slips of 8000 and 4000 give 6000, however many other
// slips the customer has.
TQueryResult TMasterDatabase::ViewCustomerAverages(const QString& AShopKey, int AStartYM,
                                                   int AEndYM, TTaxType ATaxType) {
  // The tax suffix is part of a column name, which cannot be bound as a value, so it is written
  // into the text before the query runs.
  QString sql = ReplaceTaxSuffix(
      QStringLiteral("SELECT slip.customerKey,AVG(slip.lastDays) AS lastDays,"
                     "AVG(slip.techSales##TAX##) AS techSales FROM slip WHERE slip.ym BETWEEN "
                     ":START AND :END AND slip.deleted=0 AND slip.isPaid=1 AND slip.isValid=1 AND "
                     "slip.isTech=1"),
      ATaxType);
  TSqlParams params{{QStringLiteral("START"), AStartYM}, {QStringLiteral("END"), AEndYM}};
  // The shop condition belongs to the WHERE clause, so it has to be joined on before GROUP BY.
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" GROUP BY slip.customerKey ORDER BY slip.customerKey");
  return Select(sql, params);
}

// Sales per shop between two dates. isValid is summed here, not filtered on: of three paid slips
// with one not valid, cnt is 2 while the sales add up all three. The join leaves out slips whose
// shop has no row, and a shop without slips gets no row.
TQueryResult TMasterDatabase::ViewShopSales(const QString& AShopKey, TDateTime AStartDate,
                                            TDateTime AEndDate, TTaxType ATaxType) {
  QString sql = ReplaceTaxSuffix(
      QStringLiteral(
          "SELECT slip.shopKey,MAX(shop.name) AS shopName,MAX(shop.sortIndex) AS sortIndex,"
          "SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,SUM(slip.isItem) AS itemCnt,"
          "SUM(slip.sexuality) AS femaleCnt,SUM(slip.techSales##TAX##) AS techSales,"
          "SUM(slip.itemSales##TAX##) AS itemSales,SUM(slip.totalSales##TAX##) AS totalSales "
          "FROM slip,shop WHERE slip.shopKey=shop.shopKey AND slip.deleted=0 AND slip.isPaid=1 "
          "AND slip.companyID=:COMPANY AND slip.date BETWEEN :START AND :END"),
      ATaxType);
  TSqlParams params{{QStringLiteral("COMPANY"), Account()->CompanyID()},
                    {QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // sortIndex is the alias of the MAX column here. Only shopKey is grouped, so the shop's name and
  // sort index go through MAX to be selectable.
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" GROUP BY slip.shopKey ORDER BY sortIndex");
  return Select(sql, params);
}

// A month without a matching slip gives no row, so a caller that needs every month has to fill the
// gaps itself.
TQueryResult TMasterDatabase::ViewMonthlySales(const QString& AShopKey, int AStartYM, int AEndYM,
                                               TTaxType ATaxType) {
  QString sql = ReplaceTaxSuffix(
      QStringLiteral("SELECT slip.ym,SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,"
                     "SUM(slip.isItem) AS itemCnt,SUM(slip.techSales##TAX##) AS techSales,"
                     "SUM(slip.itemSales##TAX##) AS itemSales,SUM(slip.totalSales##TAX##) AS "
                     "totalSales FROM slip WHERE slip.deleted=0 AND slip.isPaid=1 AND "
                     "slip.companyID=:COMPANY"),
      ATaxType);
  TSqlParams params{{QStringLiteral("COMPANY"), Account()->CompanyID()},
                    {QStringLiteral("START"), AStartYM},
                    {QStringLiteral("END"), AEndYM}};
  // START and END are already in params; their markers only have to stand before GROUP BY, behind
  // the shop condition.
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" AND slip.ym BETWEEN :START AND :END GROUP BY slip.ym ORDER BY ym");
  return Select(sql, params);
}

TQueryResult TMasterDatabase::ViewShopTargets(const QString& AShopKey, int AYM) {
  QString sql =
      QStringLiteral("SELECT * FROM target_legacy WHERE staffKey='' AND deleted=0 AND ym=:YM");
  TSqlParams params{{QStringLiteral("YM"), AYM}};
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  // The query has no ORDER BY, so callers must not count on the order of the rows.
  return Select(sql, params);
}

}  // namespace pelok
