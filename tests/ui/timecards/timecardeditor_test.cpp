/*
 * Runs the single-card editor on cards built in memory and checks what OK writes back. The dialog
 * works on a draft: the handlers look at Draft() while it is open, and the card itself is compared
 * after Execute has returned. An accepted OK copies the draft to the card, whereas a cancel, or a
 * draft that is locked when OK is pressed, leaves the card as it was. Message boxes are answered
 * in advance through FBoxes, so an answer has to be queued before the click that raises the box.
 */
#include "ui/timecards/timecardeditor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class TimeCardEditorTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Staff = AddStaff(1, "12_3");
  }
  // The cast is unchecked, so pass nothing but the editor. Pending events are processed before
  // returning, so that the visibility checked next is settled.
  static void PressOK(QDialog& ADialog) {
    QTest::mouseClick(static_cast<TTimeCardEditor&>(ADialog).ButtonOK(), Qt::LeftButton);
    QApplication::processEvents();
  }
  // Runs the editor on ACard with AWhileOpen as the user's doing; Execute's result.
  bool Run(TLegacyTimeCard& ACard, std::function<void(TTimeCardEditor&)> AWhileOpen) {
    // Unlike a helper that confirms by itself, this one clicks nothing: AWhileOpen has to press OK
    // or Cancel to end the dialog. The editor is given the card's address, so the card must
    // outlive the call.
    TTimeCardEditor& editor = GetTimeCardEditor();
    editor.SetTimeCard(&ACard);
    FModals.Expect([AWhileOpen](QDialog& ADialog) {
      AWhileOpen(static_cast<TTimeCardEditor&>(ADialog));
      return int(mrNone);
    });
    return editor.Execute();
  }
  // Writes the right as a setting of shop 3 straight into the table. The next opening of the
  // editor sees it, which lets one test try both roles.
  void SetAdmin() {
    FDatabase->ExecSQL(
        "INSERT INTO setting(companyID,shopID,section,name,value,deleted) VALUES "
        "(12,3,'TimeCard','Admin','1',0)");
  }
  QString Staff;
};

TEST_F(TimeCardEditorTest, AHolidayWithRangesAsksBeforeClearingThem) {
  // The shift detail expected on the card at the end comes from this default; the user picks only
  // 休み.
  FApplicationSetting->WriteString("TimeCard", "DefaultHolidayShift", Holiday);
  TLegacyTimeCard& card = Card(Staff, 14, 3, "1000-1200", akNormal);
  // A finished day with attendance, so that the resets of status and attendance checked below are
  // real changes.
  card.SetStatus(tcLeave);
  const bool result = Run(card, [this](TTimeCardEditor& AEditor) {
    const int holiday = AEditor.ComboShift()->findText("休み");
    AEditor.ComboShift()->setCurrentIndex(holiday);
    AEditor.ComboShiftChange();
    EXPECT_TRUE(AEditor.GroupTime()->isHidden());
    // Declining must keep both the dialog and the range. The second press then asks again and gets
    // a yes.
    FBoxes.Expect(mrCancel);
    PressOK(AEditor);
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(AEditor.Draft().TimeRanges().Count(), 1);
    FBoxes.Expect(mrYes);
    PressOK(AEditor);
    EXPECT_FALSE(AEditor.isVisible());
  });
  EXPECT_TRUE(result);
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "休みのため時刻情報はクリアされます。\r\nよろしいですか？");
  EXPECT_TRUE(GetTimeCardEditor().Modified());
  EXPECT_EQ(card.Shift(), tcsHoliday);
  EXPECT_EQ(card.TimeRanges().Count(), 0);
  // Clearing the ranges also takes the status from tcLeave and the attendance from akNormal back
  // to unknown.
  EXPECT_EQ(card.Status(), tcUnknown);
  EXPECT_EQ(card.Attendance(), akUnknown);
  EXPECT_EQ(card.ShiftDetailKey(), Holiday);
}

TEST_F(TimeCardEditorTest, OKChecksAttendanceAndOverlaps) {
  struct TCase {
    const char* Name;
    int Day;
    QString Ranges;
    TAttendanceKind Kind;
    QString Message;  // empty: accepted
  };
  // The fixture's clock stands on the 15th, so day 14 is past and needs an attendance, while day
  // 16 may stay without one. Ranges that merely touch count as overlapping: 1000-1300 with
  // 1300-1900 is refused, and a start at 1301 is accepted.
  const TCase cases[] = {
      {"yesterday without attendance", 14, "1000-1900", akUnknown, "出勤状況を選択してください"},
      {"tomorrow without attendance", 16, "", akUnknown, ""},
      {"overlap", 14, "1000-1300,1200-1900", akNormal, "時刻が重複しています"},
      {"start at another's end", 14, "1000-1300,1300-1900", akNormal, "時刻が重複しています"},
      {"a gap", 14, "1000-1300,1301-1900", akNormal, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLegacyTimeCard& card = Card(Staff, c.Day, 3, c.Ranges, c.Kind);
    // The boxes pile up over the cases, so each case compares with the count at its own start.
    const size_t boxes = FBoxes.Boxes().size();
    const bool result = Run(card, [&](TTimeCardEditor& AEditor) {
      if (!c.Message.isEmpty()) FBoxes.Expect(mrOk);
      PressOK(AEditor);
      if (!c.Message.isEmpty()) {
        EXPECT_TRUE(AEditor.isVisible());
        // OK was refused and the dialog is still open; cancelling it lets Execute return false.
        QTest::mouseClick(AEditor.ButtonCancel(), Qt::LeftButton);
      }
    });
    EXPECT_EQ(result, c.Message.isEmpty());
    if (!c.Message.isEmpty()) {
      ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
      EXPECT_EQ(FBoxes.Boxes().back().Text, c.Message);
    }
  }
}

TEST_F(TimeCardEditorTest, TypedTimesAreReadStrictly) {
  TLegacyTimeCard& card = Card(Staff, 14, 3, "0900-1900", akNormal);
  const bool result = Run(card, [](TTimeCardEditor& AEditor) {
    TExGrid* grid = AEditor.TimeGrid();
    EXPECT_EQ(grid->Cells(1, 1), "09:00");
    // Three digits are read as one for the hour and two for the minutes, and the cell is rewritten
    // as 09:30. Grid row 1 is the range at index 0, below the header row.
    AEditor.TimeGridSetEditText(1, 1, "930");
    EXPECT_EQ(grid->Cells(1, 1), "09:30");
    EXPECT_EQ(AEditor.Draft().TimeRanges()[0]->StartTime(), THMTime(9, 30));
    // Lateness is judged against the opening time (10:00 on the card).
    EXPECT_EQ(AEditor.Draft().Attendance(), akNormal);
    // 15 minutes past the opening time turns the attendance from normal to late, in the draft and
    // in the combo box alike.
    AEditor.TimeGridSetEditText(1, 1, "10:15");
    EXPECT_EQ(AEditor.Draft().Attendance(), akLate);
    EXPECT_EQ(AEditor.ComboAttendance()->currentText(), "遅刻");
    // Hour 25, five digits, hour 24, letters, a stray letter and an empty text: none may reach the
    // cell or the draft, which both keep 10:15.
    for (const char* text : {"2575", "12345", "2400", "ab", "9:3a", ""}) {
      AEditor.TimeGridSetEditText(1, 1, text);
      EXPECT_EQ(grid->Cells(1, 1), "10:15") << text;
      EXPECT_EQ(AEditor.Draft().TimeRanges()[0]->StartTime(), THMTime(10, 15)) << text;
    }
    AEditor.PageMain()->setCurrentIndex(1);
    // An unreadable limit does not block OK. The card keeps its 10:00, while the valid 1830 beside
    // it is taken.
    AEditor.EBoxLimitTime()->setText("2575");
    AEditor.EBoxUntilTime()->setText("1830");
    PressOK(AEditor);
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(card.TimeRanges()[0]->StartTime(), THMTime(10, 15));
  EXPECT_EQ(card.Limit(), THMTime(10, 0));
  EXPECT_EQ(card.UntilTime(), THMTime(18, 30));
  // The save would fill a missing working detail from the default; none is set here.
  EXPECT_EQ(card.Attendance(), akLate);

  // An unlikely start value that shows a failed read leaves its target alone. 2360 fails on minute
  // 60, the sign and the blank fail as characters.
  THMTime time(7, 7);
  for (const char* text : {"25:75", "2360", "12345", "-930", "9 30"})
    EXPECT_FALSE(ReadClockTime(text, time)) << text;
  EXPECT_EQ(time, THMTime(7, 7));
  // A lone 0 is a valid midnight, so callers have to go by the returned bool and not by the value.
  EXPECT_TRUE(ReadClockTime("0", time));
  EXPECT_EQ(time, THMTime(0, 0));
  EXPECT_TRUE(ReadClockTime("23:59", time));
  EXPECT_EQ(time, THMTime(23, 59));
}

TEST_F(TimeCardEditorTest, OnlyAnAdministratorReleasesALock) {
  // With this setting on, the lock button is shown to everyone; the right is checked when it is
  // clicked.
  FApplicationSetting->WriteBool("TimeCard", "LockType", true);
  TLegacyTimeCard& card = Card(Staff, 14, 3, "1000-1900", akNormal);
  card.SetLockStatus(lsLocked);
  card.SetMemo("元");
  bool result = Run(card, [this](TTimeCardEditor& AEditor) {
    EXPECT_FALSE(AEditor.ButtonLock()->isHidden());
    EXPECT_FALSE(AEditor.ComboShift()->isEnabled());
    EXPECT_FALSE(AEditor.ComboAttendance()->isEnabled());
    EXPECT_FALSE(AEditor.CBoxCheckMode()->isEnabled());
    EXPECT_FALSE(AEditor.EBoxMemo()->isEnabled());
    // One box is expected for the refused click, and the draft has to stay locked.
    FBoxes.Expect(mrOk);
    QTest::mouseClick(AEditor.ButtonLock(), Qt::LeftButton);
    EXPECT_EQ(AEditor.Draft().LockStatus(), lsLocked);
    QTest::mouseClick(AEditor.ButtonCancel(), Qt::LeftButton);
  });
  EXPECT_FALSE(result);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "変更する権限がありません");

  SetAdmin();
  result = Run(card, [](TTimeCardEditor& AEditor) {
    QTest::mouseClick(AEditor.ButtonLock(), Qt::LeftButton);
    // Releasing the lock frees the fields at once, within the same opening, so the memo can be
    // changed before OK.
    EXPECT_TRUE(AEditor.ComboShift()->isEnabled());
    AEditor.EBoxMemo()->setText("直した");
    PressOK(AEditor);
  });
  EXPECT_TRUE(result);
  EXPECT_TRUE(GetTimeCardEditor().Modified());
  EXPECT_EQ(card.LockStatus(), lsUnlocked);
  EXPECT_EQ(card.Memo(), "直した");
}

TEST_F(TimeCardEditorTest, ACardStillLockedAtOKChangesNothing) {
  FApplicationSetting->WriteBool("TimeCard", "LockType", true);
  SetAdmin();
  TLegacyTimeCard& card = Card(Staff, 14, 3, "1000-1900", akNormal);
  card.SetMemo("元");
  // Kept to prove that OK on a locked draft does not even touch the card's update time.
  const TDateTime stamp = card.UpdateTime();
  // Locked in the dialog after an edit: OK closes, nothing is written back or to save.
  const bool result = Run(card, [](TTimeCardEditor& AEditor) {
    AEditor.EBoxMemo()->setText("直した");
    QTest::mouseClick(AEditor.ButtonLock(), Qt::LeftButton);
    EXPECT_EQ(AEditor.Draft().LockStatus(), lsLocked);
    PressOK(AEditor);
  });
  // Execute gives true for a closed-by-OK dialog even when nothing was written. Whether there is
  // something to save is told by Modified().
  EXPECT_TRUE(result);
  EXPECT_FALSE(GetTimeCardEditor().Modified());
  EXPECT_EQ(card.Memo(), "元");
  // The lock set in the dialog is itself part of the dropped draft.
  EXPECT_EQ(card.LockStatus(), lsUnlocked);
  EXPECT_EQ(card.UpdateTime(), stamp);
}

TEST_F(TimeCardEditorTest, ClockButtonsAndRangeDeletion) {
  FApplicationSetting->WriteString("TimeCard", "DefaultNormalShift", Normal);
  // A card of the clock's own day without ranges: clocking in is possible and leaving is not.
  TLegacyTimeCard& card = Card(Staff, 15, 3, "", akUnknown);
  const bool result = Run(card, [this](TTimeCardEditor& AEditor) {
    EXPECT_TRUE(AEditor.ButtonIn()->isEnabled());
    EXPECT_FALSE(AEditor.ButtonLeave()->isEnabled());
    QTest::mouseClick(AEditor.ButtonIn(), Qt::LeftButton);  // 12:00
    EXPECT_EQ(AEditor.Draft().Status(), tcInShop);
    EXPECT_EQ(AEditor.Draft().ShiftDetailKey(), Normal);
    EXPECT_EQ(AEditor.LabelStatus()->text(), "在店中");
    FClock.Set(EncodeDateTime(2024, 5, 15, 13, 0, 0, 0));
    // The clock is moved by hand between the clicks. The break at 13:00 closes the range begun at
    // noon, and the next click at 14:00 opens a second one.
    QTest::mouseClick(AEditor.ButtonBreak(), Qt::LeftButton);
    FClock.Set(EncodeDateTime(2024, 5, 15, 14, 0, 0, 0));
    QTest::mouseClick(AEditor.ButtonIn(), Qt::LeftButton);
    // An end of 0000 stands for a range that is still open.
    EXPECT_EQ(AEditor.Draft().TimeRanges().AsString(), "1200-1300,1400-0000");
    AEditor.TimeGrid()->SetRow(2);
    bool canSelect = true;
    // The selection handler is called directly for row 2, the second range, and the delete button
    // has to be enabled after it.
    AEditor.TimeGrid()->OnSelectCell(AEditor.TimeGrid(), 1, 2, canSelect);
    EXPECT_TRUE(AEditor.ButtonDelete()->isEnabled());
    FBoxes.Expect(mrYes);
    QTest::mouseClick(AEditor.ButtonDelete(), Qt::LeftButton);
    EXPECT_EQ(AEditor.Draft().TimeRanges().AsString(), "1200-1300");
    test::SaveScreenshot(AEditor, "timecard-editor.png");
    QTest::mouseClick(AEditor.ButtonCancel(), Qt::LeftButton);
  });
  EXPECT_FALSE(result);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  // The open end is shown as 00:00 in the question.
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "「14:00 ～ 00:00」の時間帯を削除します。\r\nよろしいですか？");
  // The clock-ins, the break and the deletion all happened on the draft, so after the cancel the
  // card still has no range.
  EXPECT_EQ(card.TimeRanges().Count(), 0);
}

}  // namespace
}  // namespace pelok
