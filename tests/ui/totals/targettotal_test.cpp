/*
 * Checks the target total screen, which sets a month's actual figures against the whole target and
 * against the part of it due by today. That part comes from the sales weights of the days gone by,
 * so the fixture fixes the clock, the weights and the slips together and the expected numbers
 * follow from them. Row() reads a grid line as text and Param() its colours and images. The editor
 * stub stands in for the target dialog, and a test has to register it before the input action
 * becomes available.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/targeteditdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/tiles.h"
#include "ui/totals/targettotalform.h"

namespace pelok {
namespace {

// A target editor that sets the month's total sales target and closes with OK.
class TTotalsTestTargetEditor : public TBaseDialog, public TTargetEditorDialog {
 public:
  // Keeps a pointer to the caller's target without owning it. Execute() dereferences it, so this
  // call has to come first.
  void SetTarget(TTarget* ATarget) override { FTarget = ATarget; }
  // Changes the caller's target in place and returns true as OK would, without showing a window.
  bool Execute() override {
    FTarget->FindItem("totalSales")->SetValue(156000);
    return true;
  }
  TTarget* FTarget = nullptr;
};

class TargetTotalTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));  // a Monday
    AddShop("12_1", "本店", "", 1);
    Exec("UPDATE shop SET visible=1");  // offered by the shop selector
    AddStaff("S1", 1, "12_1", 1, 0);
    // June 2025 starts on a Sunday: weight 2 on Saturdays and Sundays, 1 on weekdays.
    QList<double> weights;
    // Days 1, 8, 15, 22 and 29 are Sundays (day % 7 == 1), days 7, 14, 21 and 28 Saturdays (0).
    // The month weighs 9 * 2 + 21 = 39, and up to and including the 16th 5 * 2 + 11 = 21.
    for (int day = 1; day <= 30; ++day) weights << ((day % 7 == 1 || day % 7 == 0) ? 2 : 1);
    AddWeights("12_1", EncodeDate(2025, 6, 1), weights);
    AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 50000, 0, 1});
    // Together 78,000 from 2 customers, or 39,000 a head.
    AddSlip({"12_1_2", "12_1", "2025-06-10", "S1", "VT", 28000, 0, 1});
    FLocalSetting->WriteString("TargetEditor", "ShopUsage", "総売上,総客単価");
  }
  // The registry outlives a test, so an editor left in it would enable the input action in tests
  // that expect it disabled. Most tests register none, hence the check.
  void TearDown() override {
    if (DialogRegistry().IsRegistered(TargetEditorDialog))
      DialogRegistry().Unregister(TargetEditorDialog);
    TTotalsScreenTest::TearDown();
  }
  TTargetTotalForm* Open(int AYear = 2025, int AMonth = 6) {
    auto* form = OpenTotals<TTargetTotalForm>("TTargetTotalForm");
    if (form) {
      form->SetShopKey("12_1");
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(AYear, AMonth, 1), EndOfAMonth(AYear, AMonth));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Column 0 holds an image and is skipped. The text reads item, target, target so far, actual,
  // rate so far, rate of the month.
  static QString Row(TExGrid* AGrid, int ARow) {
    QStringList cells;
    for (int col = 1; col < AGrid->ColCount(); ++col) cells << AGrid->Cells(col, ARow);
    return cells.join('|');
  }
  static TCellParam Param(TExGrid* AGrid, int ACol, int ARow) {
    TCellParam param;
    param.Init(AGrid);
    AGrid->GetCellParam(ACol, ARow, param);
    return param;
  }
};

TEST_F(TargetTotalTest, TheRunningMonthSpreadsTheTargetByTheSalesWeights) {
  AddTarget("12_1", "", 202506, "totalSales", 390000);
  AddTarget("12_1", "", 202506, "totalSales", 390000);  // stored again: still one target
  TTargetTotalForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  EXPECT_DOUBLE_EQ(form->ElapsedShare(), 21.0 / 39.0);
  ASSERT_EQ(grid->RowCount(), 3);
  // 390,000 * 21 / 39 = 210,000 is due by now. 78,000 is 37.1 % of that and 20.0 % of the whole
  // target.
  EXPECT_EQ(Row(grid, 1), "総売上|390,000|210,000|78,000|37.1%|20.0%");
  // A unit price keeps its whole target as the target so far; no target: no rates.
  EXPECT_EQ(Row(grid, 2), "総客単価|0|0|39,000|-|-");
  EXPECT_EQ(form->RowRate(1), 37);
  EXPECT_EQ(Param(grid, 4, 1).TextColor, ColorFromTColor(clRed));
  EXPECT_EQ(Param(grid, 4, 1).Alignment, taRightJustify);
  // While the month is running the rate so far is highlighted; for a past month it is column 6,
  // the month's rate.
  EXPECT_EQ(form->HighlightCol(), 5);
  EXPECT_GT(grid->ColWidths(3), 0);
  EXPECT_TRUE(form->LabelWarning()->isHidden());

  // A past month: nothing is due so far; the month's rate is highlighted.
  AddTarget("12_1", "", 202505, "totalSales", 100000);
  TTermData may;
  may.SetMode(tmMonth);
  may.SetDateTerm(EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31));
  form->SetTerm(may);
  form->RefreshDisplay();
  EXPECT_EQ(form->ElapsedShare(), 0);
  EXPECT_EQ(grid->ColWidths(3), -1);
  EXPECT_EQ(grid->ColWidths(5), -1);
  EXPECT_EQ(form->HighlightCol(), 6);
  // May has a target but no slips. With nothing due so far there is no divisor, so that rate is a
  // dash, while the month's rate is a real 0.0%.
  EXPECT_EQ(Row(grid, 1), "総売上|100,000|0|0|-|0.0%");
}

TEST_F(TargetTotalTest, AchievementColoursTheRow) {
  // One slip of 1,000 a head: the unit price's rate is 1,000 / target.
  Exec("DELETE FROM slip");
  Exec("DELETE FROM slip_service");
  AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 1000, 0, 1});
  FLocalSetting->WriteString("TargetEditor", "ShopUsage", "総客単価");
  // A default QColor is invalid, which marks the cases where none of the three colours may appear.
  const QColor none;  // the grid's own text colour
  // The rate is rounded to a whole percent: 1,000 / 1,124 is 88.97 % and gives 89. The pairs 40
  // and 41, 89 and 90, 99 and 100 sit on either side of each colour change. As a unit price is not
  // spread over the days, the elapsed share plays no part.
  const struct {
    int Target;
    int Rate;
    QColor Color;
    bool Flag;
  } cases[] = {{2500, 40, ColorFromTColor(clRed), false},
               {2439, 41, none, false},
               {1124, 89, none, false},
               {1111, 90, ColorFromTColor(clGreen), false},
               {1010, 99, ColorFromTColor(clGreen), false},
               {1000, 100, ColorFromTColor(clBlue), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rate);
    // Replaces the target of the previous case, as shop and month are the same.
    AddTarget("12_1", "", 202506, "totalAvg", c.Target);
    TTargetTotalForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->RowRate(1), c.Rate);
    // Yen with separators, like the actual beside it.
    EXPECT_TRUE(Row(form->Grid(), 1)
                    .startsWith(QStringLiteral("総客単価|%1|%1|1,000|")
                                    .arg(FormatFloat(QStringLiteral(",0"), c.Target))))
        << Row(form->Grid(), 1).toStdString();
    const QColor color = Param(form->Grid(), 4, 1).TextColor;
    if (c.Color.isValid()) {
      EXPECT_EQ(color, c.Color);
    } else {
      for (TColor marked : {clRed, clGreen, clBlue}) EXPECT_NE(color, ColorFromTColor(marked));
    }
    // The flag image appears once the target is reached; the cell is drawn in image style with or
    // without it.
    EXPECT_EQ(Param(form->Grid(), 0, 1).ImageIndex >= 0, c.Flag);
    EXPECT_EQ(Param(form->Grid(), 0, 1).DrawStyle, cdsImage);
  }
}

TEST_F(TargetTotalTest, WithoutATargetTheWarningShowsAndAFilterOfNoItemShowsNoRow) {
  TTargetTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->LabelWarning()->isHidden());
  EXPECT_EQ(Row(form->Grid(), 1), "総売上|0|0|78,000|-|-");
  FLocalSetting->WriteString("TargetEditor", "ShopUsage", "ない項目");
  form->RefreshDisplay();
  EXPECT_EQ(form->Grid()->RowCount(), 2);
  // A filter that matches no item leaves one blank row: six empty cells joined by five bars.
  EXPECT_EQ(Row(form->Grid(), 1), "|||||");
}

TEST_F(TargetTotalTest, TheTargetInputNeedsARegisteredEditorAndStoresANamedTarget) {
  TTargetTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->ActionTargetEdit()->isEnabled());

  DialogRegistry().Register<TTotalsTestTargetEditor>(TargetEditorDialog);
  // Registering alone does not enable the action; its state is worked out again by the refresh.
  form->RefreshDisplay();
  EXPECT_TRUE(form->ActionTargetEdit()->isEnabled());
  form->ActionTargetEditExecute();
  const std::unique_ptr<TTarget> stored = FDb->LoadTarget("12_1", "", 202506);
  ASSERT_TRUE(stored);
  // The editor sets just a value, so the name, made of shop and month, comes from the form.
  EXPECT_EQ(stored->Name(), "本店 2025年06月 の目標");
  // 156,000 * 21 / 39 = 84,000 is due, and 78,000 is 92.9 % of it. The test does not refresh here,
  // so the action has updated the grid itself.
  EXPECT_EQ(Row(form->Grid(), 1), "総売上|156,000|84,000|78,000|92.9%|50.0%");
  EXPECT_TRUE(form->LabelWarning()->isHidden());
}

TEST_F(TargetTotalTest, TheStaffTargetExportsAndPrints) {
  FLocalSetting->WriteString("TargetEditor", "StaffUsage", "技術売上");
  AddTarget("12_1", "S1", 202506, "techSales", 100000);
  TTargetTotalForm* form = Open();
  ASSERT_TRUE(form);
  form->SetStaffKey("S1");
  form->RefreshDisplay();
  // The staff target is spread by the shop's weights too: 100,000 * 21 / 39 = 53,846, and 78,000
  // is 144.9 % of that.
  EXPECT_EQ(Row(form->Grid(), 1), "技術売上|100,000|53,846|78,000|144.9%|78.0%");
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("target_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "target_total");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("target_total.pdf")), 1000);
  test::SaveScreenshot(MainForm(), "target-totals.png");
}

}  // namespace
}  // namespace pelok
