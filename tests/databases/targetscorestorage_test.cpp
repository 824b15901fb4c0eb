/*
 * Saves one slip, has the database build the score table for its shop and month, and reads that
 * slip's sales and count back from it.
 */
#include "databases/targetscorestorage.h"

#include <gtest/gtest.h>

#include "lib/errors.h"
#include "lib/scores.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using TargetScoreStorageTest = test::TTotalsTest;

TEST_F(TargetScoreStorageTest, ReadsTheMonthTableOfTheTarget) {
  AddShop("12_1", "本店", "本", 2);
  AddStaff("S1", 1, "12_1", 1, 0);
  AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 1000, 0, 1});
  const QString table = FDb->BuildScoreWithTarget("12_1", "", TTarget("12_1", "", 202506));
  const TQueryResult rows = LoadTargetScores(*FDb, table);
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Value(0, "totalSales").toInt(), 1000);
  EXPECT_EQ(rows.Value(0, "techCount").toInt(), 1);
  // A valid table followed by more SQL must raise an error, not return the valid part's rows.
  EXPECT_THROW(LoadTargetScores(*FDb, table + ";DROP TABLE slip"), EApplicationError);
}

}  // namespace
}  // namespace pelok
