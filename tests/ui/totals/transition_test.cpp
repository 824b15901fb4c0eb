/*
 * Checks the month-by-month sales table, its choice of figures, its two layouts and the graph
 * below it. SetUp stores four slips between November 2024 and February 2025 and leaves December
 * empty. Open sets the range and the shop and presses refresh, and Line and Column flatten parts
 * of the grid for comparison. Stored settings decide the figures, layout and graph, so the tests
 * write them before opening the form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/transitionform.h"

namespace pelok {
namespace {

class TransitionTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 1);
    AddStaff("S1", 1, "12_1", 1, 0);
    // The 1,000 is treatment sales and the 200 retail; the last value is the customer's sex, 1 for
    // a woman and 0 for a man.
    AddSlip({"A1", "12_1", "2024-11-05", "S1", "VTN", 1000, 200, 1});
    AddSlip({"A2", "12_1", "2024-11-06", "S1", "VT", 2001, 0, 0});
    AddSlip({"A3", "12_1", "2025-01-07", "S1", "VT", 5000, 0, -1});  // sex unknown
    AddSlip({"A4", "12_1", "2025-02-08", "S1", "VT", 3000, 0, 1});
  }
  TTransitionForm* Open(int AFromYM = 202411, int AToYM = 202502) {
    auto* form = OpenTotals<TTransitionForm>("TTransitionForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonthRange);
      term.SetStartYM(AFromYM);
      term.SetEndYM(AToYM);
      form->SetTerm(term);
      form->RefreshDisplay();
      form->SetShopKey("12_1");
      // The shop was set after RefreshDisplay, so this click is what brings the grid to the
      // figures of 12_1.
      form->ButtonRefreshClick();
    }
    return form;
  }
  // Cuts the row at the current column count, so cells beyond the visible columns stay out of the
  // comparison.
  static QString Line(TExGrid* AGrid, int ARow) {
    return AGrid->Rows(ARow).mid(0, AGrid->ColCount()).join('/');
  }
  static QString Column(TExGrid* AGrid, int ACol) {
    QStringList cells;
    for (int row = 0; row < AGrid->RowCount(); ++row) cells << AGrid->Cells(ACol, row);
    return cells.join('/');
  }
};

TEST_F(TransitionTest, MonthsAcrossWithTheDefaultFiguresAndTotals) {
  TTransitionForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  EXPECT_EQ(grid->objectName(), "CompareLastYearForm_Grid");
  ASSERT_EQ(grid->RowCount(), 9);  // eight figures without a choice
  // The corner names the first year, and a later year appears only with its January.
  EXPECT_EQ(Line(grid, 0), "2024年/11月/12月/2025年1月/2月/合計");
  EXPECT_EQ(Column(grid, 0),
            "2024年/技術売上/店販売上/総売上/総客単価/技術客単価/男性売上/女性売上/指名売上");
  // December has no slips and stays blank, which differs from the 0 of a month whose slips don't
  // match a figure.
  EXPECT_EQ(Line(grid, 1), "技術売上/3,001//5,000/3,000/11,001");
  // 3,201 / 2 = 1,600.5 rounds to even; the total is 11,201 / 4 = 2,800.25.
  EXPECT_EQ(Line(grid, 4), "総客単価/1,600//5,000/3,000/2,800");
  // The slip of unknown sex is neither a man's nor a woman's.
  EXPECT_EQ(Line(grid, 6), "男性売上/2,001//0/0/2,001");
  // The November slip also holds 200 of retail sales, but only its 1,000 of treatments counts
  // here.
  EXPECT_EQ(Line(grid, 7), "女性売上/1,000//0/3,000/4,000");
  EXPECT_EQ(Line(grid, 8), "指名売上/1,000//0/0/1,000");
}

TEST_F(TransitionTest, ChosenFiguresTheirOrderAndTheVerticalLayout) {
  // 不明 matches no figure and is dropped; the other three keep the order given here.
  FLocalSetting->WriteString("SalesTransition", "DisplayNames", "総売上,技術売上,不明,税込合計");
  FLocalSetting->WriteBool("SalesTransition", "IsVertical", true);
  TTransitionForm* form = Open(202412, 202502);
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  EXPECT_TRUE(form->IsVertical());
  // A first month without slips still has every figure's caption.
  EXPECT_EQ(Line(grid, 0), "2024年/総売上/技術売上/税込合計");
  EXPECT_EQ(Line(grid, 1), "12月///");
  EXPECT_EQ(Line(grid, 2), "2025年1月/5,000/5,000/5,500");
  EXPECT_EQ(Line(grid, 4), "合計/8,000/8,000/8,800");

  form->CBoxVertical()->setChecked(false);
  form->ButtonRefreshClick();
  EXPECT_FALSE(form->IsVertical());
  // One heading row and three figures; the five columns are the captions, three months and the
  // total.
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(Column(grid, 0), "2024年/総売上/技術売上/税込合計");
  EXPECT_EQ(Line(grid, 3), "税込合計//5,500/3,300/8,800");

  // The selection dialog writes the chosen captions in catalogue order.
  FModals.Expect([](QDialog& ADialog) {
    auto* list = ADialog.findChild<QListWidget*>("CLBoxSelection");
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(list->item(i)->text() == "税抜合計" ? Qt::Checked
                                                                       : Qt::Unchecked);
    static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  // Opens the dialog, so the handler above has to be in place first. The grid then shows the new
  // choice without another refresh.
  form->ActionSelectFieldsExecute();
  EXPECT_EQ(FLocalSetting->ReadString("SalesTransition", "DisplayNames", ""), "税抜合計");
  EXPECT_EQ(Column(grid, 0), "2024年/税抜合計");
}

TEST_F(TransitionTest, TheGraphOfAChosenFigurePrintsBelowTheGrid) {
  FLocalSetting->WriteString("SalesTransition", "GraphName", "総売上");
  TTransitionForm* form = Open();
  ASSERT_TRUE(form);
  QComboBox* combo = form->ComboGraphScore();
  // The entry for no graph comes first, followed by the eight default figures.
  ASSERT_EQ(combo->count(), 9);
  EXPECT_EQ(combo->itemText(0), "グラフを表示しない");
  EXPECT_EQ(combo->currentText(), "総売上をグラフ表示");
  EXPECT_TRUE(form->ChartScore()->isVisibleTo(form));
  // November is 1,000 + 200 + 2,001. December is plotted as 0 although its grid cell is blank, and
  // the total is left out.
  EXPECT_EQ(form->GraphValues(), QList<qint64>({3201, 0, 5000, 3000}));
  test::SaveScreenshot(MainForm(), "sales-transition.png");
  QTemporaryDir dir;
  const qint64 withChart = PrintToPdf(*form, dir.filePath("chart.pdf"));

  combo->setCurrentIndex(0);
  EXPECT_FALSE(form->ChartScore()->isVisibleTo(form));
  form->ButtonRefreshClick();
  // The default "x" tells a name stored as empty from one that was never stored.
  EXPECT_EQ(FLocalSetting->ReadString("SalesTransition", "GraphName", "x"), "");
  EXPECT_EQ(combo->currentIndex(), 0);
  // The printout must shrink by more than 1,000 once the chart is hidden, which shows that the
  // chart was really printed.
  EXPECT_LT(PrintToPdf(*form, dir.filePath("plain.pdf")) + 1000, withChart);
}

// A year of months leaves each month a narrow slot below the chart: the month axis still
// names every month whole, the year's first month with its year.
TEST_F(TransitionTest, TheMonthAxisNamesEveryMonthWhole) {
  FLocalSetting->WriteString("SalesTransition", "GraphName", "総売上");
  TTransitionForm* form = Open(202406, 202505);
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->ChartScore()->isVisibleTo(form));
  // Lets the pending layout and paint events run, so the scene holds its final labels when it is
  // read.
  QApplication::processEvents();
  QStringList labels;
  auto* view = form->ChartScore()->findChild<QChartView*>();
  ASSERT_TRUE(view);
  // Reads the axis labels from the chart's scene. The check below compares whole strings, so a
  // shortened label counts as missing.
  for (const QGraphicsItem* item : view->scene()->items())
    if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
      if (text->isVisible()) labels << text->toPlainText();
  for (const char* month : {"6月", "12月", "2025年1月", "5月"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(month)))
        << month << ": " << labels.join('|').toStdString();
  test::SaveScreenshot(MainForm(), "sales-transition-year.png");
}

}  // namespace
}  // namespace pelok
