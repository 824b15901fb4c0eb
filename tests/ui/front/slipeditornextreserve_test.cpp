/*
 * Drives the slip editor and the dialogs it opens through the link between a visit slip and its
 * next reservation. A test builds slips with NewSlip and hands one to Run, which queues a handler
 * for the editor's own modal run and then executes it. Handlers for nested dialogs and message
 * boxes are queued in the same way, just before the click that opens them. Afterwards Stored loads
 * the slips from the database, since several link changes must be there even though the editor was
 * cancelled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/screenfixture.h"
#include "tests/support/timetabledrag.h"
#include "ui/common/commondialog.h"
#include "ui/common/timelineselector.h"
#include "ui/controls/exgrid.h"
#include "ui/front/nextreserveeditor.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// Shop 12_3 has FSato and shop 12_4 has FSuzuki, so a history slip or a time slot can come from
// the slip's own shop or from the other one.
class SlipEditorNextReserveTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal gtest assertion leaves just the function it fails in, so a failed base set-up has to
    // be asked for before FDb is used.
    if (HasFatalFailure()) return;
    // Minute 37 is on neither a half-hour nor a quarter-hour, which lets the tests tell a rounded
    // time from a copied one.
    FClock.Set(EncodeDateTime(2024, 5, 28, 10, 37, 0, 0));
    TService service;
    service.SetName("カット");
    FDb->SaveMaster(&service);
    // AddShop and AddStaff put FCut into their service lists, so the service has to be saved and
    // its key read before they run.
    FCut = service.Key();
    AddShop(3, "本店");
    AddShop(4, "駅前店");
    FSato = AddStaff("佐藤", "12_3");
    FSuzuki = AddStaff("鈴木", "12_4");
    TCustomer walkIn;
    walkIn.SetName("フリー");
    walkIn.SetCustomerType(ctFree);
    FDb->SaveCustomer(walkIn);
    // Assigned after the save, so that FCustomer is the stored walk-in that NewSlip puts on its
    // slips.
    FCustomer.Assign(&walkIn);
  }
  void TearDown() override {
    // The holder is emptied first, while what the base fixture set up still exists.
    DialogHolder().Clear();
    TScreenTest::TearDown();
  }
  // The key follows from the number: 4 gives "12_4", the form in which AddStaff and NewSlip name a
  // shop.
  void AddShop(int AID, const QString& AName) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.ServiceKeys().Add(FCut);
    FDb->SaveShop(&shop);
  }
  QString AddStaff(const QString& AFamily, const QString& AShopKey) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetShortName(AFamily);
    staff.SetShopKey(AShopKey);
    staff.DisplayShopKeys().Add(AShopKey);
    staff.ServiceKeys().Add(FCut);
    staff.SetIsStylist(true);
    FDb->SaveStaff(&staff);
    return staff.Key();
  }
  // A slip of the walk-in customer served by 佐藤 in 本店; stored unless ANew.
  std::unique_ptr<TSlip> NewSlip(TDate ADate, TSlipState AStatus, const THMTime& AVisit,
                                 bool ANew = false, const QString& AShopKey = "12_3") {
    auto slip = std::make_unique<TSlip>();
    // Any key other than "12_3" gives shop 4, so AShopKey has to be one of the two keys stored by
    // SetUp.
    slip->SetShopID(AShopKey == "12_3" ? 3 : 4);
    slip->SetShopKey(AShopKey);
    slip->SetDate(ADate);
    slip->SetStatus(AStatus);
    slip->SetCustomer(FCustomer);
    slip->SetCustomerType(ctFree);
    slip->SetVisitTime(AVisit);
    // The stay is one hour, 10:37 to 11:37. The hour is not wrapped, so AVisit must lie before
    // 23:00.
    slip->SetLeaveTime(THMTime(AVisit.Hour + 1, AVisit.Minutes));
    auto* service = new TSlipService();
    service->SetKey(FCut);
    service->SetStaffKey(FSato);
    service->SetCustomerType(ctFree);
    slip->Services().Add(service);
    slip->SetPrimaryServiceKey(FCut);
    slip->SetStaffKey(FSato);
    // Calculated once service and staff are in place, and before the save, so that the stored slip
    // has the results too.
    slip->Calc();
    if (!ANew) FDb->SaveSlip(*slip, true);
    return slip;
  }
  // Reads from the database, so that expectations do not look at the slip object the editor worked
  // on.
  std::unique_ptr<TSlip> Stored(const QString& AKey) { return FDb->LoadSlip(AKey); }

  // Runs AEditor on ASlip with the 詳細 tab open; AWhileOpen drives it and says OK (true)
  // or Cancel (false).
  bool Run(TSlipEditor& AEditor, TSlip& ASlip, const std::function<bool()>& AWhileOpen) {
    AEditor.SetSlip(&ASlip);
    // Queued before Execute, which returns after the dialog has closed; the handler does its work
    // while the editor is open.
    FModals.Expect([&AEditor, AWhileOpen](QDialog&) {
      QApplication::processEvents();
      // In semReserve mode the page is left as it is.
      if (AEditor.EditorMode() != semReserve)
        AEditor.PageMain()->setCurrentWidget(AEditor.Sheet("SheetDetail"));
      const bool ok = AWhileOpen();
      // The callback may have closed the editor already; then neither button is clicked.
      if (AEditor.isVisible()) (ok ? AEditor.ButtonOK() : AEditor.ButtonCancel())->click();
      QApplication::processEvents();
      return int(mrNone);
    });
    return AEditor.Execute();
  }
  // Works on the menu's actions without opening the popup. A text that no action carries triggers
  // nothing, so a wrong one shows up just in the expectations that follow.
  static void Trigger(const TSlipEditor& AEditor, const QString& AAction) {
    for (QAction* action : AEditor.PopupNextReserve()->actions())
      if (action->text() == AAction) action->trigger();
    QApplication::processEvents();
  }
  // The next modal run is the history selection: picks the slip of AKey (every shop).
  void PickHistory(const QString& AKey) {
    // AKey is captured by value because the handler runs after PickHistory has returned.
    FModals.Expect([AKey](QDialog& ADialog) {
      auto& dialog = static_cast<TCommonDlg&>(ADialog);
      dialog.ComboShop()->setCurrentIndex(0);
      QApplication::processEvents();
      // Row 0 is the header and column 0 holds the slip key. OK is clicked even if no row matches,
      // with whatever row is current.
      TExGrid* grid = dialog.Grid();
      for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->Cells(0, row) == AKey) grid->SetRow(row);
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
  }
  // The next modal run is the time-line selector: drags over three cells of AStaff from
  // 14:00 in the shop of the combo line AShopIndex.
  void PickSlot(int AShopIndex, const QString& AStaff) {
    FModals.Expect([=](QDialog&) {
      QApplication::processEvents();
      TTimeLineSelector& selector = GetTimeLineSelector();
      selector.ComboShop()->setCurrentIndex(AShopIndex);
      // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent
      // by hand.
      emit selector.ComboShop()->activated(AShopIndex);
      QApplication::processEvents();
      test::DragTimeCells(*selector.TimeTable(), AStaff, THMTime(14, 0), 3);
      selector.ButtonOK()->click();
      return int(mrNone);
    });
  }
  // Empty when no box was shown, which makes a comparison fail instead of calling back() on an
  // empty container.
  QString LastBox() const {
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }

  QString FCut, FSato, FSuzuki;
  TCustomer FCustomer;
};

TEST_F(SlipEditorNextReserveTest, ANextVisitIsProposedAMonthLaterAndStaysLinkedAfterCancel) {
  // A slip never stored cannot name a next reservation.
  auto fresh = NewSlip(EncodeDate(2024, 5, 28), ssVisited, THMTime(10, 37), true);
  // Starts as true, so a callback that does not run fails the check below.
  bool enabled = true;
  Run(GetSlipEditor(), *fresh, [&] {
    enabled = GetSlipEditor().ButtonNextReserve()->isEnabled();
    return false;
  });
  EXPECT_FALSE(enabled);

  auto visit = NewSlip(EncodeDate(2024, 5, 28), ssVisited, THMTime(10, 37));
  QString before, after, caption;
  QDate date;
  QTime time;
  QString minutes;
  // The callback asks for Cancel, so whatever the database holds afterwards was written while the
  // editor was open and not by its OK.
  ASSERT_FALSE(Run(GetSlipEditor(), *visit, [&] {
    TSlipEditor& editor = GetSlipEditor();
    before = editor.LabelNextReserve()->text();
    EXPECT_EQ(editor.ButtonNextReserve()->text(), "次回予約の追加");
    // This handler is for the dialog opened by the click below, nested inside the editor's own
    // modal run.
    FModals.Expect([&](QDialog&) {
      TReserveEditor& reserve = GetReserveEditor();
      date = reserve.DBoxDate()->date();
      time = reserve.DBoxVisitTime()->time();
      minutes = reserve.ComboMinutes()->currentText();
      reserve.ButtonOK()->click();
      return int(mrNone);
    });
    // The click returns once the nested dialog has closed, so the label and caption read next
    // belong to the new reservation.
    editor.ButtonNextReserve()->click();
    QApplication::processEvents();
    after = editor.LabelNextReserve()->text();
    caption = editor.ButtonNextReserve()->text();
    test::SaveScreenshot(editor, "slipeditor-next-reserve.png");
    return false;
  }));
  EXPECT_EQ(before, "( 未入力 )");
  // 28 May becomes 28 June, 10:37 comes down to 10:30, and the 60 minutes give the leave time of
  // 11:30 checked on the stored reservation.
  EXPECT_EQ(date, QDate(2024, 6, 28));
  EXPECT_EQ(time, QTime(10, 30));
  EXPECT_EQ(minutes, "60");
  EXPECT_EQ(after, "2024年6月28日(金) 10:30～");
  EXPECT_EQ(caption, "次回予約の変更");

  // The visit slip was cancelled, yet both slips name each other.
  const auto stored = Stored(visit->Key());
  ASSERT_TRUE(stored);
  ASSERT_FALSE(stored->NextReserveKey().isEmpty());
  EXPECT_EQ(stored->NextReserveInfo(), "2024年6月28日(金) 10:30～");
  const auto reserve = Stored(stored->NextReserveKey());
  ASSERT_TRUE(reserve);
  EXPECT_EQ(reserve->Status(), ssReserve);
  // SourceKey is the way back: the visit names the reservation by NextReserveKey, the reservation
  // names the visit by SourceKey.
  EXPECT_EQ(reserve->SourceKey(), visit->Key());
  EXPECT_EQ(reserve->ShopKey(), "12_3");
  EXPECT_TRUE(SameDate(reserve->Date(), EncodeDate(2024, 6, 28)));
  EXPECT_EQ(reserve->VisitTime().AsMinutes(), 10 * 60 + 30);
  EXPECT_EQ(reserve->LeaveTime().AsMinutes(), 11 * 60 + 30);
  EXPECT_EQ(reserve->StaffKey(), FSato);
  ASSERT_EQ(reserve->Services().Count(), 1);
  EXPECT_EQ(reserve->Services()[0]->StaffKey(), FSato);
}

TEST_F(SlipEditorNextReserveTest, ChangingAndCancellingWriteTheVisitSlipsLinkAtOnce) {
  // With this setting, too, 10:37 is proposed as 10:30, which lies on a quarter-hour as well as on
  // a half-hour.
  FLocalSetting->WriteInteger("SlipEditor", "NextReserveInterval", 15);
  auto visit = NewSlip(EncodeDate(2024, 5, 28), ssVisited, THMTime(10, 37));
  QString changed;
  ASSERT_FALSE(Run(GetSlipEditor(), *visit, [&] {
    TSlipEditor& editor = GetSlipEditor();
    FModals.Expect([&](QDialog&) {
      EXPECT_EQ(GetReserveEditor().DBoxVisitTime()->time(), QTime(10, 30));
      GetReserveEditor().ButtonOK()->click();
      return int(mrNone);
    });
    editor.ButtonNextReserve()->click();
    // 変更: the reservation editor on the stored reservation slip.
    FModals.Expect([&](QDialog&) {
      // Creation went through GetReserveEditor, whereas a change is made in GetReserveSlipEditor;
      // the label has to follow when it closes.
      TSlipEditor& reserve = GetReserveSlipEditor();
      reserve.DBoxDate()->setDate(QDate(2024, 7, 2));
      reserve.DBoxVisitTime()->setTime(QTime(15, 0));
      reserve.ButtonOK()->click();
      return int(mrNone);
    });
    Trigger(editor, "変更");
    changed = editor.LabelNextReserve()->text();
    return false;
  }));
  EXPECT_EQ(changed, "2024年7月2日(火) 15:00～");
  auto stored = Stored(visit->Key());
  // Kept here because the visit slip loses the key below, and the reservation is looked up by it
  // at the end.
  const QString reserveKey = stored->NextReserveKey();
  EXPECT_EQ(stored->NextReserveInfo(), "2024年7月2日(火) 15:00～");
  EXPECT_TRUE(SameDate(Stored(reserveKey)->Date(), EncodeDate(2024, 7, 2)));

  // 取り消し deletes the reservation; after Cancel the visit slip names none.
  visit = Stored(visit->Key());
  ASSERT_FALSE(Run(GetSlipEditor(), *visit, [&] {
    // The first question is answered with Cancel and must leave the draft's key alone; the second,
    // with Yes, removes the link.
    FBoxes.Expect(mrCancel);
    Trigger(GetSlipEditor(), "取り消し");
    EXPECT_EQ(LastBox(),
              "次回予約\r\n2024年7月2日(火) 15:00～\r\nを取り消します。\r\nよろしいですか？");
    EXPECT_EQ(GetSlipEditor().Draft().NextReserveKey(), reserveKey);
    FBoxes.Expect(mrYes);
    Trigger(GetSlipEditor(), "取り消し");
    EXPECT_EQ(GetSlipEditor().LabelNextReserve()->text(), "( 未入力 )");
    return false;
  }));
  stored = Stored(visit->Key());
  EXPECT_EQ(stored->NextReserveKey(), "");
  EXPECT_EQ(stored->NextReserveInfo(), "");
  // The reservation can still be loaded after its deletion and is marked as deleted.
  EXPECT_TRUE(Stored(reserveKey)->Deleted());
}

TEST_F(SlipEditorNextReserveTest, ANextReservationThatIsGoneOnlyGetsAMessage) {
  auto visit = NewSlip(EncodeDate(2024, 5, 28), ssVisited, THMTime(10, 0));
  auto reserve = NewSlip(EncodeDate(2024, 6, 28), ssReserve, THMTime(10, 0));
  // The link is written by hand and the reservation then deleted, which leaves the visit slip
  // naming a slip that is gone.
  visit->SetNextReserveKey(reserve->Key());
  visit->SetNextReserveInfo("2024年6月28日(金) 10:00～");
  FDb->SaveSlip(*visit, true);
  FDb->DeleteSlip(reserve->Key(), true);
  // The editor's own run adds one, so runs + 1 at the end means that the click opened no further
  // dialog.
  const int runs = FModals.Runs();
  ASSERT_FALSE(Run(GetSlipEditor(), *visit, [&] {
    // The draft's own text stands in for the slip that is gone.
    EXPECT_EQ(GetSlipEditor().LabelNextReserve()->text(), "2024年6月28日(金) 10:00～");
    FBoxes.Expect(mrOk);
    GetSlipEditor().ButtonNextReserve()->click();
    return false;
  }));
  EXPECT_EQ(LastBox(), "次回予約の伝票が見つかりません。\r\n削除された可能性があります");
  EXPECT_EQ(FModals.Runs(), runs + 1);
  EXPECT_EQ(Stored(visit->Key())->NextReserveKey(), reserve->Key());
}

TEST_F(SlipEditorNextReserveTest, AReservingSlipChosenOnANewSlipWaitsForItsFirstSave) {
  auto source = NewSlip(EncodeDate(2024, 5, 1), ssPaid, THMTime(11, 0));
  auto booked = NewSlip(EncodeDate(2024, 6, 1), ssReserve, THMTime(11, 0));
  // The source already names a reservation, so a link written to it by the editor would replace
  // booked's key and be seen in the last expectation.
  source->SetNextReserveKey(booked->Key());
  FDb->SaveSlip(*source, true);
  auto fresh = NewSlip(EncodeDate(2024, 5, 28), ssReserve, THMTime(10, 0), true);
  QString label;
  bool unlinkEnabled = false;
  ASSERT_FALSE(Run(GetSlipEditor(), *fresh, [&] {
    TSlipEditor& editor = GetSlipEditor();
    EXPECT_EQ(editor.LabelReservedFrom()->text(), "この伝票は\n次回予約された伝票ではありません");
    EXPECT_FALSE(editor.ButtonUnlinkReservedFrom()->isEnabled());
    PickHistory(source->Key());
    editor.ButtonSelectReservedFrom()->click();
    label = editor.LabelReservedFrom()->text();
    unlinkEnabled = editor.ButtonUnlinkReservedFrom()->isEnabled();
    // The choice is held in the draft, as the new slip has no stored record to link to.
    EXPECT_EQ(editor.Draft().SourceKey(), source->Key());
    FBoxes.Expect(mrYes);
    editor.ButtonUnlinkReservedFrom()->click();
    EXPECT_EQ(
        LastBox(),
        QStringLiteral("2024年5月1日(水)の[伝票:%1]\r\nからこの伝票への次回予約情報を解除します。"
                       "\r\nよろしいですか？")
            .arg(source->ID()));
    EXPECT_EQ(editor.Draft().SourceKey(), "");
    // Chosen once more, so that the draft holds a link at the moment Cancel is clicked.
    PickHistory(source->Key());
    editor.ButtonSelectReservedFrom()->click();
    return false;
  }));
  EXPECT_EQ(
      label,
      QStringLiteral("2024年5月1日(水)の[伝票:%1]\nから次回予約された伝票です").arg(source->ID()));
  EXPECT_TRUE(unlinkEnabled);
  // The source's real next reservation is untouched, Cancel or not.
  EXPECT_EQ(Stored(source->Key())->NextReserveKey(), booked->Key());
}

TEST_F(SlipEditorNextReserveTest, AStoredSlipMovesTheLinkFromTheOldReservingSlipToTheNew) {
  auto oldSource = NewSlip(EncodeDate(2024, 5, 1), ssPaid, THMTime(11, 0));
  auto newSource = NewSlip(EncodeDate(2024, 5, 10), ssPaid, THMTime(12, 0), false, "12_4");
  auto slip = NewSlip(EncodeDate(2024, 5, 28), ssReserve, THMTime(10, 0), true);
  slip->SetSourceKey(oldSource->Key());
  FDb->SaveSlip(*slip, true);
  // Saving a slip with a SourceKey writes the link into the source as well. Checked first, since
  // the empty key expected later would prove nothing otherwise.
  ASSERT_EQ(Stored(oldSource->Key())->NextReserveKey(), slip->Key());
  QString label;
  ASSERT_FALSE(Run(GetSlipEditor(), *slip, [&] {
    PickHistory(newSource->Key());
    GetSlipEditor().ButtonSelectReservedFrom()->click();
    label = GetSlipEditor().LabelReservedFrom()->text();
    return false;
  }));
  // Another shop's slip names its shop.
  EXPECT_EQ(label,
            QStringLiteral("2024年5月10日(金)の[伝票:%1](駅前店)\nから次回予約された伝票です")
                .arg(newSource->ID()));
  // The slip is stored, so the link moves at once despite Cancel: the old source loses it, and the
  // new one gets key and text.
  EXPECT_EQ(Stored(oldSource->Key())->NextReserveKey(), "");
  const auto linked = Stored(newSource->Key());
  EXPECT_EQ(linked->NextReserveKey(), slip->Key());
  EXPECT_EQ(linked->NextReserveInfo(), "2024年5月28日(火) 10:00～");
}

TEST_F(SlipEditorNextReserveTest, ATimeLineSlotMovesANewReservationWholeToItsShop) {
  auto fresh = NewSlip(EncodeDate(2024, 5, 28), ssReserve, THMTime(10, 0), true);
  // Without services and staff of shop 12_3, the staff found on the slip afterwards must come from
  // the chosen slot.
  fresh->Services().Clear();
  fresh->SetStaffKey(QString());
  TSlipEditor& editor = GetReserveSlipEditor();
  ASSERT_TRUE(Run(editor, *fresh, [&] {
    PickSlot(2, FSuzuki);
    editor.ButtonBrowseTimeline()->click();
    QApplication::processEvents();
    EXPECT_EQ(editor.DBoxVisitTime()->time(), QTime(14, 0));
    // Three cells from 14:00 end at 14:45, a quarter of an hour each.
    EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(14, 45));
    EXPECT_EQ(editor.Draft().ShopKey(), "12_4");
    return true;
  }));
  // OK carries shop number, shop key and staff together from the draft to the slip.
  EXPECT_EQ(fresh->ShopID(), 4);
  EXPECT_EQ(fresh->ShopKey(), "12_4");
  EXPECT_EQ(fresh->StaffKey(), FSuzuki);
  FDb->SaveSlip(*fresh, true);
  // The key is made at the first save and begins with the shop key, so the move has to come before
  // it.
  EXPECT_TRUE(fresh->Key().startsWith("12_4_")) << fresh->Key().toStdString();

  // A stored slip's key names its shop: another shop's slot is refused.
  auto stored = NewSlip(EncodeDate(2024, 5, 28), ssReserve, THMTime(10, 0));
  ASSERT_FALSE(Run(editor, *stored, [&] {
    // Two things are expected of the one click: the selector's modal run, then the message that
    // refuses its slot.
    PickSlot(2, FSuzuki);
    FBoxes.Expect(mrOk);
    editor.ButtonBrowseTimeline()->click();
    QApplication::processEvents();
    EXPECT_EQ(editor.DBoxVisitTime()->time(), QTime(10, 0));
    return false;
  }));
  EXPECT_EQ(LastBox(),
            "登録済みの伝票は他の店舗に移せません。\r\n同じ店舗の時間を選択してください");
}

}  // namespace
}  // namespace pelok
