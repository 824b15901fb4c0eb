/*
 * Sums and lists the cash entries, and the counted coins, for the cash book and expense screens.
 * The filtered reads build their SQL text and parameter list side by side, because KeyCondition
 * supplies a condition and adds its bound value to the list; the statement runs once both are
 * complete. Deleted entries are left out throughout, and both end dates of a term belong to it.
 * Running totals multiply the amount by its direction, while the sums per kind take the amount as
 * stored.
 */
#include "databases/cashbookstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "databases/totalssql.h"
#include "lib/coincounts.h"

namespace pelok {

qint64 GetRegisterCash(TDatabase& ADatabase, const QString& AShopKey, TDate ADate,
                       bool AManagedByDay) {
  TSqlParams params{{QStringLiteral("SHOPKEY"), AShopKey}};
  QString sql = QStringLiteral(
      "SELECT SUM(cash.direction*cash.priceWithTax) AS total FROM cash\r\n"
      "WHERE cash.deleted=0 AND cash.shopKey=:SHOPKEY AND ");
  // With 30000 of morning change, 12000 of sales and 5000 paid out at direction -1, the day's
  // figure is 37000. The other branch does not use ADate: it sums from the start day it finds,
  // with no upper end.
  if (AManagedByDay) {
    params.append({QStringLiteral("DATE"), SqlDate(ADate)});
    sql += QStringLiteral("cash.date=:DATE");
  } else {
    // The day is read first: as a subquery of a prepared statement the server would not
    // take it as a constant and could not use the shop's date index.
    const QVariant from =
        ADatabase
            .Select(QStringLiteral("SELECT MAX(date) FROM cash WHERE "
                                   "cashKind=0 AND deleted=0 AND shopKey=:SHOPKEY"),
                    params)
            .Value(0, 0);
    // MAX over no rows still returns one row holding NULL, so a shop that never had a morning
    // change is caught here and not by a row count.
    if (from.isNull()) return 0;
    // Added only after the MAX statement has run, since that one has no :FROM placeholder; SHOPKEY
    // serves both statements.
    params.append({QStringLiteral("FROM"), from.toString()});
    sql += QStringLiteral("cash.date>=:FROM");
  }
  return TRowReader(ADatabase.Select(sql, params)).Int64(QStringLiteral("total"));
}

TQueryResult LoadCashRowsOfDay(TDatabase& ADatabase, const QString& AShopKey, TDate ADate) {
  return ADatabase.Select(
      QStringLiteral("SELECT * FROM cash WHERE cash.shopKey=:SHOPKEY AND "
                     "cash.deleted=0 AND cash.date=:DATE ORDER BY cash.time"),
      {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
}

TQueryResult LoadCashDailyTotals(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                 TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // The four sums per kind ignore direction, only total is signed: a morning change of 10000,
  // sales of 5000 and a payment of 2000 at direction -1 give totalOut 2000 and total 13000.
  QString sql = QStringLiteral(
      "SELECT cash.date, SUM(IF(cash.cashKind=0,priceWithTax,0)) AS morning, "
      "SUM(IF(cash.cashKind=1,priceWithTax,0)) AS sales,"
      "SUM(IF(cash.cashKind=2, priceWithTax,0)) AS totalIn,"
      "SUM(IF(cash.cashKind=3,priceWithTax,0)) AS totalOut, "
      "SUM(cash.direction*cash.priceWithTax) AS total\r\n"
      "FROM cash\r\n"
      "WHERE cash.date BETWEEN :START AND :END AND cash.deleted=0");
  // Extends the WHERE clause, so it has to be appended before GROUP BY.
  sql += KeyCondition(QStringLiteral("cash.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += QStringLiteral("\r\nGROUP BY cash.date WITH ROLLUP");
  return ADatabase.Select(sql, params);
}

QMap<int, qint64> LoadCountedCash(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                  TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  QString sql = QStringLiteral(
      "SELECT date,value FROM shop_daily\r\n"
      " WHERE date BETWEEN :START AND :END AND deleted=0 AND dataType='COINCOUNT'");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  const TQueryResult rows = ADatabase.Select(sql, params);
  QMap<int, qint64> result;
  // Adds instead of assigning, because without a shop key one day can have a row per shop: counts
  // of 30000 and 45000 become 75000. Days without a count get no entry in the map.
  for (int i = 0; i < rows.RecordCount(); ++i)
    result[int(rows.DateTime(i, 0))] += CoinCountsTotal(StrToCoinCounts(rows.Text(i, 1)));
  return result;
}

namespace {

// The expense entries of the term, with the shop's when one is given.
QString CostCondition(const QString& AShopKey, TDate AStartDate, TDate AEndDate,
                      TSqlParams& AParams) {
  // Fills AParams while the text is built; the names START, END and SHOP must not be used again by
  // the calling statement.
  AParams.append({QStringLiteral("START"), SqlDate(AStartDate)});
  AParams.append({QStringLiteral("END"), SqlDate(AEndDate)});
  return QStringLiteral(
             "WHERE cash.cashKind=3 AND cash.direction<0 AND cash.deleted=0 AND cash.date "
             "BETWEEN :START AND :END") +
         KeyCondition(QStringLiteral("cash.shopKey"), QStringLiteral("SHOP"), AShopKey, AParams);
}

}  // namespace

TQueryResult LoadCostByCategory(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                TDate AEndDate) {
  TSqlParams params;
  // Built in a statement of its own because CostCondition fills params on the way. Inside the
  // Select call the order in which the arguments are evaluated would not be fixed.
  const QString sql =
      QStringLiteral(
          "SELECT cash.categoryKey, COUNT(cash.cashID) as cnt, SUM(cash.priceWithoutTax) AS "
          "priceWithoutTax, SUM(cash.priceTax) AS priceTax,SUM(cash.priceWithTax) AS "
          "priceWithTax  FROM cash ") +
      CostCondition(AShopKey, AStartDate, AEndDate, params) +
      QStringLiteral("\r\nGROUP BY cash.categoryKey WITH ROLLUP");
  return ADatabase.Select(sql, params);
}

TQueryResult LoadCostByDealer(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                              TDate AEndDate) {
  TSqlParams params;
  // The dealer columns are not grouped by, hence MAX. In the roll-up row they hold the maximum
  // over all dealers, so that row is told by its NULL dealerKey and not by an empty name.
  const QString sql =
      QStringLiteral(
          "SELECT cash.dealerKey, MAX(dealer.name) AS dealerName,MAX(dealer.dealerKind) AS "
          "dealerKind, MAX(dealer.invoiceNo) AS invoiceNo,COUNT(cash.cashID) as cnt, "
          "SUM(cash.priceWithoutTax) AS priceWithoutTax, SUM(cash.priceTax) AS "
          "priceTax,SUM(cash.priceWithTax) AS priceWithTax\r\n"
          "FROM cash LEFT OUTER JOIN dealer ON (cash.dealerKey=dealer.dealerKey)\r\n") +
      CostCondition(AShopKey, AStartDate, AEndDate, params) +
      QStringLiteral("\r\nGROUP BY cash.dealerKey WITH ROLLUP");
  return ADatabase.Select(sql, params);
}

TQueryResult LoadCostByDayAndCategory(TDatabase& ADatabase, const QString& AShopKey,
                                      TDate AStartDate, TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // No condition on cashKind, unlike CostCondition, so these sums can exceed those per category.
  // There is no roll-up row either.
  QString sql = QStringLiteral(
      "SELECT date, categoryKey, SUM(priceWithTax) AS price FROM cash\r\n"
      "WHERE direction<0 AND deleted=0 AND date BETWEEN :START AND :END");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += QStringLiteral("\r\nGROUP BY date,categoryKey");
  return ADatabase.Select(sql, params);
}

TQueryResult LoadCostEntries(TDatabase& ADatabase, const QString& AShopKey,
                             const QString& ACategoryKey, TDate AStartDate, TDate AEndDate) {
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  QString sql = QStringLiteral(
      "SELECT cash.* FROM cash WHERE cash.cashKind=3 AND cash.deleted=0 AND cash.date BETWEEN "
      ":START AND :END");
  // The two optional filters bind under different names, so either, both or none can be present in
  // one statement.
  sql += KeyCondition(QStringLiteral("cash.categoryKey"), QStringLiteral("CATEGORY"), ACategoryKey,
                      params);
  sql += KeyCondition(QStringLiteral("cash.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += QStringLiteral("\r\nORDER BY cash.date, cash.time");
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
