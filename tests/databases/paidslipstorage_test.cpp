/*
 * Checks the figures of a shop's day: slip totals, payments per card or gift kind, and item tax
 * per rate. Slip() and Item() write rows straight into the tables by SQL, so the queries are
 * tested without the code that saves slips, and Column() flattens a result column into one string
 * to compare. The tests mix rows that count with rows that are unpaid, deleted, of another day or
 * of another shop, so a lost condition shows up as a changed number.
 */
#include "databases/paidslipstorage.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class PaidSlipStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // A failed ASSERT in the base SetUp() returns from that function alone, so without this check
    // the insert below would still run on a fixture that isn't ready.
    if (HasFatalFailure()) return;
    FDatabase->ExecSQL(
        "INSERT INTO master(masterKey,masterType,masterID,name,deleted) VALUES "
        "('CREDIT_12_0_1','CREDIT',1,'カードA',0),('GIFT_12_0_1','GIFT',1,'券A',0)");
    FDay = EncodeDate(2024, 6, 14);
  }
  // Shared by Slip() and Item(), which raise it before use, so keys such as S1 and S2 stay unique
  // within a test.
  int FSlips = 0;
  // A slip of AShopKey; a tech slip when ATech, paid by cash, card and gift as given.
  void Slip(const QString& AShopKey, const QString& ADate, int ATech, qint64 ACash,
            const QString& ACredit, qint64 ACard, qint64 AGift, int APaid = 1, int ADeleted = 0) {
    // ATech must be 1 or 0, as it is multiplied into the amounts: 1 puts 1000 + 100 = 1100 on the
    // tech side and 0 on the item side, 0 the reverse. The slip's total is 1100 either way and
    // isn't checked against the payments. arg() fills the lowest marker left, so the values must
    // follow the order of %1 to %18.
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(slipKey,shopKey,date,isValid,isTech,isItem,techSalesWithoutTax,"
            "techSalesTax,techSalesWithTax,itemSalesWithoutTax,itemSalesTax,itemSalesWithTax,"
            "totalSalesWithoutTax,totalSalesTax,totalSalesWithTax,cashPayment,creditKey,"
            "creditPayment,giftKey,giftPayment,isPaid,deleted) VALUES ('S%1','%2','%3',1,%4,"
            "%5,%6,%7,%8,%9,%10,%11,1000,100,1100,%12,'%13',%14,%15,%16,%17,%18)")
            .arg(++FSlips)
            .arg(QString(AShopKey).replace("'", "''"), ADate)
            .arg(ATech)
            .arg(1 - ATech)
            .arg(ATech * 1000)
            .arg(ATech * 100)
            .arg(ATech * 1100)
            .arg((1 - ATech) * 1000)
            .arg((1 - ATech) * 100)
            .arg((1 - ATech) * 1100)
            .arg(ACash)
            .arg(ACredit)
            .arg(ACard)
            .arg(AGift > 0 ? QStringLiteral("'GIFT_12_0_1'") : QStringLiteral("NULL"))
            .arg(AGift)
            .arg(APaid)
            .arg(ADeleted));
  }
  // ARate goes into the SQL without quotes, so the text NULL stores a missing rate.
  void Item(const QString& AShopKey, const QString& ARate, int ACount, qint64 ATax, int APaid = 1,
            int ADeleted = 0, const QString& ADate = "2024-06-14") {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip_item(itemKey,shopKey,date,taxRate,count,salesTax,"
                       "isPaid,deleted) VALUES ('I%1','%2','%3',%4,%5,%6,%7,%8)")
            .arg(++FSlips)
            .arg(QString(AShopKey).replace("'", "''"), ADate, ARate)
            .arg(ACount)
            .arg(ATax)
            .arg(APaid)
            .arg(ADeleted));
  }
  static QString Column(const TQueryResult& ARows, const QString& AName) {
    return test::ResultColumn(ARows, AName);
  }
  TDateTime FDay = 0;
};

// Only the paid, undeleted slips of that shop and day count; the shop key is bound.
TEST_F(PaidSlipStorageTest, TheDaysTotalsAndPaymentKinds) {
  const QString shop = QStringLiteral("12_3'x");
  Slip(shop, "2024-06-14", 1, 1100, "", 0, 0);
  Slip(shop, "2024-06-14", 1, 0, "CREDIT_12_0_1", 1100, 0);
  // Split over three kinds, 100 + 500 + 500 = 1100, with a card key that SetUp() gives no master
  // row.
  Slip(shop, "2024-06-14", 0, 100, "CREDIT_12_0_9", 500, 500);
  Slip(shop, "2024-06-14", 1, 1100, "CREDIT_12_0_1", 700, 0, 0);
  Slip(shop, "2024-06-14", 1, 1100, "CREDIT_12_0_1", 700, 0, 1, 1);
  Slip(shop, "2024-06-13", 1, 1100, "CREDIT_12_0_1", 700, 0);
  Slip("12_4", "2024-06-14", 1, 1100, "CREDIT_12_0_1", 700, 0);

  const TQueryResult totals = SelectPaidSlipDayTotals(*FDb, shop, FDay);
  ASSERT_EQ(totals.RecordCount(), 1);
  QStringList values;
  for (const char* name :
       {"cnt", "techCnt", "itemCnt", "cashCnt", "creditCnt", "giftCnt", "techSalesWithTax",
        "itemSalesTax", "totalSalesWithoutTax", "cashSales", "creditSales", "giftSales"})
    values << Column(totals, name);
  // Three slips count. Cash is 1100 + 100 = 1200 on two of them, cards 1100 + 500 = 1600 on two,
  // and gifts 500 on one.
  EXPECT_EQ(values.join(' '), "3 2 1 2 2 1 2200 100 3000 1200 1600 500");

  const TQueryResult credit = SelectPaidSlipPaymentKinds(*FDb, ptCredit, shop, FDay);
  EXPECT_EQ(Column(credit, "kindKey"), "CREDIT_12_0_1,CREDIT_12_0_9");
  // A card without a master row keeps its line, with no name, so the kinds still add up to the
  // 1600 of the day.
  EXPECT_EQ(Column(credit, "name"), "カードA,-");
  EXPECT_EQ(Column(credit, "cnt"), "1,1");
  EXPECT_EQ(Column(credit, "payment"), "1100,500");
  const TQueryResult gift = SelectPaidSlipPaymentKinds(*FDb, ptGift, shop, FDay);
  EXPECT_EQ(Column(gift, "name"), "券A");
  EXPECT_EQ(Column(gift, "payment"), "500");
  // Cash has no kinds to list.
  EXPECT_EQ(SelectPaidSlipPaymentKinds(*FDb, ptCash, shop, FDay).RecordCount(), 0);
  // With no matching slip the first value is NULL, so a caller has to test for that before using
  // the figures.
  EXPECT_TRUE(SelectPaidSlipDayTotals(*FDb, "x' OR '1'='1", FDay).IsNull(0, 0));
}

TEST_F(PaidSlipStorageTest, TheItemsTaxPerRate) {
  Item("12_3", "0.08", 2, 160);
  Item("12_3", "0.1", 1, 100);
  Item("12_3", "0.1", 1, 200);
  Item("12_3", "NULL", 3, 30);
  Item("12_3", "0.1", 1, 999, 0);
  Item("12_3", "0.1", 1, 999, 1, 1);
  Item("12_3", "0.1", 1, 999, 1, 0, "2024-06-15");
  Item("12_4", "0.1", 1, 999);
  const TQueryResult rates = SelectPaidSlipTaxRates(*FDb, "12_3", FDay);
  EXPECT_EQ(Column(rates, "taxRate"), "-,0.08,0.1");
  // Adds up the count column, not the rows: the single row without a rate gives 3, and the two
  // rows at 0.1 give 1 + 1. Their tax is 100 + 200 = 300.
  EXPECT_EQ(Column(rates, "cnt"), "3,2,2");
  EXPECT_EQ(Column(rates, "tax"), "30,160,300");
}

}  // namespace
}  // namespace pelok
