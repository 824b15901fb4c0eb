/*
 * Composes and runs the grouped SELECTs over slip and slip_item for one shop and one day. Each
 * function returns the rows as the database gives them and keeps nothing between calls.
 * PaidSlipDayParams supplies the same two parameters to all of them.
 */
#include "databases/paidslipstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"

namespace pelok {

namespace {

// The names must match the :SHOPKEY and :DATE placeholders in the three statements below.
TSqlParams PaidSlipDayParams(const QString& AShopKey, TDateTime ADate) {
  return {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}};
}

}  // namespace

TQueryResult SelectPaidSlipDayTotals(TDatabase& ADatabase, const QString& AShopKey,
                                     TDateTime ADate) {
  // The payment counts overlap: a slip with 3000 in cash and 2000 on credit adds 1 to both cashCnt
  // and creditCnt.
  return ADatabase.Select(
      QStringLiteral(
          "SELECT SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,"
          "SUM(slip.isItem) AS itemCnt,SUM(IF(slip.cashPayment>0,1,0)) AS cashCnt,"
          "SUM(IF(slip.creditPayment>0,1,0)) AS creditCnt,"
          "SUM(IF(slip.giftPayment>0,1,0)) AS giftCnt,"
          "SUM(slip.techSalesWithoutTax) AS techSalesWithoutTax,"
          "SUM(slip.itemSalesWithoutTax) AS itemSalesWithoutTax,"
          "SUM(slip.totalSalesWithoutTax) AS totalSalesWithoutTax,"
          "SUM(slip.techSalesWithTax) AS techSalesWithTax,"
          "SUM(slip.itemSalesWithTax) AS itemSalesWithTax,"
          "SUM(slip.totalSalesWithTax) AS totalSalesWithTax,"
          "SUM(slip.techSalesTax) AS techSalesTax,SUM(slip.itemSalesTax) AS itemSalesTax,"
          "SUM(slip.totalSalesTax) AS totalSalesTax,SUM(slip.cashPayment) AS cashSales,"
          "SUM(slip.creditPayment) AS creditSales,SUM(slip.giftPayment) AS giftSales\r\n"
          "FROM slip WHERE slip.shopKey=:SHOPKEY AND slip.date=:DATE AND slip.isPaid=1 "
          "AND slip.deleted=0"),
      PaidSlipDayParams(AShopKey, ADate));
}

TQueryResult SelectPaidSlipPaymentKinds(TDatabase& ADatabase, TPaymentType AType,
                                        const QString& AShopKey, TDateTime ADate) {
  // Column names cannot be bound, so this word is put into the text; only the two literals below
  // can get there.
  QString kind;
  if (AType == ptCredit)
    kind = QStringLiteral("credit");
  else if (AType == ptGift)
    kind = QStringLiteral("gift");
  else
    return TQueryResult();
  // With "credit", each %1 makes creditKey or creditPayment. The outer join keeps payments whose
  // kind has no master row, and MAX picks one name per group.
  return ADatabase.Select(
      QStringLiteral("SELECT slip.%1Key AS kindKey,MAX(master.name) AS name,"
                     "SUM(slip.isValid) AS cnt,SUM(slip.%1Payment) AS payment\r\n"
                     "FROM slip LEFT OUTER JOIN master ON (slip.%1Key=master.masterKey)\r\n"
                     "WHERE slip.shopKey=:SHOPKEY AND slip.date=:DATE AND slip.isPaid=1 AND "
                     "slip.deleted=0 AND slip.%1Payment>0\r\n"
                     "GROUP BY slip.%1Key")
          .arg(kind),
      PaidSlipDayParams(AShopKey, ADate));
}

TQueryResult SelectPaidSlipTaxRates(TDatabase& ADatabase, const QString& AShopKey,
                                    TDateTime ADate) {
  // cnt adds up quantities, not rows: items with counts 2 and 3 at one rate give 5.
  return ADatabase.Select(
      QStringLiteral("SELECT taxRate,SUM(count) AS cnt,SUM(salesTax) AS tax\r\n"
                     "FROM slip_item WHERE shopKey=:SHOPKEY AND date=:DATE AND isPaid=1 AND "
                     "deleted=0\r\nGROUP BY taxRate"),
      PaidSlipDayParams(AShopKey, ADate));
}

}  // namespace pelok
