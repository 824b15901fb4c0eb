/*
 * Builds and runs two reads of the slip table for one payment type, both limited to paid,
 * undeleted slips with an amount above zero. One sums the slips per kind, the other lists them one
 * by one. Both build the WHERE text from the same pieces: the term's condition, then an optional
 * shop condition whose value is bound. SlipTermIndex picks the forced index from the same term and
 * shop, so the hint and the conditions must be given the same arguments.
 */
#include "databases/paymenttotalstorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "databases/totalssql.h"
#include "lib/periods.h"

namespace pelok {

namespace {

// The kind key and amount columns of a payment type with a kind; false for the others.
bool PaymentKindColumns(TPaymentType AType, QString& AKey, QString& AAmount) {
  switch (AType) {
    case ptCredit:
      AKey = QStringLiteral("creditKey");
      AAmount = QStringLiteral("creditPayment");
      return true;
    case ptGift:
      AKey = QStringLiteral("giftKey");
      AAmount = QStringLiteral("giftPayment");
      return true;
    case ptElse:
      AKey = QStringLiteral("elseKey");
      AAmount = QStringLiteral("elsePayment");
      return true;
    // AKey and AAmount stay untouched here, so a caller may use them only after true.
    default:
      return false;
  }
}

// The placeholder text and its bound value are made together: an empty key yields neither, any
// other key yields both. The text begins with AND, so it must follow another condition, and the
// call must come before AParams is handed to Select.
QString PaymentShopCondition(const QString& AShopKey, TSqlParams& AParams) {
  if (AShopKey.isEmpty()) return QString();
  AParams.append({QStringLiteral("SHOPKEY"), AShopKey});
  return QStringLiteral(" AND slip.shopKey=:SHOPKEY");
}

}  // namespace

TQueryResult SelectPaymentTotals(TDatabase& ADatabase, TPaymentType APaymentType,
                                 const TTermData& ATerm, const QString& AShopKey) {
  TSqlParams params;
  const QString term = ATerm.AsSQLParam(QStringLiteral("slip"));
  const QString shop = PaymentShopCondition(AShopKey, params);
  QString key;
  QString amount;
  // Cash, before and after have no kind column and share this cash sum. Without a GROUP BY the
  // aggregate gives one row even when no slip matches: cnt is then 0 and payment NULL.
  if (!PaymentKindColumns(APaymentType, key, amount))
    return ADatabase.Select(
        QStringLiteral("SELECT 'cashKey' AS dataKey,'cash' AS name,0 AS deleted,"
                       "COUNT(slip.slipKey) AS cnt,SUM(slip.cashPayment) AS payment FROM slip "
                       "FORCE INDEX (") +
            SlipTermIndex(ATerm, AShopKey) +
            QStringLiteral(") WHERE slip.cashPayment>0 AND slip.deleted=0 AND slip.isPaid=1 AND ") +
            term + shop,
        params);
  // For ptCredit, %1 becomes creditKey and %2 creditPayment, so slips are grouped by creditKey and
  // their creditPayment summed. One arg call fills the five places together, so text put into one
  // place is not searched for further markers. The outer join keeps slips whose kind has no master
  // row; an inner join would drop their amounts from the totals. Both tables have a deleted
  // column, hence the table prefixes.
  return ADatabase.Select(
      QStringLiteral("SELECT slip.%1 AS dataKey,MAX(master.name) AS name,"
                     "MAX(master.deleted) AS deleted,COUNT(slip.slipKey) AS cnt,"
                     "SUM(slip.%2) AS payment\r\n"
                     "FROM slip FORCE INDEX (%5) LEFT OUTER JOIN master ON "
                     "(slip.%1=master.masterKey)\r\n"
                     "WHERE slip.%2>0 AND %3 AND slip.deleted=0 AND slip.isPaid=1%4\r\n"
                     "GROUP BY slip.%1 ORDER BY CASE WHEN name IS NULL THEN 1 ELSE 0 END,"
                     "MAX(master.sortIndex),MAX(master.masterID)")
          .arg(key, amount, term, shop, SlipTermIndex(ATerm, AShopKey)),
      params);
}

TQueryResult SelectPaymentUsage(TDatabase& ADatabase, TPaymentType APaymentType,
                                const TTermData& ATerm, const QString& AShopKey,
                                TPaymentListType AListType) {
  TSqlParams params;
  const QString term = ATerm.AsSQLParam(QStringLiteral("slip"));
  const QString shop = PaymentShopCondition(AShopKey, params);
  QString columns;
  QString condition;
  // Each case must set both texts: columns follows a comma in the SELECT list and cannot stay
  // empty.
  switch (APaymentType) {
    case ptCash:
      columns = QStringLiteral("cashPayment AS pay,'cash' AS dataKey");
      condition = QStringLiteral(" AND cashPayment>0");
      break;
    case ptCredit:
      columns = QStringLiteral("creditPayment AS pay,creditKey AS dataKey");
      condition = QStringLiteral(" AND creditPayment>0");
      break;
    case ptGift:
      columns = QStringLiteral("giftPayment AS pay,giftKey AS dataKey");
      condition = QStringLiteral(" AND giftPayment>0");
      break;
    case ptElse:
      columns = QStringLiteral("elsePayment AS pay,elseKey AS dataKey");
      condition = QStringLiteral(" AND elsePayment>0");
      break;
    // Before and after read the same payment column and differ only in the constant dataKey.
    case ptBefore:
      columns = QStringLiteral("payment AS pay,'before' AS dataKey");
      condition = QStringLiteral(" AND payment>0");
      break;
    case ptAfter:
      columns = QStringLiteral("payment AS pay,'after' AS dataKey");
      condition = QStringLiteral(" AND payment>0");
      break;
  }
  QString order;
  switch (AListType) {
    case pltDate:
      order = QStringLiteral("date,visitTime,customerName");
      break;
    // For cash, before and after dataKey is constant, so the list is in effect ordered by customer
    // name, then date and time.
    case pltKind:
      order = QStringLiteral("dataKey,customerName,date,visitTime");
      break;
    default:
      // The key leads, so two customers of the same name are not mixed.
      order = QStringLiteral("customerKey,customerName,date,visitTime");
      break;
  }
  return ADatabase.Select(
      QStringLiteral("SELECT slipKey,date,visitTime,customerKey,customerName,customerCode,") +
          columns + QStringLiteral("\r\nFROM slip FORCE INDEX (") + SlipTermIndex(ATerm, AShopKey) +
          QStringLiteral(")\r\nWHERE ") + term + shop +
          QStringLiteral(" AND slip.isPaid=1 AND slip.deleted=0") + condition +
          QStringLiteral("\r\nORDER BY ") + order,
      params);
}

}  // namespace pelok
