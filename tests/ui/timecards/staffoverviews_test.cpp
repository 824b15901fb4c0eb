/*
 * Tests two staff overviews, a per-shop summary of one day's time cards and a staff count by
 * subsidiary, against a database filled by the fixture. Each test stores its staff, cards and
 * plans first, then shows the form and refreshes it, and compares whole grid rows as text. The
 * same filled form then goes through export and printing, so the golden files depend on the data
 * set up here.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "lib/masteritems.h"
#include "tests/support/listoutput.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/staffcountform.h"
#include "ui/timecards/timecardregistration.h"
#include "ui/timecards/timecardsummaryform.h"

namespace pelok {
namespace {

class StaffOverviewsTest : public test::TTimeCardScreenTest {
 protected:
  // The screen's export and printed list keep their bytes and their one page.
  template <class TForm>
  void ExpectOutputKept(TForm& AForm, const QString& AStem) {
    QTemporaryDir dir;
    // The export is compared while the directory holds just the CSV; the PDF is created there
    // afterwards.
    ASSERT_TRUE(AForm.ExportToFile(dir.filePath(AStem + ".csv")));
    test::ExpectFilesMatchGolden(dir.path(), AStem);
    test::TPdfPrinters printers(dir.filePath(AStem + ".pdf"));
    // Queued before PrintContents, because the handler has to be waiting when the print dialog
    // runs.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AForm.PrintContents();
    EXPECT_EQ(printers.Pages(), 1);
  }
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is checked before
    // its members are used.
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  QString Regular(int AID, const QString& AShopKey) {
    const QString key = AddStaff(AID, AShopKey);
    FDatabase->ExecSQL(
        QStringLiteral("UPDATE staff SET employmentKind=1 WHERE staffKey='%1'").arg(key));
    return key;
  }
  static QStringList Row(const TExGrid& AGrid, int ARow, int AFrom, int ATo) {
    QStringList cells;
    for (int col = AFrom; col <= ATo; ++col) cells << AGrid.Cells(col, ARow);
    return cells;
  }
  // Searches below the header row; -1 means no such name, which callers must rule out before
  // reading cells.
  static int RowOfName(const TExGrid& AGrid, const QString& AName) {
    for (int row = 1; row < AGrid.RowCount(); ++row)
      if (AGrid.Cells(1, row) == AName) return row;
    return -1;
  }
};

TEST_F(StaffOverviewsTest, TheSummaryCountsExpectedOffEnteredAndMissingStaffPerShop) {
  const QString s1 = Regular(1, "12_3"), s2 = Regular(2, "12_3");
  const QString s3 = Regular(3, "12_3");
  Regular(4, "12_3");
  const QString gone = Regular(5, "12_4");
  FDatabase->ExecSQL(QStringLiteral("UPDATE staff SET deleted=1 WHERE staffKey='%1'").arg(gone));
  Save(Card(s1, 15, 3, "1000-1200"));
  Save(Card(s2, 15, 3, "1000-1200"));
  Save(Card(gone, 15, 4, "1000-1200"));
  Plan(s3, 15, tcsHoliday, Holiday);

  auto* form = Show<TTimecardSummaryForm>("TTimecardSummaryForm");
  form->Term().SetDate(EncodeDate(2024, 5, 15));
  form->RefreshData();
  const TExGrid& grid = *form->Grid();
  const int a = RowOfName(grid, "A店");
  const int b = RowOfName(grid, "B店");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Four expected, one off (S3's planned holiday), two entered: 4 - 1 - 2 = 1 missing, S4, and 2
  // of the 3 due gives 67%.
  EXPECT_EQ(Row(grid, a, 2, 7), QStringList({"67%", "4", "1", "2", "1", "S4"}));
  // The deleted member is no longer expected but the stored card still counts: 0 - 0 - 1 = -1,
  // with no rate to show.
  EXPECT_EQ(Row(grid, b, 2, 6), QStringList({"-", "0", "0", "1", "-1"}));
  ExpectOutputKept(*form, "timecard_summary");
  // No amounts: no tax note.
  EXPECT_EQ(form->LabelInformation()->text(), "");
}

TEST_F(StaffOverviewsTest, TheStaffCountGroupsBySubsidiaryWithATotal) {
  TMasterItem subsidiary("SUBSIDIARY");
  subsidiary.SetName("本部グループ");
  FDb->SaveMaster(&subsidiary);
  FDatabase->ExecSQL(QStringLiteral("UPDATE shop SET subsidiaryKey='%1'").arg(subsidiary.Key()));
  AddStaff(1, "12_3");
  AddStaff(2, "12_3");
  AddStaff(3, "");
  auto* form = Show<TStaffCountForm>("TStaffCountForm");
  form->RefreshData();
  const TExGrid& grid = *form->Grid();
  ASSERT_EQ(grid.RowCount(), 4);
  QStringList rows;
  for (int row = 1; row < grid.RowCount(); ++row) rows << Row(grid, row, 1, 4).join("|");
  // Group order is left open, only the total must be last; at 300 each, 2 + 1 staff give 600 + 300
  // = 900.
  EXPECT_TRUE(rows.contains("本部グループ|1|2|600")) << rows.join(" ; ").toStdString();
  EXPECT_TRUE(rows.contains("|0|1|300")) << rows.join(" ; ").toStdString();
  EXPECT_EQ(rows.last(), "合計|1|3|900");
  ExpectOutputKept(*form, "staff_count");
  // The typed price per staff member has no tax type to note.
  EXPECT_EQ(form->LabelInformation()->text(), "");
}

}  // namespace
}  // namespace pelok
