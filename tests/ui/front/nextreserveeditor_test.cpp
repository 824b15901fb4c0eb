/*
 * Drives the next-reservation editor through its own controls and checks what reaches the caller's
 * TNextReserve. The fixture stores two shops with one stylist each and prepares a proposal for 28
 * June at 10:30 over 60 minutes. Run opens the editor on that proposal, lets a lambda act while it
 * is open, then presses OK or Cancel. Widgets are read inside the lambda, FReserve after Run
 * returns, because OK writes into the caller's object and Cancel leaves it alone. Runs within one
 * test share FReserve, so a later run starts from what an earlier one stored.
 */
#include "ui/front/nextreserveeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/screenfixture.h"
#include "tests/support/timetabledrag.h"
#include "ui/common/timelineselector.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

class ReserveEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would go on with an incomplete fixture.
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 5, 28, 10, 37, 0, 0));
    AddShop(3, "本店");
    AddShop(4, "駅前店");
    FSato = AddStaff("佐藤", "12_3");
    FSuzuki = AddStaff("鈴木", "12_4");
    FReserve.SetShopID(3);
    FReserve.SetShopKey("12_3");
    // One month after the slip's day that Run sets, so the proposal passes the day check unless a
    // test moves the date.
    FReserve.SetDate(EncodeDate(2024, 6, 28));
    FReserve.SetVisitTime(THMTime(10, 30));
    FReserve.SetMinutes(60);
  }
  void TearDown() override {
    // The held dialogs go first, while the base fixture still stands.
    DialogHolder().Clear();
    TScreenTest::TearDown();
  }
  void AddShop(int AID, const QString& AName) {
    TShop shop;
    shop.SetID(AID);
    // Builds the key from the ID, so 3 gives "12_3", the form in which the staff and the
    // reservation refer to a shop.
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    FDb->SaveShop(&shop);
  }
  QString AddStaff(const QString& AFamily, const QString& AShopKey, bool ADeleted = false) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetShortName(AFamily);
    staff.SetShopKey(AShopKey);
    staff.DisplayShopKeys().Add(AShopKey);
    staff.SetIsStylist(true);
    staff.SetDeleted(ADeleted);
    FDb->SaveStaff(&staff);
    // Read after the save, so that tests compare with the key of the stored record.
    return staff.Key();
  }

  TReserveEditor& Editor() { return GetReserveEditor(); }
  // Runs the editor on FReserve with the slip's day 28 May; AWhileOpen drives it and says OK
  // (true) or Cancel (false).
  bool Run(const std::function<bool()>& AWhileOpen) {
    // Handed over on each run, so changes a test makes to FReserve between two runs reach the
    // editor.
    Editor().SetBaseDate(EncodeDate(2024, 5, 28));
    Editor().SetReserve(&FReserve);
    // Must be registered before Execute, which does not return until the dialog is done; the
    // handler runs in between.
    FModals.Expect([this, AWhileOpen](QDialog&) {
      QApplication::processEvents();
      const bool ok = AWhileOpen();
      // A lambda may have closed the editor itself; then no button is pressed and that result
      // stands.
      if (Editor().isVisible()) (ok ? Editor().ButtonOK() : Editor().ButtonCancel())->click();
      return int(mrNone);
    });
    return Editor().Execute();
  }
  // OK pressed; true while the editor stays open.
  bool PressOK() {
    // When a refusal is expected, the test has to call FBoxes.Expect first, because the message
    // box opens within this click.
    Editor().ButtonOK()->click();
    QApplication::processEvents();
    return Editor().isVisible();
  }
  static QStringList Items(const QComboBox* ACombo) {
    QStringList items;
    for (int i = 0; i < ACombo->count(); ++i) items << ACombo->itemText(i);
    return items;
  }
  QString LastBox() const {
    // With no box shown yet the text is empty, so a comparison fails cleanly instead of reading
    // the back of an empty list.
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }

  TNextReserve FReserve;
  // One staff member per shop, Sato in shop 3 and Suzuki in shop 4, so the staff list reveals
  // which shop it was filled for.
  QString FSato, FSuzuki;
};

TEST_F(ReserveEditorTest, ShowsTheProposalAndTheLengthsOfTheTimeLineCell) {
  // The ten lengths are multiples of the cell: 20 gives 20 to 200. An empty, zero or negative
  // interval falls back to 15, giving 15 to 150.
  struct TCase {
    const char* Interval;
    QString First, Last;
  } cases[] = {{"20", "20", "200"}, {"", "15", "150"}, {"0", "15", "150"}, {"-5", "15", "150"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Interval);
    FLocalSetting->WriteString("TimeLine", "Interval", c.Interval);
    QStringList lengths;
    ASSERT_FALSE(Run([&] {
      lengths = Items(Editor().ComboMinutes());
      return false;
    }));
    ASSERT_EQ(lengths.size(), 10);
    EXPECT_EQ(lengths.front(), c.First);
    EXPECT_EQ(lengths.back(), c.Last);
  }
  QDate date;
  QTime time;
  QString minutes, shop;
  // The interval is still "-5" from the last case, so the lengths step by 15 and the proposal's 60
  // is the fourth of them.
  ASSERT_FALSE(Run([&] {
    date = Editor().DBoxDate()->date();
    time = Editor().DBoxVisitTime()->time();
    minutes = Editor().ComboMinutes()->currentText();
    shop = Editor().ComboShop()->currentText();
    test::SaveScreenshot(Editor(), "next-reserve.png");
    return false;
  }));
  EXPECT_EQ(date, QDate(2024, 6, 28));
  EXPECT_EQ(time, QTime(10, 30));
  EXPECT_EQ(minutes, "60");
  EXPECT_EQ(shop, "本店");
}

TEST_F(ReserveEditorTest, ATypedLengthThatIsNoNumberStoresThirty) {
  ASSERT_TRUE(Run([&] {
    Editor().ComboMinutes()->setEditText("abc");
    return true;
  }));
  EXPECT_EQ(FReserve.Minutes(), 30);
  // 10:30 plus the fallback of 30 minutes is 11:00; the 90 typed below gives 12:00.
  EXPECT_EQ(FReserve.LeaveTime().AsMinutes(), 11 * 60);

  ASSERT_TRUE(Run([&] {
    Editor().ComboMinutes()->setEditText("90");
    return true;
  }));
  EXPECT_EQ(FReserve.Minutes(), 90);
  EXPECT_EQ(FReserve.LeaveTime().AsMinutes(), 12 * 60);
}

TEST_F(ReserveEditorTest, AMovedVisitTimeTakesTheLeaveTimeAlong) {
  // The proposal's times as the slip editor makes them; the user moves only the visit time.
  struct TCase {
    // The second case starts with a stay across midnight, 23:30 to 00:30, and must still end at
    // 12:30 once moved to 11:30. The third moves back by less than the stay, so the old and new
    // times overlap.
    THMTime Proposed, Moved, Leave;
  } cases[] = {{THMTime(10, 30), THMTime(14, 0), THMTime(15, 0)},
               {THMTime(23, 30), THMTime(11, 30), THMTime(12, 30)},
               {THMTime(10, 30), THMTime(10, 0), THMTime(11, 0)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Moved.AsMinutes());
    FReserve.SetVisitTime(c.Proposed);
    // Puts the leave time on the visit time before the length is set, so the previous case's leave
    // time plays no part.
    FReserve.SetLeaveTime(c.Proposed);
    FReserve.SetMinutes(0);
    FReserve.SetMinutes(60);
    ASSERT_TRUE(Run([&] {
      Editor().DBoxVisitTime()->setTime(QTime(c.Moved.Hour, c.Moved.Minutes));
      return true;
    }));
    EXPECT_EQ(FReserve.VisitTime().AsMinutes(), c.Moved.AsMinutes());
    EXPECT_EQ(FReserve.LeaveTime().AsMinutes(), c.Leave.AsMinutes());
    EXPECT_EQ(FReserve.Minutes(), 60);
  }
}

TEST_F(ReserveEditorTest, TheDayMustComeAfterTheSlipsDayAndAShopMustBeChosen) {
  TNextReserve before;
  // A copy to prove that a refused OK writes nothing; it is compared while the editor is still
  // open.
  before.Assign(&FReserve);
  ASSERT_TRUE(Run([&] {
    // The slip's own day is the boundary: 28 May is refused, 29 May is accepted below.
    Editor().DBoxDate()->setDate(QDate(2024, 5, 28));
    FBoxes.Expect(mrOk);
    EXPECT_TRUE(PressOK());
    EXPECT_EQ(LastBox(), "2024年5月28日以降の日付を選択してください");
    EXPECT_TRUE(FReserve.Equals(&before));

    Editor().DBoxDate()->setDate(QDate(2024, 5, 29));
    // A slip without shop would show on no front screen.
    Editor().ComboShop()->setCurrentIndex(0);
    EXPECT_EQ(Editor().ComboShop()->currentText(), "(未選択)");
    FBoxes.Expect(mrOk);
    EXPECT_TRUE(PressOK());
    EXPECT_EQ(LastBox(), "来店店舗を選択してください");
    // Index 0 is the entry for no shop, so the stored shops start at 1 and index 2 is the second
    // one, with ID 4.
    Editor().ComboShop()->setCurrentIndex(2);
    return true;
  }));
  EXPECT_TRUE(SameDate(FReserve.Date(), EncodeDate(2024, 5, 29)));
  EXPECT_EQ(FReserve.ShopKey(), "12_4");
  EXPECT_EQ(FReserve.ShopID(), 4);
}

TEST_F(ReserveEditorTest, TheStaffListFollowsTheShopAndKeepsTheCurrentStaff) {
  const QString gone = AddStaff("田中", "12_3", true);
  FReserve.SetStaffKey(gone);
  FReserve.SetIsNamed(true);
  QStringList here, there;
  ASSERT_TRUE(Run([&] {
    here = Items(Editor().ComboStaff());
    EXPECT_EQ(Editor().ComboStaff()->currentText(), "田中");
    EXPECT_TRUE(Editor().CBoxNamed()->isChecked());
    Editor().ComboShop()->setCurrentIndex(2);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test sends
    // it to have the staff list refilled.
    emit Editor().ComboShop()->activated(2);
    there = Items(Editor().ComboStaff());
    // The first entry stands for no particular staff member and is stored as an empty key.
    Editor().ComboStaff()->setCurrentIndex(0);
    return true;
  }));
  // A deleted staff member stays offered while the reservation names them.
  EXPECT_EQ(here, QStringList({"今回と同じ", "佐藤", "田中"}));
  EXPECT_EQ(there, QStringList({"今回と同じ", "鈴木", "田中"}));
  // "今回と同じ": the slip's own staff will serve.
  EXPECT_EQ(FReserve.StaffKey(), "");
  EXPECT_EQ(FReserve.ShopKey(), "12_4");
}

TEST_F(ReserveEditorTest, ChosenMenusAreKeptOnlyWhileChoosing) {
  FReserve.SetMenuType(nmtManual);
  FReserve.MenuKeys().Add("MENU_12_1");
  FReserve.MenuKeys().Add("MENU_12_2");
  QStringList names;
  bool panelShown = false;
  ASSERT_TRUE(Run([&] {
    // Read while the editor is open, since a child of a closed dialog no longer counts as visible.
    panelShown = Editor().PanelMenu()->isVisible();
    test::SaveScreenshot(Editor(), "next-reserve-menus.png");
    for (int i = 0; i < Editor().LBoxMenu()->count(); ++i)
      names << Editor().LBoxMenu()->item(i)->text();
    // Removing the first line must drop the first key although both lines look the same; MENU_12_2
    // remains.
    Editor().LBoxMenu()->setCurrentRow(0);
    Editor().ButtonDelMenu()->click();
    return true;
  }));
  EXPECT_TRUE(panelShown);
  // Menus that are no longer there show as empty lines.
  EXPECT_EQ(names, QStringList({"", ""}));
  EXPECT_EQ(FReserve.MenuKeys().Text().trimmed(), "MENU_12_2");

  // Starts from the manual type with one key left, so the empty list afterwards shows that OK
  // cleared it.
  ASSERT_TRUE(Run([&] {
    Editor().RadioMenu()->button(nmtSame)->click();
    EXPECT_FALSE(Editor().PanelMenu()->isVisible());
    return true;
  }));
  EXPECT_EQ(FReserve.MenuType(), nmtSame);
  EXPECT_EQ(FReserve.MenuKeys().Count(), 0);

  // Cancel leaves the caller's proposal as it was.
  ASSERT_FALSE(Run([&] {
    Editor().RadioMenu()->button(nmtUnknown)->click();
    Editor().DBoxDate()->setDate(QDate(2024, 7, 1));
    return false;
  }));
  EXPECT_EQ(FReserve.MenuType(), nmtSame);
  EXPECT_TRUE(SameDate(FReserve.Date(), EncodeDate(2024, 6, 28)));
}

TEST_F(ReserveEditorTest, ASlotOnTheTimeLineGivesShopDayTimesAndStaff) {
  ASSERT_TRUE(Run([&] {
    Editor().CBoxNamed()->setChecked(true);
    // The selector opens modally from inside the editor's own handler, so its handler is
    // registered here, just before the click that opens it.
    FModals.Expect([&](QDialog&) {
      QApplication::processEvents();
      TTimeLineSelector& selector = GetTimeLineSelector();
      EXPECT_EQ(selector.ShopKey(), "12_3");
      EXPECT_TRUE(SameDate(selector.DisplayDate(), EncodeDate(2024, 6, 28)));
      selector.ComboShop()->setCurrentIndex(2);
      emit selector.ComboShop()->activated(2);
      QApplication::processEvents();
      // Three cells of 15 minutes from 14:00 make a stay of 45 minutes that ends at 14:45.
      test::DragTimeCells(*selector.TimeTable(), FSuzuki, THMTime(14, 0), 3);
      selector.ButtonOK()->click();
      return int(mrNone);
    });
    Editor().ButtonBrowseTimeLine()->click();
    QApplication::processEvents();
    EXPECT_EQ(Editor().DBoxVisitTime()->time(), QTime(14, 0));
    EXPECT_EQ(Editor().ComboMinutes()->currentText(), "45");
    EXPECT_EQ(Editor().ComboShop()->currentText(), "駅前店");
    EXPECT_EQ(Editor().ComboStaff()->currentText(), "鈴木");
    // What the slot does not decide stays as entered.
    EXPECT_TRUE(Editor().CBoxNamed()->isChecked());
    return true;
  }));
  EXPECT_EQ(FReserve.ShopKey(), "12_4");
  EXPECT_EQ(FReserve.ShopID(), 4);
  EXPECT_EQ(FReserve.StaffKey(), FSuzuki);
  EXPECT_EQ(FReserve.VisitTime().AsMinutes(), 14 * 60);
  EXPECT_EQ(FReserve.LeaveTime().AsMinutes(), 14 * 60 + 45);
  EXPECT_EQ(FReserve.Minutes(), 45);
  EXPECT_TRUE(FReserve.IsNamed());
}

}  // namespace
}  // namespace pelok
