/*
 * Checks the staff ranking screen: its order after header clicks, its filters by rank and
 * deletion, the release of the database log, and its export. Two active staff members and a
 * deleted one have sales in April 2024, chosen so that ranking by sales and ranking by customers
 * give opposite orders. Open() refreshes the form for that month, and Names() turns the ranking
 * into one string to compare.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/staffrankingform.h"

namespace pelok {
namespace {

class StaffRankingTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 1);
    AddMaster("RANK_''1", "RANK", "トップ");  // the fixture pastes: one quote is stored
    AddStaff("S1", 1, "12_1", 1, 0, "RANK_''1");
    AddStaff("S2", 2, "12_2", 1, 0);
    AddStaff("S3", 3, "12_1", 2, 1);
    // S1 has 2 customers and 2,000 in sales, S2 has 1 customer and 3,000, so S2 leads by sales and
    // S1 by customers. S3 is deleted, with sales equal to S1's.
    AddSlip({"12_1_1", "12_1", "2024-04-02", "S1", "VT", 1000, 0, 1});
    AddSlip({"12_1_2", "12_1", "2024-04-03", "S1", "VT", 1000, 0, 1});
    AddSlip({"12_2_1", "12_2", "2024-04-03", "S2", "VT", 3000, 0, 1});
    AddSlip({"12_1_3", "12_1", "2024-04-04", "S3", "VT", 2000, 0, 1});
  }
  TStaffRankingForm* Open() {
    auto* form = OpenTotals<TStaffRankingForm>("TStaffRankingForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Reads column 0 from row 1 down; the blank row of an empty ranking gives an empty string.
  static QString Names(TExGrid* AGrid) {
    QStringList names;
    for (int row = 1; row < AGrid->RowCount(); ++row) names << AGrid->Cells(0, row);
    return names.join(',');
  }
};

TEST_F(StaffRankingTest, HeaderClicksSortByTheirColumn) {
  TStaffRankingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->Cells(17, 0), "総売上");
  EXPECT_EQ(form->SortCol(), 17);
  EXPECT_EQ(Names(grid), "S2,S1");  // deleted S3 is left out
  EXPECT_EQ(grid->Cells(17, 1), "3,000");
  EXPECT_EQ(grid->Cells(3, 2), "トップ");

  form->GridFixedClick(17, 0);  // the same column: ascending
  EXPECT_EQ(Names(grid), "S1,S2");
  form->GridFixedClick(4, 0);  // another column: descending by customers
  EXPECT_EQ(Names(grid), "S1,S2");
  EXPECT_EQ(grid->Cells(4, 1), "2");
  EXPECT_EQ(FLocalSetting->ReadString("StaffRanking", "LastSort", ""), "総客数");
  // S1 leads because its shop has order 2 and S2's has 1. A plain descending sort by ID would give
  // S2,S1.
  form->GridFixedClick(0, 0);  // shop order, staff order, ID; descending first
  EXPECT_EQ(Names(grid), "S1,S2");
  form->GridFixedClick(4, 1);  // not a header
  EXPECT_EQ(form->SortCol(), 0);
}

TEST_F(StaffRankingTest, StoredRankKeysAreValuesAndNoMatchLeavesOneEmptyRow) {
  // The setting holds the key as stored, with its single quote, so the filter must treat that
  // quote as data and not as the end of an SQL string.
  FLocalSetting->WriteString("StaffRanking", "DisplayRanks", "RANK_'1");
  // With deleted staff admitted, it is the rank filter alone that keeps S3 out.
  FLocalSetting->WriteBool("StaffRanking", "ShowDeleted", true);
  TStaffRankingForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(Names(form->Grid()), "S1");

  FLocalSetting->WriteString("StaffRanking", "DisplayRanks", "RANK_9");
  // A second form is built after the setting has changed. It lives on the stack, so it is gone
  // before the fixture's TearDown() runs.
  TStaffRankingForm other;
  Prepare(other);
  other.show();
  other.RefreshDisplay();
  EXPECT_EQ(other.Grid()->RowCount(), 2);
  EXPECT_EQ(Names(other.Grid()), "");
}

TEST_F(StaffRankingTest, TheDatabaseLogIsResetAlsoWhenTheBuildFails) {
  TStaffRankingForm* form = Open();
  ASSERT_TRUE(form);
  // The log must be unset after a refresh that succeeds and, below, after one that throws, so the
  // reset has to cover both ways out of RefreshDisplay().
  EXPECT_FALSE(FDb->OnLog());
  AddMaster("AGG''X", "AGGREGATE", "壊れた", "1", 9);  // no column can be named after it
  EXPECT_THROW(form->RefreshDisplay(), EApplicationError);
  EXPECT_FALSE(FDb->OnLog());
}

TEST_F(StaffRankingTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  // Both ID formats are set before the export, so the bytes compared with the golden copy do not
  // rest on default settings.
  FLocalSetting->WriteString("Export", "StaffIDFormat", "000");
  FLocalSetting->WriteString("Export", "ShopIDFormat", "00");
  TStaffRankingForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("staff_ranking.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "staff_ranking");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("staff_ranking.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
