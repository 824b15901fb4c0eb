/*
 * Totals two June 2025 slips by day of the week and compares the rows, roll-up included, for both
 * tax types and for shop and staff filters.
 */
#include "databases/dayofweektotalstorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using DayOfWeekTotalStorageTest = test::TTotalsTest;

TEST_F(DayOfWeekTotalStorageTest, DaysOfTheWeekWithTheRollUpAndBoundKeys) {
  AddShop("12_1", "本店", "", 1);
  AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 10000, 500, 1});
  // The fixture pastes its values: the doubled quote stores one.
  AddSlip({"12_1_2", "12_1", "2025-06-06", "S''2", "VT", 4000, 0, 1});
  Exec("UPDATE slip SET dayOfWeek=DAYOFWEEK(date)");
  auto rows = [&](TTaxType ATax, const QString& AShop, const QString& AStaff) {
    const TQueryResult result = LoadDayOfWeekTotals(*FDb, EncodeDate(2025, 6, 1),
                                                    EncodeDate(2025, 6, 30), ATax, AShop, AStaff);
    QStringList lines;
    for (int row = 0; row < result.RecordCount(); ++row)
      lines << result.Text(row, 0) + '/' + result.Text(row, 2) + '/' + result.Text(row, 5);
    return lines.join('|');
  };
  // DAYOFWEEK counts from Sunday = 1, so Monday 2 June is 2 and Friday 6 June is 6. The roll-up
  // has no day, hence the leading slash: 10500 + 4000 = 14500. With tax, 4000 becomes 4400.
  EXPECT_EQ(rows(ttExclude, "12_1", ""), "2/1/10500|6/1/4000|/2/14500");
  EXPECT_EQ(rows(ttInclude, "", "S'2"), "6/1/4400|/1/4400");
  EXPECT_EQ(rows(ttExclude, "12_'1", ""), "");  // no slip, not even the roll-up
}

}  // namespace
}  // namespace pelok
