/*
 * Checks the ranking read from a shop score table. The fixture stores slips for two shops and
 * builds the score table for April; the tests pass its name with a column and a direction and
 * compare the order of the shop keys.
 */
#include "databases/shoprankingstorage.h"

#include <gtest/gtest.h>

#include "lib/errors.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class ShopRankingStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 1);
    AddStaff("S1", 1, "12_1", 1, 0);
    // Sales come to 1000 for shop 12_1 and to 3000 + 500 = 3500 for shop 12_2, so the two orders
    // by total differ.
    AddSlip({"12_1_1", "12_1", "2024-04-02", "S1", "VT", 1000, 0, 1});
    AddSlip({"12_2_1", "12_2", "2024-04-03", "S1", "VT", 3000, 0, 1});
    AddSlip({"12_2_2", "12_2", "2024-04-04", "S1", "VT", 500, 0, 1});
    FTable = FDb->CreateShopScoreTable(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttExclude,
                                       {}, QString());
  }
  QString Keys(const QString& AColumn, bool ADesc) {
    const TQueryResult result = LoadShopRanking(*FDb, FTable, AColumn, ADesc);
    QStringList keys;
    for (int row = 0; row < result.RecordCount(); ++row)
      keys << result.Value(row, "shopKey").toString();
    return keys.join(',');
  }
  QString FTable;
};

TEST_F(ShopRankingStorageTest, OrdersByTheScoreColumnEitherWay) {
  EXPECT_EQ(Keys("totalSales", true), "12_2,12_1");
  EXPECT_EQ(Keys("totalSales", false), "12_1,12_2");
  EXPECT_EQ(Keys("shopKey", true), "12_2,12_1");
  // Just the number of rows is checked, since the order is not the point here.
  EXPECT_EQ(Keys("ItemApCount", false).split(',').size(), 2);  // any case of a column name
}

TEST_F(ShopRankingStorageTest, OnlyPlainNamesReachTheStatement) {
  // The column and the table name are checked alike: a semicolon with more text in one, or a blank
  // in the other, raises the error.
  EXPECT_THROW(LoadShopRanking(*FDb, FTable, "totalSales;DROP TABLE slip", true),
               EApplicationError);
  EXPECT_THROW(LoadShopRanking(*FDb, FTable + " x", "totalSales", true), EApplicationError);
}

}  // namespace
}  // namespace pelok
