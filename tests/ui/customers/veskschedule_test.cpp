/*
 * Tests the two screens that edit capacities per time column, one for a day and one for a month.
 * The tests store staff, shifts and capacity ranges through the database, open or refresh a form,
 * then select time columns and trigger entries of its menus. Results are checked in the grid's
 * cell texts and in the schedule items loaded back. Cell positions are computed from the form's
 * first time column and its interval, so settings and data have to be stored before the form reads
 * them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "lib/shiftdetails.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/veskscheduleform.h"

namespace pelok {
namespace {

// Positions in the tests count from these two. On the date screen row R0 is the shop itself and
// the staff begin at R0 + 1; on the month screen R0 is the first day of the month.
constexpr int T0 = TVeskScheduleForm::FTimeStartCol;
constexpr int R0 = TVeskScheduleForm::FDataStartRow;

class VeskScheduleTest : public test::TCustomerScreenTest {
 protected:
  // The growing sort index lists members in the order they were added. ADisplayShop makes a member
  // of one shop appear in another as well; a member to be deleted is stored first and then deleted
  // by key.
  QString AddStaff(const QString& AName, const QString& AShopKey, int ACapacity,
                   const QString& ADisplayShop = QString(), bool ADeleted = false) {
    TStaff staff;
    staff.SetFamilyName(AName);
    staff.SetShopKey(AShopKey);
    staff.SetDefaultCapacity(ACapacity);
    staff.SetSortIndex(++FStaffs);
    if (!ADisplayShop.isEmpty()) staff.DisplayShopKeys().Add(ADisplayShop);
    FDb->SaveStaff(&staff);
    if (ADeleted) FDb->DeleteStaff(staff.Key());
    return staff.Key();
  }
  // Times are whole numbers read as hhmm, so 900 is 9:00 and 1800 is 18:00; the holiday below
  // passes 0 for both.
  QString AddShift(const QString& AName, TTimeCardShift AKind, int AStart, int AEnd) {
    TShiftDetail shift;
    shift.SetName(AName);
    shift.SetShift(AKind);
    shift.SetTimeRange(TDateTimeRange(THMTime(AStart).AsTime(), THMTime(AEnd).AsTime()));
    FDb->SaveMaster(&shift);
    return shift.Key();
  }
  // Stores one capacity range of the shop 12_3 for the member whose key is ASource. The type
  // "VESK" has to agree with the one passed to LoadSchedule, and the date is added to both times
  // because the range's ends are full date-times.
  void StoreCapacity(const QString& ASource, TDate ADate, int AStart, int AEnd, int AValue) {
    TScheduleItem item(ADate, "12_3", ASource);
    item.SetDataType("VESK");
    TDateTimeRange range(ADate + THMTime(AStart).AsTime(), ADate + THMTime(AEnd).AsTime());
    range.SetValue(AValue);
    item.Ranges().push_back(range);
    FDb->SaveSchedule(item);
  }
  // The texts of a row's time cells from the column of AFrom (hhmm) on, ACount of them.
  static QStringList Cells(TVeskScheduleForm& AForm, int ARow, int AFrom, int ACount) {
    // With columns of 15 minutes from 7:00, AFrom 845 gives (525 - 420) / 15 = 7, so reading
    // begins at T0 + 7. A time inside a column is rounded down to that column.
    const int first =
        T0 + (THMTime(AFrom).AsMinutes() - AForm.ColumnMinutes(T0)) / AForm.Settings().Interval;
    QStringList texts;
    for (int col = first; col < first + ACount; ++col)
      texts << AForm.GridSchedule()->Cells(col, ARow);
    return texts;
  }
  static int Col(TVeskScheduleForm& AForm, int AHHMM) {
    return T0 + (THMTime(AHHMM).AsMinutes() - AForm.ColumnMinutes(T0)) / AForm.Settings().Interval;
  }
  static int RowOf(TVeskScheduleForm& AForm, const QString& ALabel) {
    for (int row = R0; row < AForm.GridSchedule()->RowCount(); ++row)
      if (AForm.GridSchedule()->Cells(1, row) == ALabel) return row;
    return -1;
  }
  // Triggers the entry without popping the menu up. A missing text is recorded as a failure, but
  // the test runs on with nothing chosen.
  static void Choose(QMenu* AMenu, const QString& AText) {
    for (QAction* action : AMenu->actions())
      if (action->text() == AText) return action->trigger();
    ADD_FAILURE() << "no item " << AText.toStdString();
  }
  TVeskDateScheduleForm* OpenDate() {
    return OpenScreen<TVeskDateScheduleForm>("TVeskDateScheduleForm");
  }

  int FStaffs = 0;
  const TDate FToday = EncodeDate(2024, 4, 1);
};

TEST_F(VeskScheduleTest, TheDateScreenListsTheShopThenItsStaffUnderTheDefaultTimeColumns) {
  const QString own = AddStaff("佐藤", "12_3", 2);
  const QString shown = AddStaff("鈴木", "12_9", 1, "12_3");  // another shop's, shown here
  // Neither this member, who is not displayed in 12_3, nor the deleted one after it may be listed.
  AddStaff("高橋", "12_9", 1);
  AddStaff("田中", "12_3", 1, QString(), true);
  TVeskDateScheduleForm* form = OpenDate();
  ASSERT_TRUE(form);
  TExGrid& grid = *form->GridSchedule();
  EXPECT_EQ(form->Title(), "スケジュール設定");
  ASSERT_EQ(form->TimeColumnCount(), 64);
  EXPECT_EQ(grid.ColCount(), T0 + 64);
  EXPECT_EQ(form->ColumnMinutes(T0), 7 * 60);
  EXPECT_EQ(form->ColumnMinutes(T0 + 63), 22 * 60 + 45);
  EXPECT_EQ(grid.Rows(0).mid(T0, 5), QStringList({"7", "", "", "", "8"}));
  EXPECT_EQ(grid.Rows(1).mid(T0, 5), QStringList({"00", "15", "30", "45", "00"}));
  EXPECT_EQ(grid.Cells(2, 1), "シフト");
  EXPECT_EQ(grid.Cols(1).mid(R0),
            QStringList({"本店", FDb->LoadStaff(own)->Name(), FDb->LoadStaff(shown)->Name()}));
}

// "×" chosen over the middle of a stored span keeps the span's value on both sides, on the
// screen and in the store.
TEST_F(VeskScheduleTest, ACrossOverTheMiddleOfASpanKeepsItsValueOnBothSides) {
  const QString staff = AddStaff("佐藤", "12_3", 2);
  StoreCapacity(staff, FToday, 900, 1200, 2);
  TVeskDateScheduleForm* form = OpenDate();
  ASSERT_TRUE(form);
  const int row = R0 + 1;
  // The twelve quarter hours from 9:00 to 11:45 are filled. The column of 12:00 stays empty, since
  // a range does not include its end.
  EXPECT_EQ(Cells(*form, row, 845, 14),
            QStringList({"", "2", "2", "2", "2", "2", "2", "2", "2", "2", "2", "2", "2", ""}));
  // The grid scrolled to one column before the first value.
  EXPECT_EQ(form->GridSchedule()->LeftCol(), Col(*form, 845));

  // Drag over 10:00 and 10:15 with the mouse, then choose "×".
  TExGrid& grid = *form->GridSchedule();
  const QPoint from = grid.CellRect(Col(*form, 1000), row).center();
  const QPoint to = grid.CellRect(Col(*form, 1015), row).center();
  ASSERT_FALSE(from.isNull());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
  // A move changes no button, hence NoButton, but it has to report the left one as held to count
  // as part of the drag.
  QMouseEvent move(QEvent::MouseMove, to, grid.viewport()->mapToGlobal(to), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(form->SelectionLeft(), Col(*form, 1000));
  EXPECT_EQ(form->SelectionRight(), Col(*form, 1015));
  Choose(form->InputMenu(), "×");
  const QStringList expected{"2", "2", "×", "×", "2", "2"};
  EXPECT_EQ(Cells(*form, row, 930, 6), expected);
  // SelectionRight is the last selected column itself, while the range ends where that column
  // ends: 10:15 plus 15 minutes.
  EXPECT_EQ(form->SelectedRange().ToString("hh:nn", "-"), "10:00-10:30");

  form->ButtonRefreshClick();
  EXPECT_EQ(Cells(*form, row, 930, 6), expected);
  // The refresh keeps the selected span on its row.
  EXPECT_EQ(grid.Row(), row);
  EXPECT_EQ(form->SelectionLeft(), Col(*form, 1000));
  test::SaveScreenshot(MainForm(), "vesk-date-schedule.png");
  std::unique_ptr<TScheduleItem> stored = FDb->LoadSchedule("12_3", staff, "VESK", FToday);
  ASSERT_TRUE(stored);
  // The cross is kept as a range of its own between the two remaining parts, not as a gap.
  EXPECT_EQ(stored->TimesToString("hh:nn", "-", ","), "09:00-10:00,10:00-10:30,10:30-12:00");
}

// Ranges are placed by the column whose span holds their ends, in minutes: a range that
// ends at the grid's end fills the last column, one that starts inside a column fills it.
TEST_F(VeskScheduleTest, RangesFillTheColumnsWhoseSpansHoldThem) {
  // In the first case 22:00 is 1320 minutes, (1320 - 420) / 15 = 60, and 23:00 is the grid's end,
  // so columns 60 to 63 are filled. In the second, 23:59 lies past the end and the filling stops
  // at column 63. The fifth lies wholly before 7:00 and fills nothing.
  struct {
    const char* Start;
    const char* Interval;
    int RangeStart, RangeEnd;
    int Columns;
    int FirstFilled, LastFilled;  // column indexes from the first time column, -1 none
  } const cases[] = {
      {"7:00", "15", 2200, 2300, 64, 60, 63},
      {"7:00", "15", 2230, 2359, 64, 62, 63},
      {"7:10", "15", 720, 740, 64, 0, 1},  // 7:20 lies in 7:10, 7:40 starts the third
      {"7:00", "0", 700, 730, 64, 0, 1},   // an interval below 1 reads as 15
      {"7:00", "30", 500, 600, 32, -1, -1},
      {"23:30", "15", 2330, 2345, 1, 0, 0},  // the end before the start: one column
  };
  const QString staff = AddStaff("佐藤", "12_3", 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + " / " + c.Interval + " / " + std::to_string(c.RangeStart));
    FApplicationSetting->WriteString("Schedule", "StartTime", c.Start);
    FApplicationSetting->WriteString("Schedule", "Interval", c.Interval);
    // The cases share one member and one day, so the range of the case before has to go.
    FDb->ExecSQL("DELETE FROM schedule");
    StoreCapacity(staff, FToday, c.RangeStart, c.RangeEnd, 3);
    // A new form for each case, made after the settings were written, so that its columns follow
    // them.
    TVeskDateScheduleForm form;
    Prepare(form);
    form.show();
    form.ButtonRefreshClick();
    ASSERT_EQ(form.TimeColumnCount(), c.Columns);
    QList<int> filled;
    for (int i = 0; i < c.Columns; ++i)
      if (form.GridSchedule()->Cells(T0 + i, R0 + 1) == "3") filled << i;
    if (c.FirstFilled < 0) {
      EXPECT_TRUE(filled.isEmpty());
    } else {
      ASSERT_FALSE(filled.isEmpty());
      EXPECT_EQ(filled.first(), c.FirstFilled);
      EXPECT_EQ(filled.last(), c.LastFilled);
      // With as many filled columns as lie from the first to the last, there is no hole between
      // them.
      EXPECT_EQ(filled.size(), c.LastFilled - c.FirstFilled + 1);
    }
  }
}

TEST_F(VeskScheduleTest, ASelectionOfTheLastColumnEndsAtTheEndTime) {
  AddStaff("佐藤", "12_3", 2);
  TVeskDateScheduleForm* form = OpenDate();
  ASSERT_TRUE(form);
  // The last column has no successor whose start could serve as the end; 22:45 plus 15 minutes has
  // to give 23:00.
  form->SelectTimeColumns(R0 + 1, T0 + 62, T0 + 63);
  Choose(form->InputMenu(), "4");
  EXPECT_EQ(form->SelectedRange().ToString("yyyy/mm/dd hh:nn", "-"),
            "2024/04/01 22:30-2024/04/01 23:00");
  EXPECT_EQ(form->GridSchedule()->Cells(T0 + 63, R0 + 1), "4");
  // The value menu offers "×" and 1 to MaxCapacity.
  QStringList items;
  for (QAction* action : form->InputMenu()->actions()) items << action->text();
  EXPECT_EQ(items, QStringList({"×", "1", "2", "3", "4", "5", "6"}));
}

// Without a staff member the month screen edits the shop's own capacities; with one, a
// shift fills its times with the member's capacity and planned shifts replace the days.
TEST_F(VeskScheduleTest, TheMonthScreenEditsTheShopOrTheChosenStaffMember) {
  const QString staff = AddStaff("佐藤", "12_3", 3);
  const QString day = AddShift("日勤", tcsNormal, 900, 1800);
  AddShift("公休", tcsHoliday, 0, 0);
  auto* form = OpenScreen<TVeskStaffScheduleForm>("TVeskStaffScheduleForm");
  ASSERT_TRUE(form);
  form->Term().SetYM(202404);
  form->ButtonRefreshClick();
  TExGrid& grid = *form->GridSchedule();
  // April has 30 days with one row each, so a day stands in row R0 + day - 1. The first row names
  // the month, the row of the 3rd does not.
  EXPECT_EQ(grid.RowCount(), R0 + 30);
  EXPECT_EQ(grid.Cells(1, R0), "4月1日(月)");
  EXPECT_EQ(grid.Cells(1, R0 + 2), "3日(水)");
  EXPECT_FALSE(form->ActionApplySchedules()->isEnabled());
  form->SelectTimeColumns(R0 + 2, Col(*form, 1000), Col(*form, 1000));
  Choose(form->InputMenu(), "2");
  // The shop's own capacities are filed with the shop's key as their source too.
  std::unique_ptr<TScheduleItem> shop =
      FDb->LoadSchedule("12_3", "12_3", "VESK", EncodeDate(2024, 4, 3));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->TimesToString("hh:nn", "-", ","), "10:00-10:15");

  form->SetStaffKey(staff);
  form->ButtonRefreshClick();
  EXPECT_TRUE(form->ActionApplySchedules()->isEnabled());
  EXPECT_EQ(grid.Cells(Col(*form, 1000), R0 + 2), "");  // the shop's value is not the member's
  // The shift menu: normal shifts first, each group closed by a separator.
  QStringList items;
  for (QAction* action : form->ShiftMenu()->actions()) items << action->text();
  EXPECT_EQ(items, QStringList({"日勤", "", "公休", ""}));
  // The selected cell only names the day. The shift brings its own times, so 9:00 to 18:00 is
  // filled although just the first column was selected.
  form->SelectTimeColumns(R0 + 1, T0, T0);
  Choose(form->ShiftMenu(), "日勤");
  EXPECT_EQ(grid.Cells(2, R0 + 1), "日勤");
  EXPECT_EQ(Cells(*form, R0 + 1, 845, 3), QStringList({"", "3", "3"}));
  EXPECT_EQ(Cells(*form, R0 + 1, 1745, 2), QStringList({"3", ""}));
  std::unique_ptr<TScheduleItem> stored =
      FDb->LoadSchedule("12_3", staff, "VESK", EncodeDate(2024, 4, 2));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ShiftDetailKey(), day);

  // Planned shifts: a normal day replaces its capacities, a holiday keeps them.
  TLegacySchedule normal;
  normal.SetSourceKey(staff);
  normal.SetDate(EncodeDate(2024, 4, 5));
  normal.SetLimitTime(THMTime(1000));
  normal.SetUntilTime(THMTime(1500));
  FDb->SaveSchedule(normal);
  TLegacySchedule holiday;
  holiday.SetSourceKey(staff);
  holiday.SetDate(EncodeDate(2024, 4, 6));
  holiday.SetShift(tcsHoliday);
  FDb->SaveSchedule(holiday);
  // Both days start with the same range of capacity 1, so only the plan makes the results differ:
  // the normal day gives it up for 10:00-15:00, the holiday leaves it. All this is stored behind
  // the open form, with no refresh before the action runs.
  StoreCapacity(staff, EncodeDate(2024, 4, 5), 800, 900, 1);
  StoreCapacity(staff, EncodeDate(2024, 4, 6), 800, 900, 1);
  form->ActionApplySchedules()->trigger();
  EXPECT_EQ(FDb->LoadSchedule("12_3", staff, "VESK", EncodeDate(2024, 4, 5))
                ->TimesToString("hh:nn", "-", ","),
            "10:00-15:00");
  EXPECT_EQ(FDb->LoadSchedule("12_3", staff, "VESK", EncodeDate(2024, 4, 6))
                ->TimesToString("hh:nn", "-", ","),
            "08:00-09:00");
  // R0 + 4 is 5 April. The cells carry the member's default capacity 3, not the 1 stored before.
  EXPECT_EQ(Cells(*form, R0 + 4, 945, 3), QStringList({"", "3", "3"}));
}

}  // namespace
}  // namespace pelok
