/*
 * Runs the month-by-month sales queries against a small set of slips and checks the figures they
 * give. The fixture writes two shops and five slips into the tables for each test; the tests then
 * build the last-year comparison or read the sales transition for a range of months. The
 * comparison leaves its rows in the table tmp_comparelastyear, so a test calls the builder first
 * and reads that table with Rows() afterwards, while the transition is checked on the result it
 * returns.
 */
#include "databases/comparelastyearstorage.h"

#include <gtest/gtest.h>

#include "databases/salestransitionstorage.h"
#include "lib/errors.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class MonthlySalesStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    // A fatal assertion inside the base SetUp() leaves only that function, so without this check
    // the inserts below would run on a fixture that was never set up.
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 1);
    AddShop("12_''2", "駅前店", "", 2);  // the fixture pastes: one quote is stored
    AddStaff("S1", 1, "12_1", 1, 0);
    test::TTotalsSlip first("A1", "12_1", "2025-05-02", "S1", "VTNn", 3000, 1000, 1);
    first.Aggregates = 3;
    AddSlip(first);
    test::TTotalsSlip second("A2", "12_1", "2025-05-09", "S1", "VTr", 2000, 0, 0);
    second.Aggregates = 2;
    AddSlip(second);
    AddSlip({"A3", "12_1", "2024-05-10", "S1", "VTf", 4000, 0, -1});
    test::TTotalsSlip unpaid("A4", "12_1", "2025-05-11", "S1", "VT", 9000, 0, 1);
    // An unpaid slip stays out of both queries: with A4's 9000 counted, May 2025 could not come to
    // 6000 for this shop.
    unpaid.Paid = 0;
    AddSlip(unpaid);
    test::TTotalsSlip quoted("B1", "12_''2", "2025-05-03", "", "VT", 500, 0, 1);
    AddSlip(quoted);
  }
  static TMonthlySalesFilter Filter(const QString& AShopKey = QString()) {
    TMonthlySalesFilter filter;
    filter.FromYM = 202405;
    filter.ToYM = 202505;
    filter.ShopKey = AShopKey;
    return filter;
  }
};

TEST_F(MonthlySalesStorageTest, ComparisonBuildsMonthsWithAndWithoutCategories) {
  // Bits 1 and 2: the first slip counts for both, the second only for the second bit.
  const QList<TCompareCategory> categories{{"AGG_1", 1}, {"AGG_2", 2}};
  TQueryResult rows = BuildCompareLastYear(*FDb, Filter("12_1"), categories);
  ASSERT_EQ(rows.RecordCount(), 2);
  // May 2025 adds A1 and A2: 3000+2000 is 5000 of techSales. A1 carries Aggregates 3 and A2
  // carries 2, so one slip of two gives AGG_1 50% and both give AGG_2 100%.
  EXPECT_EQ(Rows("SELECT ym,techSales,itemSales,totalCnt,namedCnt,newSales,returnSales,"
                 "fixedSales,ROUND(Rate_AGG_1,1),ROUND(Rate_AGG_2,1) FROM tmp_comparelastyear "
                 "ORDER BY ym"),
            "202405/4000/0/1/0/0/0/4000/0.0/0.0 | 202505/5000/1000/2/1/3000/2000/0/50.0/100.0");

  // No category at all: the months are still there.
  rows = BuildCompareLastYear(*FDb, Filter("12_1"), {});
  EXPECT_EQ(Rows("SELECT ym,totalSales FROM tmp_comparelastyear ORDER BY ym"),
            "202405/4000 | 202505/6000");

  // The shop key is bound: the quote finds its shop.
  rows = BuildCompareLastYear(*FDb, Filter("12_'2"), categories);
  EXPECT_EQ(Rows("SELECT ym,techSales FROM tmp_comparelastyear"), "202505/500");
  // A category key that is no plain name never reaches the statement.
  EXPECT_THROW(BuildCompareLastYear(*FDb, Filter(), {{"AGG_1 ,x", 1}}), EApplicationError);
}

TEST_F(MonthlySalesStorageTest, ComparisonOfAStaffMemberReadsTheirServiceAndItemRows) {
  Exec(
      "INSERT INTO slip_itemstaff(staffIndexKey,slipKey,staffKey,menuKind,isNamed,"
      "salesWithoutTax,salesWithTax,ym,deleted,isPaid) VALUES "
      "('A1_1','A1','S1',0,1,3000,3300,202505,0,1),('A1_2','A1','S1',1,0,1000,1100,202505,0,1),"
      "('A1_3','A1','S2',0,0,700,770,202505,0,1)");
  TMonthlySalesFilter filter = Filter();
  filter.StaffKey = "S1";
  filter.TaxType = ttInclude;
  BuildCompareLastYear(*FDb, filter, {});
  // A3's 4000 becomes 4400 with tax. B1 names no staff member, so May 2025 is 5000 with tax, 5500,
  // and the 770 of S2's row stays out of the staff columns.
  EXPECT_EQ(Rows("SELECT ym,techSales,staffTechSales,staffItemSales,staffNamedSales FROM "
                 "tmp_comparelastyear ORDER BY ym"),
            "202405/4400/0/0/0 | 202505/5500/3300/1100/3300");
}

TEST_F(MonthlySalesStorageTest, TransitionCountsUnknownSexAsNeither) {
  // Sales by sex leave out the items: A1's 3000 and B1's 500 make femaleSales 3500, while A1's
  // 1000 of item sales appears just in the total of 6500.
  const TQueryResult rows = SelectSalesTransition(*FDb, Filter());
  ASSERT_EQ(rows.RecordCount(), 2);
  QStringList lines;
  for (int i = 0; i < rows.RecordCount(); ++i)
    lines << QStringList{rows.Value(i, "ym").toString(),
                         rows.Value(i, "maleCnt").toString(),
                         rows.Value(i, "femaleCnt").toString(),
                         rows.Value(i, "maleSales").toString(),
                         rows.Value(i, "femaleSales").toString(),
                         rows.Value(i, "totalSales").toString()}
                 .join('/');
  // May 2024 holds only the slip of unknown sex: no man, no woman, nothing subtracted.
  EXPECT_EQ(lines.join(" | "), "202405/0/0/0/0/4000 | 202505/1/2/2000/3500/6500");
  TMonthlySalesFilter quoted = Filter("12_'2");
  EXPECT_EQ(SelectSalesTransition(*FDb, quoted).RecordCount(), 1);
}

}  // namespace
}  // namespace pelok
