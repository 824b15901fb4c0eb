/*
 * Drives the daily data editor as a user would and checks what it writes back into the day it was
 * given. A test hands a TShopDailyData to the editor, queues a handler with FModals and calls
 * Execute; the handler works on the open dialog and ends the run with OK or cancel. The handler
 * has to be queued before Execute, and SetDailyData precedes each run. Three tests go through the
 * shared editor, the last one through its own instance in define mode, where a menu sheet is
 * chosen instead of staff counts.
 */
#include "ui/common/shopdailydataeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "lib/menumasters.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Holds one shop with two services, two menu sheets and an open day. SetUp gives FDay neither a
// menu sheet nor an Active flag, and the tests rely on both starting values.
class ShopDailyDataEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts below would still run.
    if (HasFatalFailure()) return;
    FCut = AddService("カット");
    FColor = AddService("カラー");
    // Two sheets of the shop, one menu row each.
    FDatabase->ExecSQL(
        "INSERT INTO menu_sheet(companyID,shopID,menuSheetID,menuKey,shopKey,menuSheetKey,"
        "menuSheetName,deleted) VALUES (12,1,1,'MENU_12_1','12_1','MENUSHEET_12_1_1','通常',0),"
        "(12,1,2,'MENU_12_1','12_1','MENUSHEET_12_1_2','週末',0)");
    // Same order as the rows above: FSheets[0] is 通常 and FSheets[1] is 週末.
    FSheets << "MENUSHEET_12_1_1"
            << "MENUSHEET_12_1_2";
    // A Monday, open 10:00 to 19:00, two staff for cuts.
    FDay.SetShopKey("12_1");
    FDay.SetDate(EncodeDate(2025, 4, 7));
    FDay.SetOpenTime(THMTime(1000));
    FDay.SetCloseTime(THMTime(1900));
    FDay.SetSalesRate(1.5);
    // カラー has no entry in the day, which the grid has to show as 0.0.
    FDay.StaffCounts()[FCut] = 2;
  }
  // The key is read after SaveMaster, because the service is given only a name here.
  QString AddService(const QString& AName) {
    TService service;
    service.SetName(AName);
    FDb->SaveMaster(&service);
    return service.Key();
  }
  TShopDailyDataEditor& Editor() { return GetShopDailyDataEditor(); }
  // One run in which AInput works on the open dialog, then OK; the messages shown, and
  // whether the dialog closed with OK.
  bool RunWithOk(const std::function<void(TShopDailyDataEditor&)>& AInput,
                 QStringList* AMessages = nullptr) {
    // Queued before Execute, which returns only when the dialog is closed. The mrNone leaves the
    // outcome to the OK click, so Execute reports what the dialog itself decided.
    FModals.Expect([&](QDialog&) {
      AInput(Editor());
      Editor().ButtonOK()->click();
      return int(mrNone);
    });
    const bool ok = Editor().Execute();
    // Copies the whole list FBoxes holds, with nothing to separate one run from another; a caller
    // interested in its own run reads the last entry.
    if (AMessages)
      for (const auto& box : FBoxes.Boxes()) *AMessages << box.Text;
    return ok;
  }
  // Column 2 is the staff count, after key and name. Row 0 is the heading, so row 1 is カット and row
  // 2 is カラー.
  static void SetCount(TShopDailyDataEditor& AEditor, int ARow, const QString& AText) {
    AEditor.StaffGrid()->SetCells(2, ARow, AText);
  }

  QString FCut, FColor;
  QStringList FSheets;
  // The editor gets a pointer to this day and stores into it on OK, so a later run in the same
  // test starts from the earlier result.
  TShopDailyData FDay;
};

TEST_F(ShopDailyDataEditorTest, ShowsTheDayAndAClosedDayIsStoredWithZeroHoursRateAndStaff) {
  Editor().SetDefineMode(false);
  Editor().SetDailyData(&FDay);
  ASSERT_TRUE(RunWithOk([&](TShopDailyDataEditor& AEditor) {
    EXPECT_EQ(AEditor.LabelDate()->text(), "2025年4月7日(月)");
    EXPECT_TRUE(AEditor.RadioWeekday()->isChecked());
    EXPECT_EQ(AEditor.DBoxOpen()->time(), QTime(10, 0));
    EXPECT_EQ(AEditor.DBoxClose()->time(), QTime(19, 0));
    EXPECT_EQ(AEditor.EBoxSalesRate()->text(), "1.5");
    TExGrid* grid = AEditor.StaffGrid();
    EXPECT_EQ(grid->Rows(1), QStringList({FCut, "カット", "2.0"}));
    EXPECT_EQ(grid->Rows(2), QStringList({FColor, "カラー", "0.0"}));
    EXPECT_FALSE(AEditor.PanelStaffBase()->isHidden());
    EXPECT_TRUE(AEditor.ComboMenuSheet()->isHidden());
    test::SaveScreenshot(AEditor, "shop-day-editor.png");

    // The day starts active, so one click on the box closes it.
    AEditor.CBoxActive()->click();
    EXPECT_TRUE(AEditor.GroupBusiness()->isHidden());
    EXPECT_TRUE(AEditor.EBoxSalesRate()->isHidden());
    EXPECT_TRUE(AEditor.PanelStaffBase()->isHidden());
  }));
  EXPECT_TRUE(Editor().Modified());
  EXPECT_FALSE(FDay.Active());
  EXPECT_EQ(int(FDay.OpenTime()), 0);
  EXPECT_EQ(int(FDay.CloseTime()), 0);
  EXPECT_EQ(FDay.SalesRate(), 0);
  // The default of -1 tells a stored zero from a removed entry: the service must stay in the map
  // with the count 0.
  EXPECT_EQ(FDay.StaffCounts().value(FCut, -1), 0);
  EXPECT_FALSE(Editor().ApplyAllShops());
}

TEST_F(ShopDailyDataEditorTest, InputThatIsNoNumberOrNoSpanOfHoursKeepsTheDialogOpen) {
  struct TCase {
    const char* Name;
    std::function<void(TShopDailyDataEditor&)> Input;
    QString Message;
  };
  // Each case spoils one field of a good day: closing at 10:00 equals the opening time, opening at
  // 20:00 lies after 19:00, and row 2 of the grid makes the message name カラー.
  const std::vector<TCase> cases = {
      {"same hours", [](TShopDailyDataEditor& E) { E.DBoxClose()->setTime(QTime(10, 0)); },
       "営業時間の指定が不正です"},
      {"closing before opening",
       [](TShopDailyDataEditor& E) { E.DBoxOpen()->setTime(QTime(20, 0)); },
       "営業時間の指定が不正です"},
      {"sales rate", [](TShopDailyDataEditor& E) { E.EBoxSalesRate()->setText("-"); },
       "売上比率には数値を入力してください"},
      {"staff count", [](TShopDailyDataEditor& E) { SetCount(E, 2, "1..5"); },
       "カラーのスタッフ数には数値を入力してください"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShopDailyData day;
    // A fresh copy per case, because the accepted second OK writes into the day and would change
    // the starting values of the next case.
    day.Assign(&FDay);
    Editor().SetDailyData(&day);
    QStringList messages;
    // Refused once, then the user mends the input.
    EXPECT_TRUE(RunWithOk(
        [&](TShopDailyDataEditor& AEditor) {
          c.Input(AEditor);
          // The answer to the message box is queued before the click that brings the box up.
          FBoxes.Expect(mrOk);
          AEditor.ButtonOK()->click();
          // Lets pending events run, so that a dialog about to close would be gone before the
          // visibility check.
          QApplication::processEvents();
          EXPECT_TRUE(AEditor.isVisible());
          // All four inputs are set, not just the spoiled one, so the same expected values hold
          // for every case. RunWithOk then clicks OK a second time.
          AEditor.DBoxOpen()->setTime(QTime(10, 0));
          AEditor.DBoxClose()->setTime(QTime(19, 0));
          AEditor.EBoxSalesRate()->setText("0.8");
          SetCount(AEditor, 2, "1.5");
        },
        &messages));
    // With no message at all, value(-1) gives an empty string and the comparison fails without an
    // out-of-range access.
    EXPECT_EQ(messages.value(messages.size() - 1), c.Message);
    EXPECT_EQ(int(day.OpenTime()), 1000);
    EXPECT_EQ(int(day.CloseTime()), 1900);
    EXPECT_DOUBLE_EQ(day.SalesRate(), 0.8);
    EXPECT_DOUBLE_EQ(day.StaffCounts().value(FColor), 1.5);
  }
}

TEST_F(ShopDailyDataEditorTest, OkWithoutChangeIsNoModificationAndCancelLeavesTheDay) {
  Editor().SetDailyData(&FDay);
  Editor().SetEnabledApplyAllShops(true);
  // The shop's first sheet is proposed for a day without one: that alone is a change.
  ASSERT_TRUE(RunWithOk([&](TShopDailyDataEditor& AEditor) {
    EXPECT_FALSE(AEditor.CBoxApplyAllShops()->isHidden());
    AEditor.CBoxApplyAllShops()->setChecked(true);
  }));
  EXPECT_TRUE(Editor().ApplyAllShops());
  EXPECT_EQ(FDay.MenuSheetKey(), FSheets[0]);
  Editor().SetDailyData(&FDay);
  ASSERT_TRUE(RunWithOk([](TShopDailyDataEditor& AEditor) {
    // Each run starts unticked.
    EXPECT_FALSE(AEditor.CBoxApplyAllShops()->isChecked());
  }));
  // FDay already holds the sheet stored by the first run, so nothing is proposed and OK changes
  // nothing.
  EXPECT_FALSE(Editor().Modified());

  // A ticked box that is hidden afterwards is not applied.
  Editor().SetDailyData(&FDay);
  ASSERT_TRUE(RunWithOk(
      [](TShopDailyDataEditor& AEditor) { AEditor.CBoxApplyAllShops()->setChecked(true); }));
  Editor().SetEnabledApplyAllShops(false);
  EXPECT_FALSE(Editor().ApplyAllShops());

  Editor().SetDailyData(&FDay);
  FModals.Expect([](QDialog&) {
    GetShopDailyDataEditor().CBoxActive()->click();
    return int(mrCancel);
  });
  // The click closed the day in the dialog only. FDay is still active because a cancelled run
  // stores nothing.
  EXPECT_FALSE(Editor().Execute());
  EXPECT_TRUE(FDay.Active());
}

TEST_F(ShopDailyDataEditorTest, DefineModeChoosesTheMenuSheetAndKeepsDayKindAndStaff) {
  // The shop editor's own instance.
  TShopDailyDataEditor editor;
  Prepare(editor);
  editor.SetDefineMode(true);
  editor.SetTitle("月曜");
  // The day is a weekend while the handler below checks the weekday radio. As the day kind is
  // hidden in define mode, that choice must not reach FDay.
  FDay.SetIsWeekend(true);
  editor.SetDailyData(&FDay);
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(editor.LabelDate()->text(), "月曜");
    EXPECT_TRUE(editor.RadioDayKind()->isHidden());
    EXPECT_TRUE(editor.PanelStaffBase()->isHidden());
    EXPECT_FALSE(editor.ComboMenuSheet()->isHidden());
    EXPECT_EQ(editor.ComboMenuSheet()->currentText(), "通常");
    EXPECT_EQ(editor.ComboMenuSheet()->itemText(0), "(未選択)");
    // Index 0 is the unselected line, so combo indexes are one ahead of FSheets: index 2 is 週末,
    // that is FSheets[1].
    editor.ComboMenuSheet()->setCurrentIndex(2);
    editor.RadioWeekday()->setChecked(true);
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(editor.Execute());
  EXPECT_EQ(FDay.MenuSheetKey(), FSheets[1]);
  EXPECT_TRUE(FDay.IsWeekend());
  // The staff panel is hidden as well, and the two staff for cuts have to survive the OK.
  EXPECT_EQ(FDay.StaffCounts().value(FCut), 2);

  // "(未選択)" stores no sheet; a closed default still has its staff counts cleared.
  editor.SetDailyData(&FDay);
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(editor.ComboMenuSheet()->currentText(), "週末");
    editor.ComboMenuSheet()->setCurrentIndex(0);
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(editor.Execute());
  EXPECT_EQ(FDay.MenuSheetKey(), "");
  editor.SetDailyData(&FDay);
  FModals.Expect([&](QDialog&) {
    editor.CBoxActive()->click();
    EXPECT_TRUE(editor.ComboMenuSheet()->isHidden());
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(editor.Execute());
  EXPECT_EQ(FDay.StaffCounts().value(FCut, -1), 0);
}

}  // namespace
}  // namespace pelok
