/*
 * Checks the payment totals and usage queries against a test database holding slips around June
 * 2025. Each test inserts slips through one helper, calls the storage functions with the month and
 * a shop key, and compares whole result columns joined by commas, so the row order is checked
 * along with the values. The last test compares query plans instead of rows. The card masters
 * inserted by the fixture are shared, and their sort order is the reverse of their key order.
 */
#include "databases/paymenttotalstorage.h"

#include <gtest/gtest.h>

#include "lib/periods.h"
#include "tests/support/statementplans.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class PaymentTotalStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // A fatal assertion in the base class returns only from that function, so the insert below
    // needs its own check.
    if (HasFatalFailure()) return;
    FDatabase->ExecSQL(
        "INSERT INTO master(masterKey,masterType,masterID,name,sortIndex,deleted) VALUES "
        "('CREDIT_12_0_1','CREDIT',1,'カードA',2,0),('CREDIT_12_0_2','CREDIT',2,'カードB',1,1)");
    FJune.SetYM(202506);
  }
  int FSlips = 0;
  // A slip of the shop; AKey and APay are its credit key and amount.
  void Slip(const QString& AShopKey, int ADay, const QString& ACustomer, const QString& AKey,
            qint64 APay, int APaid = 1, int ADeleted = 0) {
    // Days above 30 stand for 1 July: day 31 gives ym 202507, outside the month queried. CU1
    // becomes the name CU1様 and the code CCU1. Each slip also takes 100 in cash, whatever its card
    // amount.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip(slipKey,shopKey,date,ym,visitTime,customerKey,"
                       "customerName,customerCode,creditKey,creditPayment,cashPayment,isPaid,"
                       "deleted) VALUES ('SLIP_%1','%2','2025-%3-%4',2025%3,1000,'%5','%5様',"
                       "'C%5','%6',%7,100,%8,%9)")
            .arg(++FSlips)
            .arg(QString(AShopKey).replace("'", "''"))
            .arg(ADay > 30 ? "07" : "06")
            .arg(ADay > 30 ? 1 : ADay)
            .arg(ACustomer, AKey)
            .arg(APay)
            .arg(APaid)
            .arg(ADeleted));
  }
  static QString Column(const TQueryResult& ARows, const QString& AName) {
    return test::ResultColumn(ARows, AName);
  }
  TTermData FJune;
};

// Per card company: masters by sort index (a deleted one still named), a key without a
// master last; unpaid, deleted, other months' and other shops' slips left out. The shop
// key is bound, and sums beyond 32 bits stay whole.
TEST_F(PaymentTotalStorageTest, TotalsPerKindOfTheMonth) {
  const QString quoted = QStringLiteral("12_3'x");
  Slip(quoted, 2, "CU1", "CREDIT_12_0_1", 2000000000);
  Slip(quoted, 3, "CU2", "CREDIT_12_0_1", 1500000000);
  Slip(quoted, 4, "CU1", "CREDIT_12_0_2", 500);
  Slip(quoted, 5, "CU3", "CREDIT_12_0_9", 700);
  Slip(quoted, 6, "CU3", "CREDIT_12_0_1", 700, 0);
  Slip(quoted, 6, "CU3", "CREDIT_12_0_1", 700, 1, 1);
  Slip(quoted, 31, "CU3", "CREDIT_12_0_1", 700);
  Slip("12_4", 6, "CU3", "CREDIT_12_0_1", 700);
  Slip(quoted, 7, "CU4", "", 0);

  // Card A adds up to 2000000000 + 1500000000 = 3500000000, above the signed 32-bit limit of
  // 2147483647. The slip with an empty credit key makes no row.
  const TQueryResult rows = SelectPaymentTotals(*FDb, ptCredit, FJune, quoted);
  EXPECT_EQ(Column(rows, "dataKey"), "CREDIT_12_0_2,CREDIT_12_0_1,CREDIT_12_0_9");
  EXPECT_EQ(Column(rows, "name"), "カードB,カードA,-");
  EXPECT_EQ(Column(rows, "deleted"), "1,0,-");
  EXPECT_EQ(Column(rows, "cnt"), "1,2,1");
  EXPECT_EQ(Column(rows, "payment"), "500,3500000000,700");
  // An empty shop key takes in all shops, so the slip of 12_4 raises card A from 2 to 3.
  EXPECT_EQ(Column(SelectPaymentTotals(*FDb, ptCredit, FJune, QString()), "cnt"), "1,3,1");
  // Cash has one row over every slip that took cash.
  const TQueryResult cash = SelectPaymentTotals(*FDb, ptCash, FJune, quoted);
  // Days 2, 3, 4, 5 and 7 hold the shop's live, paid June slips; the last has no card but still
  // 100 in cash, so 5 x 100 = 500.
  EXPECT_EQ(Column(cash, "cnt"), "5");
  EXPECT_EQ(Column(cash, "payment"), "500");
  EXPECT_EQ(SelectPaymentTotals(*FDb, ptCredit, FJune, "x' OR '1'='1").RecordCount(), 0);
}

TEST_F(PaymentTotalStorageTest, UsageListInTheOrderOfItsType) {
  Slip("12_3", 2, "CU2", "CREDIT_12_0_1", 100);
  Slip("12_3", 9, "CU1", "CREDIT_12_0_2", 200);
  Slip("12_3", 5, "CU2", "CREDIT_12_0_2", 300);
  Slip("12_3", 5, "CU3", "", 0);
  // By kind, CREDIT_12_0_1 comes first although its master has the higher sort index, and within
  // CREDIT_12_0_2 the slip of CU1 (200) precedes that of CU2 (300) although its day is later.
  const struct {
    TPaymentListType Type;
    const char* Pays;
  } cases[] = {{pltCustomer, "200,100,300"}, {pltDate, "100,300,200"}, {pltKind, "100,200,300"}};
  for (const auto& c : cases) {
    const TQueryResult rows = SelectPaymentUsage(*FDb, ptCredit, FJune, "12_3", c.Type);
    EXPECT_EQ(Column(rows, "pay"), c.Pays) << c.Type;
  }
  const TQueryResult rows = SelectPaymentUsage(*FDb, ptCredit, FJune, "12_3", pltCustomer);
  EXPECT_EQ(Column(rows, "customerCode"), "CCU1,CCU2,CCU2");
  EXPECT_EQ(Column(rows, "dataKey"), "CREDIT_12_0_2,CREDIT_12_0_1,CREDIT_12_0_2");
  // The slip of CU3 has no credit key and is missing from the lists above, but it took cash, so
  // all four slips count here.
  EXPECT_EQ(SelectPaymentUsage(*FDb, ptCash, FJune, "12_3", pltDate).RecordCount(), 4);
}

// Totals and usage read the month's slips by a month key: led by the shop for one shop.
TEST_F(PaymentTotalStorageTest, AMonthIsReadByAMonthKey) {
  const struct {
    const char* Shop;
    const char* Plan;
  } cases[] = {{"12_3", "ref idx_shopKey_ym"}, {"", "ref idx_ym"}};
  for (const auto& c : cases) {
    const QString shop = QString::fromUtf8(c.Shop);
    // The three calls must give three identical plans; a call that fell back to a full scan or
    // another index would change its entry in the list.
    EXPECT_EQ(test::TablePlans(*FDb, "slip",
                               [&] {
                                 SelectPaymentTotals(*FDb, ptCredit, FJune, shop);
                                 SelectPaymentTotals(*FDb, ptCash, FJune, shop);
                                 SelectPaymentUsage(*FDb, ptCredit, FJune, shop, pltDate);
                               }),
              QStringList(3, QString::fromUtf8(c.Plan)))
        << c.Shop;
  }
}

}  // namespace
}  // namespace pelok
