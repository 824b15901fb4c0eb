/*
 * Checks the staff ranking read from a score table: its order, its rank filter, the hiding of
 * deleted staff and the refusal of unfit sort columns. SetUp stores shops, staff and slips and
 * then builds the score table for April 2024, which the queries name through FTable.
 */
#include "databases/staffrankingstorage.h"

#include <gtest/gtest.h>

#include "lib/errors.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class StaffRankingStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    // A fatal assertion in the base SetUp only ends that function, so it has to be tested for here
    // before the fixture is used.
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 1);
    // The fixture pastes its values: the doubled quote stores one.
    AddMaster("RANK_''1", "RANK", "トップ");
    AddStaff("S1", 1, "12_1", 1, 0, "RANK_''1");
    AddStaff("S2", 2, "12_2", 1, 0);
    AddStaff("S3", 3, "12_1", 2, 1);
    AddSlip({"12_1_1", "12_1", "2024-04-02", "S1", "VT", 1000, 0, 1});
    AddSlip({"12_2_1", "12_2", "2024-04-03", "S2", "VT", 3000, 0, 1});
    AddSlip({"12_1_2", "12_1", "2024-04-04", "S3", "VT", 2000, 0, 1});
    // Built after the slips, as its figures come from them: S1 has 1000, S2 3000 and the deleted
    // S3 2000.
    FTable = FDb->CreateStaffScoreTable("", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), {},
                                        QString());
  }
  QString Keys(const TStaffRankingQuery& AQuery) {
    const TQueryResult result = LoadStaffRanking(*FDb, AQuery);
    QStringList keys;
    for (int row = 0; row < result.RecordCount(); ++row)
      keys << result.Value(row, "staffKey").toString();
    return keys.join(',');
  }
  QString FTable;
};

TEST_F(StaffRankingStorageTest, OrdersFiltersByRankAndHidesDeletedStaff) {
  TStaffRankingQuery query{FTable, false, {}, "totalSalesWithoutTax", true};
  EXPECT_EQ(Keys(query), "S2,S1");
  query.SortDesc = false;
  EXPECT_EQ(Keys(query), "S1,S2");
  query.ShowDeleted = true;
  query.SortColumn.clear();  // shop order, staff order, ID
  // Shop 12_2 has order 1 and 12_1 order 2, so S2 comes first; S1 and S3 follow by their staff
  // order. Descending reverses the whole sequence.
  EXPECT_EQ(Keys(query), "S2,S1,S3");
  query.SortDesc = true;
  EXPECT_EQ(Keys(query), "S3,S1,S2");
  // A quote in a stored rank key is a value like any other.
  query.RankKeys = QStringList{"RANK_'1"};
  EXPECT_EQ(Keys(query), "S1");
  query.RankKeys = QStringList{"RANK_9"};
  EXPECT_EQ(Keys(query), "");
}

TEST_F(StaffRankingStorageTest, OnlyPlainNamesOrderTheRows) {
  TStaffRankingQuery query{FTable, false, {}, "RATE_x;DROP TABLE slip", true};
  EXPECT_THROW(LoadStaffRanking(*FDb, query), EApplicationError);
  query.SortColumn = "RATE_nextReserved";
  // Only the number of rows is checked: S1 and S2, since deleted staff stay hidden.
  EXPECT_EQ(Keys(query).split(',').size(), 2);
}

}  // namespace
}  // namespace pelok
