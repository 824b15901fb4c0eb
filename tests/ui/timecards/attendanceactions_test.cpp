#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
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
#include "ui/timecards/timecardadjustdialog.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

class AttendanceActionsTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    FApplicationSetting->WriteString("TimeCard", "DefaultNormalShift", Normal);
    Staff = AddStaff(1, "12_3");
  }
  TAttendanceForm& Open() {
    auto* form = Show<TAttendanceForm>("TAttendanceForm");
    form->SetStaffKey(Staff);
    form->RefreshData(false);
    return *form;
  }
  // The grid row of the day of May.
  static int RowOfDay(const TAttendanceForm& AForm, int ADay) {
    const QString text = QStringLiteral("2024/05/%1").arg(ADay, 2, 10, QLatin1Char('0'));
    for (int row = 1; row < AForm.Grid()->RowCount(); ++row)
      if (AForm.Grid()->Cells(TAttendanceForm::colDate, row) == text) return row;
    return -1;
  }
  // The common dialog of the next modal run closes with OK, after AWhileOpen.
  void AnswerCommonDialogOK(std::function<void(QDialog&)> AWhileOpen = nullptr) {
    FModals.Expect([AWhileOpen](QDialog& ADialog) {
      if (AWhileOpen) AWhileOpen(ADialog);
      static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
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
  ASSERT_NE(bulk, nullptr);
  EXPECT_EQ(bulk->StaffKey(), Staff);
}

TEST_F(AttendanceActionsTest, TheAdjustmentIsRefusedBeforeAnyDialogWhileDaysAreLocked) {
  FApplicationSetting->WriteMasterValue("TimeCard", "LockType", "1");
  FApplicationSetting->WriteString("TimeCard", "LockType", "1");
  TLegacyTimeCard& card = Card(Staff, 14, 3, "1000-1900");
  card.SetLockStatus(lsLocked);
  Save(card);
  TAttendanceForm& form = Open();
  ASSERT_GT(form.LockedCount(), 0);
  try {
    form.ActionAdjustmentExecute();
    ADD_FAILURE() << "no refusal";
  } catch (const EValidationError& e) {
    EXPECT_EQ(e.Message(), "保護されている日付が含まれているため実行できません");
  }
  EXPECT_EQ(GetTimecardAdjustDialog().ShowCount(), 0);
}

TEST_F(AttendanceActionsTest, TheBulkShiftChangesOnlyExistingCardsOfTheSelectedDays) {
  TAttendanceForm& form = Open();
  // Future days have no automatic cards.
  const int first = RowOfDay(form, 20);
  form.GridMouseDown(0, first, Qt::NoModifier);
  form.GridMouseDown(0, first + 2, Qt::ShiftModifier);
  ASSERT_EQ(form.SelectedRows().size(), 3);
  const qint64 before = Count("SELECT COUNT(*) FROM timecard_legacy");
  AnswerCommonDialogOK();
  FBoxes.Expect(mrOk);
  form.ActionEditExecute(form.ActionEdit());
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text, "0件のデータを更新しました");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), before);

  // A past day's card takes the chosen shift; the totals row is no day.
  form.GridMouseDown(0, RowOfDay(form, 13), Qt::NoModifier);
  form.GridMouseDown(0, RowOfDay(form, 14), Qt::ControlModifier);
  form.GridMouseDown(0, 32, Qt::ControlModifier);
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
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy_log WHERE date='2024-05-04'")),
      logsBefore + 1);
  // Sunday, closed: not a normal day.
  EXPECT_NE(Str(QStringLiteral("SELECT IFNULL(tags,'') FROM timecard_legacy WHERE staffKey='%1' "
                               "AND deleted=0 AND date='2024-05-05'")
                    .arg(Staff)),
            "MULTI");
}

TEST_F(AttendanceActionsTest, MultiPrintPrintsEachMonthAndLocksItWithoutAnUpdateKey) {
  FLocalSetting->WriteInteger("Attendance-MultiPrint", "StartMonth", 202403);
  FLocalSetting->WriteInteger("Attendance-MultiPrint", "EndMonth", 202405);
  FLocalSetting->WriteBool("Attendance-MultiPrint", "LockAfterPrint", true);
  for (int month : {3, 4, 5}) {
    TLegacyTimeCard card;
    card.SetStaffKey(Staff);
    card.SetShopID(3);
    card.SetShopKey("12_3");
    card.SetDate(EncodeDate(2024, month, 10));
    FDb->SaveTimeCard(card, false);
  }
  FDatabase->ExecSQL("UPDATE timecard_legacy SET updateKey='OTHER'");
  QTemporaryDir dir;
  test::TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(dir.filePath("job.pdf"));
  TAttendanceForm& form = Open();
  for (int i = 0; i < 2; ++i)  // the batch dialog, then the print dialog once
    FModals.Expect([](QDialog& ADialog) {
      QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
  form.MultiPrint();
  EXPECT_EQ(printers.Jobs, 3);
  EXPECT_EQ(form.Term().YM(), 202405);
  EXPECT_EQ(form.StaffKey(), Staff);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "DAY(date)=10 AND (lockStatus<>1 OR updateKey<>'OTHER')")
                      .arg(Staff)),
            0);
  // Every card of the three months, the automatic ones the printing stored included.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus<>1 AND date<'2024-05-15'"),
            0);
}

}  // namespace
}  // namespace pelok
