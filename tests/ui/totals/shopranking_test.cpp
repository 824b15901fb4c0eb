/*
 * Drives the shop ranking screen over a small database and checks what its grid, settings and
 * files hold afterwards. The fixture stores two shops with unequal sales, and Open() hands back a
 * form already refreshed for June 2025. From there a test clicks headers, changes settings or
 * answers a dialog, then reads the grid back as text. Settings meant for the first display are
 * written before Open(); a later change of term or tax mode is followed by another
 * RefreshDisplay().
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/shoprankingform.h"

namespace pelok {
namespace {

class ShopRankingTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A failed ASSERT in the base SetUp() leaves just that function, so without this check the
    // inserts would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 1);
    AddStaff("S1", 1, "12_1", 1, 0);
    AddMaster("AGG_1", "AGGREGATE", "カット", "1", 1);
    // 12_1 gets 3 slips of 10,000 and 12_2 gets 12. By number 12_2 leads (120,000 over 30,000, 12
    // over 3), by text 12_1 would, so the expected orders also prove a numeric sort. The last
    // argument separates the sexes: 1 is counted as a woman, 0 as a man.
    for (int i = 1; i <= 3; ++i)
      AddSlip({QStringLiteral("12_1_%1").arg(i), "12_1", "2025-06-02", "S1", "V", 10000, 0, 1});
    for (int i = 1; i <= 12; ++i)
      AddSlip({QStringLiteral("12_2_%1").arg(i), "12_2", "2025-06-03", "S1", "V", 10000, 0, 0});
  }
  // A null form is passed through, so the caller asserts on the result before using it.
  TShopRankingForm* Open() {
    auto* form = OpenTotals<TShopRankingForm>("TShopRankingForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2025, 6, 1), EncodeDate(2025, 6, 30));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Starts below the header in row 0. A ranking without shops still has one blank row, which gives
  // an empty string.
  static QString Keys(TExGrid* AGrid) {
    QStringList keys;
    for (int row = 1; row < AGrid->RowCount(); ++row) keys << AGrid->Cells(0, row);
    return keys.join(',');
  }
  static TAlignment AlignmentOf(TExGrid* AGrid, int ACol, int ARow) {
    TCellParam param;
    param.Init(AGrid);
    AGrid->GetCellParam(ACol, ARow, param);
    return param.Alignment;
  }
};

TEST_F(ShopRankingTest, RanksByTotalSalesAndHeaderClicksReverse) {
  TShopRankingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->Cells(14, 0), "総売上");
  EXPECT_EQ(form->SortCol(), 14);
  EXPECT_EQ(Keys(grid), "12_2,12_1");
  EXPECT_EQ(grid->Cells(1, 2), "本");
  EXPECT_EQ(grid->Cells(14, 1), "120,000");
  EXPECT_EQ(grid->Cells(36, 0), "カット比率");
  EXPECT_EQ(grid->Cells(2, 1), "12");
  EXPECT_EQ(AlignmentOf(grid, 2, 1), taLeftJustify);  // the raw count
  // The slips carry V without T, so they count as customers but not in this column, 技術客数.
  EXPECT_EQ(grid->Cells(3, 1), "0");
  EXPECT_EQ(AlignmentOf(grid, 3, 1), taRightJustify);
  EXPECT_EQ(grid->Cells(11, 1), "12");  // men
  EXPECT_EQ(grid->Cells(12, 2), "3");   // women

  form->GridFixedClick(14, 0);  // the sort column: ascending
  EXPECT_FALSE(form->SortDesc());
  EXPECT_EQ(Keys(grid), "12_1,12_2");
  form->GridFixedClick(14, 0);  // again: descending
  EXPECT_EQ(Keys(grid), "12_2,12_1");
  form->GridFixedClick(2, 0);  // another column: descending first
  EXPECT_TRUE(form->SortDesc());
  EXPECT_EQ(Keys(grid), "12_2,12_1");
  // The sort is remembered by the column's heading, not by its index.
  EXPECT_EQ(FLocalSetting->ReadString("ShopRanking", "LastSort", ""), "総客数");
}

TEST_F(ShopRankingTest, AnUnknownStoredSortFallsBackToTheShopKey) {
  FLocalSetting->WriteString("ShopRanking", "LastSort", "もうない項目");
  TShopRankingForm* form = Open();
  ASSERT_TRUE(form);
  // No heading matches the stored one, so column 0 sorts. Descending by key puts 12_2 first,
  // although its shop order, 1, is below 12_1's 2.
  EXPECT_EQ(form->SortCol(), 0);
  EXPECT_EQ(Keys(form->Grid()), "12_2,12_1");  // descending
}

TEST_F(ShopRankingTest, TheTaxModeHiddenColumnsAndAnEmptyMonth) {
  FLocalSetting->WriteString("ShopRanking", "DisplayCols", "ID,店舗名,総売上");
  TShopRankingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  // A hidden column stays in the grid with width -1, so the indexes of the others do not shift and
  // 14 is still 総売上.
  EXPECT_EQ(grid->ColWidths(3), -1);
  EXPECT_GT(grid->ColWidths(14), 0);
  form->SetTaxType(ttInclude);
  form->RefreshDisplay();
  EXPECT_EQ(grid->Cells(14, 0), "総売上");
  // The 120,000 of 12_2 with 10 % tax added; the heading stays the same in both tax modes.
  EXPECT_EQ(grid->Cells(14, 1), "132,000");

  TTermData term;
  term.SetMode(tmMonth);
  term.SetDateTerm(EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31));
  form->SetTerm(term);
  form->RefreshDisplay();
  // No slip falls in May, which leaves the header and one blank row.
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(Keys(grid), "");
}

TEST_F(ShopRankingTest, TheExportWritesShopIDsAndThePagesPrint) {
  TShopRankingForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("shop_ranking.csv")));
  // Compared while the export is what the directory holds; the PDF goes into the same directory
  // afterwards.
  test::ExpectFilesMatchGolden(dir.path(), "shop_ranking");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("shop_ranking.pdf")), 1000);
  test::SaveScreenshot(MainForm(), "shop-ranking.png");
}

// The field selection offers every column with the shown ones ticked and ID and name fixed;
// OK hides what was unticked and keeps the choice, Cancel changes nothing.
TEST_F(ShopRankingTest, TheFieldSelectionHidesTheUntickedColumnsAndKeepsTheChoice) {
  TShopRankingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->Cells(3, 0), "技術客数");
  QStringList offered;
  QStringList fixed;
  // The handler has to be registered before the action runs, because the dialog is answered from
  // inside ActionSelectFieldsExecute(). It fills the captured lists, which are checked once the
  // action has returned.
  FModals.Expect([&](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      offered << item->text();
      if (!(item->flags() & Qt::ItemIsUserCheckable)) fixed << item->text();
      EXPECT_EQ(item->checkState(), Qt::Checked) << item->text().toStdString();
      // ID and 店舗名 cannot be unticked by a user, so the handler leaves them alone; they still
      // reach the stored choice below.
      if (item->flags() & Qt::ItemIsUserCheckable)
        item->setCheckState(item->text() == "総売上" ? Qt::Checked : Qt::Unchecked);
    }
    static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form->ActionSelectFieldsExecute();
  EXPECT_EQ(offered.size(), grid->ColCount());
  EXPECT_EQ(fixed, QStringList({"ID", "店舗名"}));
  EXPECT_EQ(FLocalSetting->ReadString("ShopRanking", "DisplayCols", ""), "ID,店舗名,総売上");
  EXPECT_EQ(grid->ColWidths(3), -1);
  EXPECT_EQ(grid->ColWidths(36), -1);
  EXPECT_GT(grid->ColWidths(14), 0);

  FModals.Expect([&](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) ticked << list->item(i)->text();
    EXPECT_EQ(ticked, QStringList({"ID", "店舗名", "総売上"}));
    // Ticking everything before Cancel makes a wrongly kept choice visible: column 3 would come
    // back and the stored list would grow.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
    static_cast<TCommonDlg&>(ADialog).ButtonCancel()->click();
    return int(mrNone);
  });
  form->ActionSelectFieldsExecute();
  EXPECT_EQ(FLocalSetting->ReadString("ShopRanking", "DisplayCols", ""), "ID,店舗名,総売上");
  EXPECT_EQ(grid->ColWidths(3), -1);
}

}  // namespace
}  // namespace pelok
