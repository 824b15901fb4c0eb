// The reads of the customer card: open payment totals, the summary row, the direct mails
// sent to the customer and the pages of the visit history.

#include "databases/customerdatabase.h"
#include "databases/fieldvalues.h"
#include "lib/clock.h"

namespace pelok {

TQueryResult TCustomerDatabase::LoadOpenPaymentTotals(const QString& ACustomerKey) {
  return Select(QStringLiteral("SELECT paymentType,SUM(price) AS price FROM customer_payment "
                               "WHERE customerKey=:KEY AND completed=0 AND deleted=0\r\n"
                               "GROUP BY paymentType"),
                {{QStringLiteral("KEY"), ACustomerKey}});
}

TQueryResult TCustomerDatabase::LoadCustomerSummaryRow(const QString& ACustomerKey) {
  return Select(
      QStringLiteral("SELECT * FROM customer_summary WHERE customerKey=:KEY AND deleted=0"),
      {{QStringLiteral("KEY"), ACustomerKey}});
}

TQueryResult TCustomerDatabase::LoadCustomerDirectMails(const QString& ACustomerKey, TDate ASince) {
  // The list holds one "key=..." line per customer. "key=" is looked for byte by byte: the
  // keys are written by this system in one spelling, and a comparison through the table's
  // case-folding collation costs several times the scan of the lists themselves.
  return Select(QStringLiteral("SELECT dmKey,shopKey,date,name,status FROM dm\r\n"
                               "WHERE dm.date>=:SINCE AND LOCATE(BINARY :LINE,dm.customers)>0 "
                               "AND dm.deleted=0\r\nORDER BY date DESC,dmKey DESC"),
                {{QStringLiteral("SINCE"), SqlDate(ASince)},
                 {QStringLiteral("LINE"), ACustomerKey + QLatin1Char('=')}});
}

TQueryResult TCustomerDatabase::LoadCustomerHistoryPage(const QString& ACustomerKey, int ATaxType,
                                                        int AOffset, int ACount) {
  // Column names come from this fixed choice only.
  const QString suffix = ATaxType == 2 ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  return Select(
      QStringLiteral("SELECT slip.slipKey,slip.shopKey,slip.date,slip.visitTime,slip.status,"
                     "slip.staffKey,slip.namedStaffKey,slip.memo,slip.summary,slip.paymentTypes,"
                     "techSales%1 AS techSales,itemSales%1 AS itemSales,"
                     "totalSales%1 AS totalSales\r\n"
                     "FROM slip WHERE slip.customerKey=:KEY AND slip.deleted=0 AND "
                     "(slip.isPaid=1 OR (slip.date>:TODAY AND slip.status=0))\r\n"
                     "ORDER BY slip.date DESC,slip.visitTime DESC,slip.slipKey DESC\r\n"
                     "LIMIT %2,%3")
          .arg(suffix)
          .arg(std::max(AOffset, 0))
          .arg(std::max(ACount, 0)),
      {{QStringLiteral("KEY"), ACustomerKey}, {QStringLiteral("TODAY"), SqlDate(Date())}});
}

}  // namespace pelok
