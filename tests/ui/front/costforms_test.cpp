/*
 * Checks the expense detail and expense total screens against one small set of June 2024 cash
 * entries. The fixture books the entries before each test, and a helper then opens a form, points
 * it at shop 12_3 and reloads it, after which tests compare grid cells with worked-out sums.
 * Because every test shares the same entries, changing one amount shifts the expected rows, the
 * totals and the golden export files together. Export and print checks go through one helper that
 * also pins the page count and the column widths.
 */
#include "ui/front/costforms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "tests/support/listoutput.h"
#include "tests/ui/front/cashfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// June 2024: two expenses of 消耗品費 at 8 % and 10 %, one of 交通費 without dealer, one
// without category, one booked under the income category, a purchase, and another shop's.
class CostFormsTest : public test::TCashScreenTest {
 protected:
  void SetUp() override {
    TCashScreenTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // entries would be booked on a half-built fixture.
    if (HasFatalFailure()) return;
    // 1080 is the amount with tax, 900 the time shown as 09:00, and 0.08 the tax rate, so the
    // grids show 1,000 plus 80. Entries that give no rate come out at 10 %: 550 shows as 500 plus
    // 50.
    AddCash("12_3", "2024-06-03", ckCost, -1, 1080, -1, FCategories[0], 900, 0.08);
    AddCash("12_3", "2024-06-03", ckCost, -1, 1100, -1, FCategories[0], 1000, 0.1);
    AddCash("12_3", "2024-06-05", ckCost, -1, 550, -1, FCategories[1]);
    AddCash("12_3", "2024-06-05", ckCost, -1, 220);
    AddCash("12_3", "2024-06-07", ckCost, -1, 330, -1, FCategories[2]);
    AddCash("12_3", "2024-06-07", ckPurchase, -1, 4400);
    AddCash("12_2", "2024-06-07", ckCost, -1, 99000, -1, FCategories[0]);
    // Relies on cashID counting up from 1 in booking order: 2 is the 1,100 entry, which becomes
    // the only one with a dealer.
    FDatabase->ExecSQL("UPDATE cash SET dealerKey='" + FDealer + "' WHERE cashID=2");
  }
  template <class T>
  T* OpenFor(const QString& AName) {
    // The shop is set before the reload, which keeps the 99,000 of shop 12_2 out of the grids. A
    // null form is handed back for the caller to assert on.
    T* form = Open<T>(AName);
    if (!form) return nullptr;
    form->SetShopKey("12_3");
    form->RefreshData();
    return form;
  }
  static QStringList Row(const TExGrid& AGrid, int ARow) { return AGrid.Rows(ARow); }
  // The grid's column widths, "28,160,...".
  static QString Widths(const TExGrid& AGrid) {
    QStringList widths;
    for (int col = 0; col < AGrid.ColCount(); ++col)
      widths << QString::number(AGrid.ColWidths(col));
    return widths.join(QLatin1Char(','));
  }
  // The screen's export against the golden file of that name, and its printed pages.
  void ExpectOutput(TCustomTotalizationForm& AForm, const TExGrid& AGrid, const QString& AName,
                    int APages, const QString& AWidths) {
    SCOPED_TRACE(AName.toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(AForm.ExportToFile(dir.filePath(AName)));
    test::ExpectGoldenFile(dir.filePath(AName), test::TestDataDir() + "/" + AName);
    test::TPdfPrinters printers(dir.filePath("cost.pdf"));
    // The print dialog is modal, so its handler must be queued before PrintContents runs. The
    // handler clicks OK itself and therefore returns mrNone.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AForm.PrintContents();
    EXPECT_EQ(printers.Pages(), APages);
    // Read after the export and the print, so a width changed by either would show here.
    EXPECT_EQ(Widths(AGrid), AWidths);
    test::SaveScreenshot(MainForm(), AName + ".png");
  }
};

TEST_F(CostFormsTest, TheDetailTotalSumsEachAmountOverTheEntries) {
  auto* form = OpenFor<TTermCostDetailForm>("TTermCostDetailForm");
  ASSERT_NE(form, nullptr);
  form->SetCategoryKey(FCategories[0]);
  TExGrid& grid = *form->Grid();
  // Header, two entries and the total row.
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(Row(grid, 1).mid(1, 7),
            QStringList({"6月3日(月)", "09:00", "", "1,000", "80", "1,080", "消耗品費"}));
  // The date is blank because this entry falls on the same day as the row above.
  EXPECT_EQ(Row(grid, 2).mid(1, 7),
            QStringList({"", "10:00", "", "1,000", "100", "1,100", "消耗品費"}));
  EXPECT_EQ(Row(grid, 2)[9], "文具店");
  EXPECT_EQ(Row(grid, 3).mid(1, 6), QStringList({"合計", "", "2件", "2,000", "180", "2,180"}));
  EXPECT_EQ(form->windowTitle().contains("経費科目別詳細( 消耗品費 )"), true);
  test::SaveScreenshot(MainForm(), "cost-detail.png");
}

TEST_F(CostFormsTest, AllCategoriesListEveryExpenseWithCategorySumsAndTheTotal) {
  auto* form = OpenFor<TTermCostDetailForm>("TTermCostDetailForm");
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->Grid();
  // Five entries, the sums of the two expense categories with entries, the total.
  ASSERT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.Cells(7, 5), "");  // booked under the income category
  EXPECT_EQ(Row(grid, 6).mid(1, 6), QStringList({"消耗品費", "", "2件", "2,000", "180", "2,180"}));
  EXPECT_EQ(Row(grid, 7).mid(1, 3), QStringList({"交通費", "", "1件"}));
  EXPECT_EQ(Row(grid, 8)[1], "合計");
  EXPECT_EQ(Row(grid, 8)[3], "5件");
  // 1,080 + 1,100 + 550 + 220 + 330. The 4,400 purchase is not an expense entry and stays out.
  EXPECT_EQ(Row(grid, 8)[6], "3,280");
}

TEST_F(CostFormsTest, TheCategoryButtonStaysInTheRebuiltTermBar) {
  auto* form = OpenFor<TTermCostDetailForm>("TTermCostDetailForm");
  ASSERT_NE(form, nullptr);
  // QPointer turns null if the button is destroyed, so a term bar rebuild that deleted it fails
  // the check below instead of leaving a dangling pointer.
  QPointer<QToolButton> button = form->ButtonCategory();
  EXPECT_EQ(button->parentWidget(), form->PanelTermSelector());
  form->Term().SetMode(tmDay);
  form->Term().SetMode(tmMonth);
  ASSERT_FALSE(button.isNull());
  EXPECT_EQ(button->parentWidget(), form->PanelTermSelector());
  EXPECT_FALSE(button->isHidden());
  // The menu offers each expense category, then all.
  QStringList captions;
  for (QAction* item : form->PopupCategory()->actions()) captions << item->text();
  EXPECT_EQ(captions, QStringList({"消耗品費", "交通費", "全て"}));
  form->PopupCategory()->actions()[1]->trigger();
  EXPECT_EQ(button->text(), "交通費");
  // Header, the single 交通費 entry and the total.
  EXPECT_EQ(form->Grid()->RowCount(), 3);
}

TEST_F(CostFormsTest, TotalsByCategoryByDealerAndPerDay) {
  auto* form = OpenFor<TCostTotalForm>("TCostTotalForm");
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->Grid();
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Row(grid, 1).mid(1), QStringList({"消耗品費", "2", "2,000", "180", "2,180"}));
  EXPECT_EQ(Row(grid, 2).mid(1), QStringList({"交通費", "1", "500", "50", "550"}));
  EXPECT_EQ(Row(grid, 3).mid(1), QStringList({"(未入力)", "1", "200", "20", "220"}));
  // The total counts five entries although the rows above add up to four: the 330 booked under the
  // income category has no row of its own, so 2,180 + 550 + 220 + 330 gives 3,280.
  EXPECT_EQ(Row(grid, 4).mid(0, 3), QStringList({"TOTAL", "合計", "5"}));
  EXPECT_EQ(grid.Cells(5, 4), "3,280");
  test::SaveScreenshot(MainForm(), "cost-total.png");

  form->TabsMain()->setCurrentIndex(1);
  QStringList names;
  for (int row = 1; row < grid.RowCount(); ++row) names << grid.Cells(1, row);
  EXPECT_EQ(names, QStringList({"(未入力)", "文具店", "合計"}));
  FBoxes.Expect(mrOk);
  // Row 2 is the dealer 文具店. On this tab the detail action opens no form and answers with a
  // message box, which has to be expected beforehand.
  grid.FocusCell(1, 2);
  form->ActionDetailExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "日付を選択してください");

  form->TabsMain()->setCurrentIndex(2);
  // Header, 30 days of June and the sum row, so a row's number is its day of the month.
  ASSERT_EQ(grid.RowCount(), 32);
  EXPECT_EQ(grid.Rows(0).mid(2), QStringList({"出金計", "消耗品費", "交通費", "(未入力)"}));
  EXPECT_EQ(grid.Rows(3).mid(2), QStringList({"2,180", "2,180", "", ""}));
  // The purchase counts, the entry under the income category does not.
  EXPECT_EQ(grid.Rows(5).mid(2), QStringList({"770", "", "550", "220"}));
  // The purchase has no category and lands under (未入力); the 330 of the same day is left out.
  EXPECT_EQ(grid.Rows(7).mid(2), QStringList({"4,400", "", "", "4,400"}));
  EXPECT_EQ(grid.Rows(4).mid(2), QStringList({"", "", "", ""}));
  // 2,180 + 770 + 4,400 makes 7,350, and the last column is 220 + 4,400.
  EXPECT_EQ(grid.Rows(31).mid(1), QStringList({"計", "7,350", "2,180", "550", "4,620"}));
}

// Every tab's export and the details' keep their bytes and pages.
TEST_F(CostFormsTest, ExportsAndPagesOfEveryTabAndTheDetails) {
  auto* form = OpenFor<TCostTotalForm>("TCostTotalForm");
  ASSERT_NE(form, nullptr);
  ExpectOutput(*form, *form->Grid(), "cost_by_category.csv", 1, "28,160,80,80,80,80");
  form->TabsMain()->setCurrentIndex(1);
  ExpectOutput(*form, *form->Grid(), "cost_by_dealer.csv", 1, "28,140,120,80,80,80,80");
  form->TabsMain()->setCurrentIndex(2);
  ExpectOutput(*form, *form->Grid(), "cost_by_day.csv", 1, "28,28,80,80,80,80");

  auto* detail = OpenFor<TTermCostDetailForm>("TTermCostDetailForm");
  ASSERT_NE(detail, nullptr);
  ExpectOutput(*detail, *detail->Grid(), "cost_detail.csv", 1,
               "28,160,64,120,80,80,80,100,240,240");
  detail->SetCategoryKey(FCategories[0]);
  ExpectOutput(*detail, *detail->Grid(), "cost_detail_category.csv", 1,
               "28,160,64,120,80,80,80,100,240,240");
}

TEST_F(CostFormsTest, DetailOpensTheMonthOrTheDayDetail) {
  auto* form = OpenFor<TCostTotalForm>("TCostTotalForm");
  ASSERT_NE(form, nullptr);
  // The total row stands for no single category, so the detail opens with an empty category key,
  // which lists them all.
  form->Grid()->FocusCell(1, 4);  // 合計
  form->ActionDetailExecute();
  auto* month = dynamic_cast<TTermCostDetailForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->CategoryKey(), "");
  EXPECT_EQ(month->Term().YM(), 202406);

  // The detail form is now the active child, so the total form is brought back before its next tab
  // is used.
  MainForm().ShowChildForm("TCostTotalForm");
  form->TabsMain()->setCurrentIndex(2);
  // Row 5 is June 5. The 消耗品費 cell there is empty, yet the day detail still opens: the row gives
  // the date.
  form->Grid()->FocusCell(3, 5);
  form->ActionDetailExecute();
  auto* day = dynamic_cast<TDayCostDetailForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->Term().Date(), EncodeDate(2024, 6, 5));
}

}  // namespace
}  // namespace pelok
