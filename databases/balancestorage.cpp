/*
 * Lists open deferred payments and settles them. The two loaders and the settlement share
 * OpenAfterCondition, so what a screen lists and what is settled for the same shop and term follow
 * one rule. That helper returns the WHERE text and also appends the matching parameters, so the
 * statement must be composed before the parameters are handed to the query. Settling marks the
 * payments paid, adds up their prices by shop and saves one cash item per shop within a single
 * transaction.
 */
#include "databases/balancestorage.h"

#include <QMap>

#include "databases/accounts.h"
#include "databases/fieldvalues.h"
#include "databases/pelokdatabase.h"
#include "databases/storagerows.h"
#include "databases/totalssql.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/masteritems.h"

namespace pelok {

namespace {

// Appends to AParams without clearing it, so a caller may put its own parameters in first, as the
// settlement does with CUSTOMER. TYPE, START and END are taken here and must not be used again by
// the caller.
QString OpenAfterCondition(const QString& AShopKey, TDate AStartDate, TDate AEndDate,
                           TSqlParams& AParams) {
  AParams.append({QStringLiteral("TYPE"), int(ptAfter)});
  AParams.append({QStringLiteral("START"), SqlDate(AStartDate)});
  AParams.append({QStringLiteral("END"), SqlDate(AEndDate)});
  return QStringLiteral(
             "WHERE customer_payment.paymentType=:TYPE AND customer_payment.completed=0 AND "
             "customer_payment.deleted=0 AND customer_payment.date BETWEEN :START AND :END") +
         KeyCondition(QStringLiteral("customer_payment.shopKey"), QStringLiteral("SHOP"), AShopKey,
                      AParams);
}

}  // namespace

// The left join keeps payments whose customer row is gone; their customerName is then NULL. MAX
// around the name is there because the query groups by customer key alone.
TQueryResult LoadOpenAfterPaymentSummary(TDatabase& ADatabase, const QString& AShopKey,
                                         TDate AStartDate, TDate AEndDate) {
  TSqlParams params;
  const QString sql =
      QStringLiteral(
          "SELECT customer_payment.customerKey, MAX(CONCAT(customer.familyName,' "
          "',customer.firstName)) AS customerName,MIN(customer_payment.date) AS minDate, "
          "MAX(customer_payment.date) AS maxDate,COUNT(customer_payment.paymentKey) AS "
          "cnt,SUM(customer_payment.price) AS price\r\n"
          "FROM customer_payment LEFT OUTER JOIN customer ON "
          "(customer_payment.customerKey=customer.customerKey)\r\n") +
      OpenAfterCondition(AShopKey, AStartDate, AEndDate, params) +
      QStringLiteral("\r\nGROUP BY customer_payment.customerKey\r\nORDER BY minDate");
  return ADatabase.Select(sql, params);
}

// Sorting by customer first keeps a customer's payments next to each other, so they can be read as
// blocks.
TQueryResult LoadOpenAfterPayments(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                   TDate AEndDate) {
  TSqlParams params;
  const QString sql =
      QStringLiteral(
          "SELECT customer_payment.*, CONCAT(customer.familyName,' ',customer.firstName) AS "
          "customerName\r\n"
          "FROM customer_payment LEFT OUTER JOIN customer ON "
          "(customer_payment.customerKey=customer.customerKey)\r\n") +
      OpenAfterCondition(AShopKey, AStartDate, AEndDate, params) +
      QStringLiteral("\r\nORDER BY customer_payment.customerKey,customer_payment.date");
  return ADatabase.Select(sql, params);
}

qint64 SettleOpenAfterPayments(TPelokDatabase& ADatabase, const QString& ACustomerKey,
                               const QString& AShopKey, TDate AStartDate, TDate AEndDate,
                               const QString& AMemo) {
  qint64 total = 0;
  ADatabase.RunInTransaction([&] {
    // Cleared inside the body, so that running it again would not add to an earlier attempt's sum.
    total = 0;
    // The rows settled stay locked to the commit: a second workstation settling the same
    // customer waits and then finds them completed.
    TSqlParams params{{QStringLiteral("CUSTOMER"), ACustomerKey}};
    // Locking in paymentKey order makes two overlapping settlements request their rows in the same
    // order, which lowers the chance of a deadlock.
    const QString sql = QStringLiteral("SELECT paymentKey,shopKey,price FROM customer_payment ") +
                        OpenAfterCondition(AShopKey, AStartDate, AEndDate, params) +
                        QStringLiteral(
                            " AND customer_payment.customerKey=:CUSTOMER ORDER BY "
                            "paymentKey FOR UPDATE");
    const TQueryResult open = ADatabase.Select(sql, params);
    // Leaves only the lambda; the method then returns a total of 0.
    if (open.IsEmpty()) return;
    QMap<QString, qint64> byShop;
    TRowReader reader(open);
    for (int i = 0; i < open.RecordCount(); ++i) {
      reader.SetRow(i);
      // A shop not yet in the map starts at 0. Payments of 3000 and 2000 in shop A and 1500 in
      // shop B give A 5000 and B 1500.
      byShop[reader.Str(QStringLiteral("shopKey"))] += reader.Int64(QStringLiteral("price"));
      // Addresses the payment by its key alone; the locked SELECT above has already tested type,
      // term, shop and customer.
      ADatabase.ExecSQL(
          QStringLiteral("UPDATE customer_payment SET completed=1, paidDate=:PAID, status=:STATUS,"
                         "updateKey=:UPDATEKEY, updateTime=NOW() WHERE paymentKey=:KEY"),
          {{QStringLiteral("PAID"), SqlDate(Date())},
           {QStringLiteral("STATUS"), int(psPaid)},
           {QStringLiteral("UPDATEKEY"), ADatabase.Account()->UpdateKey()},
           {QStringLiteral("KEY"), reader.Str(QStringLiteral("paymentKey"))}});
    }
    // Each shop's money goes to its own cash book.
    for (auto it = byShop.cbegin(); it != byShop.cend(); ++it) {
      // A new item per shop, so no field carries over from the shop before.
      TCashItem sales(ckSales);
      sales.ApplyShopParam(GetShopIDFromKey(it.key()), it.key());
      sales.SetRelativeKey(ACustomerKey);
      sales.SetMemo(AMemo);
      sales.SetPriceValue(qint32(it.value()));
      ADatabase.SaveCashItem(sales);
      // Adds up the booked sums, 5000 and 1500 giving 6500 in the example above, so the result
      // equals the prices of the payments settled.
      total += it.value();
    }
  });
  return total;
}

}  // namespace pelok
