/*
 * Drives the attendance adjustment screen for one staff member over a range of months and checks
 * the results in the grid, the time card tables, the month files and the message boxes. The
 * fixture fixes the clock, the shift settings and the random source, so that a run gives the same
 * cards again. Open hands over the term and the staff key, edits go through the grid, and
 * ActionRunExecute then works through the enabled months. Answers to message boxes are queued
 * before the run, because the boxes come up inside that call.
 */
#include "ui/timecards/adjustattendanceform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "databases/connection.h"
#include "lib/fileutils.h"
#include "lib/periods.h"
#include "tests/support/testenv.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

class AdjustAttendanceFormTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    // Mid June 2025, so the months used below are the current one and the two before it.
    FClock.Set(EncodeDateTime(2025, 6, 16, 12, 0, 0, 0));
    FApplicationSetting->WriteString("TimeCard", "ShopHolidayShift", Holiday);
    FApplicationSetting->WriteString("TimeCard", "DefaultHolidayShift", Holiday);
    FApplicationSetting->WriteString("TimeCard", "DefaultNormalShift", Normal);
    Staff = AddStaff(1, "12_3");
    // Month files left by an earlier run would satisfy the existence checks, or break the one that
    // expects no file for May.
    QDir(UserDataFolder() + "timecard_adjust").removeRecursively();
  }
  // Months are given as year * 100 + month, such as 202504. The grid then has its captions in
  // column 0 and the first month in column 1.
  TAdjustAttendanceForm& Open(int AStartYM, int AEndYM) {
    auto* form = Show<TAdjustAttendanceForm>("TAdjustAttendanceForm");
    form->SetRandomSource(test::SeededRandomSource(5));
    TTermData term;
    term.SetMode(tmMonthRange);
    term.SetStartYM(AStartYM);
    term.SetEndYM(AEndYM);
    form->SetTerm(term);
    form->SetStaffKey(Staff);
    return *form;
  }
  // One locked card on a single day is enough to protect its whole month.
  void SaveLocked(int AMonth, int ADay) {
    TLegacyTimeCard card;
    card.SetStaffKey(Staff);
    card.SetShopID(3);
    card.SetShopKey("12_3");
    card.SetDate(EncodeDate(2025, AMonth, ADay));
    card.SetLockStatus(lsLocked);
    FDb->SaveTimeCard(card, false);
  }
  // Both dates count, and deleted cards are left out.
  qint64 Cards(const QString& AFrom, const QString& ATo) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                "deleted=0 AND date BETWEEN '%2' AND '%3'")
                     .arg(Staff, AFrom, ATo));
  }
  QString MonthFile(int AYM) const {
    return UserDataFolder() + QStringLiteral("timecard_adjust/%1-%2.txt").arg(Staff).arg(AYM);
  }
  // What typing into the cell does.
  static void Edit(TAdjustAttendanceForm& AForm, int ACol, int ARow, const QString& AText) {
    // SetCells changes the grid's text; the form's handler is then called directly with the same
    // text, since no cell editor is open.
    AForm.Grid()->SetCells(ACol, ARow, AText);
    AForm.GridSetEditText(ACol, ARow, AText);
  }
  QString Staff;
};

TEST_F(AdjustAttendanceFormTest, LockedMonthsStayOffAndTheOthersAreAdjustedAndRecorded) {
  SaveLocked(5, 10);
  TAdjustAttendanceForm& form = Open(202504, 202506);
  TExGrid* grid = form.Grid();
  ASSERT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->Cells(0, 0), "2025年");
  EXPECT_EQ(grid->Cells(1, 0), "4月");
  const int state = form.RowOf(TAdjustAttendanceForm::arkState);
  const int enabled = form.RowOf(TAdjustAttendanceForm::arkEnabled);
  EXPECT_EQ(grid->Cells(2, state), "保護済");
  EXPECT_EQ(grid->Cells(2, enabled), "0");
  EXPECT_EQ(grid->Cells(1, enabled), "1");
  // The shop-holiday shift counts the month's closed days (the Sundays of June).
  const int holiday = form.RowOf(TAdjustAttendanceForm::arkHolidayShift);
  ASSERT_GT(holiday, 0);
  EXPECT_EQ(grid->Cells(0, holiday), "公休");
  // June 2025 begins on a Sunday, so the closed days are the 1st, 8th, 15th, 22nd and 29th.
  EXPECT_EQ(grid->Cells(3, holiday), "5");
  EXPECT_EQ(grid->Cells(3, form.RowOf(TAdjustAttendanceForm::arkHolidayTotal)), "5");
  EXPECT_EQ(grid->Cells(1, form.RowOf(TAdjustAttendanceForm::arkWorkShop)), "1");

  // Yes lets the run start, OK closes its report. The report counts months, not cards: April and
  // June make 2.
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form.ActionRunExecute();
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text, "2件のデータを調整しました");
  EXPECT_EQ(Cards("2025-04-01", "2025-04-30"), 30);
  EXPECT_EQ(Cards("2025-06-01", "2025-06-30"), 30);
  EXPECT_EQ(Cards("2025-05-01", "2025-05-31"), 1);  // the locked month is untouched
  // One log row for each card written: 30 for April and 30 for June.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy_log WHERE staffKey='%1'")
                      .arg(Staff)),
            60);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_adjust_log"), 0);
  EXPECT_EQ(grid->Cells(1, state), "完了");
  EXPECT_EQ(grid->Cells(1, state + 2), "確認する");
  EXPECT_EQ(grid->Cells(2, state), "保護済");
  for (int ym : {202504, 202506}) {
    QFile file(MonthFile(ym));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ym;
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("AdjusteredHolidayCount="));
  }
  EXPECT_FALSE(QFile::exists(MonthFile(202505)));

  // "確認する" opens the sheet of the staff member on that month.
  form.CellClickProc(3, state + 2);
  auto* sheet = dynamic_cast<TAttendanceForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->StaffKey(), Staff);
  EXPECT_EQ(sheet->Term().YM(), 202506);
}

TEST_F(AdjustAttendanceFormTest, TheStaffMembersShopIsReadOncePerMonth) {
  TAdjustAttendanceForm& form = Open(202504, 202505);
  int shopReads = 0;
  // Set after Open, so that only the reads of the run itself are counted.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement &&
        AEvent.Statement.startsWith("SELECT shopKey FROM staff"))
      ++shopReads;
  });
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form.ActionRunExecute();
  // The hook refers to the local counter and must be gone before the test returns.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(shopReads, 2);
  // 30 days of April and 31 of May, from only two reads of the shop.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='%1' AND "
                                 "shopKey='12_3' AND shopID=3 AND deleted=0")
                      .arg(Staff)),
            61);
}

// Column 2 is May. With 0 minutes before opening but a break still at 60 the month is refused;
// April, already written, stays, and June is not reached.
TEST_F(AdjustAttendanceFormTest, AMonthWithoutAWindowBeforeOpeningStopsTheRunThere) {
  TAdjustAttendanceForm& form = Open(202504, 202506);
  TExGrid* grid = form.Grid();
  const int beforeOpen = form.RowOf(TAdjustAttendanceForm::arkBeforeOpen);
  const int breakRow = form.RowOf(TAdjustAttendanceForm::arkBreak);
  Edit(form, 2, beforeOpen, "0");
  EXPECT_EQ(grid->Cells(2, breakRow), "60");
  FBoxes.Expect(mrYes);
  // The message is checked inside and the exception thrown again, so that its type is checked too.
  EXPECT_THROW(
      {
        try {
          form.ActionRunExecute();
        } catch (const EValidationError& e) {
          EXPECT_EQ(e.Message(), "5月 : 開店時刻までの時間が不正です");
          throw;
        }
      },
      EValidationError);
  EXPECT_EQ(Cards("2025-04-01", "2025-04-30"), 30);
  EXPECT_EQ(Cards("2025-05-01", "2025-06-30"), 0);
  EXPECT_TRUE(form.ActionRun()->isEnabled());

  // All three minutes at 0 set no times and run.
  Edit(form, 2, form.RowOf(TAdjustAttendanceForm::arkAfterClose), "0");
  Edit(form, 2, breakRow, "0");
  // With April and June switched off only May runs, hence the count of 1.
  Edit(form, 1, form.RowOf(TAdjustAttendanceForm::arkEnabled), "0");
  Edit(form, 3, form.RowOf(TAdjustAttendanceForm::arkEnabled), "0");
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form.ActionRunExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "1件のデータを調整しました");
  // Adjusters count from 0 without a caption column, so May is index 1 here but column 2 in the
  // grid. Its BeforeOpen still answers 30, not the 0 typed into the cell.
  const TTimecardAdjuster& may = *form.Adjusters()[1];
  EXPECT_FALSE(may.AdjustParts().Contains(tapTime));
  EXPECT_EQ(may.BeforeOpen(), 30);
}

TEST_F(AdjustAttendanceFormTest, TwoDaysAWeekHidesTheHolidayRowsAndAlwaysPlacesHolidays) {
  TAdjustAttendanceForm& form = Open(202506, 202506);
  EXPECT_EQ(form.Grid()->ColCount(), 2);
  form.popHolidayFix2Click();
  // The total row is gone, so RowOf answers -1, while the shift row keeps its place with height 0.
  EXPECT_EQ(form.RowOf(TAdjustAttendanceForm::arkHolidayTotal), -1);
  EXPECT_EQ(form.Grid()->RowHeights(form.RowOf(TAdjustAttendanceForm::arkHolidayShift)), 0);
  EXPECT_EQ(form.Grid()->Cells(1, form.RowOf(TAdjustAttendanceForm::arkHolidayPart)),
            "週休2日固定");
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form.ActionRunExecute();
  const TTimecardAdjuster& june = *form.Adjusters()[0];
  EXPECT_TRUE(june.AdjustParts().Contains(tapHoliday));
  EXPECT_EQ(june.AdjustHolidayType(), ahtFix2ByWeek);
}

TEST_F(AdjustAttendanceFormTest, TheShopDayFileNameKeepsToTheFolder) {
  // The name must be changed before Open, which writes the file without any run. The slashes drop
  // out and the dots stay: "A/../x" becomes "A..x".
  FDatabase->ExecSQL("UPDATE shop SET name='A/../x' WHERE shopKey='12_3'");
  Open(202506, 202506);
  const QString name = UserDataFolder() + "shop_daily_data_A..x.txt";
  ASSERT_TRUE(QFile::exists(name));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("2025-06-01 [")) << text.left(200).toStdString();
  EXPECT_TRUE(text.contains("H :休"));
}

}  // namespace
}  // namespace pelok
