/*
 * Checks the daily totals grid for April 2024: a heading row, one row for each day and a total
 * row, so that row 5 is the 5th and row 31 the total. Each test writes its slips first and then
 * calls Open, which sets the month and refreshes. The grid is compared as joined cell texts, its
 * export as bytes against a stored file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/dailytotalform.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class DailyTotalTest : public test::TTotalsScreenTest {
 protected:
  TDailyTotalForm* Open() {
    auto* form = OpenTotals<TDailyTotalForm>("TDailyTotalForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Joins the cells of one row from AFrom to ATo, both included. Empty cells keep their
  // separators: twelve of them give eleven slashes.
  static QString Row(TExGrid* AGrid, int ARow, int AFrom, int ATo) {
    QStringList cells;
    for (int col = AFrom; col <= ATo; ++col) cells << AGrid->Cells(col, ARow);
    return cells.join('/');
  }
};

TEST_F(DailyTotalTest, DaysAndTotalCountTheSexesOfValidVisitsOnly) {
  AddSlip({"12_3_1", "12_3", "2024-04-05", "S1", "VT", 1000, 0, 1});
  AddSlip({"12_3_2", "12_3", "2024-04-05", "S1", "VT", 2000, 0, -1});  // unknown sex
  // This slip adds to the technique count and to the sales, but neither to the customers nor to
  // the women: the 5th shows 2 customers, 3 techniques and 1 woman. The claim below adds to
  // nothing.
  AddSlip({"12_3_3", "12_3", "2024-04-05", "S1", "T", 400, 0, 1});     // invalid, a woman
  AddSlip({"12_3_4", "12_3", "2024-04-05", "S1", "VTC", 9000, 0, 0});  // claim
  AddSlip({"12_3_5", "12_3", "2024-04-09", "S2", "VT", 3000, 500, 0});
  TDailyTotalForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->TotalGrid();
  ASSERT_EQ(grid->RowCount(), 32);
  EXPECT_EQ(grid->ColCount(), 19);
  EXPECT_EQ(Row(grid, 0, 0, 5), "日/曜/客数/技術/男性/女性");
  // count, technique, men, women, technique sales, retail, discount, subtotal
  EXPECT_EQ(Row(grid, 5, 0, 9), "2024/04/05/金/2/3/0/1/3,400/0/0/3,400");
  // The two averages have different divisors: 3,400 over 3 techniques is 1,133, and 3,400 over 2
  // customers is 1,700. In the total row they are 6,400 / 4 and 6,900 / 3.
  EXPECT_EQ(Row(grid, 5, 12, 13), "1,133/1,700");
  EXPECT_EQ(Row(grid, 6, 2, 13), "///////////");  // no slips: empty
  EXPECT_EQ(Row(grid, 31, 0, 9), "計//3/4/1/1/6,400/500/0/6,900");
  EXPECT_EQ(Row(grid, 31, 12, 13), "1,600/2,300");
  // A hidden column keeps its place with a negative width, so it still counts in ColCount and the
  // column numbers do not shift.
  EXPECT_LT(grid->ColWidths(18), 0);  // no deferred payment in this company

  // The selected total row has no date; the slip list is not in this program.
  grid->SetRow(31);
  EXPECT_EQ(form->GetSelectedDate(), 0);
  grid->SetRow(5);
  EXPECT_EQ(form->GetSelectedDate(), EncodeDate(2024, 4, 5));
  EXPECT_FALSE(form->ActionList()->isEnabled());
}

TEST_F(DailyTotalTest, AStaffMemberGetsTheirOwnSalesWithTax) {
  AddSlip({"12_3_1", "12_3", "2024-04-05", "S1", "VT", 1000, 0, 1});
  AddSlip({"12_3_2", "12_3", "2024-04-05", "S2", "VT", 2000, 0, 1});
  // S1 has a share in both slips, although the second one belongs to S2. The customer count
  // follows the slip's staff and gives 1, while the last two columns add up these rows with tax:
  // 1,100 and 330.
  Exec(
      "INSERT INTO slip_itemstaff(companyID,shopKey,slipKey,itemKey,staffIndexKey,staffKey,"
      "menuKind,salesWithoutTax,salesWithTax,isPaid,date,deleted) VALUES "
      "(12,'12_3','12_3_1','I1','I1_0','S1',0,1000,1100,1,'2024-04-05',0),"
      "(12,'12_3','12_3_2','I2','I2_0','S1',1,300,330,1,'2024-04-05',0)");
  TDailyTotalForm* form = Open();
  ASSERT_TRUE(form);
  form->SetTaxType(ttInclude);
  form->SetStaffKey("S1");
  form->RefreshDisplay();
  TExGrid* grid = form->TotalGrid();
  EXPECT_EQ(grid->ColCount(), 17);
  EXPECT_EQ(Row(grid, 0, 9, 16), "総売上/(内消費税)//技術客単/総客単/値引額/担当技術/担当店販");
  EXPECT_LT(grid->ColWidths(11), 0);
  EXPECT_EQ(Row(grid, 5, 2, 2) + "|" + Row(grid, 5, 15, 16), "1|1,100/330");
  EXPECT_EQ(Row(grid, 31, 15, 16), "1,100/330");
}

TEST_F(DailyTotalTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  AddSlip({"12_3_1", "12_3", "2024-04-05", "S1", "VT", 1000, 0, 1});
  AddSlip({"12_3_2", "12_3", "2024-04-05", "S1", "VT", 2000, 0, -1});
  AddSlip({"12_3_4", "12_3", "2024-04-05", "S1", "VTC", 9000, 0, 0});
  AddSlip({"12_3_5", "12_3", "2024-04-09", "S2", "VT", 3000, 500, 0});
  TDailyTotalForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("daily_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "daily_total");
  // The PDF goes into the same folder only after the comparison, which is given the folder as a
  // whole.
  EXPECT_GT(PrintToPdf(*form, dir.filePath("daily_total.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
