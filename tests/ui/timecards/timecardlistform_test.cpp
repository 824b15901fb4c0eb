/*
 * Exercises the clock-in screen against the test database: single and multiple clock-ins and outs,
 * scanned keys, the IC reader, access rights, export and printing. A test usually stores cards
 * with InShop or Save, opens the screen with Open, which reloads its rows, and selects a staff
 * member; the actions then work on the highlighted row. Results are read from the database through
 * Stored and from the grid. Dialogs and message boxes need their answers queued before the action
 * that opens them, in the order they appear.
 */
#include "ui/timecards/timecardlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "databases/inifiles.h"
#include "devices/icreader.h"
#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardregistration.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

class TimeCardListFormTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The screens are opened by class name later on, so they are registered before any test body
    // runs.
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    FApplicationSetting->WriteString("TimeCard", "DefaultNormalShift", Normal);
    Sato = AddStaff(1, "12_3");
    Suzuki = AddStaff(2, "12_3");
    Tanaka = AddStaff(3, "12_4");
    AddIdentifier("0123456789ABCDEF", Sato);
    AddIdentifier("00000000000000C1", "CUSTOMER_12_7");
    // Three kinds of card codes: a member of shop A, a customer, and a member of shop B.
    AddIdentifier("0000000000000003", Tanaka);
  }
  // Links a card code to any record key. The customer's code above relies on this, since the
  // screen and not the identifier has to tell staff from others.
  void AddIdentifier(const QString& ACode, const QString& AReference) {
    TIdentifierData data;
    data.SetIdentifier(ACode);
    data.SetKind(ikFelica);
    data.SetReferenceKey(AReference);
    FDb->SaveIdentifier(data);
  }
  // Moves the clock within day 15, the day that Stored and InShop use.
  void At(int AHour, int AMinute) { FClock.Set(EncodeDateTime(2024, 5, 15, AHour, AMinute, 0, 0)); }
  TTimeCardListForm& Open(const QString& AShopKey = "12_3") {
    auto* form = Show<TTimeCardListForm>("TTimeCardListForm");
    if (form->ShopKey() != AShopKey) form->SetShopKey(AShopKey);
    // Reloads in any case, so cards, staff and settings written since the last opening are picked
    // up. An empty key stands for all shops.
    form->RefreshData();
    return *form;
  }
  // Selects by moving the grid's row; the screen takes its current staff member from there.
  static void Select(TTimeCardListForm& AForm, const QString& AStaff) {
    AForm.Grid()->SetRow(AForm.FindStaffRow(AStaff));
  }
  // The staff member's live cards of the day (day 15), by shop ID.
  std::unique_ptr<TLegacyTimeCard> Stored(const QString& AStaff, int AShopID) {
    // The list owns the loaded cards. ExtractAt takes the match out and hands it to the caller,
    // and the rest go with the list.
    TObjectList<TLegacyTimeCard> cards(true);
    FDb->LoadTimeCard(AStaff, EncodeDate(2024, 5, 15), cards);
    for (int i = 0; i < cards.Count(); ++i)
      if (cards[i]->ShopID() == AShopID) return cards.ExtractAt(i);
    // No live card at that shop. Callers use this to prove that nothing was saved or that a card
    // was deleted.
    return nullptr;
  }
  // Joins the tags of the card's history rows, oldest first, with '|' between them. A result
  // without '|' therefore also shows that there is just one row.
  QString Tags(const QString& AStaff, int AShopID) {
    return Str(QStringLiteral("SELECT GROUP_CONCAT(tags ORDER BY history_id SEPARATOR '|') FROM "
                              "timecard_legacy_log WHERE staffKey='%1' AND shopID=%2")
                   .arg(AStaff)
                   .arg(AShopID));
  }
  // A card of day 15 still in the shop since ATime.
  void InShop(const QString& AStaff, int AShopID, const QString& AStart) {
    TLegacyTimeCard& card = Card(AStaff, 15, AShopID, AStart + "-0000");
    // Card() marks a card with ranges as having left, so the status is set again before saving.
    // The end of 0000 keeps the range open.
    card.SetStatus(tcInShop);
    FDb->SaveTimeCard(card, true);
  }
  // Answers the time input with the proposed time (OK) or cancels it.
  void AnswerTime(bool AOK, THMTime* AProposed = nullptr) {
    // The pointer is kept until the dialog runs, so the caller's variable must still be alive when
    // the action opens it.
    FModals.Expect([AOK, AProposed](QDialog& ADialog) {
      auto& dialog = static_cast<TBaseDialog&>(ADialog);
      // The proposal is read before the button closes the dialog.
      if (AProposed) {
        // Found by object name: findChild gives a null pointer if a spin box is renamed, and the
        // values could not be read.
        const auto* hour = dialog.findChild<QSpinBox*>("SpinHour");
        const auto* minute = dialog.findChild<QSpinBox*>("SpinMinute");
        *AProposed = THMTime(quint16(hour->value()), quint16(minute->value()));
      }
      (AOK ? dialog.ButtonOK() : dialog.ButtonCancel())->click();
      return int(mrNone);
    });
  }
  QString Sato, Suzuki, Tanaka;
};

TEST_F(TimeCardListFormTest, ClockingInAMinuteAfterOpeningMakesALateCardWithItsHistory) {
  // One minute past the opening of shop A at 10:00, the smallest delay in whole minutes that
  // counts as late.
  At(10, 1);
  TTimeCardListForm& form = Open();
  EXPECT_EQ(form.Grid()->Cells(1, 0), "名前");
  Select(form, Sato);
  EXPECT_EQ(form.CurrentStaffKey(), Sato);
  EXPECT_TRUE(form.ActionIn()->isEnabled());
  EXPECT_FALSE(form.ActionLeave()->isEnabled());
  form.ActionInExecute();
  std::unique_ptr<TLegacyTimeCard> card = Stored(Sato, 3);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Status(), tcInShop);
  EXPECT_EQ(card->TimeRanges().AsString(), "1001-0000");
  EXPECT_EQ(card->ShiftDetailKey(), Normal);
  // A time converts to hour * 100 + minute, so 10:00 is 1000. Limit and end come from the shop's
  // general hours, as day 15 is a Wednesday and not the closed Sunday.
  EXPECT_EQ(int(card->Limit()), 1000);
  EXPECT_EQ(int(card->UntilTime()), 1900);
  EXPECT_EQ(card->Attendance(), akLate);
  // A single entry: creating the card and clocking in are recorded together.
  EXPECT_EQ(Tags(Sato, 3), "新規作成;[END]");
  // The row shows the card and the actions follow it.
  const int row = form.FindStaffRow(Sato);
  EXPECT_EQ(form.Grid()->Cells(TTimeCardListForm::colInTime, row), "10:01");
  EXPECT_EQ(form.Grid()->Cells(TTimeCardListForm::colStatus, row), "在店中");
  EXPECT_EQ(form.Grid()->Cells(TTimeCardListForm::colAttendance, row), "遅刻");
  EXPECT_EQ(form.Grid()->Cells(TTimeCardListForm::colRemark, row), "通常");
  // A member in the shop can leave or take a break but can't clock in twice.
  EXPECT_FALSE(form.ActionIn()->isEnabled());
  EXPECT_TRUE(form.ActionLeave()->isEnabled());
  EXPECT_TRUE(form.ActionBreak()->isEnabled());

  // Half an hour before closing at 19:00. The late arrival is kept and the early leave is added to
  // it, giving akLateAndEarly.
  At(18, 30);
  form.ActionLeaveExecute();
  card = Stored(Sato, 3);
  EXPECT_EQ(card->Status(), tcLeave);
  EXPECT_EQ(card->Attendance(), akLateAndEarly);
  EXPECT_EQ(form.Grid()->Cells(TTimeCardListForm::colOutTime, row), "18:30");
  // Having left, the member may come back the same day, so clocking in is offered again.
  EXPECT_TRUE(form.ActionIn()->isEnabled());
}

TEST_F(TimeCardListFormTest, ClockingInAtASecondShopClosesTheFirstAtTheEnteredTime) {
  InShop(Sato, 3, "0900");
  TTimeCardListForm& form = Open("12_4");
  // A member displayed for B: listed there too.
  Select(form, Sato);
  ASSERT_EQ(form.CurrentStaffKey(), Sato);
  // Cancelling the question saves nothing.
  AnswerTime(false);
  form.ActionInExecute();
  // Neither side may change: no card at the second shop, and the first one still open.
  EXPECT_FALSE(Stored(Sato, 4));
  EXPECT_EQ(Stored(Sato, 3)->Status(), tcInShop);

  THMTime proposed;
  AnswerTime(true, &proposed);
  form.ActionInExecute();
  // The proposal is ten minutes before the clock: 12:00 gives 11:50. The first card ends there,
  // while the new one starts at 12:00.
  EXPECT_EQ(int(proposed), 1150);
  std::unique_ptr<TLegacyTimeCard> first = Stored(Sato, 3);
  EXPECT_EQ(first->Status(), tcLeave);
  EXPECT_EQ(first->TimeRanges().AsString(), "0900-1150");
  // Two history rows in all for the first shop, after the stored clock-in, a cancelled attempt and
  // an accepted one.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy_log WHERE shopID=3"), 2);
  std::unique_ptr<TLegacyTimeCard> second = Stored(Sato, 4);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Status(), tcInShop);
  // Shop B was set up without opening hours, so there is nothing to judge lateness against.
  EXPECT_EQ(second->Attendance(), akUnknown);
  EXPECT_EQ(second->TimeRanges().AsString(), "1200-0000");
}

TEST_F(TimeCardListFormTest, ScannedKeysReadEqualsAsUnderscoresAndOnlyLiveStaffCount) {
  FLocalSetting->WriteBool("TimeCardEditor", "UseBarcode", true);
  TTimeCardListForm& form = Open();
  ASSERT_TRUE(form.PanelInputTool()->isVisible());
  // With the input method off, scanned characters go straight into the box and are not held back
  // for conversion.
  EXPECT_FALSE(form.EBoxInput()->testAttribute(Qt::WA_InputMethodEnabled));
  // A change the staff cache sees: a newer update time.
  FDatabase->ExecSQL(
      "UPDATE staff SET deleted=1,updateTime=NOW()+INTERVAL 1 SECOND WHERE "
      "staffKey='STAFF_12_2'");
  form.RefreshData();
  // Not a staff key, no such member, a deleted member: nothing at all.
  for (const char* text : {"12_2", "STAFF_12_999", "STAFF=12=2", "SHOP_12_3"}) {
    // A scanner types like a keyboard and ends with Return. The box has to be empty after each
    // scan, accepted or not, or the next key would be appended to the old one.
    QTest::keyClicks(form.EBoxInput(), text);
    QTest::keyClick(form.EBoxInput(), Qt::Key_Return);
    EXPECT_TRUE(form.EBoxInput()->text().isEmpty());
  }
  EXPECT_TRUE(FBoxes.Boxes().empty());
  FBoxes.Expect(mrCancel);
  // Reads as STAFF_12_1, the key of a live member. The same spelling for member 2 above was
  // ignored because that member is deleted.
  QTest::keyClicks(form.EBoxInput(), "STAFF=12=1");
  QTest::keyClick(form.EBoxInput(), Qt::Key_Return);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "S1\r\n出勤にします。よろしいですか？");
  EXPECT_EQ(form.CurrentStaffKey(), Sato);
  // The question was cancelled, so the scan alone has stored nothing.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), 0);
}

TEST_F(TimeCardListFormTest, TheTickKeepsTheFocusInTheBoxUntilTheDayPickerOpens) {
  FLocalSetting->WriteBool("TimeCardEditor", "UseBarcode", true);
  TTimeCardListForm& form = Open();
  MainForm().activateWindow();
  // A widget reports focus only in an active window, so the checks below would fail without
  // waiting for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
  form.Grid()->setFocus();
  // The tick is called directly, so the test needs no waiting and the fixed clock gives an exact
  // label.
  form.TimerRefresh();
  EXPECT_TRUE(form.EBoxInput()->hasFocus());
  EXPECT_EQ(form.LabelTime()->text(), "2024年5月15日(水)  12時00分00秒");
  // Once the day picker was dropped down, the tick leaves the focus alone.
  ASSERT_TRUE(form.DateBox());
  // A show event sent to the calendar stands in for the user dropping it down, with no popup
  // actually opened.
  QShowEvent shown;
  QApplication::sendEvent(form.DateBox()->calendarWidget(), &shown);
  form.Grid()->setFocus();
  form.TimerRefresh();
  EXPECT_TRUE(form.DateDroppedDown());
  EXPECT_FALSE(form.EBoxInput()->hasFocus());
}

TEST_F(TimeCardListFormTest, TheHighlightedRowIsTheOneActedOn) {
  InShop(Sato, 3, "1000");
  InShop(Suzuki, 3, "1000");
  TTimeCardListForm& form = Open();
  Select(form, Sato);
  // A scan moves the highlight to the scanned member; the question is left unanswered.
  FBoxes.Expect(mrCancel);
  form.InputText("STAFF=12=2");
  EXPECT_EQ(form.Grid()->Row(), form.FindStaffRow(Suzuki));
  EXPECT_EQ(form.CurrentStaffKey(), Suzuki);
  // No new selection is made after the scan: leaving must hit Suzuki, not Sato, who was selected
  // first.
  form.ActionLeaveExecute();
  EXPECT_EQ(Stored(Suzuki, 3)->Status(), tcLeave);
  EXPECT_EQ(Stored(Sato, 3)->Status(), tcInShop);
  // The states follow the refreshed row; a keyboard move changes the current member.
  EXPECT_EQ(form.CurrentStaffKey(), Suzuki);
  EXPECT_TRUE(form.ActionIn()->isEnabled());
  form.Grid()->setFocus();
  // Sato sorts directly above Suzuki, so one step up reaches the other member, who is still in the
  // shop and gets the opposite action states.
  QTest::keyClick(form.Grid(), Qt::Key_Up);
  EXPECT_EQ(form.CurrentStaffKey(), Sato);
  EXPECT_TRUE(form.ActionLeave()->isEnabled());
  EXPECT_FALSE(form.ActionIn()->isEnabled());
}

TEST_F(TimeCardListFormTest, MultiClockOutLeavesThePresentAndReportsTheAbsent) {
  FApplicationSetting->WriteBool("TimeCard", "AllowMultiInput", true);
  InShop(Sato, 3, "1000");
  TTimeCardListForm& form = Open();
  EXPECT_TRUE(form.PopMultiLeave()->isVisible());
  FModals.Expect([&](QDialog& ADialog) {
    // This first dialog picks the staff; the time input queued below is the second one. Swapping
    // the two would hand each dialog to the wrong handler.
    auto& dialog = static_cast<TMasterSelectDlg&>(ADialog);
    for (int row = 0; row < dialog.MasterList().Count(); ++row)
      if (dialog.MasterList()[row]->Key() == Sato || dialog.MasterList()[row]->Key() == Suzuki)
        dialog.ToggleRow(row);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  AnswerTime(true);
  FBoxes.Expect(mrOk);
  // False clocks out, true clocks in.
  form.popMultiInputClick(false);
  EXPECT_EQ(Stored(Sato, 3)->Status(), tcLeave);
  // The member who never came still gets a card, but one without ranges, and is named in the
  // message.
  std::unique_ptr<TLegacyTimeCard> empty = Stored(Suzuki, 3);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->TimeRanges().Count(), 0);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "S2\r\nは出勤していないため退出処理ができませんでした");
}

TEST_F(TimeCardListFormTest, MultiClockInKeepsTheCardOfAnotherShop) {
  FApplicationSetting->WriteBool("TimeCard", "AllowMultiInput", true);
  // A finished stay at shop B earlier the same day; Card() sets it to tcLeave because it has
  // ranges.
  TLegacyTimeCard& other = Card(Suzuki, 15, 4, "0800-0930");
  Save(other);
  TTimeCardListForm& form = Open();
  FModals.Expect([&](QDialog& ADialog) {
    auto& dialog = static_cast<TMasterSelectDlg&>(ADialog);
    for (int row = 0; row < dialog.MasterList().Count(); ++row)
      if (dialog.MasterList()[row]->Key() == Suzuki) dialog.ToggleRow(row);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  AnswerTime(true);
  form.popMultiInputClick(true);
  // The clock-in at shop A has to make a card of its own. If cards were matched by staff and day
  // alone, this one would be extended or replaced.
  std::unique_ptr<TLegacyTimeCard> atB = Stored(Suzuki, 4);
  EXPECT_EQ(atB->TimeRanges().AsString(), "0800-0930");
  EXPECT_EQ(atB->Status(), tcLeave);
  std::unique_ptr<TLegacyTimeCard> atA = Stored(Suzuki, 3);
  ASSERT_TRUE(atA);
  EXPECT_EQ(atA->Status(), tcInShop);
  EXPECT_EQ(atA->TimeRanges().AsString(), "1200-0000");
}

TEST_F(TimeCardListFormTest, WithAllShopsAClockInGoesToTheStaffMembersOwnShop) {
  TTimeCardListForm& form = Open("");
  EXPECT_TRUE(form.ShopKey().isEmpty());
  // Tanaka belongs to shop B, while the workstation is in shop A, so a card stored under the
  // workstation's shop would be noticed.
  Select(form, Tanaka);
  form.ActionInExecute();
  // With all shops shown there is no shop key on the screen, and an empty one must not end up on a
  // card.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE shopID=0 OR shopKey=''"), 0);
  std::unique_ptr<TLegacyTimeCard> card = Stored(Tanaka, 4);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ShopKey(), "12_4");
  // Edit and delete find the same card.
  EXPECT_TRUE(form.ActionDel()->isEnabled());
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_FALSE(Stored(Tanaka, 4));
  // Deleting keeps the row: the table still holds one record, although Stored no longer finds a
  // live card.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), 1);
}

TEST_F(TimeCardListFormTest, TheReaderActsOnStaffCardsOfTheActiveScreenAndAlwaysWaitsAgain) {
  TTimeCardListForm& form = Open();
  // A customer's card and an unknown card do nothing.
  form.ICReaderCardChange("00000000000000C1");
  form.ICReaderCardChange("FFFFFFFFFFFFFFFF");
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(form.ICReader()->State(), rsWaitForCard);
  // A staff card asks; the reader waits again also when the action fails.
  FBoxes.Expect(mrYes, [] { throw EApplicationError(QStringLiteral("失敗")); });
  EXPECT_THROW(form.ICReaderCardChange("0123456789ABCDEF"), EApplicationError);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "S1\r\n出勤にします。よろしいですか？");
  EXPECT_EQ(form.ICReader()->State(), rsWaitForCard);
  // Another screen in front: the card is dropped.
  MainForm().ShowChildForm("TAttendanceListForm");
  ASSERT_FALSE(form.IsActiveChild());
  form.ICReaderCardChange("0123456789ABCDEF");
  // Still the one box from before: no question was asked for the dropped card.
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
}

TEST_F(TimeCardListFormTest, AMemberOfAnotherShopIsAskedAboutFirst) {
  TTimeCardListForm& form = Open();
  // Takes shop A out of the member's display shops, so Tanaka is no longer listed there. The
  // update time is set ahead to make the staff cache reload the row.
  FDatabase->ExecSQL(
      "UPDATE staff SET displayShopKeys='12_4',updateTime=NOW()+INTERVAL 1 SECOND WHERE "
      "staffKey='STAFF_12_3'");
  form.RefreshData();
  FBoxes.Expect(mrCancel);
  form.InputText("STAFF_12_3");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "S3はA店のスタッフではありません。\r\nこのお店でのタイムカード入力を行いますか？");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), 0);
}

TEST_F(TimeCardListFormTest, SettingsGateColumnsAndActions) {
  struct TCase {
    const char* Name;
    bool ShowTime, Enabled, AllowEdit;
    bool In, Leave, Edit, Del, Other;
  };
  // Switching the buttons off disables all five actions. Without editing of times only deletion is
  // lost; the edit action stays enabled.
  const TCase cases[] = {
      {"defaults", true, true, true, false, true, true, true, true},
      {"no time columns", false, true, true, false, true, true, true, true},
      {"buttons off", true, false, true, false, false, false, false, false},
      {"no editing of times", true, true, false, false, true, true, false, true},
  };
  // Sato is in the shop in each case, so clocking in is expected to be off throughout and leaving
  // follows the button setting.
  InShop(Sato, 3, "1000");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FApplicationSetting->WriteBool("TimeCard", "ShowTime", c.ShowTime);
    FApplicationSetting->WriteBool("TimeCard", "EnabledAttendButtons", c.Enabled);
    FApplicationSetting->WriteBool("TimeCard", "AllowEditTime", c.AllowEdit);
    // A new form for each case, built after the settings are written, so no state from the case
    // before is carried over.
    TTimeCardListForm form;
    Prepare(form);
    form.show();
    form.RefreshData();
    Select(form, Sato);
    // A hidden column is one of width 0; the column numbers stay the same.
    EXPECT_EQ(form.Grid()->ColWidths(TTimeCardListForm::colInTime) > 0, c.ShowTime);
    EXPECT_EQ(form.Grid()->ColWidths(TTimeCardListForm::colOutTime) > 0, c.ShowTime);
    EXPECT_EQ(form.ActionIn()->isEnabled(), c.In);
    EXPECT_EQ(form.ActionLeave()->isEnabled(), c.Leave);
    EXPECT_EQ(form.ActionEdit()->isEnabled(), c.Edit);
    EXPECT_EQ(form.ActionDel()->isEnabled(), c.Del);
    EXPECT_EQ(form.ActionOther()->isEnabled(), c.Other);
    // The links and the export do not depend on these switches.
    EXPECT_TRUE(form.ActionExport()->isEnabled());
  }
}

TEST_F(TimeCardListFormTest, RightsOfASalonAndOfTheAdministrator) {
  struct TCase {
    const char* Name;
    bool Admin;
    const char* AccessKind;
    const char* ListOnShop;
    const char* PrintOnShop;
    bool Attendance, AttendanceList, Print;
  };
  // Text that is no number gives the same rights as the first row: sheet and printing on, list
  // off. The administrator gets all three although each setting is 0.
  const TCase cases[] = {
      {"salon by default", false, "1", "0", "1", true, false, true},
      {"salon without sheet or print", false, "0", "1", "0", false, true, false},
      {"no number counts as the default", false, "x", "x", "x", true, false, true},
      {"administrator", true, "0", "0", "0", true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the rows of the case before, which would otherwise stand beside the new ones.
    FDatabase->ExecSQL("DELETE FROM setting WHERE section='TimeCard'");
    // Stored with shopID 0, unlike the administrator's row below, which belongs to shop 3.
    auto master = [this](const char* AName, const char* AValue) {
      FDatabase->ExecSQL(QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value,"
                                        "deleted) VALUES (12,0,'TimeCard','%1','%2',0)")
                             .arg(AName, AValue));
    };
    master("AttendanceAccessKind", c.AccessKind);
    master("ShowAttendanceListOnShop", c.ListOnShop);
    master("EnabledPrintOnShop", c.PrintOnShop);
    if (c.Admin)
      FDatabase->ExecSQL(
          "INSERT INTO setting(companyID,shopID,section,name,value,deleted) VALUES "
          "(12,3,'TimeCard','Admin','1',0)");
    TTimeCardListForm& form = Open();
    EXPECT_EQ(form.PopAttendance()->isEnabled(), c.Attendance);
    EXPECT_EQ(form.PopAttendanceList()->isEnabled(), c.AttendanceList);
    // Abilities() is a set of bits, so the print right is tested by masking.
    EXPECT_EQ((form.Abilities() & faPrint) != 0, c.Print);
    // The schedule list is not built: its link stays off.
    EXPECT_FALSE(form.PopSchedule()->isEnabled());
  }
  // The sheet opens on the current staff member.
  TTimeCardListForm& form = Open();
  Select(form, Suzuki);
  // The administrator's row of the last case is still stored, so the sheet may be opened here.
  form.popAttendanceClick();
  auto* sheet = dynamic_cast<TCustomTotalizationForm*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->ClassName(), "TAttendanceForm");
  EXPECT_EQ(sheet->StaffKey(), Suzuki);
  // The IC reader's settings page opens from its button.
  EXPECT_TRUE(form.ButtonICReaderSetting()->isEnabled());
}

TEST_F(TimeCardListFormTest, TheExportWritesStaffIDsInTheFirstColumn) {
  // The format pads the ID to four digits: 1 becomes 0001.
  FLocalSetting->WriteString("Export", "StaffIDFormat", "0000");
  InShop(Sato, 3, "1000");
  TTimeCardListForm& form = Open();
  QTemporaryDir dir;
  const QString name = dir.filePath("timecards.csv");
  FModals.Expect([&](QDialog& ADialog) {
    // The name is typed into the dialog's own edit box, found by its object name. No button is
    // clicked, so the handler returns mrOk itself.
    dynamic_cast<QFileDialog&>(ADialog).findChild<QLineEdit*>("fileNameEdit")->setText(name);
    return int(mrOk);
  });
  form.ActionExport()->trigger();
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is in code page 932 with CRLF line ends; the header has to be decoded before the
  // Japanese column names can be compared.
  const QStringList lines = DecodeCp932(file.readAll()).split("\r\n");
  // A header and two staff rows at least, as the lines are indexed below.
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("ID,名前,")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("0001,S1,")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(",10:00,")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("0002,S2,")) << lines[2].toStdString();
}

// The export's bytes over a day with a member in the shop, one who left and one absent.
TEST_F(TimeCardListFormTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  FLocalSetting->WriteString("Export", "StaffIDFormat", "0000");
  // Five minutes before opening, so this member is on time, next to a late one with two ranges and
  // one without a card.
  InShop(Sato, 3, "0955");
  TLegacyTimeCard& left = Card(Suzuki, 15, 3, "1030-1200,1230-1830", akLate);
  left.SetStatus(tcLeave);
  Save(left);
  TTimeCardListForm& form = Open();
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("timecard_list.csv")));
  // Given the directory, which holds just the CSV at this point. The PDF is printed into it
  // afterwards and so stays out of the comparison.
  test::ExpectFilesMatchGolden(dir.path(), "timecard_list");
  EXPECT_GT(PrintToPdf(form, dir.filePath("timecard_list.pdf")), 1000);
}

TEST_F(TimeCardListFormTest, TheTimeCardModeGoesHomeToTheTerminalOfASalon) {
  // The mode has to be set before InitUI, and GoHome then picks the start screen for it.
  MainForm().SetApplicationMode("TIMECARD");
  MainForm().InitUI();
  MainForm().resize(1100, 700);
  MainForm().show();
  MainForm().GoHome();
  ASSERT_TRUE(MainForm().ActiveChildForm());
  EXPECT_EQ(MainForm().ActiveChildForm()->ClassName(), "TTimeCardListForm");
  test::SaveScreenshot(MainForm(), "clockin.png");
  // A time-card administrator's workstation goes home to the time-card menu.
  FDatabase->ExecSQL(
      "INSERT INTO setting(companyID,shopID,section,name,value,deleted) VALUES "
      "(12,3,'TimeCard','Admin','1',0)");
  // Leaves the clock-in screen first, so that GoHome really has to switch. The new right takes
  // effect without another InitUI.
  MainForm().ShowChildForm("TAttendanceListForm");
  MainForm().GoHome();
  EXPECT_EQ(MainForm().ActiveChildForm()->ClassName(), "TTimeCardMenuForm");
}

}  // namespace
}  // namespace pelok
