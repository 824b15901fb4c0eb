/*
 * Runs the weekday totals screen on a small database and checks its grid text, pie slices, CSV and
 * PDF. SetUp stores one shop, two staff members and four slips of June 2025, and Open picks the
 * shop and a month before it refreshes. A grid column is read from top to bottom as one string, so
 * one comparison covers a heading and its six figures. Filters and settings changed later are read
 * back only after another RefreshDisplay.
 */
#include <gtest/gtest.h>

#include <QPieSeries>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "tests/ui/totals/shownchart.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/dayofweektotalform.h"

namespace pelok {
namespace {

class DayOfWeekTotalTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so this check keeps the
    // inserts from running on a half-built fixture.
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "", 1);
    Exec("UPDATE shop SET visible=1");
    AddStaff("S1", 1, "12_1", 1, 0);
    AddStaff("S2", 2, "12_1", 2, 0);
    // Mondays 2 and 9 June 2025 and Friday the 6th; one slip of the 9th is not valid.
    AddSlip({"12_1_1", "12_1", "2025-06-02", "S1", "VT", 10000, 0, 1});
    AddSlip({"12_1_2", "12_1", "2025-06-02", "S1", "VT", 5000, 0, 1});
    AddSlip({"12_1_3", "12_1", "2025-06-09", "S2", "T", 3000, 0, 1});
    AddSlip({"12_1_4", "12_1", "2025-06-06", "S2", "VT", 4000, 0, 1});
    // This has to follow the inserts, because it updates the rows already there. DAYOFWEEK counts
    // from Sunday as 1, which gives Monday 2 and Friday 6, the same numbers as their grid columns.
    Exec("UPDATE slip SET dayOfWeek=DAYOFWEEK(date)");
  }
  TDayOfWeekTotalForm* Open(int AMonth = 6) {
    auto* form = OpenTotals<TDayOfWeekTotalForm>("TDayOfWeekTotalForm");
    if (form) {
      form->SetShopKey("12_1");
      TTermData term;
      term.SetMode(tmMonth);
      term.SetDateTerm(EncodeDate(2025, AMonth, 1), EndOfAMonth(2025, AMonth));
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  static QString Column(TExGrid* AGrid, int ACol) {
    QStringList cells;
    for (int row = 0; row < AGrid->RowCount(); ++row) cells << AGrid->Cells(ACol, row);
    return cells.join('|');
  }
  static QString Widths(const TExGrid& AGrid) {
    QStringList widths;
    for (int col = 0; col < AGrid.ColCount(); ++col)
      widths << QString::number(AGrid.ColWidths(col));
    return widths.join(QLatin1Char(','));
  }
};

TEST_F(DayOfWeekTotalTest, EachWeekdayWithSlipsGetsAColumnAndASlice) {
  TDayOfWeekTotalForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->ColCount(), 10);
  EXPECT_EQ(Column(grid, 0), "曜日|日数|客数|売上|平均客数|平均売上|比率");
  // The slip that is not valid adds its day and sales but no customer.
  EXPECT_EQ(Column(grid, 2), "月|2|2|18,000|1|9,000|66.7%");
  EXPECT_EQ(Column(grid, 6), "金|1|1|4,000|1|4,000|33.3%");
  EXPECT_EQ(Column(grid, 1), "日||||||");
  EXPECT_EQ(Column(grid, 8), "平日|3|3|22,000|1|7,333|100%");
  // The weekend has no day to divide by, so its averages are dashes, while its share is 0% because
  // the month does have customers.
  EXPECT_EQ(Column(grid, 9), "土日|0|0|0|-|-|0%");
  auto* pie = test::ShownSeries<QPieSeries>(form->ChartKind());
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 2);
  EXPECT_EQ(pie->slices()[0]->label(), "月");
  EXPECT_TRUE(pie->slices()[0]->isLabelVisible());
  EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 1);
  TCellParam param;
  param.Init(grid);
  grid->GetCellParam(2, 0, param);
  EXPECT_EQ(param.Alignment, taCenter);
  param.Init(grid);
  grid->GetCellParam(2, 3, param);
  EXPECT_EQ(param.Alignment, taRightJustify);

  form->SetTaxType(ttInclude);
  form->SetStaffKey("S2");
  form->RefreshDisplay();
  // Only S2's Monday slip of 3,000 is left, shown as 3,300 with tax. It adds a day but no
  // customer, so the average sales of 3,300 show that the divisor is the number of days.
  EXPECT_EQ(Column(grid, 2), "月|1|0|3,300|0|3,300|0%");
  test::SaveScreenshot(MainForm(), "weekday-totals.png");
}

TEST_F(DayOfWeekTotalTest, AnEmptyMonthAndTheSummaryTurnedOff) {
  TDayOfWeekTotalForm* form = Open(5);
  ASSERT_TRUE(form);
  EXPECT_EQ(Column(form->Grid(), 2), "月||||||");
  // Without any customer in the month the share has no divisor either and becomes a dash.
  EXPECT_EQ(Column(form->Grid(), 8), "平日|0|0|0|-|-|-");
  auto* pie = test::ShownSeries<QPieSeries>(form->ChartKind());
  ASSERT_TRUE(pie);
  EXPECT_EQ(pie->count(), 0);
  FLocalSetting->WriteBool("WeekTotal", "ShowSummary", false);
  form->RefreshDisplay();
  EXPECT_EQ(form->Grid()->ColCount(), 8);
  EXPECT_EQ(Widths(*form->Grid()), "100,80,80,80,80,80,80,80");
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("weekday_without_summary.csv")));
  // The comparison comes before the PDF is written, so the CSV is the folder's only file at this
  // point.
  test::ExpectFilesMatchGolden(dir.path(), "weekday_without_summary");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("weekday.pdf")), 1000);
  EXPECT_EQ(test::PdfPageCount(dir.filePath("weekday.pdf")), 1);
  test::SaveScreenshot(MainForm(), "weekday-totals-without-summary.png");
}

TEST_F(DayOfWeekTotalTest, TheExportKeepsItsBytesAndThePiePrintsOnTheLastPage) {
  TDayOfWeekTotalForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("weekday_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "weekday_total");
  const qint64 withPie = PrintToPdf(*form, dir.filePath("weekday_total.pdf"));
  EXPECT_GT(withPie, 1000);
  EXPECT_EQ(test::PdfPageCount(dir.filePath("weekday_total.pdf")), 1);
  EXPECT_EQ(Widths(*form->Grid()), "100,80,80,80,80,80,80,80,80,80");
  // A width the user dragged stays through a refresh; the summary columns start again at
  // theirs.
  form->Grid()->SetColWidths(3, 120);
  // Column 3 is Tuesday and keeps its 120, while column 9 is the weekend summary and goes back to
  // 80.
  form->Grid()->SetColWidths(9, 120);
  form->RefreshDisplay();
  EXPECT_EQ(Widths(*form->Grid()), "100,80,80,120,80,80,80,80,80,80");
  if (!qEnvironmentVariableIsEmpty("PELOK_SCREENSHOTS"))
    QFile::copy(dir.filePath("weekday_total.pdf"),
                qEnvironmentVariable("PELOK_SCREENSHOTS") + "/weekday-totals.pdf");
}

}  // namespace
}  // namespace pelok
