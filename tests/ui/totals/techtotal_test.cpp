/*
 * Checks the totals by category and by menu on the treatment screen and its retail counterpart.
 * SetUp stores two treatment lines and one retail line for June 2025, and Open shows either screen
 * for that month. Rows flattens the grid to one string, so a single comparison covers names,
 * figures, order and the totals row. The tests then change sorting, staff, tax, tab or stored
 * settings and compare again, ending with golden files and a PDF.
 */
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "tests/support/menutotalsfixture.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/techtotalform.h"

namespace pelok {
namespace {

class TechTotalTest : public test::TMenuTotalsFixture<test::TTotalsScreenTest> {
 protected:
  void SetUp() override {
    TMenuTotalsFixture::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "", 1);
    AddStaff("S1", 1, "12_1", 1, 0);
    AddStaff("S2", 2, "12_1", 2, 0);
    // There is no WHERE clause, so every shop stored so far becomes visible.
    Exec("UPDATE shop SET visible=1");
    AddMenuMasters();
    // The 3 sets bits 1 and 2, so this line counts under both カット and カラー. The 2 in the next line
    // sets only the bit of カラー.
    AddLine("12_1_1", "2025-06-02", "S1", "MENU_12_1", 0, 3, 5000);
    AddLine("12_1_2", "2025-06-03", "S2", "MENU_12_2", 0, 2, 3000, 2);
    AddLine("12_1_3", "2025-06-03", "S2", "MENU_12_2", 1, 2, 900);
  }
  template <class T>
  T* Open(const QString& AClassName) {
    auto* form = OpenTotals<T>(AClassName);
    if (form) {
      form->SetShopKey("12_1");
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2025, 6, 1), EncodeDate(2025, 6, 30));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Leaves out the caption row and column 0. An empty cell still leaves its slash, so a missing
  // value shows up in the comparison.
  static QString Rows(TExGrid* AGrid) {
    QStringList rows;
    for (int row = 1; row < AGrid->RowCount(); ++row) {
      QStringList cells;
      for (int col = 1; col < AGrid->ColCount(); ++col) cells << AGrid->Cells(col, row);
      rows << cells.join('/');
    }
    return rows.join('|');
  }
};

TEST_F(TechTotalTest, TotalsCategoriesCountALineInEachOfItsBits) {
  auto* form = Open<TTechTotalForm>("TTechTotalForm");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle().left(5), "技術集計表");
  ASSERT_EQ(form->TabsMain()->count(), 3);
  EXPECT_EQ(form->TabsMain()->tabText(0), "技術客集計");
  // The tab's name stands apart from the shop's: "... (本店) 技術客集計".
  EXPECT_TRUE(form->windowTitle().endsWith(") 技術客集計")) << form->windowTitle().toStdString();
  TExGrid* grid = form->Grid();
  EXPECT_EQ(grid->Cells(4, 0), "メニュー数");
  EXPECT_EQ(grid->Cells(7, 0), "含まれるカテゴリ");
  // カラー takes both lines, 5,000 + 3,000, and カット only the first. The totals row counts each line
  // once and so stays at 8,000 instead of 13,000. The percentage is the share of customers: 1 of 2
  // is 50%.
  EXPECT_EQ(Rows(grid),
            "カラー/2/8,000/3/4,000/100%/|カット/1/5,000/1/5,000/50%/|合計/2/8,000/3///");

  form->GridFixedClick(2, 0);  // the customers once more: ascending
  EXPECT_FALSE(form->SortDesc());
  EXPECT_EQ(grid->Cells(1, 1), "カット");

  form->SetStaffKey("S2");
  form->RefreshDisplay();
  EXPECT_EQ(Rows(grid), "カラー/1/3,000/2/3,000/100%/|合計/1/3,000/2///");

  form->SetStaffKey("");
  form->SetTaxType(ttInclude);
  // Changing the tab is enough to rebuild the grid with the new staff and tax choice; 5,000
  // becomes 5,500 with tax.
  form->TabsMain()->setCurrentIndex(2);  // by menu, still ascending
  EXPECT_EQ(grid->Cells(7, 0), "カテゴリ");
  EXPECT_EQ(grid->ColCount(), 8);
  EXPECT_EQ(Rows(grid),
            "カラー/1/3,300/2/3,300/50%/ヘア|カット/1/5,500/1/5,500/50%/ヘア|合計/2/8,800/3///");
}

TEST_F(TechTotalTest, TheMenuTabShowsTheTaxRateAndTheMenuStaffCount) {
  // Both settings are written before Open, so the screen is built with them.
  FLocalSetting->WriteBool("MenuTotal", "ShowMenuTax", true);
  AddMenuStaff("12_1_1", "2025-06-02", "S2", "MENU_12_1", 0, 1, 2000);
  FLocalSetting->WriteInteger("MenuTotal", "StaffType", 1);
  auto* form = Open<TTechTotalForm>("TTechTotalForm");
  ASSERT_TRUE(form);
  form->TabsMain()->setCurrentIndex(2);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->ColCount(), 9);
  EXPECT_EQ(grid->Cells(8, 0), "税率");
  // The row now comes from the staff record, 2,000 instead of the line's 5,000, and カラー has no
  // such record and drops out. The totals row still adds up the slip lines: 8,000 and 1 + 2 menus.
  EXPECT_EQ(Rows(grid), "カット/1/2,000/1/2,000/50%/ヘア/10%|合計/2/8,000/3////");
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("tech_menu_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "tech_menu_total");
}

TEST_F(TechTotalTest, TheItemScreenHasNoTotalsCategoryTabAndTheCsvWritesIDs) {
  auto* items = Open<TItemTotalForm>("TItemTotalForm");
  ASSERT_TRUE(items);
  EXPECT_EQ(items->MenuKind(), mkItem);
  EXPECT_EQ(items->windowTitle().left(5), "店販集計表");
  ASSERT_EQ(items->TabsMain()->count(), 2);
  EXPECT_EQ(items->TabsMain()->tabText(0), "カテゴリ別集計");
  EXPECT_EQ(items->Grid()->Cells(4, 0), "個数");
  // Only the line stored with kind 1 belongs here, so the two treatment lines add nothing.
  EXPECT_EQ(Rows(items->Grid()), "ヘア/1/900/1/900/100%/|合計/1/900/1///");
  test::SaveScreenshot(MainForm(), "item-totals.png");

  auto* tech = Open<TTechTotalForm>("TTechTotalForm");
  ASSERT_TRUE(tech);
  QTemporaryDir dir;
  ASSERT_TRUE(tech->ExportToFile(dir.filePath("tech_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "tech_total");
  EXPECT_GT(PrintToPdf(*tech, dir.filePath("tech_total.pdf")), 1000);
  EXPECT_EQ(test::PdfPageCount(dir.filePath("tech_total.pdf")), 1);
  test::SaveScreenshot(MainForm(), "tech-totals.png");
}

}  // namespace
}  // namespace pelok
