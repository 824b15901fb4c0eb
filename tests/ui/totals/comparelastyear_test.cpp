/*
 * Checks the screen that sets a range of months beside the same months a year earlier. Slips go
 * into the database first; Open then sets the term and the shop and reloads, and a measure is
 * looked up by its caption. A measure takes three rows: this year, last year and the ratio of the
 * two. The same figures are then followed into the CSV and the printed pages.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/comparelastyearform.h"

namespace pelok {
namespace {

class CompareLastYearTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 1);
    AddShop("12_''2", "駅前店", "", 2);  // the fixture pastes: one quote is stored
    AddStaff("S1", 1, "12_1", 1, 0);
    AddMaster("AGGREGATE_12_1", "AGGREGATE", "カット", "1", 1);
    AddMaster("AGGREGATE_12_2", "AGGREGATE", "カラー", "2", 2);
  }
  // AAggregates is a set of bits matching the values given to the two categories in SetUp: 1
  // counts for カット, 2 for カラー, 3 for both and 0 for neither.
  void Add(const QString& AKey, const QString& AShop, const QString& ADate, int ATech,
           int AAggregates = 0, const QString& AFlags = "VT") {
    test::TTotalsSlip slip(AKey, AShop, ADate, "S1", AFlags, ATech, 0, 1);
    slip.Aggregates = AAggregates;
    AddSlip(slip);
  }
  // The shop key is set after the first refresh, and the refresh button's handler then loads that
  // shop's figures. The default range is April to June 2025.
  TCompareLastYearForm* Open(const QString& AShopKey, int AFromYM = 202504, int AToYM = 202506) {
    auto* form = OpenTotals<TCompareLastYearForm>("TCompareLastYearForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonthRange);
      term.SetStartYM(AFromYM);
      term.SetEndYM(AToYM);
      form->SetTerm(term);
      form->RefreshDisplay();
      form->SetShopKey(AShopKey);
      form->ButtonRefreshClick();
    }
    return form;
  }
  // The cells of the measure's three rows from column 2 on, rows joined by " | ".
  static QString Measure(TCompareLastYearForm* AForm, const QString& ACaption) {
    const int row = AForm->FindRow(ACaption);
    // A missing measure gives a text of its own, so a comparison fails readably and no cell is
    // read at a negative row.
    if (row < 0) return "(none)";
    QStringList lines;
    for (int r = row; r < row + 3; ++r) {
      QStringList cells;
      for (int col = 2; col < AForm->Grid()->ColCount(); ++col)
        cells << AForm->Grid()->Cells(col, r);
      lines << cells.join('/');
    }
    return lines.join(" | ");
  }
};

TEST_F(CompareLastYearTest, MonthsBesideLastYearWithRatiosAndTotals) {
  // May is 950 / 1,000 = 95 %, June (1,000 + 1,001) / 1,000 = 200.1 %, and the totals 3,051 /
  // 2,000 = 152.55 %, shown as 152.6 %. April has no slip in 2024.
  Add("A1", "12_1", "2025-04-03", 100);
  Add("A2", "12_1", "2025-05-03", 950, 1);
  Add("A3", "12_1", "2024-05-03", 1000, 3);
  Add("A4", "12_1", "2025-06-03", 1000, 3);
  Add("A5", "12_1", "2025-06-04", 1001, 2);
  Add("A6", "12_1", "2024-06-03", 1000);
  TCompareLastYearForm* form = Open("12_1");
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->Cells(0, 0), "2025年");
  EXPECT_EQ(grid->Cells(2, 0) + grid->Cells(3, 0) + grid->Cells(4, 0) + grid->Cells(5, 0),
            "4月5月6月合計");
  EXPECT_EQ(form->TotalCol(), 5);
  // Last year 0 and this year 100: no ratio; 95 % red, 200.1 % blue.
  EXPECT_EQ(Measure(form, "技術売上"),
            "100/950/2,001/3,051 | /1,000/1,000/2,000 | /95%/200.1%/152.6%");
  // The ratio is the third row of a measure, hence + 2. The sign is 0 without a ratio, -1 below
  // 100 % and 1 above.
  const int ratioRow = form->FindRow("技術売上") + 2;
  EXPECT_EQ(form->RatioSign(2, ratioRow), 0);
  EXPECT_EQ(form->RatioSign(3, ratioRow), -1);
  EXPECT_EQ(form->RatioSign(4, ratioRow), 1);
  EXPECT_EQ(Measure(form, "総客数"), "1/1/2/4 | /1/1/2 | /100%/200%/200%");
  // The totals of the averages are the quotients of the sums, rounded half to even:
  // 3,051 / 4 = 762.75 and in June 2,001 / 2 = 1,000.5.
  EXPECT_EQ(Measure(form, "総客単価"), "100/950/1,000/763 | /1,000/1,000/1,000 | /95%/100%/76.3%");
  // Category shares of the technique customers; never summed.
  EXPECT_EQ(Measure(form, "カット比率"), "0%/100%/50%/ | /100%/0%/ | /100%//");
  // In June both customers have bit 2, one of them bit 1 as well: 100 % here against 50 % for カット.
  // A month without customers is blank, one with customers but no share shows 0%, and a ratio with
  // 0% on either side is blank.
  EXPECT_EQ(Measure(form, "カラー比率"), "0%/0%/100%/ | /100%/0%/ | ///");
  // No staff member is chosen, so the measures of a staff member have no rows.
  EXPECT_EQ(form->FindRow("担当技術売上"), -1);

  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("compare_last_year.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "compare_last_year");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("compare.pdf")), 1000);
  EXPECT_EQ(test::PdfPageCount(dir.filePath("compare.pdf")), 2);
  QStringList widths;
  for (int col = 0; col < grid->ColCount(); ++col) widths << QString::number(grid->ColWidths(col));
  EXPECT_EQ(widths.join(','), "100,48,80,80,80,100");
  test::SaveScreenshot(MainForm(), "compare-last-year.png");
}

TEST_F(CompareLastYearTest, WithoutCategoriesTheMonthsStillShow) {
  Add("A1", "12_1", "2025-05-03", 1000);
  // The categories are marked deleted before the form opens, so their rows are missing while the
  // sales rows remain.
  Exec("UPDATE master SET deleted=1 WHERE masterType='AGGREGATE'");
  TCompareLastYearForm* form = Open("12_1");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->FindRow("カット比率"), -1);
  EXPECT_EQ(Measure(form, "総売上"), "/1,000//1,000 | /// | ///");
}

TEST_F(CompareLastYearTest, AStaffMemberAndTheTaxSwitch) {
  Add("A1", "12_1", "2025-05-03", 1000, 0, "VTN");
  // The staff member's part is 660 of the slip's 1,100 with tax, so the shop's and the staff
  // member's measures can be told apart.
  Exec(
      "INSERT INTO slip_itemstaff(staffIndexKey,slipKey,staffKey,menuKind,isNamed,"
      "salesWithoutTax,salesWithTax,ym,deleted,isPaid) VALUES "
      "('A1_1','A1','S1',0,1,600,660,202505,0,1)");
  TCompareLastYearForm* form = Open("12_1");
  ASSERT_TRUE(form);
  form->SetStaffKey("S1");
  form->SetTaxType(ttInclude);
  form->RefreshDisplay();
  // The header and 20 measures of three rows: 1 + 20 * 3 = 61.
  EXPECT_EQ(form->Grid()->RowCount(), 1 + (15 + 2 + 3) * 3);
  EXPECT_EQ(Measure(form, "技術売上"), "/1,100//1,100 | /// | ///");
  EXPECT_EQ(Measure(form, "担当技術売上"), "/660//660 | /// | ///");
  EXPECT_EQ(Measure(form, "担当指名売上"), "/660//660 | /// | ///");

  // A shop key holding a quote reads its own slips.
  Add("B1", "12_''2", "2025-05-04", 300);
  // The staff member is cleared first, so that the new shop is read as a whole. The key has the
  // single quote that was stored, not the doubled one of the SQL text; 300 with tax is 330.
  form->SetStaffKey(QString());
  form->SetShopKey("12_'2");
  form->ButtonRefreshClick();
  EXPECT_EQ(Measure(form, "技術売上"), "/330//330 | /// | ///");

  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("compare.csv")));
  const QStringList lines =
      DecodeCp932(test::ReadFileBytes(dir.filePath("compare.csv"))).split("\r\n");
  EXPECT_EQ(lines.value(0), "2025年,,4月,5月,6月,合計");
  EXPECT_EQ(lines.value(1), "技術売上,今年,,330,,330");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("compare.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
