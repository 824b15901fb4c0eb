/*
 * Drives the actions of the attendance sheet against a stored May 2024 and checks what they leave
 * behind: message texts, table rows, files and opened screens. A test first stores its settings,
 * staff and cards, then opens the sheet, which reads them. Answers to modal dialogs and message
 * boxes are queued before the call that raises them, because that call returns only after the
 * dialog has closed. Opening the sheet also stores automatic cards for past days without one, so
 * row counts used as a baseline are taken after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/uidoubles.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/timecards/adjustattendanceform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/attendancelistform.h"
#include "ui/timecards/timecardadjustdialog.h"
#include "ui/timecards/timecardeditor.h"
#include "ui/timecards/timecardlogwidget.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

class AttendanceActionsTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    FApplicationSetting->WriteString("TimeCard", "DefaultNormalShift", Normal);
    Staff = AddStaff(1, "12_3");
  }
  // The staff key is set before the refresh, so that the refresh loads this staff member's month.
  // Cards or settings written later need another refresh to show.
  TAttendanceForm& Open() {
    auto* form = Show<TAttendanceForm>("TAttendanceForm");
    form->SetStaffKey(Staff);
    form->RefreshData(false);
    return *form;
  }
  // The grid row of the day of May.
  static int RowOfDay(const TAttendanceForm& AForm, int ADay) {
    // Pads the day to two digits to match the text of the date column: day 3 becomes "2024/05/03".
    const QString text = QStringLiteral("2024/05/%1").arg(ADay, 2, 10, QLatin1Char('0'));
    // Row 0 is the header, so the search starts at 1.
    for (int row = 1; row < AForm.Grid()->RowCount(); ++row)
      if (AForm.Grid()->Cells(TAttendanceForm::colDate, row) == text) return row;
    return -1;
  }
  // The common dialog of the next modal run closes with OK, after AWhileOpen.
  void AnswerCommonDialogOK(std::function<void(QDialog&)> AWhileOpen = nullptr) {
    // The callback is captured by value because this helper returns before the dialog runs.
    FModals.Expect([AWhileOpen](QDialog& ADialog) {
      if (AWhileOpen) AWhileOpen(ADialog);
      // The cast is unchecked: queue this answer only where the next modal dialog is a TCommonDlg.
      static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
      // The click has already closed the dialog with its result, so the handler adds none of its
      // own.
      return int(mrNone);
    });
  }
  QString Staff;
};

TEST_F(AttendanceActionsTest, TheActionsAreOnTheToolBarAndTheScheduleStaysOffUnregistered) {
  TAttendanceForm& form = Open();
  EXPECT_NE(form.FindToolButton(form.ActionEdit()), nullptr);
  EXPECT_EQ(form.ActionEdit()->text(), "編集");
  EXPECT_FALSE(form.ActionSchedule()->isEnabled());
  QToolButton* adjustment = form.FindToolButton(form.ActionAdjustment());
  ASSERT_NE(adjustment, nullptr);
  ASSERT_NE(adjustment->menu(), nullptr);
  EXPECT_EQ(adjustment->menu()->actions().value(0)->text(), "まとめて調整");

  // The bulk adjustment opens on the sheet's staff member.
  form.popAdjustmentMultiClick();
  auto* bulk = dynamic_cast<TAdjustAttendanceForm*>(MainForm().ActiveChildForm());
  // The cast yields null both when no child form opened and when another kind did, so this covers
  // the two cases before the pointer is used.
  ASSERT_NE(bulk, nullptr);
  EXPECT_EQ(bulk->StaffKey(), Staff);
}

TEST_F(AttendanceActionsTest, TheAdjustmentIsRefusedBeforeAnyDialogWhileDaysAreLocked) {
  FApplicationSetting->WriteMasterValue("TimeCard", "LockType", "1");
  FApplicationSetting->WriteString("TimeCard", "LockType", "1");
  TLegacyTimeCard& card = Card(Staff, 14, 3, "1000-1900");
  // The lock is set before saving, so the sheet finds the day already locked when it loads.
  card.SetLockStatus(lsLocked);
  Save(card);
  TAttendanceForm& form = Open();
  // Guards the premise: with no locked day on the sheet, the refusal below would not be put to the
  // test.
  ASSERT_GT(form.LockedCount(), 0);
  try {
    form.ActionAdjustmentExecute();
    // Reached only if the call returns without throwing.
    ADD_FAILURE() << "no refusal";
  } catch (const EValidationError& e) {
    EXPECT_EQ(e.Message(), "保護されている日付が含まれているため実行できません");
  }
  // A count of zero shows that the check runs ahead of the dialog, not after the user has filled
  // it in.
  EXPECT_EQ(GetTimecardAdjustDialog().ShowCount(), 0);
}

TEST_F(AttendanceActionsTest, TheBulkShiftChangesOnlyExistingCardsOfTheSelectedDays) {
  TAttendanceForm& form = Open();
  // Future days have no automatic cards.
  const int first = RowOfDay(form, 20);
  form.GridMouseDown(0, first, Qt::NoModifier);
  // Shift extends the selection from the row clicked before: the 20th to the 22nd, three rows.
  form.GridMouseDown(0, first + 2, Qt::ShiftModifier);
  ASSERT_EQ(form.SelectedRows().size(), 3);
  // Taken after opening, so the automatic cards of the past days are already in the count and a
  // difference could only come from the bulk change.
  const qint64 before = Count("SELECT COUNT(*) FROM timecard_legacy");
  AnswerCommonDialogOK();
  FBoxes.Expect(mrOk);
  form.ActionEditExecute(form.ActionEdit());
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text, "0件のデータを更新しました");
  // Days without a card are skipped, not given a new one.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), before);

  // A past day's card takes the chosen shift; the totals row is no day.
  form.GridMouseDown(0, RowOfDay(form, 13), Qt::NoModifier);
  form.GridMouseDown(0, RowOfDay(form, 14), Qt::ControlModifier);
  // May fills rows 1 to 31, so row 32 is the totals row. It is selected here, yet the message
  // below counts 2 updates, not 3.
  form.GridMouseDown(0, 32, Qt::ControlModifier);
  // The shift is chosen by index, which relies on the combo box listing the shifts in the order of
  // the enum; the query below looks for the same number in the table.
  AnswerCommonDialogOK([](QDialog& ADialog) {
    ADialog.findChild<QComboBox*>("ComboShift")->setCurrentIndex(tcsHoliday);
  });
  FBoxes.Expect(mrOk);
  form.ActionEditExecute(nullptr);
  EXPECT_EQ(FBoxes.Boxes().back().Text, "2件のデータを更新しました");
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "shift=%2 AND date BETWEEN '2024-05-13' AND '2024-05-14'")
                      .arg(Staff)
                      .arg(int(tcsHoliday))),
            2);
}

// The dialog is accepted untouched, so its starting times are applied: 1000-1800 on the Monday,
// and 900-1700 on the Saturday, both ends an hour earlier and the length unchanged.
TEST_F(AttendanceActionsTest, BulkInputMovesWeekendTimesAnHourEarlierAndKeepsHistory) {
  FApplicationSetting->WriteString("TimeCard", "AllowMultiInput", "1");
  TAttendanceForm& form = Open();
  const qint64 logsBefore =
      Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy_log WHERE date='2024-05-04'"));
  AnswerCommonDialogOK();
  FBoxes.Expect(mrOk);
  form.ActionMultiInputExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "完了しました");
  // Saturday the 4th and Monday the 13th.
  EXPECT_EQ(Str(QStringLiteral("SELECT CONCAT(inTime,'-',outTime) FROM timecard_legacy WHERE "
                               "staffKey='%1' AND deleted=0 AND date='2024-05-04'")
                    .arg(Staff)),
            "900-1700");
  EXPECT_EQ(Str(QStringLiteral("SELECT CONCAT(inTime,'-',outTime) FROM timecard_legacy WHERE "
                               "staffKey='%1' AND deleted=0 AND date='2024-05-13'")
                    .arg(Staff)),
            "1000-1800");
  EXPECT_TRUE(Str(QStringLiteral("SELECT tags FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "deleted=0 AND date='2024-05-04'")
                      .arg(Staff))
                  .contains("MULTI"));
  // The Saturday already had its automatic card from the opening; replacing it adds exactly one
  // history row.
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy_log WHERE date='2024-05-04'")),
      logsBefore + 1);
  // Sunday, closed: not a normal day.
  EXPECT_NE(Str(QStringLiteral("SELECT IFNULL(tags,'') FROM timecard_legacy WHERE staffKey='%1' "
                               "AND deleted=0 AND date='2024-05-05'")
                    .arg(Staff)),
            "MULTI");
}

TEST_F(AttendanceActionsTest, MultiPrintPrintsEachMonthOfEachStaffAndLocksWithoutAnUpdateKey) {
  const QString second = AddStaff(2, "12_3");
  FLocalSetting->WriteInteger("Attendance-MultiPrint", "StartMonth", 202403);
  FLocalSetting->WriteInteger("Attendance-MultiPrint", "EndMonth", 202405);
  FLocalSetting->WriteBool("Attendance-MultiPrint", "LockAfterPrint", true);
  // February lies outside the chosen range of March to May and serves as the control that must
  // stay unlocked.
  for (const QString& staff : {Staff, second})
    for (int month : {2, 3, 4, 5}) {
      TLegacyTimeCard card;
      card.SetStaffKey(staff);
      card.SetShopID(3);
      card.SetShopKey("12_3");
      card.SetDate(EncodeDate(2024, month, 10));
      FDb->SaveTimeCard(card, false);
    }
  // Marks the stored cards before the sheet opens. Locking must leave this value alone, which the
  // first query in the loop at the end checks. Automatic cards stored later don't carry it, so
  // that query is limited to the 10th.
  FDatabase->ExecSQL("UPDATE timecard_legacy SET updateKey='OTHER'");
  // Declared before the printers, so the folder is removed only after the printer writing into it
  // is gone.
  QTemporaryDir dir;
  test::TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(dir.filePath("job.pdf"));
  TAttendanceForm& form = Open();
  // The batch dialog starts on the sheet's staff member; the second is clicked in.
  FModals.Expect([&](QDialog& ADialog) {
    auto* grid = ADialog.findChild<TExGrid*>();
    // ASSERT_NE can't be used in a lambda that returns a value, hence the expectation followed by
    // a plain null check.
    EXPECT_NE(grid, nullptr);
    if (grid)
      for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->Cells(0, row) == second) grid->OnCellClick(grid, 1, row);
    QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  // The print dialog, once for every job.
  FModals.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form.MultiPrint();
  // One run for the batch dialog and one for the print dialog, although two staff members times
  // three months make six jobs.
  EXPECT_EQ(FModals.Runs(), 2);
  EXPECT_EQ(printers.Jobs, 6);
  // The sheet is back on its staff member and month.
  EXPECT_EQ(form.Term().YM(), 202405);
  EXPECT_EQ(form.StaffKey(), Staff);
  for (const QString& staff : {Staff, second}) {
    SCOPED_TRACE(staff.toStdString());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                   "DAY(date)=10 AND MONTH(date)>=3 AND "
                                   "(lockStatus<>1 OR updateKey<>'OTHER')")
                        .arg(staff)),
              0);
    // Every card of the three months, the automatic ones the printing stored included; the
    // month before stays open.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' "
                                   "AND lockStatus<>1 AND date>='2024-03-01' AND "
                                   "date<'2024-05-15'")
                        .arg(staff)),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' "
                                   "AND lockStatus=1 AND date<'2024-03-01'")
                        .arg(staff)),
              0);
  }
  EXPECT_EQ(FLocalSetting->ReadInteger("Attendance-MultiPrint", "StartMonth", 0), 202403);
}

// Multi export writes one file per staff member into the chosen folder, each named by the
// sheet's caption without what a file name cannot hold, and stays on the last one.
TEST_F(AttendanceActionsTest, MultiExportWritesAFilePerStaffMemberInsideTheFolder) {
  const QString second = AddStaff(2, "12_4");
  // Puts a path separator into the name that ends up in the caption, and so in the file name.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE staff SET shortName='../S2' WHERE staffKey='%1'").arg(second));
  TAttendanceForm& form = Open();
  QTemporaryDir dir;
  // Nobody picked: every listed staff member.
  AnswerCommonDialogOK();
  FModals.Expect([&](QDialog& ADialog) {
    // This is the object name Qt gives the name field of its own file dialog.
    auto* name = ADialog.findChild<QLineEdit*>("fileNameEdit");
    EXPECT_NE(name, nullptr);
    if (name) name->setText(dir.path());
    // No button is clicked here, so the handler itself supplies the result.
    return int(mrOk);
  });
  FBoxes.Expect(mrOk);
  form.MultiExport();
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text, "2件のデータをエクスポートしました");
  EXPECT_EQ(form.StaffKey(), second);
  // Folders are listed too, so a subfolder created from the name would spoil the count of two.
  const QStringList files =
      QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(files.size(), 2) << files.join(" ; ").toStdString();
  const QString last = form.windowTitle();
  ASSERT_TRUE(last.contains("../S2")) << last.toStdString();
  QString expected = last;
  // Only the slash goes: "../S2" in the caption becomes "..S2" in the file name, which keeps the
  // file in the chosen folder.
  expected.remove('/');
  EXPECT_TRUE(files.contains(expected + ".csv")) << files.join(" ; ").toStdString();
  QFile file(dir.filePath(expected + ".csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // More line ends than the 31 days of May, so the file holds more than the day rows alone.
  EXPECT_GT(file.readAll().count('\n'), 31);

  // A cancelled folder choice writes nothing.
  AnswerCommonDialogOK();
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  const int boxes = int(FBoxes.Boxes().size());
  form.MultiExport();
  // A completed export ends with a message, so an unchanged count shows that it stopped at the
  // cancelled choice.
  EXPECT_EQ(int(FBoxes.Boxes().size()), boxes);
}

// A day with cards at two shops: edit and delete ask which shop's card on a pop-up, a
// double-click edits the first shop's card.
TEST_F(AttendanceActionsTest, ADayAtTwoShopsOffersTheShopPopUpToEditAndDelete) {
  Save(Card(Staff, 13, 3, "1000-1400"));
  Save(Card(Staff, 13, 4, "1500-1900"));
  TAttendanceForm& form = Open();
  const int row = RowOfDay(form, 13);
  ASSERT_GT(row, 0);
  form.Grid()->SetRow(row);
  // The current row and the selection are separate states of the sheet, so the test sets both to
  // the same day.
  form.GridMouseDown(0, row, Qt::NoModifier);
  QString edited;
  auto expectEditor = [&] {
    FModals.Expect([&](QDialog& ADialog) {
      // A cast to a reference throws if another dialog opened, so a wrong dialog can't pass
      // unnoticed.
      auto& editor = dynamic_cast<TTimeCardEditor&>(ADialog);
      edited = editor.TimeCard() ? editor.TimeCard()->ShopKey() : QString();
      // Cancelling keeps both cards as stored for the steps that follow.
      return int(mrCancel);
    });
  };

  // A double-click edits directly.
  expectEditor();
  form.ActionEditExecute(nullptr);
  EXPECT_EQ(edited, "12_3");

  // With the action as sender, the call only fills the pop-up; the editor opens once an entry is
  // triggered.
  form.ActionEditExecute(form.ActionEdit());
  QMenu* popup = form.PopupInputShop();
  ASSERT_EQ(popup->actions().size(), 2);
  // Strips the ampersands that mark keyboard shortcuts in menu texts.
  EXPECT_EQ(popup->actions()[0]->text().remove('&'), "A店");
  EXPECT_EQ(popup->actions()[1]->text().remove('&'), "B店");
  expectEditor();
  popup->actions()[1]->trigger();
  EXPECT_EQ(edited, "12_4");
  popup->hide();

  // Delete: the pop-up again, then the question for the chosen shop's card.
  form.ActionEditExecute(form.ActionDel());
  // The same menu is filled anew: still two entries, not four.
  ASSERT_EQ(popup->actions().size(), 2);
  // The question comes from choosing the shop, so its answer is queued only now.
  FBoxes.Expect(mrYes);
  popup->actions()[1]->trigger();
  popup->hide();
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "2024年05月13日(月) B店\r\nS1のタイムカードを削除します。\r\nよろしいですか？");
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "date='2024-05-13' AND deleted=0")
                      .arg(Staff)),
            1);
  // Together with the count before, this proves that the remaining card is the first shop's.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "date='2024-05-13' AND deleted=0 AND shopKey='12_3'")
                      .arg(Staff)),
            1);
  // The sheet was rebuilt on the same row: one shop left, so delete asks at once.
  EXPECT_EQ(form.Grid()->Row(), row);
  // With a single card left there is no pop-up, so the answer must be queued before the action
  // itself. Cancelling leaves the card in place.
  FBoxes.Expect(mrCancel);
  form.ActionEditExecute(form.ActionDel());
  EXPECT_TRUE(FBoxes.Boxes().back().Text.startsWith("2024年05月13日(月) A店"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "date='2024-05-13' AND deleted=0")
                      .arg(Staff)),
            1);
}

// The history widget shows the current row's day, opens below its button and follows
// clicks on the grid while it is shown.
TEST_F(AttendanceActionsTest, TheHistoryFollowsTheClickedDay) {
  TLegacyTimeCard& card = Card(Staff, 13, 3, "1000-1400");
  FDb->SaveTimeCard(card, true);
  card.SetMemo("直行");
  FDb->SaveTimeCard(card, true);
  TAttendanceForm& form = Open();
  TTimeCardLogWidget& widget = GetTimeCardLogWidget();
  // The widget is obtained from a global accessor, so the test first brings it to a known hidden
  // state.
  widget.hide();
  form.Grid()->SetRow(RowOfDay(form, 13));
  form.ActionLogViewExecute();
  EXPECT_TRUE(widget.isVisible());
  EXPECT_TRUE(widget.Title().contains("2024年5月13日")) << widget.Title().toStdString();
  // The header plus one row for each of the two logged saves.
  EXPECT_EQ(widget.Grid()->RowCount(), 3);
  QToolButton* button = form.FindToolButton(form.ActionLogView());
  ASSERT_NE(button, nullptr);
  // The widget's top edge lies on the bottom edge of the button, compared in screen coordinates.
  EXPECT_EQ(widget.y(), button->mapToGlobal(QPoint(0, button->height())).y());

  form.Grid()->SetRow(RowOfDay(form, 14));
  form.GridCellClick(form.Grid()->FixedCols(), RowOfDay(form, 14));
  EXPECT_TRUE(widget.Title().contains("2024年5月14日")) << widget.Title().toStdString();
  // The header is no day.
  form.GridCellClick(form.Grid()->FixedCols(), 0);
  EXPECT_TRUE(widget.Title().contains("2024年5月14日"));
  // Hidden, it stays on its day.
  widget.hide();
  // The row moves to the 13th, but the title keeps the 14th, since a hidden widget ignores clicks.
  form.Grid()->SetRow(RowOfDay(form, 13));
  form.GridCellClick(form.Grid()->FixedCols(), RowOfDay(form, 13));
  EXPECT_TRUE(widget.Title().contains("2024年5月14日"));
}

// The overview opens on the sheet's month; the schedule waits for its screen.
TEST_F(AttendanceActionsTest, TheOverviewOpensOnTheSheetsMonth) {
  TAttendanceForm& form = Open();
  // A month other than May shows that the overview takes it from the sheet and not from today's
  // date.
  form.Term().SetYM(202403);
  form.RefreshData(false);
  form.ActionAttendanceListExecute();
  auto* list = dynamic_cast<TAttendanceListForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Term().YM(), 202403);
  form.ActionScheduleExecute();
  // With no schedule screen registered the action opens nothing, so the overview remains the
  // active form.
  EXPECT_EQ(MainForm().ActiveChildForm(), list);
}

}  // namespace
}  // namespace pelok
