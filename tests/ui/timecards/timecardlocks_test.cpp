// The lock list, the adjustment log list and the time card history widget.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardadjustlogform.h"
#include "ui/timecards/timecardlocklistform.h"
#include "ui/timecards/timecardlogwidget.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

// Fixture with the time card screens registered and two staff members, Sato with the key 12_3 and
// Tanaka with 12_4. Tests save cards through Stored, then open the list, which reads them in.
class TimeCardLocksTest : public test::TTimeCardScreenTest {
 protected:
  // A fatal assertion in the base SetUp only leaves that function, so the failure is checked here
  // before its members are used.
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    Sato = AddStaff(1, "12_3");
    // Of shop B, displayed for A as well.
    Tanaka = AddStaff(3, "12_4");
  }
  // A card of the staff member on the date at the shop.
  void Stored(const QString& AStaff, int AMonth, int ADay, int AShopID, bool ALocked = false) {
    // The day 1 is a placeholder; SetDate below replaces it with the month and day asked for.
    TLegacyTimeCard& card = Card(AStaff, 1, AShopID, "1000-1900");
    card.SetDate(EncodeDate(2024, AMonth, ADay));
    card.SetLockStatus(ALocked ? lsLocked : lsUnlocked);
    Save(card);
  }
  // RefreshData runs after showing, so the grid holds the cards saved up to this call.
  TTimeCardLockListForm& OpenLocks() {
    auto* form = Show<TTimeCardLockListForm>("TTimeCardLockListForm");
    form->RefreshData();
    return *form;
  }
  // Column 0 holds the staff key and row 0 the headings, so the search starts at 1. A key that is
  // not listed gives -1, which the callers rule out with ASSERT_GT before they index the grid.
  static int RowOf(const TTimeCardLockListForm& AForm, const QString& AKey) {
    for (int row = 1; row < AForm.Grid()->RowCount(); ++row)
      if (AForm.Grid()->Cells(0, row) == AKey) return row;
    return -1;
  }
  // January stands in column 2, after the icon and name columns, so May is four further on, column
  // 6.
  static constexpr int May = 2 + 4;
  QString Sato, Tanaka;
};

// April 20 falls in April's period and May 21 in June's. That leaves three cards for May, from two
// shops, one of them locked: two are unprotected. April's cell is empty although it has an open
// card, because a month without any locked card shows nothing.
TEST_F(TimeCardLocksTest, ACutOffDayOf20MakesMayRunFromApril21ForCountsAndLock) {
  FLocalSetting->WriteInteger("Attendance", "CutOff", 20);
  Stored(Sato, 4, 20, 3);
  Stored(Sato, 4, 21, 3);
  Stored(Sato, 5, 10, 3, true);
  Stored(Sato, 5, 20, 4);  // another shop's card of the same member
  Stored(Sato, 5, 21, 3);
  TTimeCardLockListForm& form = OpenLocks();
  EXPECT_EQ(form.Title(), "データ保護状況");
  EXPECT_EQ(form.Grid()->Cells(2, 0), "2024年1月");
  EXPECT_EQ(form.Grid()->Cells(May, 0), "5月");
  const int row = RowOf(form, Sato);
  ASSERT_GT(row, 0);
  EXPECT_EQ(form.Grid()->Cells(May, row), "2件が未保護");
  EXPECT_EQ(form.Grid()->Cells(May - 1, row), "");
  // The last row counts staff members whose month is fully locked, not cards. Sato's partly locked
  // May gives 0 here, and 1 once three cards are locked.
  const int totals = form.Grid()->RowCount() - 1;
  EXPECT_EQ(form.Grid()->Cells(1, totals), "保護件数");
  EXPECT_EQ(form.Grid()->Cells(May, totals), "0");

  // The lock stamps no update key and writes no history row.
  FDatabase->ExecSQL("UPDATE timecard_legacy SET updateKey='OTHER'");
  // Taken after the cards were saved, so a difference later can only come from locking or
  // releasing.
  const qint64 history = Count("SELECT COUNT(*) FROM timecard_legacy_log");
  // The focused cell, given as column and row, tells ActionLockExecute which member and month to
  // work on.
  form.Grid()->FocusCell(May, row);
  // The answer is queued first, because the question is asked inside the call below.
  FBoxes.Expect(mrYes);
  form.ActionLockExecute(true);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "S1の2024年5月度の勤怠データを保護します\r\nよろしいですか？");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1"), 3);
  // The same 3 as the count without dates: no card outside the period was locked, neither April 20
  // nor May 21.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1 AND date "
                  "BETWEEN '2024-04-21' AND '2024-05-20'"),
            3);
  // The row is looked up again, as the lock brings new contents into the grid.
  EXPECT_EQ(form.Grid()->Cells(May, RowOf(form, Sato)), "すべて保護");
  EXPECT_EQ(form.Grid()->Cells(May, form.Grid()->RowCount() - 1), "1");

  // Releasing unlocks every shop's cards of the month, and again stamps nothing.
  form.Grid()->FocusCell(May, RowOf(form, Sato));
  FBoxes.Expect(mrYes);
  form.ActionLockExecute(false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1"), 0);
  // Covers the lock and the release together, since the key was overwritten before both.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE updateKey<>'OTHER'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy_log"), history);
  EXPECT_EQ(form.Grid()->Cells(May, RowOf(form, Sato)), "");
}

// Both cards are locked, so the cell says so, and the totals row counts one member rather than two
// cards.
TEST_F(TimeCardLocksTest, ADisplayedMembersCellsCountAndOnlyStaffCellsLock) {
  Stored(Tanaka, 5, 10, 4, true);
  Stored(Tanaka, 5, 11, 4, true);
  TTimeCardLockListForm& form = OpenLocks();
  const int row = RowOf(form, Tanaka);
  ASSERT_GT(row, 0);
  EXPECT_EQ(form.Grid()->Cells(May, row), "すべて保護");
  const int totals = form.Grid()->RowCount() - 1;
  EXPECT_EQ(form.Grid()->Cells(May, totals), "1");
  // The totals row and the name column name no staff month: no question, no change.
  form.Grid()->FocusCell(May, totals);
  // Releasing is the telling direction here: the two cards are locked, so a release that went
  // through would lower the count checked below.
  form.ActionLockExecute(false);
  form.Grid()->FocusCell(1, row);
  form.ActionLockExecute(false);
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1"), 2);
  // The icon column exports the staff member's ID.
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("locks.csv")));
  QFile file(dir.filePath("locks.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = DecodeCp932(file.readAll()).split("\r\n");
  EXPECT_TRUE(lines[0].startsWith("ID,,2024年1月,")) << lines[0].toStdString();
  EXPECT_TRUE(lines[row].startsWith("3,S3,")) << lines[row].toStdString();
  test::SaveScreenshot(MainForm(), "timecard-locks.png");
}

// The export's bytes over locked, open and partly locked months of both shops' members.
TEST_F(TimeCardLocksTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  // Set before the list opens, so this export runs with an ID format of its own, where the test
  // above expects a plain 3.
  FLocalSetting->WriteString("Export", "StaffIDFormat", "000");
  Stored(Sato, 3, 4, 3, true);
  Stored(Sato, 4, 20, 3);
  Stored(Sato, 5, 10, 3, true);
  // With the card of the day before, Sato's May has one locked and one open card, which the list
  // words as 1件が未保護.
  Stored(Sato, 5, 11, 3);
  Stored(Tanaka, 5, 10, 4, true);
  TTimeCardLockListForm& form = OpenLocks();
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("timecard_locks.csv")));
  // The comparison is given the whole directory, which holds just the CSV at this point; the PDF
  // is written after it.
  test::ExpectFilesMatchGolden(dir.path(), "timecard_locks");
  EXPECT_GT(PrintToPdf(form, dir.filePath("timecard_locks.pdf")), 1000);
}

// Reuses the staff and the registered screens of the lock tests and adds rows of adjustment runs.
class TimeCardAdjustLogTest : public TimeCardLocksTest {
 protected:
  // Writes a run straight into the table. The adjusted period is fixed to May 2024 while
  // ARegistered sets both time stamps, so a run's own month can differ from the month it adjusted.
  // The last two values go in through one arg call, so a percent sign with a digit in the log text
  // is not taken for a place marker. A single quote in the text would end the SQL literal.
  void AddRun(const QString& AStaff, int AID, const QString& ARegistered, const QString& ALogs) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO timecard_adjust_log(companyID,staffKey,adjustID,shopKey,"
                       "startDate,endDate,status,settings,logs,memo,deleted,updateKey,"
                       "registerTime,updateTime) VALUES (12,'%1',%2,'12_3','2024-05-01',"
                       "'2024-05-31',0,'','%3','',0,'k','%4','%4')")
            .arg(AStaff)
            .arg(AID)
            .arg(ALogs, ARegistered));
  }
  // Months are given as year times 100 plus month, 202405 for May 2024. Term and staff member are
  // set before RefreshData, which reads by them.
  TTimeCardAdjustLogForm& OpenLog(int AStartYM, int AEndYM) {
    auto* form = Show<TTimeCardAdjustLogForm>("TTimeCardAdjustLogForm");
    TTermData term;
    term.SetMode(tmMonthRange);
    term.SetStartYM(AStartYM);
    term.SetEndYM(AEndYM);
    form->SetTerm(term);
    form->SetStaffKey(Sato);
    form->RefreshData();
    return *form;
  }
};

// Tanaka's run lies in the same month, so the staff key alone keeps it out: three rows are the
// heading and Sato's two runs.
TEST_F(TimeCardAdjustLogTest, RunsAreChosenByTheMonthTheyRanInNewestFirst) {
  AddRun(Sato, 1, "2024-06-02 09:00:00", "一回目\n5月1日 遅刻");
  AddRun(Sato, 2, "2024-06-10 09:00:00", "二回目");
  AddRun(Tanaka, 1, "2024-06-03 09:00:00", "他のスタッフ");
  TTimeCardAdjustLogForm& form = OpenLog(202401, 202412);
  EXPECT_EQ(form.Title(), "勤怠調整履歴");
  ASSERT_EQ(form.Grid()->RowCount(), 3);
  EXPECT_EQ(form.Grid()->Cells(0, 1), "2");
  EXPECT_EQ(form.Grid()->Cells(1, 1), "6月10日");
  EXPECT_EQ(form.Grid()->Cells(2, 2), "2024年5月1日 ～ 2024年5月31日");
  // Column 1, row 2 is the older run, as the newest stands in row 1. The click puts its log text
  // into the memo, from where the copy action takes it.
  form.AdjustLogGridCellClick(1, 2);
  EXPECT_EQ(form.MemoLogs()->toPlainText(), "一回目\n5月1日 遅刻");
  form.ActionCopyExecute();
  EXPECT_EQ(QApplication::clipboard()->text(), "一回目\n5月1日 遅刻");
  test::SaveScreenshot(MainForm(), "adjust-log.png");

  // May alone: runs made in June are not listed; a click on the empty row keeps the memo.
  TTimeCardAdjustLogForm& may = OpenLog(202405, 202405);
  // The heading and one blank row, which stays when nothing is found.
  EXPECT_EQ(may.Grid()->RowCount(), 2);
  EXPECT_EQ(may.Grid()->Cells(0, 1), "");
  may.AdjustLogGridCellClick(1, 1);
  // The text comes from the click in the first part, so the second OpenLog works on the same
  // screen object.
  EXPECT_EQ(may.MemoLogs()->toPlainText(), "一回目\n5月1日 遅刻");
}

TEST_F(TimeCardAdjustLogTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  AddRun(Sato, 1, "2024-06-02 09:00:00", "一回目\n5月1日 遅刻");
  // The comma and the quotation marks here, and the line break in the first run, are characters a
  // CSV field must quote.
  AddRun(Sato, 2, "2024-06-10 09:00:00", "二回目, \"引用\"");
  TTimeCardAdjustLogForm& form = OpenLog(202401, 202412);
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("timecard_adjust_log.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "timecard_adjust_log");
  EXPECT_GT(PrintToPdf(form, dir.filePath("timecard_adjust_log.pdf")), 1000);
}

using TimeCardLogWidgetTest = TimeCardLocksTest;

// Saves, changes and deletes one card, then reads its history in both orders. Three rows are
// expected below the heading: the deletion, the change and the creation.
TEST_F(TimeCardLogWidgetTest, ChangesListTheirFieldsAndTheCornerReversesTheOrder) {
  TLegacyTimeCard& card = Card(Sato, 15, 3, "1000-1900");
  // Saving an unchanged card again adds no history: three saves leave one creation row.
  for (int i = 0; i < 3; ++i) FDb->SaveTimeCard(card, true);
  card.SetMemo("遅延");
  card.SetShiftDetailKey(Normal);
  FDb->SaveTimeCard(card, true);
  FDb->DeleteTimeCard(card.Key());
  TTimeCardLogWidget& widget = GetTimeCardLogWidget();
  widget.SetTimeCard(Sato, EncodeDate(2024, 5, 15), QString());
  EXPECT_EQ(widget.Title(), "S1 2024年5月15日(水) のデータ更新履歴");
  TExGrid& grid = *widget.Grid();
  // Saved within one second: the history's order holds, newest first.
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(6, 1), "削除");
  EXPECT_EQ(grid.Cells(1, 1), "-");
  // Column 0 holds an icon's index as text. After the deletion no save is live, so the last change
  // is marked as past too.
  EXPECT_EQ(grid.Cells(0, 2), QString::number(widget.ImagePast()));
  EXPECT_EQ(grid.Cells(6, 2), "勤務詳細,備考");
  EXPECT_EQ(grid.Cells(4, 2), "通常");
  EXPECT_EQ(grid.Cells(5, 2), "遅延");
  EXPECT_EQ(grid.Cells(6, 3), "新規作成");
  EXPECT_EQ(grid.Cells(1, 3), "10:00");
  EXPECT_EQ(grid.Cells(2, 3), "19:00");
  EXPECT_EQ(grid.Cells(8, 3), "A店");
  // Column 0, row 0 is the corner cell.
  widget.LogGridFixedClick(0, 0);
  EXPECT_FALSE(widget.SortDesc());
  EXPECT_EQ(grid.Cells(6, 1), "新規作成");
  EXPECT_EQ(grid.Cells(6, 3), "削除");
  // The current icon marks the newest live save: first when newest first, last otherwise.
  TLegacyTimeCard& other = Card(Tanaka, 15, 4, "1000-1900");
  FDb->SaveTimeCard(other, true);
  other.SetMemo("変更");
  FDb->SaveTimeCard(other, true);
  widget.SetTimeCard(Tanaka, EncodeDate(2024, 5, 15), "田中");
  // The order belongs to the widget, not to the card: the click for Sato's card still counts for
  // Tanaka's.
  EXPECT_FALSE(widget.SortDesc());
  EXPECT_EQ(grid.Cells(0, 2), QString::number(widget.ImageCurrent()));
  EXPECT_EQ(grid.Cells(0, 1), QString::number(widget.ImagePast()));
  widget.LogGridFixedClick(0, 0);
  EXPECT_EQ(grid.Cells(0, 1), QString::number(widget.ImageCurrent()));
  EXPECT_EQ(grid.Cells(6, 1), "備考");
  widget.resize(990, 300);
  widget.show();
  test::SaveScreenshot(widget, "timecard-history.png");
}

// The grid keeps a blank row under its heading, so two rows do not mean that an entry exists.
TEST_F(TimeCardLogWidgetTest, NoHistoryLeavesOneEmptyRow) {
  TTimeCardLogWidget& widget = GetTimeCardLogWidget();
  widget.SetTimeCard(Sato, EncodeDate(2024, 5, 15), QString());
  EXPECT_EQ(widget.Grid()->RowCount(), 2);
  EXPECT_EQ(widget.Grid()->Cells(6, 1), "");
}

}  // namespace
}  // namespace pelok
