/*
 * Exercises the card widget with a reader kept in memory, so no device is needed. Tests act from
 * two sides: Insert on the reader plays a card being put in, and Select sends the message of a
 * slip being chosen. The outcome is read from the widget's labels and buttons, the reader's noted
 * calls, the slip table and the messages sent. For a known customer's card, a slip of today
 * decides whether a message goes out at once or the operation dialog opens first. The reader type
 * and its settings must be in place before a widget is created.
 */
#include "ui/front/cardsystemwidget.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "devices/carddata.h"
#include "lib/messages.h"
#include "lib/sliptimeline.h"
#include "tests/support/customercarddouble.h"
#include "tests/support/slipeditordouble.h"
#include "tests/ui/front/frontscreenfixture.h"

namespace pelok {
namespace {

// A reader-writer in memory: a card is its stripe text, and each device call is noted.
class TMemoryCardReader : public TCardReader {
 public:
  // The names are set before the state changes, so whoever hears of the change can already read
  // them.
  void Open(const QString&) override {
    FDeviceName = "MEMORY";
    FDeviceVersion = "1";
    SetState(crsActive);
  }
  void Close() override { SetState(crsNotActive); }
  // Replaces whatever was prepared in FData with the card's content, which is why a test selects
  // the slip again after inserting a blank card.
  void Read() override { FData = Stripe; }
  // Copies the prepared data to the card, so Stripe afterwards shows what was really written and
  // not just what was prepared.
  void Write() override {
    Stripe = FData;
    Calls << "Write";
  }
  void Print() override { Calls << "Print:" + FPrintLines.Text(); }
  void BeginWait() override { SetState(crsWaitForCard); }
  void Eject() override { Calls << "Eject"; }
  // The stripe is set first because the change of state makes the widget read the card; the other
  // way round it would read the previous one.
  void Insert(const QString& AStripe) {
    Stripe = AStripe;
    SetState(crsCardInserted);
  }
  QString Stripe;
  QStringList Calls;
};

// A reader-writer whose vendor library is missing.
class TUnloadedCardReader : public TCardReader {
 public:
  // Set in the constructor, so the mark is there before anyone opens the reader.
  TUnloadedCardReader() { FLibraryVersion = "UNLOAD"; }
};

// The workstation is shop 12_3 of company 12; the clock stands at 2024-05-10 10:00.
class CardSystemWidgetTest : public test::TFrontScreenTest {
 protected:
  void SetUp() override {
    TFrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Registration and both settings come before the widget, which picks its reader by the Type
    // setting while it is being prepared.
    RegisterCardReader("MEMORY", NewCardReader<TMemoryCardReader>);
    FLocalSetting->WriteString("CardReader", "Type", "MEMORY");
    // The field between the # signs is replaced by the customer's name, giving "山田 花子 様" on the
    // card.
    FApplicationSetting->WriteString("CardSystem", "PrintLines", "#顧客名# 様\r\n");
    FWidget = std::make_unique<TCardSystemWidget>();
    Prepare(*FWidget);
    // The cast gives null if the widget took another kind of reader, and the assert then stops the
    // test before FReader is used.
    FReader = dynamic_cast<TMemoryCardReader*>(FWidget->CardReader());
    ASSERT_NE(FReader, nullptr);
  }
  // The widget goes first, while the base fixture's settings and database still stand.
  // Unregistering runs after each test, so an editor double cannot reach the next one.
  void TearDown() override {
    FWidget.reset();
    DialogRegistry().Unregister(SlipEditorClassName());
    TFrontScreenTest::TearDown();
  }
  // The record of a customer card of company ACompany for the stored customer AKey.
  QString CustomerCard(const QString& AKey, int ACompany = 12) {
    // The IDs come from the stored customer, so the card matches that row. Another ACompany, such
    // as 999, changes only the company and makes the card a foreign one.
    TCardData data;
    data.Header = CardHeader;
    data.Version = 2;
    data.Kind = ckCustomerCard;
    data.CompanyID = ACompany;
    data.ShopID = Int("SELECT shopID FROM customer WHERE customerKey='" + AKey + "'");
    data.CustomerID = Int("SELECT customerID FROM customer WHERE customerKey='" + AKey + "'");
    data.IssuedShopID = 3;
    return EncodeCardData(data);
  }
  // Copies the customer's IDs by INSERT ... SELECT, so an unknown customer key adds no row though
  // a slip key is still returned. The name on the slip is fixed, whoever the customer is.
  QString AddSlip(const QString& ACustomer, const char* ADate, const char* AShop = "12_3") {
    const QString key = QStringLiteral("SLIP_%1").arg(++FSlips);
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,shopKey,customerKey,customerShopID,customerID,customerName,date,"
        "deleted) SELECT :SLIP,:SHOP,customerKey,shopID,customerID,'山田 花子',:DATE,0 FROM "
        "customer "
        "WHERE customerKey=:KEY",
        {{"SLIP", key}, {"SHOP", AShop}, {"DATE", ADate}, {"KEY", ACustomer}});
    return key;
  }
  static void Select(const QString& ASlip, const QString& AName, const void* ASender = nullptr) {
    TSlipMessageData data;
    data.MessageKind = smkUpdated;
    data.SlipKey = ASlip;
    data.CustomerName = AName;
    // Its address serves as a sender that is neither null nor the widget, since the widget passes
    // over messages it sent itself.
    static int sender;
    TMessageManager::DefaultManager().SendMessage(ASender ? ASender : &sender, data);
  }
  std::unique_ptr<TCardSystemWidget> FWidget;
  // Not owned here; taken from FWidget in SetUp.
  TMemoryCardReader* FReader = nullptr;
  // Starts at 0 for each test, as each gets a new fixture object; the first key is therefore
  // SLIP_1.
  int FSlips = 0;
};

TEST_F(CardSystemWidgetTest, TheSelectedSlipsCustomerIsWrittenOnAnInsertedCard) {
  EXPECT_EQ(FWidget->State(), crsWaitForCard);
  EXPECT_EQ(FWidget->LabelState()->text(), "カードを挿入してください");
  EXPECT_EQ(FWidget->PopDevice()->text(), ":MEMORY Ver 1");
  const QString slip = AddSlip(FCustomer, "2024-05-10");
  Select(slip, "山田 花子");
  EXPECT_EQ(FWidget->LabelCardCaption()->text(), "山田 花子");
  // The data is prepared as soon as a slip is selected, before any card is in.
  EXPECT_EQ(FReader->Data(), CustomerCard(FCustomer));
  FReader->Insert(QString());
  EXPECT_EQ(FWidget->LabelState()->text(), "カード有り(新しいカード)");
  EXPECT_FALSE(FWidget->ButtonMake()->isEnabled());  // reading clears the print lines
  // Inserting the card read its empty stripe over the prepared data, so the slip is selected once
  // more to fill it again.
  Select(slip, "山田 花子");
  ASSERT_TRUE(FWidget->ButtonMake()->isEnabled());
  FWidget->resize(280, 120);
  test::SaveScreenshot(*FWidget, "card-widget.png");
  // Without the confirmation no answer needs to be queued for the click below.
  FLocalSetting->WriteBool("CardReader", "HideConfirm", true);
  FWidget->ButtonMakeClick();
  // The order matters: the card has to be written and printed while it is still in the device.
  EXPECT_EQ(FReader->Calls, QStringList({"Write", "Print:山田 花子 様\r\n", "Eject"}));
  EXPECT_EQ(FReader->Stripe, CustomerCard(FCustomer));
  EXPECT_EQ(FWidget->State(), crsCardOnSlot);
  EXPECT_EQ(FWidget->LabelState()->text(), "カードを取り出してください");
}

TEST_F(CardSystemWidgetTest, AWalkInSlipOrTheWidgetsOwnMessageGivesNothingToWrite) {
  FReader->Insert(QString());
  Select(AddSlip(FWalkIn, "2024-05-10"), "フリー");
  // With both IDs at 0 the slip names no customer at all. The message is sent again so that the
  // widget looks at the changed slip.
  FDatabase->ExecSQL("UPDATE slip SET customerID=0,customerShopID=0");
  Select("SLIP_1", "フリー");
  EXPECT_FALSE(FWidget->ButtonMake()->isEnabled());
  // What the widget sends itself does not change what it prepared.
  Select(AddSlip(FCustomer, "2024-05-10"), "山田 花子", FWidget.get());
  // The caption is still that of the walk-in slip, although the ignored message named a real
  // customer.
  EXPECT_EQ(FWidget->LabelCardCaption()->text(), "フリー");
  EXPECT_FALSE(FWidget->ButtonMake()->isEnabled());
}

TEST_F(CardSystemWidgetTest, ACardReadsAsTheCustomersOrAsUnknown) {
  struct TCase {
    QString Stripe;
    QString State;
  };
  // The row stays in the table with deleted=1, so the IDs on this card still match it and only the
  // flag makes the card unknown.
  TCustomer gone;
  gone.SetShopID(3);
  gone.SetName("削除済");
  FDb->SaveCustomer(gone);
  const QString goneCard = CustomerCard(gone.Key());
  FDatabase->ExecSQL("UPDATE customer SET deleted=1 WHERE customerKey='" + gone.Key() + "'");
  const TCase cases[] = {
      {"MOVA", "カード有り(新しいカード)"},
      {"OTHERCARD0000", "カード有り(不明なカード)"},
      {CustomerCard(FCustomer, 999), "カード有り(不明なカード)"},
      {goneCard, "カード有り(不明なカード)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stripe.toStdString());
    FReader->Insert(c.Stripe);
    EXPECT_EQ(FWidget->LabelState()->text(), c.State);
    // Back to waiting, so that the next Insert is a change of state again.
    FReader->SetState(crsWaitForCard);
  }
  // A customer without a slip today is offered the operation dialog; キャンセル does nothing.
  bool offered = false;
  // Queued only after the loop: none of the cards above may open a dialog.
  FModals.Expect([&](QDialog&) {
    offered = true;
    return int(QDialog::Rejected);
  });
  FReader->Insert(CustomerCard(FCustomer));
  EXPECT_TRUE(offered);
  EXPECT_EQ(FWidget->LabelState()->text(), "カード有り(山田 花子様のカード)");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip"), 0);
}

// Docked in the main window, as the program places it: 来店 in the operation dialog runs
// the slip editor on a new slip of this shop for the card's customer, then stores it and
// tells the screens.
TEST_F(CardSystemWidgetTest, VisitFromTheOperationDialogStoresASlipForTheCardsCustomer) {
  GetWidgetManager().AddCatalog<test::TCustomerCardDouble>(CustomerCardCaption());
  DialogRegistry().Register<test::TSlipEditorDouble>(SlipEditorClassName());
  // The main window is now the widget's parent, but FWidget still deletes it first in TearDown,
  // and a QObject leaves its parent when destroyed.
  FWidget->setParent(&MainForm());
  QList<TSlipMessageData> sent;
  // Declared after the list its handler fills, so it is destroyed before that list.
  QObject listener;
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      &listener, [&](const void*, const TSlipMessageData& AData) { sent << AData; });
  // Two dialogs are expected in this order: the operation dialog, then the slip editor that its
  // button opens.
  FModals.Expect([](QDialog& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), "顧客の操作");
    // Hidden buttons are passed over, so the click is one a user could make.
    for (QPushButton* button : ADialog.findChildren<QPushButton*>())
      if (button->isVisibleTo(&ADialog) && button->text() == "来店") button->click();
    return int(mrNone);
  });
  QString editedCustomer;
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = dynamic_cast<test::TSlipEditorDouble&>(ADialog);
    // Kept in a local because the editor's slip is not at hand once Insert has returned.
    editedCustomer = editor.Slip->Customer().Key();
    EXPECT_EQ(editor.Slip->ShopKey(), "12_3");
    EXPECT_EQ(editor.Slip->Customer().Name(), "山田 花子");
    editor.Mark();
    return int(mrOk);
  });
  FReader->Insert(CustomerCard(FCustomer));
  EXPECT_EQ(FModals.Runs(), 2);
  EXPECT_EQ(editedCustomer, FCustomer);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE customerKey='" + FCustomer +
                "' AND shopKey='12_3' AND deleted=0"),
            1);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].MessageKind, smkAdd);
  EXPECT_EQ(sent[0].CustomerKey, FCustomer);
  EXPECT_EQ(FWidget->LabelState()->text(), "カード有り(山田 花子様のカード)");
}

TEST_F(CardSystemWidgetTest, ACustomerWithASlipTodayBringsItForward) {
  // Today's slip is in 12_2 while the workstation is 12_3, and it is found all the same. No dialog
  // is queued, as none should open.
  const QString slip = AddSlip(FCustomer, "2024-05-10", "12_2");
  QList<TSlipMessageData> sent;
  QObject listener;
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      &listener, [&](const void*, const TSlipMessageData& AData) { sent << AData; });
  FReader->Insert(CustomerCard(FCustomer));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].MessageKind, smkUpdated);
  EXPECT_EQ(sent[0].SlipKey, slip);
  // The message carries the workstation's shop, not the slip's 12_2.
  EXPECT_EQ(sent[0].ShopKey, "12_3");
  EXPECT_EQ(sent[0].Date, EncodeDate(2024, 5, 10));
  EXPECT_EQ(sent[0].CustomerKey, FCustomer);
  EXPECT_EQ(sent[0].CustomerName, "山田 花子");
}

TEST_F(CardSystemWidgetTest, WithoutTheVendorLibraryTheWidgetSaysSoAndStaysUnusable) {
  RegisterCardReader("UNLOADED", NewCardReader<TUnloadedCardReader>);
  // Affects only the widget created below; FWidget already has its memory reader.
  FLocalSetting->WriteString("CardReader", "Type", "UNLOADED");
  FBoxes.Expect(mrOk);
  TCardSystemWidget widget;
  Prepare(widget);
  // The box comes once the creation has unwound.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FBoxes.Boxes().empty(); }, 5000));
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "カードライブラリをロードできませんでした\r\nカード機器は使用できません");
  EXPECT_EQ(widget.LabelState()->text(), "使用できません");
  EXPECT_FALSE(widget.ButtonMake()->isEnabled());
  EXPECT_FALSE(widget.ButtonEject()->isEnabled());
}

}  // namespace
}  // namespace pelok
