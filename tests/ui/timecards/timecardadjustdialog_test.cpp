/*
 * Drives the time-card adjustment dialog through Execute as a user would and checks what it hands
 * to its adjuster and to the local settings. A handler queued on FModals before Execute edits the
 * controls while the dialog is open and then clicks OK or Cancel. Afterwards the tests read the
 * adjuster through GetTimecardAdjustDialog, and values left by one opening are expected to be
 * there in the next, so the order of the openings within a test matters.
 */
#include "ui/timecards/timecardadjustdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "databases/inifiles.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class TimecardAdjustDialogTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    Paid = AddShift("有休", "有", tcsHoliday, 1);
    // Names 公休 as the shift for the shop's closed days. The count given to SetShopHolidayCount
    // then appears in that shift's column, while 有休 starts blank.
    FApplicationSetting->WriteString("TimeCard", "ShopHolidayShift", Holiday);
  }
  // Runs the dialog with AWhileOpen as the user's doing, pressing OK after it unless it
  // closed the dialog; when AMessage is set, OK is expected to be refused with it and the
  // dialog is then cancelled. Execute's result.
  bool Run(int AShopHolidays, const std::function<void(TTimecardAdjustDialog&)>& AWhileOpen,
           const QString& AMessage = QString()) {
    TTimecardAdjustDialog& dialog = GetTimecardAdjustDialog();
    dialog.SetShopHolidayCount(AShopHolidays);
    FModals.Expect([&](QDialog& ADialog) {
      auto& d = static_cast<TTimecardAdjustDialog&>(ADialog);
      AWhileOpen(d);
      // Counted after the edits, so a box raised by AWhileOpen itself is not mistaken for the
      // refusal that OK is expected to give.
      const size_t boxes = FBoxes.Boxes().size();
      if (!AMessage.isEmpty()) FBoxes.Expect(mrOk);
      QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
      QApplication::processEvents();
      if (!AMessage.isEmpty()) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(FBoxes.Boxes().size(), boxes + 1);
        if (FBoxes.Boxes().size() > boxes) {
          EXPECT_EQ(FBoxes.Boxes().back().Text, AMessage);
        }
        // A refused dialog is still open, and Execute can't return until something closes it.
        // Cancelling also makes the result false.
        QTest::mouseClick(d.ButtonCancel(), Qt::LeftButton);
      }
      // The clicked button has decided the outcome by now; mrNone adds no result of its own.
      return int(mrNone);
    });
    return dialog.Execute();
  }
  // Row 0 holds the shift names. Gives -1 when the name is not there, so callers check the result
  // before using it as a column.
  static int HolidayColumn(TTimecardAdjustDialog& ADialog, const QString& AName) {
    for (int col = 0; col < ADialog.GridHoliday()->ColCount(); ++col)
      if (ADialog.GridHoliday()->Cells(col, 0) == AName) return col;
    return -1;
  }
  QString Paid;
};

TEST_F(TimecardAdjustDialogTest, OKIsRefusedWithoutAPartOrWithAnEmptyWindowForRandomTimes) {
  const auto untickAll = [](TTimecardAdjustDialog& ADialog) {
    for (QCheckBox* box :
         {ADialog.CBoxHoliday(), ADialog.CBoxTime(), ADialog.CBoxAttendance(),
          ADialog.CBoxAbsence(), ADialog.CBoxOverMinutes(), ADialog.CBoxWorkShop()})
      box->setChecked(false);
  };
  EXPECT_FALSE(Run(0, untickAll, "調整する項目を選択してください"));

  struct TCase {
    const char* Name;
    // A pointer to the getter lets each row of the table name the edit box it fills.
    QLineEdit* (TTimecardAdjustDialog::*Edit)() const;
    QString Text;
    QString Message;
  };
  // For the time before opening, 0 is refused just like an empty text. Each case fills one box and
  // leaves the other as the dialog set it, so the message tells which of the two was rejected.
  const TCase cases[] = {
      {"before opening empty", &TTimecardAdjustDialog::EBoxBeforeOpen, "",
       "開店時刻までの時間が不正です"},
      {"before opening 0", &TTimecardAdjustDialog::EBoxBeforeOpen, "0",
       "開店時刻までの時間が不正です"},
      {"after closing empty", &TTimecardAdjustDialog::EBoxAfterClose, "",
       "閉店時刻からの時間が不正です"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(Run(
        0,
        [&](TTimecardAdjustDialog& ADialog) {
          untickAll(ADialog);
          // With one part ticked the check for a missing part passes, and the refusal can only
          // come from the time window.
          ADialog.CBoxTime()->setChecked(true);
          (ADialog.*c.Edit)()->setText(c.Text);
        },
        c.Message));
  }
  // Unticked, the empty window is no choice: the adjuster keeps its 30 minutes.
  ASSERT_TRUE(Run(0, [](TTimecardAdjustDialog& ADialog) {
    ADialog.CBoxTime()->setChecked(false);
    ADialog.EBoxBeforeOpen()->setText("");
  }));
  TTimecardAdjuster& adjuster = GetTimecardAdjustDialog().Adjuster();
  EXPECT_EQ(adjuster.BeforeOpen(), 30);
  EXPECT_FALSE(adjuster.AdjustParts().Contains(tapTime));
  // The fallback of -1 tells a key that was never written from a stored 30.
  EXPECT_EQ(FLocalSetting->ReadInteger("TimecardAdjustment", "BeforeOpen", -1), 30);
}

TEST_F(TimecardAdjustDialogTest, OKFillsTheAdjusterAndReopeningKeepsOnlyTheMinutesAndType) {
  ASSERT_TRUE(Run(4, [&](TTimecardAdjustDialog& ADialog) {
    TExGrid* grid = ADialog.GridHoliday();
    // The holiday shifts only, the shop-holiday shift with the month's closed days.
    EXPECT_EQ(grid->ColCount(), 2);
    const int holiday = HolidayColumn(ADialog, "公休");
    const int paid = HolidayColumn(ADialog, "有休");
    // ASSERT leaves only this lambda, not the test: Run still clicks OK and the checks after it
    // are still made.
    ASSERT_GE(holiday, 0);
    ASSERT_GE(paid, 0);
    EXPECT_EQ(grid->Cells(holiday, 1), "4");
    EXPECT_EQ(grid->Cells(paid, 1), "");
    EXPECT_TRUE(ADialog.CBoxTime()->isChecked());
    EXPECT_FALSE(ADialog.CBoxOverMinutes()->isChecked());
    EXPECT_FALSE(ADialog.EBoxOverMinutes()->isEnabled());
    grid->SetCells(paid, 1, "2");
    ADialog.CBoxAttendance()->setChecked(false);
    EXPECT_FALSE(ADialog.EBoxLateCount()->isEnabled());
    ADialog.EBoxLateCount()->setText("3");  // taken even from a disabled group
    // Read as hours and minutes, not as a plain number: "130" is 1 hour 30, so 60 + 30 = 90
    // minutes are expected below.
    ADialog.EBoxLateMinutes()->setText("130");
    ADialog.CBoxOverMinutes()->setChecked(true);
    // 12 * 60 + 30 = 750, the number expected both in the adjuster and in the settings.
    ADialog.EBoxOverMinutes()->setText("12:30");
    ADialog.EBoxBeforeOpen()->setText("45");
    // Zero is a valid break, unlike the time before opening, where it is refused.
    ADialog.EBoxBreakMinutes()->setText("0");
    ADialog.CBoxHoldInTime()->setChecked(false);
  }));
  TTimecardAdjuster& adjuster = GetTimecardAdjustDialog().Adjuster();
  // The parts ticked at the start, less attendance and plus the over minutes, which were ticked by
  // hand.
  EXPECT_EQ(adjuster.AdjustParts(),
            (TTimecardAdjustParts{tapHoliday, tapTime, tapAbsence, tapWorkShop, tapOver}));
  EXPECT_FALSE(adjuster.HoldParts().Contains(tipIn));
  EXPECT_TRUE(adjuster.HoldParts().Contains(tipOut));
  ASSERT_EQ(adjuster.Holidays().Count(), 2);
  for (TMasterItem* item : adjuster.Holidays())
    EXPECT_EQ(item->Value(), item->Key() == Holiday ? "4" : "2") << item->Name().toStdString();
  EXPECT_EQ(adjuster.LateCount(), 3);
  EXPECT_EQ(adjuster.LateMinutes(), 90);
  EXPECT_EQ(adjuster.OverMinutes(), 750);
  EXPECT_EQ(adjuster.BeforeOpen(), 45);
  EXPECT_EQ(adjuster.BreakMinutes(), 0);
  EXPECT_EQ(adjuster.ShopHolidayDetailKey(), Holiday);
  // The count of each holiday shift is stored under its own key, built from "Holiday_" and the key
  // of the shift.
  EXPECT_EQ(FLocalSetting->ReadInteger("TimecardAdjustment", "Holiday_" + Paid, -1), 2);
  EXPECT_EQ(FLocalSetting->ReadInteger("TimecardAdjustment", "OverMinutes", -1), 750);
  EXPECT_TRUE(FLocalSetting->ReadBool("TimecardAdjustment", "AdjustOver", false));

  // Two days a week: no grid and no holiday items.
  ASSERT_TRUE(Run(4, [&](TTimecardAdjustDialog& ADialog) {
    // The tick is off again although AdjustOver was just read back as true, and the late count is
    // 0 again. The minutes typed before, 45 and 0, are still there.
    EXPECT_FALSE(ADialog.CBoxOverMinutes()->isChecked());
    EXPECT_EQ(ADialog.EBoxLateCount()->text(), "0");
    EXPECT_EQ(ADialog.EBoxBeforeOpen()->text(), "45");
    EXPECT_EQ(ADialog.EBoxBreakMinutes()->text(), "0");
    ADialog.ComboAdjustHolidayType()->setCurrentIndex(int(ahtFix2ByWeek));
    // The change handler is called directly, so the test does not depend on the index set in code
    // to trigger it.
    ADialog.ComboAdjustHolidayTypeChange();
    EXPECT_TRUE(ADialog.GridHoliday()->isHidden());
    EXPECT_TRUE(ADialog.CBoxHoldHoliday()->isHidden());
  }));
  EXPECT_EQ(adjuster.AdjustHolidayType(), ahtFix2ByWeek);
  EXPECT_EQ(adjuster.Holidays().Count(), 0);

  // Cancel changes nothing; the type carries over to the next opening.
  FModals.Expect([](QDialog& ADialog) {
    // Queued by hand because Run clicks OK first, and here the typed 99 must be dropped by Cancel
    // alone.
    auto& d = static_cast<TTimecardAdjustDialog&>(ADialog);
    EXPECT_EQ(d.ComboAdjustHolidayType()->currentIndex(), int(ahtFix2ByWeek));
    d.EBoxBeforeOpen()->setText("99");
    QTest::mouseClick(d.ButtonCancel(), Qt::LeftButton);
    return int(mrNone);
  });
  EXPECT_FALSE(GetTimecardAdjustDialog().Execute());
  EXPECT_EQ(adjuster.BeforeOpen(), 45);
}

TEST_F(TimecardAdjustDialogTest, WithoutHolidayShiftsTheGridKeepsOneIgnoredColumn) {
  // Marks the shifts from both SetUp steps as deleted, so no holiday shift is left to fill a
  // column.
  FDatabase->ExecSQL("UPDATE master SET deleted=1 WHERE masterType='SHIFT'");
  ASSERT_TRUE(Run(3, [](TTimecardAdjustDialog& ADialog) {
    EXPECT_EQ(ADialog.GridHoliday()->ColCount(), 1);
    // The remaining column belongs to no shift, so the 5 must not turn into a holiday item.
    ADialog.GridHoliday()->SetCells(0, 1, "5");
  }));
  EXPECT_EQ(GetTimecardAdjustDialog().Adjuster().Holidays().Count(), 0);
}

}  // namespace
}  // namespace pelok
