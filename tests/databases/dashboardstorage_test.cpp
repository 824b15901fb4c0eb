/*
 * Checks the dashboard figures of one shop: sales by day, month and year, and customers by age
 * group and sex. The tests share the slips written by Slips(), which each must call first, and the
 * expected numbers are sums over that set. Sales include slips that are not valid visits, whereas
 * customer counts leave them out.
 */
#include "databases/dashboardstorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class DashboardStorageTest : public test::TTotalsTest {
 protected:
  // Shop 12_1 in April 2024 and a year before, and slips that must not count.
  void Slips() {
    AddSlip({"12_1_1", "12_1", "2024-04-05", "S1", "VT", 1000, 200, 1});
    AddSlip({"12_1_2", "12_1", "2024-04-05", "S1", "VTI", 3000, 0, 0});
    AddSlip({"12_1_3", "12_1", "2024-04-20", "S1", "T", 500, 0, -1});  // not valid
    AddSlip({"12_1_4", "12_1", "2023-11-02", "S1", "VT", 4000, 0, 1});
    TTotalsSlip unpaid{"12_1_5", "12_1", "2024-04-05", "S1", "VT", 9999, 0, 1};
    unpaid.Paid = 0;
    AddSlip(unpaid);
    TTotalsSlip deleted{"12_1_6", "12_1", "2024-04-05", "S1", "VT", 9999, 0, 1};
    deleted.Deleted = 1;
    AddSlip(deleted);
    AddSlip({"12_2_1", "12_2", "2024-04-05", "S2", "VT", 7777, 0, 1});
    // The day before 2023 starts: outside the yearly sales from 2023, but inside a count of sexes
    // that starts in 202212.
    AddSlip({"12_1_7", "12_1", "2022-12-31", "S1", "VT", 8888, 0, 1});
  }
};

TEST_F(DashboardStorageTest, FiguresOfADayAMonthAndTheYears) {
  Slips();
  const TSalesFigures day = LoadDaySalesFigures(*FDb, "12_1", ttExclude, EncodeDate(2024, 4, 5));
  EXPECT_EQ(day.CustomerCount, 2);
  EXPECT_EQ(day.TechSales, 4000);
  EXPECT_EQ(day.ItemSales, 200);
  EXPECT_EQ(day.TotalSales, 4200);
  // The slip of 20 April adds its 550 to the sales but nothing to the count, which stays 2.
  const TSalesFigures month = LoadMonthSalesFigures(*FDb, "12_1", ttInclude, 202404);
  EXPECT_EQ(month.CustomerCount, 2);
  EXPECT_EQ(month.TotalSales, 1320 + 3300 + 550);
  // A month without slips reads as zeros.
  const TSalesFigures none = LoadMonthSalesFigures(*FDb, "12_1", ttExclude, 202405);
  EXPECT_EQ(none.CustomerCount + none.TotalSales, 0);

  const QMap<int, qint64> years =
      LoadYearSalesAndSexes(*FDb, "12_1", ttExclude, 2023, 202305).MonthlySales;
  // April 2024 is 1000 + 200 + 3000 + 500 = 4700.
  EXPECT_EQ(years, (QMap<int, qint64>{{202311, 4000}, {202404, 4700}}));

  const QMap<int, qint64> days = LoadDailyTotalSales(*FDb, "12_1", ttExclude, 202404);
  // The keys are days of the month, and days without sales have no entry.
  EXPECT_EQ(days, (QMap<int, qint64>{{5, 4200}, {20, 500}}));
}

TEST_F(DashboardStorageTest, CompositionByAgeGroupAndSex) {
  Slips();
  AddMaster("GEN_1", "GENERATION", "20代", "20", 2);
  // The last argument comes back as ID. With 14 here and 2 above, sorting by ID would put the
  // groups the other way round.
  AddMaster("GEN_2", "GENERATION", "10代", "10", 14);
  Exec("UPDATE slip SET generationKey='GEN_1' WHERE slipKey IN ('12_1_1','12_1_3','12_1_4')");
  Exec("UPDATE slip SET generationKey='GEN_2' WHERE slipKey='12_1_2'");
  const QList<TGenerationCount> ages = LoadGenerationComposition(*FDb, "12_1", 202305);
  ASSERT_EQ(ages.size(), 2);
  // Equal sort indexes: the younger group first.
  EXPECT_EQ(ages[0].Name, "10代");
  EXPECT_EQ(ages[0].ID, 14);
  EXPECT_EQ(ages[0].Count, 1);
  EXPECT_EQ(ages[1].Name, "20代");
  EXPECT_EQ(ages[1].Count, 2);  // the invalid slip adds nothing
  EXPECT_TRUE(LoadGenerationComposition(*FDb, "12_1", 202501).isEmpty());

  // The months and the sexes come from one statement over the wider of the two ranges; each
  // keeps to its own.
  const struct {
    // FromYear limits only MonthlySales, and FromYM limits only the sexes. In the last case the
    // slip of December 2022 raises Female to 3, yet its month must not appear among the sales.
    int FromYear;
    int FromYM;
    QMap<int, qint64> Months;
    qint64 Male;
    qint64 Female;
  } cases[] = {
      {2023, 202305, {{202311, 4000}, {202404, 4700}}, 1, 2},
      {2023, 202401, {{202311, 4000}, {202404, 4700}}, 1, 1},
      {2024, 202212, {{202404, 4700}}, 1, 3},
  };
  for (const auto& c : cases) {
    const TYearSalesAndSexes figures =
        LoadYearSalesAndSexes(*FDb, "12_1", ttExclude, c.FromYear, c.FromYM);
    EXPECT_EQ(figures.MonthlySales, c.Months) << c.FromYear << " " << c.FromYM;
    EXPECT_EQ(figures.Sexes.Male, c.Male) << c.FromYear << " " << c.FromYM;
    EXPECT_EQ(figures.Sexes.Female, c.Female) << c.FromYear << " " << c.FromYM;
  }
}

TEST_F(DashboardStorageTest, AQuoteInTheShopKeyIsAValue) {
  Slips();
  // If the quote ended the text, the OR would let slips of other keys match, and the results below
  // would not be empty.
  const QString key = "12_1' OR '1'='1";
  EXPECT_EQ(LoadMonthSalesFigures(*FDb, key, ttExclude, 202404).CustomerCount, 0);
  EXPECT_TRUE(LoadYearSalesAndSexes(*FDb, key, ttExclude, 2020, 202001).MonthlySales.isEmpty());
  EXPECT_TRUE(LoadDailyTotalSales(*FDb, key, ttExclude, 202404).isEmpty());
}

}  // namespace
}  // namespace pelok
