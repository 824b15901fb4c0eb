/*
 * Checks the sums behind the cash book: the register figure of a day, the totals per date with a
 * closing row, and the counted cash. The fixture inserts rows by SQL, so the loaders are tested
 * without the code that saves entries. Deleted rows, rows of another shop and rows outside the
 * dates are mixed in to show that they stay out of the sums.
 */
#include "databases/cashbookstorage.h"

#include <gtest/gtest.h>

#include "databases/pelokdatabase.h"
#include "databases/storagerows.h"
#include "lib/cashitems.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// Rows of shops 12_3 and 12_2 written straight into the tables.
class CashBookStorageTest : public test::TStorageTest {
 protected:
  // With AWithTax left at -1 the row takes APrice as its amount with tax. The shop number is the
  // last character of the shop key, so this works for one-digit shop numbers only.
  void AddCash(const QString& AShop, const QString& ADate, TCashKind AKind, int ADirection,
               int APrice, int AWithTax = -1, int ADeleted = 0) {
    // Static, so the numbers go on rising across the tests of one run and no two rows share a
    // cashID or a cashKey.
    static int id = 0;
    ++id;
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,direction,"
                       "cashKind,date,price,priceWithTax,deleted) VALUES "
                       "(12,%1,%2,'%3','CASH_%3_%2',%4,%5,'%6',%7,%8,%9)")
            .arg(AShop.right(1))
            .arg(id)
            .arg(AShop)
            .arg(ADirection)
            .arg(int(AKind))
            .arg(ADate)
            .arg(APrice)
            .arg(AWithTax < 0 ? APrice : AWithTax)
            .arg(ADeleted));
  }
  void AddCoins(const QString& AShop, const QString& ADate, const QString& ACounts,
                int ADeleted = 0) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO shop_daily(companyID,shopID,date,dataType,dataSubType,"
                       "shopKey,value,deleted) VALUES (12,%1,'%2','COINCOUNT','','%3','%4',%5)")
            .arg(AShop.right(1))
            .arg(ADate)
            .arg(AShop)
            .arg(ACounts)
            .arg(ADeleted));
  }
};

TEST_F(CashBookStorageTest, TheRegisterFigureSumsAmountsWithTax) {
  const TDate day = EncodeDate(2024, 6, 14);
  // No morning change ever: nothing to run from.
  AddCash("12_3", "2024-06-13", ckSales, 1, 3000);
  // With false the sum starts at the latest morning change, and there is none; with true it takes
  // the day alone, and the 14th has no rows yet.
  EXPECT_EQ(GetRegisterCash(*FDb, "12_3", day, false), 0);
  EXPECT_EQ(GetRegisterCash(*FDb, "12_3", day, true), 0);
  AddCash("12_3", "2024-06-12", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-14", ckInitial, 1, 40000);
  // An expense of 1,000 typed without tax takes 1,100 from the drawer.
  AddCash("12_3", "2024-06-14", ckCost, -1, 1000, 1100);
  AddCash("12_3", "2024-06-14", ckSales, 1, 9999, 9999, 1);
  AddCash("12_2", "2024-06-14", ckSales, 1, 7000);
  // 40000 - 1100 = 38900: the deleted sale of 9999 and the other shop's 7000 stay out.
  EXPECT_EQ(GetRegisterCash(*FDb, "12_3", day, true), 38900);
  // From the latest morning change on: the 13th's sales no longer count.
  EXPECT_EQ(GetRegisterCash(*FDb, "12_3", day, false), 38900);
  // The figure of a single day needs no morning change.
  EXPECT_EQ(GetRegisterCash(*FDb, "12_2", day, true), 7000);
}

TEST_F(CashBookStorageTest, DailyTotalsPerDateWithARollUpOfOneShopOrAll) {
  AddCash("12_3", "2024-06-03", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-03", ckSales, 1, 30000);
  AddCash("12_3", "2024-06-03", ckCost, -1, 1000, 1100);
  AddCash("12_3", "2024-06-05", ckPurchase, -1, 500);
  AddCash("12_2", "2024-06-05", ckElseIn, 1, 2000);
  AddCash("12_3", "2024-07-01", ckSales, 1, 99);
  struct TCase {
    const char* Shop;
    int Rows;
    qint64 Total;
    qint64 Out;
  };
  // An empty shop key means all shops. The three rows are the two dates with entries plus the
  // roll-up: 50000 + 30000 - 1100 - 500 = 78400, and shop 12_2 adds 2000 to make 80400. The
  // purchase of 500 lowers the total but is not part of totalOut.
  for (const TCase& c : {TCase{"12_3", 3, 78400, 1100}, TCase{"", 3, 80400, 1100}}) {
    SCOPED_TRACE(c.Shop);
    const TQueryResult rows = LoadCashDailyTotals(*FDb, QString::fromUtf8(c.Shop),
                                                  EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    ASSERT_EQ(rows.RecordCount(), c.Rows);
    TRowReader first(rows, 0);
    EXPECT_EQ(first.Int64("morning"), 50000);
    EXPECT_EQ(first.Int64("sales"), 30000);
    EXPECT_EQ(first.Int64("totalOut"), 1100);
    EXPECT_EQ(first.Int64("total"), 78900);
    // The roll-up comes last and is told from the dates by its NULL date.
    TRowReader rollUp(rows, c.Rows - 1);
    EXPECT_TRUE(rollUp.IsNull("date"));
    EXPECT_EQ(rollUp.Int64("total"), c.Total);
    EXPECT_EQ(rollUp.Int64("totalOut"), c.Out);
  }
}

TEST_F(CashBookStorageTest, CountedCashOfAllShopsIsTheSumOfTheirCounts) {
  // The tenth place counts 10000 each, so 3 + 2 pieces make 50000; the fifth counts 100 each, so 5
  // pieces make 500.
  AddCoins("12_3", "2024-06-14", "0,0,0,0,0,0,0,0,0,3");
  AddCoins("12_2", "2024-06-14", "0,0,0,0,0,0,0,0,0,2");
  AddCoins("12_2", "2024-06-13", "0,0,0,0,5,0,0,0,0,0");
  AddCoins("12_3", "2024-06-13", "0,0,0,0,0,0,0,0,0,9", 1);
  const TDate start = EncodeDate(2024, 6, 1);
  const TDate end = EncodeDate(2024, 6, 30);
  const QMap<int, qint64> all = LoadCountedCash(*FDb, QString(), start, end);
  EXPECT_EQ(all.value(int(EncodeDate(2024, 6, 14))), 50000);
  EXPECT_EQ(all.value(int(EncodeDate(2024, 6, 13))), 500);
  const QMap<int, qint64> own = LoadCountedCash(*FDb, "12_3", start, end);
  // The only count of 12_3 on the 13th is deleted, so that date has no entry at all, not one of 0.
  EXPECT_EQ(own.size(), 1);
  EXPECT_EQ(own.value(int(EncodeDate(2024, 6, 14))), 30000);
}

}  // namespace
}  // namespace pelok
