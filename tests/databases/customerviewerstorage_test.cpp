/*
 * Checks what the customer viewer reads from storage: pages of visit history, direct mails, open
 * payment totals and the summary row. The tests write most rows as plain SQL through FDatabase,
 * then read them back through FDb. Rows that must come back sit beside near misses (deleted,
 * completed, another customer, too early), so a lost condition shows up as an extra key or a wrong
 * sum.
 */
#include <gtest/gtest.h>

#include "lib/cashitems.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const QString ViewedCustomer = "CUSTOMER_12_3_45";

class CustomerViewerStorageTest : public test::TStorageTest {
 protected:
  // Sales follow from the ID, so a figure read back tells which slip it came from: slip 1 holds
  // 100 without tax and 110 with it. The texts go between quotes as they are, so they must hold no
  // quote themselves.
  void AddSlip(int AID, const QString& ADate, int AVisit, int AStatus, int APaid,
               const QString& ACustomer = ViewedCustomer, int ADeleted = 0) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,shopID,slipID,slipKey,"
                                      "customerKey,date,visitTime,status,isPaid,deleted,"
                                      "techSalesWithoutTax,techSalesWithTax) VALUES "
                                      "(12,3,%1,'SLIP_12_3_%1','%2','%3',%4,%5,%6,%7,%8,%9)")
                           .arg(AID)
                           .arg(ACustomer, ADate)
                           .arg(AVisit)
                           .arg(AStatus)
                           .arg(APaid)
                           .arg(ADeleted)
                           .arg(AID * 100)
                           .arg(AID * 110));
  }
  // Takes column 0, so the query must select the key first. Row order is kept, which makes the
  // comparisons check sorting too.
  QStringList Keys(const TQueryResult& ARows) {
    QStringList keys;
    for (int row = 0; row < ARows.RecordCount(); ++row) keys << ARows.Text(row, 0);
    return keys;
  }
};

TEST_F(CustomerViewerStorageTest, HistoryPagesKeepOneOrderAcrossSlipsOfOneDay) {
  // The pinned time falls between the two reservations below, 9 May and 12 May; on the running
  // clock both would be past.
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
  AddSlip(1, "2024-04-01", 1000, 4, 1);
  AddSlip(2, "2024-04-02", 1000, 4, 1);
  AddSlip(3, "2024-04-02", 1500, 4, 1);  // the same day, later
  AddSlip(4, "2024-04-02", 1500, 4, 1);  // the same day and time
  AddSlip(5, "2024-05-12", 1100, 0, 0);  // a future reservation
  AddSlip(6, "2024-05-09", 1100, 0, 0);  // a past reservation never paid
  // Deleted, and the next slip is another customer's: neither may appear or shift the offsets.
  AddSlip(7, "2024-04-03", 1000, 4, 1, ViewedCustomer, 1);
  AddSlip(8, "2024-04-03", 1000, 4, 1, "CUSTOMER_12_3_46");
  QStringList all;
  // Pages of two at offsets 0, 2 and 4 return 2, 2 and 1 rows. Slips 3 and 4 tie on date and time,
  // so without a further sort key one of them could repeat on two pages or be skipped. The
  // expected list puts the higher ID first.
  for (int offset = 0; offset < 6; offset += 2)
    all << Keys(FDb->LoadCustomerHistoryPage(ViewedCustomer, 1, offset, 2));
  EXPECT_EQ(all, QStringList(
                     {"SLIP_12_3_5", "SLIP_12_3_4", "SLIP_12_3_3", "SLIP_12_3_2", "SLIP_12_3_1"}));
  // Offset 4 with a limit of 1 is the oldest slip, number 1. The second argument picks the amount:
  // 2 reads 110, 0 reads 100.
  const TQueryResult withTax = FDb->LoadCustomerHistoryPage(ViewedCustomer, 2, 4, 1);
  const TQueryResult withoutTax = FDb->LoadCustomerHistoryPage(ViewedCustomer, 0, 4, 1);
  EXPECT_EQ(withTax.Int(0, withTax.FieldIndex("techSales")), 110);
  EXPECT_EQ(withoutTax.Int(0, withoutTax.FieldIndex("techSales")), 100);
}

TEST_F(CustomerViewerStorageTest, DirectMailsMatchTheKeyLiterallySinceTheDate) {
  // The customers column holds one "key=number" line per customer, separated by CR LF.
  const auto add = [this](int AID, const QString& ADate, const QString& ACustomers) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO dm(companyID,shopID,dmID,dmKey,shopKey,date,"
                                      "name,status,customers,deleted) VALUES (12,3,%1,'DM_%1',"
                                      "'12_3','%2','DM %1',3,'%3',0)")
                           .arg(AID)
                           .arg(ADate, ACustomers));
  };
  add(1, "2024-01-10", "CUSTOMER_12_3_45=1\r\nCUSTOMER_12_3_9=1");
  add(2, "2021-01-10", "CUSTOMER_12_3_45=1");   // before the date
  add(3, "2024-02-10", "CUSTOMER_12_3_450=1");  // another key that starts alike
  add(4, "2024-03-10", "CUSTOMERX12_3_45=1");   // "_" is no wildcard
  // Here the key stands on the last line and has the value 0, in DM_1 on the first with 1; both
  // must match. DM_5 is newer and comes first.
  add(5, "2024-04-10", "CUSTOMER_12_3_7=1\r\nCUSTOMER_12_3_45=0");
  EXPECT_EQ(Keys(FDb->LoadCustomerDirectMails(ViewedCustomer, EncodeDate(2021, 5, 10))),
            QStringList({"DM_5", "DM_1"}));
  // DM_1 does name this customer, but its date, 10 January, is before the limit.
  EXPECT_TRUE(FDb->LoadCustomerDirectMails("CUSTOMER_12_3_9", EncodeDate(2024, 2, 1)).IsEmpty());
  // Read as a pattern, this key would match the mails above.
  EXPECT_TRUE(FDb->LoadCustomerDirectMails("CUSTOMER_%", EncodeDate(2020, 1, 1)).IsEmpty());
}

TEST_F(CustomerViewerStorageTest, OpenTotalsAndSummaryRowReadOnlyLiveRows) {
  for (const auto& [type, price] :
       {std::pair{ptBefore, 1000}, {ptBefore, 500}, {ptAfter, 300}, {ptBefore, 9000}}) {
    TPayment payment(type);
    payment.SetShopKey("12_3");
    payment.SetPrice(price);
    payment.SetDate(EncodeDate(2024, 5, 1));
    FDb->SaveCustomerPayment(ViewedCustomer, payment);
  }
  // Relies on the saves numbering the payments from 1 in loop order, so that 4 is the payment of
  // 9000.
  FDatabase->ExecSQL("UPDATE customer_payment SET completed=1 WHERE paymentID=4");
  const TQueryResult totals = FDb->LoadOpenPaymentTotals(ViewedCustomer);
  // The map makes the check independent of row order. Type ptBefore sums to 1000 + 500 = 1500,
  // without the completed 9000.
  QMap<int, int> byType;
  for (int row = 0; row < totals.RecordCount(); ++row)
    byType[totals.Int(row, 0)] = totals.Int(row, 1);
  EXPECT_EQ(byType, (QMap<int, int>{{int(ptBefore), 1500}, {int(ptAfter), 300}}));

  // Saving payments alone gives the customer no summary row.
  EXPECT_TRUE(FDb->LoadCustomerSummaryRow(ViewedCustomer).IsEmpty());
  FDatabase->ExecSQL(
      "INSERT INTO customer_summary(customerKey,companyID,allCount,deleted) VALUES "
      "('CUSTOMER_12_3_45',12,4,0),('CUSTOMER_12_3_46',12,2,1)");
  const TQueryResult summary = FDb->LoadCustomerSummaryRow(ViewedCustomer);
  ASSERT_EQ(summary.RecordCount(), 1);
  EXPECT_EQ(summary.Int(0, summary.FieldIndex("allCount")), 4);
  EXPECT_TRUE(FDb->LoadCustomerSummaryRow("CUSTOMER_12_3_46").IsEmpty());
}

}  // namespace
}  // namespace pelok
