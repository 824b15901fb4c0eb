/*
 * Drives the workshop day editor through its own controls and checks what reaches the course's day
 * afterwards. The fixture fixes the clock, saves two time periods and gives a course two tutors; a
 * test then adds a day and passes it to Run, which opens the editor modally and plays the test's
 * lambda inside it. The lambda works on the editor's draft, and the day is inspected once the
 * dialog has closed. A lambda that clicks OK returns mrNone, while one that gives up returns
 * mrCancel. Expected message boxes have to be queued before the click that raises them.
 */
#include "ui/masters/workshopscheduleeditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "lib/masterfactory.h"
#include "lib/masterkinds.h"
#include "lib/staffs.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// The editor comes from GetWorkShopScheduleEditor and outlives a single Run, so a test can still
// read its state after the dialog has closed.
class WorkShopScheduleEditorTest : public test::TEditorTest<TWorkShopScheduleEditor> {
 protected:
  // The text of the last message box, once the queued events ran; empty without one.
  QString LastBox() {
    QApplication::processEvents();
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }
  void SetUp() override {
    test::TEditorTest<TWorkShopScheduleEditor>::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked here
    // before the database and clock are used.
    if (HasFatalFailure()) return;
    // The clock comes before any AddSchedule, because new days are dated from it: the first gets
    // 16 June 2025, a Monday, and the second gets the 17th.
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));
    AddPeriod("午前", 1000, 1200);
    AddPeriod("午後", 1300, 1500);
    FCourse.SetYear(2025);
    for (const char* name : {"講師A", "講師B"}) {
      TStaff staff;
      staff.SetKey(QStringLiteral("STAFF-") + QString::fromUtf8(name));
      staff.SetName(QString::fromUtf8(name));
      FCourse.AddTutor(staff);
    }
  }
  // Saves one time period; the times are hours times 100 plus minutes, so 1500 shows up in the
  // grid as 15:00. The item stays owned by the unique_ptr and period only borrows it.
  void AddPeriod(const QString& AName, int AStart, int AEnd) {
    std::unique_ptr<TMasterItem> item = CreateMasterItem("TIMEPERIOD");
    auto* period = dynamic_cast<TTimePeriod*>(item.get());
    // The cast gives null if the factory returns another kind. ASSERT leaves just this helper, so
    // SetUp carries on with the failure recorded.
    ASSERT_NE(period, nullptr);
    period->SetName(AName);
    period->SetStartTime(THMTime(AStart));
    period->SetEndTime(THMTime(AEnd));
    FDb->SaveMaster(period);
  }
  // Returns what Execute reports: true when the day was accepted, false after a cancel. The queued
  // lambda holds references to editor and AAction, which is sound because Execute finishes before
  // they go out of scope.
  bool Run(TWorkShopSchedule* ADay, std::function<int(TWorkShopScheduleEditor&)> AAction) {
    TWorkShopScheduleEditor& editor = GetWorkShopScheduleEditor();
    editor.SetSchedule(ADay);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  // Clicks the calendar cell of the day of the shown month.
  static void ClickDay(TWorkShopScheduleEditor& AEditor, int ADay) {
    TExGrid* grid = AEditor.GridCalendar();
    // Row 0 is the weekday header, so the search starts at row 1.
    for (int row = 1; row < grid->RowCount(); ++row)
      for (int col = 0; col < 7; ++col) {
        const TDate date = AEditor.CellToDate(col, row);
        // CellToDate gives 0 for cells outside the month, so those are skipped before the day
        // number is compared.
        if (date != 0 && DayOf(date) == ADay) {
          // Calls the grid's handler directly, so no mouse position or cell geometry is involved.
          grid->OnCellClick(grid, col, row);
          return;
        }
      }
    // A non-fatal failure: the lambda goes on, but the test is marked as failed.
    ADD_FAILURE() << "no cell for day " << ADay;
  }
  static QStringList ListTexts(QListWidget* AList) {
    QStringList result;
    for (int i = 0; i < AList->count(); ++i) result << AList->item(i)->text();
    return result;
  }
  // The course holds the days the tests edit; the pointers from AddSchedule are used only while it
  // lives.
  TWorkShop FCourse;
};

// Covers the calendar page: picking and unpicking days, refusing an empty choice or a date already
// taken, and moving the edited day to the first pick.
TEST_F(WorkShopScheduleEditorTest, MultiDayPicksInClickOrderAndDatesTheDay) {
  TWorkShopSchedule* day = FCourse.AddSchedule();
  EXPECT_TRUE(Run(day, [&](TWorkShopScheduleEditor& AEditor) {
    auto* multi = Find<QCheckBox>(AEditor, "CBoxMultiDays");
    // Page 0 holds the calendar and stays hidden until several days are asked for.
    EXPECT_FALSE(AEditor.PageMain()->isTabVisible(0));
    multi->setChecked(true);
    EXPECT_TRUE(AEditor.PageMain()->isTabVisible(0));
    EXPECT_EQ(AEditor.PageMain()->currentIndex(), 0);
    EXPECT_FALSE(Find<QDateEdit>(AEditor, "DBoxDate")->isVisible());
    // June 2025 starts on a Sunday: the first week row begins with the 1st.
    EXPECT_EQ(AEditor.CellToDate(0, 1), EncodeDate(2025, 6, 1));
    EXPECT_EQ(AEditor.CellToDate(6, 0), 0.0);
    // Row 5 starts with Sunday the 29th, then the 30th in column 1, so column 2 would be 1 July.
    EXPECT_EQ(AEditor.CellToDate(2, 5), 0.0);  // July 1st lies outside the month

    // The box is answered from inside the click, so its reply must be queued first.
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    EXPECT_EQ(LastBox(), "日付が選択されていません");

    // A second click on a day takes it off again: 20 goes in, 18 goes in, 20 comes out and 25 goes
    // in, which leaves 18 and 25.
    for (int d : {20, 18, 20, 25}) ClickDay(AEditor, d);
    EXPECT_EQ(AEditor.SelectedDates(),
              (QList<TDate>{EncodeDate(2025, 6, 18), EncodeDate(2025, 6, 25)}));
    EXPECT_EQ(ListTexts(Find<QListWidget>(AEditor, "LBoxSelectedDates")),
              (QStringList{"6月18日", "6月25日"}));

    // The day being added sits on today's date, so picking today is refused.
    ClickDay(AEditor, 16);
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    EXPECT_EQ(LastBox(), "2025年6月16日(月)はすでに登録されています");
    EXPECT_TRUE(AEditor.isVisible());
    // Clicking the 16th again removes it, so the following OK finds just 18 and 25 and is
    // accepted.
    ClickDay(AEditor, 16);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // The edited day itself takes the first picked date, the 18th instead of the 16th.
  EXPECT_EQ(day->Date(), EncodeDate(2025, 6, 18));
  ASSERT_EQ(day->Curriculums().Count(), 1);
  // The default lesson's start carries a full date, so it has to move with its day while keeping
  // 9:00.
  EXPECT_EQ(day->Curriculums()[0]->Range().StartTime(), EncodeDateTime(2025, 6, 18, 9, 0, 0, 0));
  EXPECT_TRUE(GetWorkShopScheduleEditor().MultiDays());

  // Switching back to one day hides the page again and forgets the picks.
  TWorkShopScheduleEditor& editor = GetWorkShopScheduleEditor();
  // Loading a day is what resets the editor; no checkbox is touched here.
  editor.SetSchedule(day);
  EXPECT_FALSE(editor.MultiDays());
  EXPECT_TRUE(editor.SelectedDates().isEmpty());
  EXPECT_FALSE(editor.PageMain()->isTabVisible(0));
}

// Covers the lesson grid: which typed texts count as times, how a lesson is added by button or
// from a period, and the order the rows end up in.
TEST_F(WorkShopScheduleEditorTest, TimeCellsTakeOnlyClockTimes) {
  TWorkShopSchedule* day = FCourse.AddSchedule();
  EXPECT_TRUE(Run(day, [&](TWorkShopScheduleEditor& AEditor) {
    TExGrid* grid = AEditor.TimeGrid();
    EXPECT_EQ(grid->Cells(1, 1), "(講座名)");
    EXPECT_EQ(grid->Cells(2, 1), "09:00");
    // The order matters, since rejected texts must leave the 9:30 set by the first case. 2575 has
    // hour 25 and minute 75, 12345 has a digit too many and 9:3x has a letter; 0:05 is accepted
    // and shows that midnight hours work.
    const struct {
      const char* Text;
      TDateTime Start;
    } cases[] = {
        {"930", EncodeDateTime(2025, 6, 16, 9, 30, 0, 0)},
        {"2575", EncodeDateTime(2025, 6, 16, 9, 30, 0, 0)},
        {"12345", EncodeDateTime(2025, 6, 16, 9, 30, 0, 0)},
        {"9:3x", EncodeDateTime(2025, 6, 16, 9, 30, 0, 0)},
        {"0:05", EncodeDateTime(2025, 6, 16, 0, 5, 0, 0)},
    };
    for (const auto& c : cases) {
      grid->OnSetEditText(grid, 2, 1, QString::fromLatin1(c.Text));
      // The draft is checked because the day itself is not compared until OK has been clicked.
      EXPECT_EQ(AEditor.Draft()->Curriculums()[0]->Range().StartTime(), c.Start) << c.Text;
    }
    grid->OnSetEditText(grid, 2, 1, "1400");
    grid->OnSetEditText(grid, 3, 1, "1530");
    grid->OnSetEditText(grid, 1, 1, "接客");
    // A second lesson typed before the first one is listed first after the next rebuild.
    Find<QToolButton>(AEditor, "ButtonAdd")->click();
    // A new lesson starts where the previous one ends, here 15:30.
    EXPECT_EQ(grid->Cells(2, 2), "15:30");
    grid->OnSetEditText(grid, 2, 2, "1000");
    grid->OnSetEditText(grid, 3, 2, "1100");
    EXPECT_EQ(AEditor.PopupTimePeriod()->actions().size(), 2);
    // ASSERT cannot be used in a lambda that returns int, so this exit keeps the index below
    // within range.
    if (AEditor.PopupTimePeriod()->actions().size() != 2) return int(mrCancel);
    // The second period is 13:00 to 15:00. Adding it rebuilds the rows by start time: the unnamed
    // lesson at 10:00, then 13:00, then 14:00.
    AEditor.PopupTimePeriod()->actions()[1]->trigger();
    EXPECT_EQ(grid->Cells(1, 1), "(講座名)");
    EXPECT_EQ(grid->Cells(2, 1), "10:00");
    EXPECT_EQ(grid->Cells(1, 2), "午後");
    EXPECT_EQ(grid->Cells(3, 2), "15:00");
    EXPECT_EQ(grid->Cells(1, 3), "接客");
    // The delete button works on the grid's current row, so the 10:00 lesson is selected first.
    grid->SetRow(1);
    Find<QToolButton>(AEditor, "ButtonDel")->click();
    EXPECT_EQ(grid->Cells(1, 1), "午後");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  ASSERT_EQ(day->Curriculums().Count(), 2);
  // With the 10:00 lesson gone, the 13:00 one is first and the one ending at 15:30 is second.
  EXPECT_EQ(day->Curriculums()[0]->Range().StartTime(), EncodeDateTime(2025, 6, 16, 13, 0, 0, 0));
  EXPECT_EQ(day->Curriculums()[1]->Range().EndTime(), EncodeDateTime(2025, 6, 16, 15, 30, 0, 0));
}

TEST_F(WorkShopScheduleEditorTest, UnsavedDaysCannotShareADate) {
  // Neither day has a key yet: the second one moved onto the first one's date is refused.
  FCourse.AddSchedule();
  TWorkShopSchedule* second = FCourse.AddSchedule();
  ASSERT_EQ(second->Date(), EncodeDate(2025, 6, 17));
  EXPECT_FALSE(Run(second, [&](TWorkShopScheduleEditor& AEditor) {
    Find<QDateEdit>(AEditor, "DBoxDate")->setDate(QDate(2025, 6, 16));
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    // Pending events run first, so a queued close would already have taken effect when visibility
    // is checked.
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(LastBox(), "2025年6月16日(月)はすでに登録されています");
    return int(mrCancel);
  }));
  // The refused date stayed in the editor: after the cancel the day still has the 17th.
  EXPECT_EQ(second->Date(), EncodeDate(2025, 6, 17));
  // Its own date is no clash.
  EXPECT_TRUE(Run(second, [&](TWorkShopScheduleEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
}

// Checks how the tutor choice is stored. With both tutors ticked, tkOJT stores an empty list while
// tkOffJT stores both keys; with one ticked, either kind stores that key.
TEST_F(WorkShopScheduleEditorTest, TutorKeysFollowTheKind) {
  TWorkShopSchedule* day = FCourse.AddSchedule();
  const QStringList allKeys{FCourse.Tutors()[0]->SourceKey(), FCourse.Tutors()[1]->SourceKey()};
  const struct {
    TTrainingKind Kind;
    bool SelectOne;
    QStringList Expected;
  } cases[] = {
      {tkOJT, false, {}},
      {tkOffJT, false, allKeys},
      {tkOffJT, true, {allKeys[1]}},
      {tkOJT, true, {allKeys[1]}},
  };
  for (const auto& c : cases) {
    // The cases share one day, so each starts from the kind and tutors the case before it saved.
    EXPECT_TRUE(Run(day, [&](TWorkShopScheduleEditor& AEditor) {
      auto* combo = Find<QComboBox>(AEditor, "ComboTrainingKind");
      combo->setCurrentIndex(int(c.Kind));
      // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
      // sent by hand.
      emit combo->activated(int(c.Kind));
      TExGrid* grid = AEditor.TutorGrid();
      // A click toggles a tutor's tick and an empty column 0 means unticked, so the loop clicks
      // just the rows that still need it.
      Find<QRadioButton>(AEditor, "RadioTutorSelect")->setChecked(true);
      // Every row checked.
      for (int row = 1; row <= 2; ++row)
        if (grid->Cells(0, row).isEmpty()) grid->OnCellClick(grid, 1, row);
      // Both rows are ticked by now, so this click unticks the first tutor and leaves allKeys[1].
      if (c.SelectOne) grid->OnCellClick(grid, 1, 1);
      AEditor.ButtonOK()->click();
      return int(mrNone);
    }));
    EXPECT_EQ(day->TutorKeys().Count(), c.Expected.size()) << int(c.Kind) << c.SelectOne;
    // Bounded by both lengths, because the EXPECT above does not stop the test when the counts
    // differ.
    for (int i = 0; i < day->TutorKeys().Count() && i < c.Expected.size(); ++i)
      EXPECT_EQ(day->TutorKeys().Strings(i), c.Expected[i]);
  }
  // An off-the-job day listing every tutor shows "すべての講師".
  day->SetKind(tkOffJT);
  // The last case left one key in the day, so the list is emptied before both are added.
  day->TutorKeys().Clear();
  for (const QString& key : allKeys) day->TutorKeys().Add(key);
  EXPECT_FALSE(Run(day, [&](TWorkShopScheduleEditor& AEditor) {
    EXPECT_TRUE(Find<QRadioButton>(AEditor, "RadioTutorAll")->isChecked());
    EXPECT_FALSE(AEditor.TutorGrid()->isVisible());
    return int(mrCancel);
  }));
}

}  // namespace
}  // namespace pelok
