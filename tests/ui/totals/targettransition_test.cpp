/*
 * Checks the screen that compares daily sales with a monthly target, for a past month, a future
 * month and one staff member, and then its export and printout. SetUp stores a shop and its March
 * 2024 day weights. Each test adds its own targets, slips or plans before calling Open, which
 * points the form at the shop and month and refreshes it once. The results are read back from the
 * grid, the summary grid and the chart points.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/timecards.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/targettransitionform.h"

namespace pelok {
namespace {

class TargetTransitionTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so stop here before adding
    // rows to a half-built fixture.
    if (HasFatalFailure()) return;
    AddShop("12_3", "青山店", "青山", 1);
    // March: every day weighs 1 but the 10th, which weighs nothing.
    QList<double> weights(31, 1);
    weights[9] = 0;
    AddWeights("12_3", EncodeDate(2024, 3, 1), weights);
  }
  TTargetTransitionForm* Open(int AYM, const QString& AStaffKey = QString()) {
    auto* form = OpenTotals<TTargetTransitionForm>("TTargetTransitionForm");
    if (!form) return nullptr;
    form->SetShopKey("12_3");
    if (!AStaffKey.isEmpty()) form->SetStaffKey(AStaffKey);
    TTermData term;
    term.SetMode(tmMonth);
    term.SetYM(AYM);
    form->SetTerm(term);
    // The shop, staff and term must be set by now, as this call is what fills the grids that the
    // tests read.
    form->RefreshDisplay();
    return form;
  }
  // Joins column 1 of the seven summary rows with slashes, so one comparison covers them all.
  static QString Summary(TTargetTransitionForm* AForm) {
    QStringList values;
    for (int row = 0; row < 7; ++row) values << AForm->TotalGrid()->Cells(1, row);
    return values.join('/');
  }
};

TEST_F(TargetTransitionTest, APastMonthHasNoForecastAndAWeightlessDayNoTarget) {
  AddTarget("12_3", "", 202403, "totalSales", 3000);
  AddSlip({"12_3_1", "12_3", "2024-03-05", "S1", "VT", 500, 0, 1});
  TTargetTransitionForm* form = Open(202403);
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  // One caption column plus 31 days, so a column number is also the day of the month.
  ASSERT_EQ(grid->ColCount(), 32);
  EXPECT_EQ(grid->Cells(0, 2), "1日目標");
  // The weights add up to 30, so each day of weight 1 gets 3,000 / 30 = 100.
  EXPECT_EQ(grid->Cells(1, 2), "100");
  EXPECT_EQ(grid->Cells(5, 3), "500");
  EXPECT_EQ(grid->Cells(5, 4), "+400");
  EXPECT_EQ(grid->Cells(10, 2), "");  // weight 0: no target
  // After the 5th the 2,500 still open spread over the weight of the days without sales.
  EXPECT_EQ(grid->Cells(6, 2), "86");
  // By the 31st the daily targets add up to the whole 3,000. The 86 above is 2,500 / 29, rounded.
  EXPECT_EQ(grid->Cells(31, 5), "3,000");
  for (int day = 1; day <= 31; ++day) EXPECT_EQ(grid->Cells(day, 8), "") << day;
  EXPECT_TRUE(form->ForecastPoints().isEmpty());
  EXPECT_EQ(Summary(form), "30日/1日/0日/3,000/500/2,500/500");
  EXPECT_FALSE(form->LabelWarning()->isVisibleTo(form));
  EXPECT_EQ(form->ActualPoints().size(), 31);
}

TEST_F(TargetTransitionTest, AFutureMonthForecastsNothingAndAnUnknownScoreFollowsSales) {
  // Stored before Open, so that the form meets the unknown key when it is set up.
  FLocalSetting->WriteString("TargetTransition", "ScoreKey", "noSuchScore");
  TTargetTransitionForm* form = Open(202405);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ScoreKey(), "totalSales");
  EXPECT_TRUE(form->LabelWarning()->isVisibleTo(form));
  EXPECT_EQ(form->ForecastPoints().size(), 31);
  for (const QPointF& point : form->ForecastPoints()) EXPECT_EQ(point.y(), 0);
  EXPECT_EQ(form->Grid()->Cells(1, 8), "0");
  // Without a target the open days still count as business days.
  EXPECT_EQ(Summary(form), "31日/0日/31日/-/0/-/0");
  EXPECT_TRUE(form->ActualPoints().isEmpty());
  EXPECT_FALSE(form->ActionTargetInput()->isEnabled());  // no target editor in this program
}

TEST_F(TargetTransitionTest, AStaffMembersBusinessDaysFollowThePlans) {
  AddStaff("S1", 1, "12_3", 1, 0);
  AddTarget("12_3", "S1", 202403, "totalSales", 3000);
  for (int day : {3, 4}) {
    TLegacySchedule plan;
    plan.SetSourceKey("S1");
    plan.SetDate(EncodeDate(2024, 3, day));
    plan.SetShift(tcsHoliday);
    FDb->SaveSchedule(plan);
  }
  TLegacySchedule normal;
  normal.SetSourceKey("S1");
  normal.SetDate(EncodeDate(2024, 3, 10));  // planned, but the day weighs nothing
  FDb->SaveSchedule(normal);
  TTargetTransitionForm* form = Open(202403, "S1");
  ASSERT_TRUE(form);
  // 31 days less the two holidays and the weightless 10th make 28.
  EXPECT_EQ(form->TotalGrid()->Cells(1, 0), "28日");
}

TEST_F(TargetTransitionTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  AddTarget("12_3", "", 202403, "totalSales", 3000);
  AddSlip({"12_3_1", "12_3", "2024-03-05", "S1", "VT", 500, 0, 1});
  TTargetTransitionForm* form = Open(202403);
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("target_transition.csv")));
  // The directory holds only the CSV at this point; the PDF is printed into it after the
  // comparison.
  test::ExpectFilesMatchGolden(dir.path(), "target_transition");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("target_transition.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
