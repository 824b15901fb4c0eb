/*
 * Checks a totals screen that plots visits as dots, days against technique sales, and crosses them
 * with two average lines. The fixture seeds four slips, two of which can be plotted, and Open sets
 * the month before it refreshes, so a test that needs further master or service rows writes them
 * before it calls Open. The chart tests look up the series and axes once and read them again after
 * a filter, so they rely on the form refilling the same objects.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValueAxis>

#include "tests/ui/totals/shownchart.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/totals/cycleandavgform.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// The cycle chart's dots, its two average lines and its axes.
struct TShownCycle {
  // The series are found by name and the axes by direction. Complete is the null check for these
  // lookups and comes before any pointer is used.
  explicit TShownCycle(QWidget* AChart)
      : Dots(test::ShownSeries<QScatterSeries>(AChart, "Series1")),
        Days(test::ShownSeries<QLineSeries>(AChart, "Series2")),
        Sales(test::ShownSeries<QLineSeries>(AChart, "Series3")),
        X(test::ShownAxis(AChart, Qt::Horizontal)),
        Y(test::ShownAxis(AChart, Qt::Vertical)) {}
  bool Complete() const { return Dots && Days && Sales && X && Y; }
  // The order of these fields matters: the tests unpack them by position, and with Days and Sales
  // swapped the code would still compile, as both are line series.
  QScatterSeries* Dots;
  QLineSeries* Days;
  QLineSeries* Sales;
  QValueAxis* X;
  QValueAxis* Y;
};

// Technique visits of shop 12_3 in June 2025: 10 days / 2,000, 30 days / 6,000 (a named
// woman's), a first visit and a visit without technique sales, neither plotted.
class CycleAndAvgTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A fatal failure in the base set-up returns from that function only, so without this check
    // the slips would be written after a failed start.
    if (HasFatalFailure()) return;
    Visit("12_3_1", "VT", 0, 10, 2000);
    Visit("12_3_2", "VTN", 1, 30, 6000);
    Visit("12_3_3", "VT", 1, 0, 4000);
    Visit("12_3_4", "VTI", 1, 20, 0);
  }
  void Visit(const QString& AKey, const QString& AFlags, int ASexuality, int ALastDays, int ATech) {
    AddSlip(TTotalsSlip{AKey, "12_3", "2025-06-05", "S1", AFlags, ATech, 100, ASexuality});
    // The day count is set by an update, so the slip has to be inserted first. The 100 of retail
    // given above stays out of the averages: they come to 4,000, not 4,100.
    Exec(QStringLiteral("UPDATE slip SET lastDays=%1 WHERE slipKey='%2'").arg(ALastDays).arg(AKey));
  }
  TCycleAndAvgTotalForm* Open() {
    auto* form = OpenTotals<TCycleAndAvgTotalForm>("TCycleAndAvgTotalForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonthRange);
      term.SetStartYM(202506);
      term.SetEndYM(202506);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
};

TEST_F(CycleAndAvgTest, PlotsTheVisitsAndCentresTheAverages) {
  TCycleAndAvgTotalForm* form = Open();
  ASSERT_TRUE(form);
  const TShownCycle shown(form->ChartPlot());
  ASSERT_TRUE(shown.Complete());
  auto [dots, days, sales, x, y] = shown;
  EXPECT_EQ(form->Title(), "サイクルと単価");
  EXPECT_EQ(dots->count(), 2);
  // The average of 10 and 30 days is 20, a vertical line over the whole sales range; the average
  // of 2,000 and 6,000 is 4,000, a horizontal line over the whole range of days.
  EXPECT_EQ(days->points(), QList<QPointF>({{20, 2000}, {20, 6000}}));
  EXPECT_EQ(sales->points(), QList<QPointF>({{10, 4000}, {30, 4000}}));
  EXPECT_EQ(x->min(), 10);
  EXPECT_EQ(x->max(), 30);
  EXPECT_EQ(y->min(), 2000);
  EXPECT_EQ(y->max(), 6000);
  EXPECT_EQ(form->LabelInfo()->text(), "有効客数：2 平均日数：20日 売上平均：4,000");
  EXPECT_EQ(form->KindButton()->text(), "すべての客");
  test::SaveScreenshot(MainForm(), "cycle-and-avg.png");
  QTemporaryDir dir;
  EXPECT_GT(PrintToPdf(*form, dir.filePath("cycle.pdf")), 1000);
}

TEST_F(CycleAndAvgTest, FiltersNameThemselvesAndASingleVisitWidensTheAxes) {
  TCycleAndAvgTotalForm* form = Open();
  ASSERT_TRUE(form);
  const TShownCycle shown(form->ChartPlot());
  ASSERT_TRUE(shown.Complete());
  auto [dots, days, sales, x, y] = shown;
  // No RefreshDisplay follows the two setters: each has to bring the chart and the texts up to
  // date itself.
  form->SetNamedOnly(true);
  form->SetSexualityFilter(1);
  EXPECT_EQ(form->CustomerKindInfo(), "女性の指名客");
  EXPECT_EQ(form->KindButton()->text(), "女性の指名客");
  EXPECT_TRUE(form->windowTitle().contains("女性の指名客"));
  EXPECT_EQ(dots->count(), 1);
  // Minimum and average are one value: one unit each side.
  EXPECT_EQ(x->min(), 29);
  EXPECT_EQ(x->max(), 31);
  EXPECT_EQ(form->LabelInfo()->text(), "有効客数：1 平均日数：30日 売上平均：6,000");

  // The named-only filter is still on and the one named visit is a woman's, so nothing is left.
  // Both averages then show a dash instead of a division by zero.
  form->SetSexualityFilter(0);
  EXPECT_EQ(dots->count(), 0);
  EXPECT_EQ(days->count(), 0);
  EXPECT_EQ(sales->count(), 0);
  EXPECT_EQ(form->LabelInfo()->text(), "有効客数：0 平均日数：-日 売上平均：-");
}

TEST_F(CycleAndAvgTest, WithOneServiceTheServiceMenuIsHidden) {
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
      "(12,'SERVICE',1,'SERVICE_12_1','カット',0)");
  TCycleAndAvgTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->ServiceMenu()->menuAction()->isVisible());
}

TEST_F(CycleAndAvgTest, AChosenServiceReadsItsServiceRows) {
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
      "(12,'SERVICE',1,'SERVICE_12_1','カット',0),(12,'SERVICE',2,'SERVICE_12_2','カラー',0)");
  // Changes the service row that came with the slip. The other slips keep their own service keys,
  // so one dot remains.
  Exec("UPDATE slip_service SET serviceKey='SERVICE_12_2',lastDays=10 WHERE slipKey='12_3_1'");
  TCycleAndAvgTotalForm* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->ServiceMenu()->menuAction()->isVisible());
  form->SetServiceKey("SERVICE_12_2");
  auto* dots = test::ShownSeries<QScatterSeries>(form->ChartPlot());
  ASSERT_TRUE(dots);
  EXPECT_EQ(dots->count(), 1);
  EXPECT_EQ(form->CustomerKindInfo(), "カラー ");
}

TEST_F(CycleAndAvgTest, TheRefreshButtonStaysBesideTheKindButtonWhenTheBarReLaysOut) {
  TCycleAndAvgTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
  form->MonthSelectorChange(form->MonthSelectors().front(), 2025, 5);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
  form->SetEnabledManualTerm(false);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
}

}  // namespace
}  // namespace pelok
