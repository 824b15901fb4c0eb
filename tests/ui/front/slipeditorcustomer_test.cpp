// The slip editor's customer: choosing, registering and replacing the customer, the ticks
// that write into the customer record, the last visit and the customer's money.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "databases/connection.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/slipcalc.h"
#include "tests/support/customercarddouble.h"
#include "tests/support/customereditordouble.h"
#include "tests/ui/front/slipeditorfixture.h"
#include "ui/common/customercard.h"
#include "ui/common/customerselector.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/kanaedit.h"
#include "ui/controls/tagpanel.h"
#include "ui/front/customerregistdlg.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

// Drives the slip editor through changes of customer and checks the draft, the slip, the database
// and what the editor shows. The helpers put customers, visits and point rows into the database.
// Run then opens the editor on a slip and carries out a lambda whose result decides the outcome:
// true accepts the draft, false cancels it. Some tests call SetSlip instead, to look at the loaded
// state without running the dialog. A dialog that an action will open must be queued with
// FModals.Expect before that action.
class SlipCustomerTest : public test::TSlipEditorTest {
 protected:
  // A registered customer of the shop with a code there.
  std::unique_ptr<TCustomer> StoreCustomer(const QString& AFamily, const QString& ACode,
                                           TCustomerType AType = ctNew) {
    // GEN_OLD is the baseline that later checks compare with GEN_NEW. The customer is saved before
    // it is returned because callers use its Key() in other rows straight away. The returned
    // object is the copy in memory, so a test that wants the stored state has to load it again.
    auto stored = std::make_unique<TCustomer>();
    TCustomer& customer = *stored;
    customer.SetShopID(3);
    customer.SetShopKey("12_3");
    customer.SetManagedShopKey("12_3");
    customer.SetFamilyName(AFamily);
    customer.SetFirstName("花子");
    customer.SetCustomerType(AType);
    customer.SetGenerationKey("GEN_OLD");
    customer.Shops().Add(new TCustomerShopParam("12_3", ACode));
    FDb->SaveCustomer(customer);
    return stored;
  }
  // A paid technical visit of the customer (its slip and one service row).
  void AddVisit(const QString& ASlip, const QString& ACustomer, const QString& ADate) {
    // The service row takes its key from the slip key plus "_1", so slip 12_3_900 gets service row
    // 12_3_900_1. Tests rely on that form when they check a service's last visit, and it allows
    // one AddVisit per slip key.
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,date,staffKey,namedStaffKey,isValid,isPaid,"
        "isTech,deleted) VALUES ('" +
        ASlip + "','" + ACustomer + "','" + ADate + "','" + FSato + "','',1,1,1,0)");
    FDatabase->ExecSQL(
        "INSERT INTO slip_service(slipKey,slipServiceKey,serviceKey,customerKey,date,staffKey,"
        "namedStaffKey,customerType,isValid,isPaid,isTech,deleted) VALUES ('" +
        ASlip + "','" + ASlip + "_1','" + FCut + "','" + ACustomer + "','" + ADate + "','" + FSato +
        "','',2,1,1,1,0)");
  }
  std::unique_ptr<TSlip> SlipOf(const TCustomer& ACustomer) {
    // The slip exists only in memory, so it does not count as a stored visit. ResetCustomerParams
    // has to follow SetCustomer, as it works from the customer the slip holds at that moment.
    auto slip = NewSlip();
    slip->SetCustomer(ACustomer);
    slip->ResetCustomerParams();
    AddService(*slip, FCut, FSato);
    return slip;
  }
  static void Search(TSlipEditor& AEditor, const QString& AWord) {
    // Calls the search directly, without the Enter key, which has its own test. The tests search
    // for a family name they stored once and queue no selector dialog, so the single match has to
    // be taken over at once.
    AEditor.EBoxSearch()->setText(AWord);
    AEditor.SearchCustomer();
  }
  // A confirmed point row of the customer's visit on ADate, leaving AAfter points.
  void AddPoints(const QString& ACustomer, int AID, const QString& ADate, int AAfter,
                 bool AEnabled) {
    // Only afterPoint carries a balance; the before, used and gained points are all written as 0.
    // AID is part of pointKey, so two rows of one customer need different numbers.
    FDatabase->ExecSQL(
        "INSERT INTO customer_point(customerKey,pointID,pointKey,enabled,confirmed,kind,"
        "beforePoint,usePoint,getPoint,afterPoint,date,deleted) VALUES ('" +
        ACustomer + "'," + QString::number(AID) + ",'" + ACustomer + "_" + QString::number(AID) +
        "'," + (AEnabled ? "1" : "0") + ",1,0,0,0,0," + QString::number(AAfter) + ",'" + ADate +
        "',0)");
  }
  // The new-customer dialog's run: 新井 一郎, OK.
  void ExpectRegistration() {
    FModals.Expect([](QDialog& ADialog) {
      // The cast to a reference throws if some other dialog opens, so a wrong dialog cannot pass
      // unnoticed.
      auto& dialog = dynamic_cast<TCustomerRegistDlg&>(ADialog);
      dialog.EBoxFamilyName()->setText("新井");
      dialog.EBoxFirstName()->setText("一郎");
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
  }
  static QString PointBox(TSlipEditor& AEditor, const char* AName) {
    return AEditor.findChild<QLineEdit*>(QString::fromLatin1(AName))->text();
  }
};

// The point system on, one point one yen, for the life of the object.
struct TPointsOn {
  // The old settings are read in the initializer list, before the body overwrites them.
  TPointsOn() : Enabled(PointSystem.Enabled()), Rate(PointSystem.ReductionRate()) {
    PointSystem.SetEnabled(true);
    PointSystem.SetReductionRate(1.0);
  }
  // PointSystem outlives the test, so its settings are put back here. As a destructor this also
  // runs when a failed ASSERT leaves the test early.
  ~TPointsOn() {
    PointSystem.SetEnabled(Enabled);
    PointSystem.SetReductionRate(Rate);
  }
  bool Enabled;
  double Rate;
};

TEST_F(SlipCustomerTest, AnEarlierVisitMakesAReturnOtherwiseTheCustomerIsNewWithTheSlip) {
  // Both customers are stored as ctNew. The ctReturn expected below can therefore come only from
  // the visit row, not from the customer record.
  const auto back = StoreCustomer("山田", "1");
  const auto first = StoreCustomer("川口", "2");
  AddVisit("12_3_900", back->Key(), "2024-03-01");
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    Search(editor, "山田");
    EXPECT_EQ(editor.Draft().Customer().Key(), back->Key());
    EXPECT_EQ(editor.Draft().Customer().CustomerType(), ctReturn);
    EXPECT_FALSE(editor.Draft().RegistCustomer());
    EXPECT_EQ(editor.LastSlip().Key(), "12_3_900");
    EXPECT_TRUE(editor.LabelCustomerInfo()->text().contains("[ID: 1]"));

    // Searched in the same run, while the draft still holds the returning customer, so that
    // leftovers of the first choice would show.
    Search(editor, "川口");
    EXPECT_EQ(editor.Draft().Customer().Key(), first->Key());
    EXPECT_EQ(editor.Draft().Customer().CustomerType(), ctNew);
    EXPECT_TRUE(editor.Draft().RegistCustomer());
    // Nothing of the previous customer's last visit stays.
    EXPECT_TRUE(editor.LastSlip().Key().isEmpty());
    return false;
  }));
}

TEST_F(SlipCustomerTest, EnterInTheCustomerBoxSearchesAndNeverClosesTheEditor) {
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_FALSE(Run(editor, *slip, [&] {
    // Nobody of that name: the selector opens on the word, and is cancelled.
    QString word;
    // The word is copied out here and compared after the key press, because the selector exists
    // only while this callback runs.
    FModals.Expect([&word](QDialog& ADialog) {
      auto& selector = dynamic_cast<TCustomerSelector&>(ADialog);
      word = selector.EBoxSearch()->text();
      return int(mrCancel);
    });
    editor.EBoxSearch()->setText("山田");
    QTest::keyClick(editor.EBoxSearch(), Qt::Key_Return);
    // Lets posted events run first, so a close that was merely queued by the Enter key would
    // already have hidden the editor when visibility is checked.
    QApplication::processEvents();
    EXPECT_EQ(word, "山田");
    EXPECT_TRUE(editor.isVisible());
    return false;
  }));
  // The slip keeps its walk-in: nothing was taken over.
  EXPECT_EQ(slip->Customer().Key(), FWalkIn->Key());
}

TEST_F(SlipCustomerTest, OnlyTheLatestSlipWritesItsTickedValuesIntoTheRecord) {
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  TSlipEditor& editor = GetSlipEditor();
  auto latest = SlipOf(*customer);
  ASSERT_TRUE(Run(editor, *latest, [&] {
    EXPECT_TRUE(editor.IsLatest());
    EXPECT_TRUE(editor.CustomerTick(2));
    // Row 2 holds the generation. Its tick is on, so accepting writes GEN_NEW into the customer as
    // well as into the slip.
    editor.CustomerGrid()->SetCells(2, 2, "GEN_NEW");
    return true;
  }));
  EXPECT_TRUE(editor.CustomerModified());
  EXPECT_EQ(latest->Customer().GenerationKey(), "GEN_NEW");
  EXPECT_EQ(latest->GenerationKey(), "GEN_NEW");

  // A later slip of the customer exists: no ticks, none can be set, the record stays.
  AddVisit("12_3_901", customer->Key(), "2024-05-01");
  // Built from the same customer object, which must still hold GEN_OLD although the first run
  // changed the customer inside the other slip.
  auto older = SlipOf(*customer);
  ASSERT_TRUE(Run(editor, *older, [&] {
    EXPECT_FALSE(editor.IsLatest());
    for (int row = 1; row <= 8; ++row) EXPECT_FALSE(editor.CustomerTick(row)) << row;
    // Both click handlers are called directly with column 0, row 2, the tick's cell, since either
    // could otherwise turn the tick on.
    editor.CustomerGrid()->OnCellClick(editor.CustomerGrid(), 0, 2);
    editor.CustomerGrid()->OnFixedClick(editor.CustomerGrid(), 0, 2);
    EXPECT_FALSE(editor.CustomerTick(2));
    editor.CustomerGrid()->SetCells(2, 2, "GEN_NEW");
    return true;
  }));
  EXPECT_FALSE(editor.CustomerModified());
  // Without a tick the two values part: the typed GEN_NEW reaches the slip, while its customer
  // keeps GEN_OLD.
  EXPECT_EQ(older->Customer().GenerationKey(), "GEN_OLD");
  EXPECT_EQ(older->GenerationKey(), "GEN_NEW");
}

TEST_F(SlipCustomerTest, AWalkInReplacingACustomerKeepsNoneOfItsVisitsOrMoney) {
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  AddVisit("12_3_900", customer->Key(), "2024-03-01");
  TPayment prepaid(ptBefore);
  prepaid.SetDate(EncodeDate(2024, 3, 1));
  prepaid.SetPrice(5000);
  FDb->SaveCustomerPayment(customer->Key(), prepaid);
  TSlipEditor& editor = GetSlipEditor();

  // The first run is accepted so that the slip really carries a last visit, on itself and on its
  // service. Without that, the empty keys expected after the change to the walk-in would prove
  // nothing.
  auto kept = SlipOf(*customer);
  ASSERT_TRUE(Run(editor, *kept, [&] {
    EXPECT_EQ(editor.StockPayment(), 5000);
    EXPECT_EQ(editor.BeforePaymentList().Count(), 1);
    return true;
  }));
  EXPECT_EQ(kept->LastKey(), "12_3_900");
  ASSERT_NE(kept->FindService(FCut), nullptr);
  EXPECT_EQ(kept->FindService(FCut)->LastKey(), "12_3_900_1");

  // The stored slip is now moved to a walk-in.
  ASSERT_TRUE(Run(editor, *kept, [&] {
    editor.SelectFreeCustomer(FWalkIn->Key());
    EXPECT_EQ(editor.Draft().Customer().CustomerType(), ctFree);
    return true;
  }));
  EXPECT_TRUE(kept->LastKey().isEmpty());
  EXPECT_EQ(kept->LastDate(), 0);
  EXPECT_TRUE(kept->FindService(FCut)->LastKey().isEmpty());

  // A customer without ID is offered none of the previous customer's prepayments.
  auto unknown = NewSlip();
  // Never saved, so it has a name but no key under which payments could be found.
  TCustomer typed;
  typed.SetName("飛び込み");
  typed.SetCustomerType(ctNew);
  unknown->SetCustomer(typed);
  auto registered = SlipOf(*customer);
  // Loads the customer with the prepayment first, so the editor holds 5000 just before the unknown
  // customer replaces it. The zeros below then show that the old amount was dropped.
  editor.SetSlip(registered.get());
  ASSERT_EQ(editor.StockPayment(), 5000);
  editor.SetSlip(unknown.get());
  EXPECT_EQ(editor.StockPayment(), 0);
  EXPECT_EQ(editor.UnPaid(), 0);
  EXPECT_EQ(editor.BeforePaymentList().Count(), 0);
  EXPECT_EQ(editor.LabelCustomerInfo()->text(), "(顧客が未登録です)");
}

TEST_F(SlipCustomerTest, ANewCustomerIsStoredAtOnceAndStaysAfterCancel) {
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  QString key;
  EXPECT_FALSE(Run(editor, *slip, [&] {
    ExpectRegistration();
    editor.ButtonRegistCustomerClick();
    // The key is taken from the draft while the editor is still open. After the cancel it is what
    // finds the stored record.
    key = editor.Draft().Customer().Key();
    EXPECT_TRUE(editor.Draft().RegistCustomer());
    EXPECT_EQ(editor.Draft().Customer().CustomerType(), ctNew);
    EXPECT_TRUE(editor.IsLatest());
    EXPECT_TRUE(editor.CustomerTick(8));
    return false;
  }));
  ASSERT_FALSE(key.isEmpty());
  const auto stored = FDb->LoadCustomer(key);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->FamilyName(), "新井");
  EXPECT_EQ(stored->GetCodeOfShop("12_3"), "1");
  EXPECT_TRUE(FApplicationLog.Entries.join('\n').contains("顧客が追加されました:[" + key + "]"));
}

TEST_F(SlipCustomerTest, PointsAndTheirDiscountFollowTheCustomer) {
  const TPointsOn points;
  const auto rich = StoreCustomer("山田", "1", ctReturn);
  const auto other = StoreCustomer("川口", "2", ctReturn);
  // Only this customer gets a point row, so the other one's balance has to come out as 0.
  AddPoints(rich->Key(), 1, "2024-03-01", 500, true);
  auto slip = NewSlip();
  AddService(*slip, FCut, FSato);
  AddItem(*slip, "カット", FCut, FSato + "=0");
  slip->Calc();
  // The amount before any points are used, kept as the measure for the walk-in's payment later on.
  const int total = slip->Payment();
  TSlipEditor& editor = GetSlipEditor();
  // Types the value key by key because QLineEdit::setText does not emit textEdited, while real key
  // presses do. At one yen a point, typing 300 gives a discount of 300.
  const auto use = [&](const QString& AValue) {
    auto* box = editor.findChild<QLineEdit*>("EBoxPointUse");
    box->clear();
    QTest::keyClicks(box, AValue);
  };
  ASSERT_TRUE(Run(editor, *slip, [&] {
    Search(editor, "山田");
    EXPECT_EQ(PointBox(editor, "EBoxPointBefore"), "500");
    use("300");
    EXPECT_EQ(editor.Draft().PointOff(), 300);
    // Another customer: their own balance, nothing used, no point discount.
    Search(editor, "川口");
    EXPECT_EQ(PointBox(editor, "EBoxPointBefore"), "0");
    EXPECT_EQ(PointBox(editor, "EBoxPointUse"), "0");
    EXPECT_EQ(editor.Draft().PointOff(), 0);
    EXPECT_EQ(editor.TotalGrid()->Cells(4, 1), "0");
    // A walk-in pays the items in full.
    Search(editor, "山田");
    use("300");
    editor.SelectFreeCustomer(FWalkIn->Key());
    EXPECT_EQ(editor.Draft().PointOff(), 0);
    EXPECT_EQ(editor.Draft().Payment(), total);
    // The run ends on the customer without points after 300 was used twice for others, so the
    // saved slip must carry none of it.
    Search(editor, "川口");
    return true;
  }));
  FDb->SaveSlip(*slip, true);
  // CONCAT_WS skips NULL values, so a column left NULL would shorten the text and fail the
  // comparison just as a wrong number would.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',beforePoint,usePoint,usedOff) FROM customer_point WHERE "
                "customerKey='" +
                other->Key() + "'"),
            "0|0|0");
}

TEST_F(SlipCustomerTest, AnEarlierSlipCountsThePointsBeforeItsDate) {
  const TPointsOn points;
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  AddVisit("12_3_901", customer->Key(), "2024-04-01");
  AddPoints(customer->Key(), 1, "2024-04-01", 100, false);
  AddVisit("12_3_905", customer->Key(), "2024-04-05");
  AddPoints(customer->Key(), 2, "2024-04-05", 150, true);
  auto slip = SlipOf(*customer);
  // April 3 lies between the two visits. The balance must be the 100 left on April 1, not the 150
  // of April 5, even though only the later row is enabled.
  slip->SetDate(EncodeDate(2024, 4, 3));
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  EXPECT_FALSE(editor.IsLatest());
  EXPECT_EQ(PointBox(editor, "EBoxPointBefore"), "100");
}

TEST_F(SlipCustomerTest, ANewCustomerWhoseSaveFailsLeavesTheSlipsCustomer) {
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  auto slip = SlipOf(*customer);
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  ExpectRegistration();
  // Set only after the customer is stored, so that the fixture's own save goes through. The prefix
  // also matches other tables whose names begin with "customer".
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.startsWith("REPLACE INTO customer"))
      throw EApplicationError("書き込めません");
  });
  EXPECT_ANY_THROW(editor.ButtonRegistCustomerClick());
  // EXPECT_ANY_THROW does not leave the test on failure, so the hook is removed either way.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(editor.Draft().Customer().Key(), customer->Key());
  EXPECT_EQ(editor.Draft().Customer().FamilyName(), "山田");
}

TEST_F(SlipCustomerTest, ACancelledStaffBrowseBringsBackTheIntroducerChosenBefore) {
  const auto customer = StoreCustomer("山田", "1", ctNew);
  auto slip = SlipOf(*customer);
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  auto* combo = editor.findChild<QComboBox*>("ComboIntroducedStaff");
  // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for a user's choice,
  // so the signal is emitted by hand.
  const auto choose = [combo](int AIndex) {
    combo->setCurrentIndex(AIndex);
    emit combo->activated(AIndex);
  };
  choose(combo->findData(FSuzuki));
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  // This entry opens the staff dialog instead of naming a staff member, so the cancel queued above
  // has to be in place first.
  choose(combo->findData(QStringLiteral("BROWSESTAFF")));
  EXPECT_EQ(combo->currentData().toString(), FSuzuki);
}

TEST_F(SlipCustomerTest, TheCustomerButtonsNeedTheirFoldersDialogs) {
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  TSlipEditor& editor = GetSlipEditor();
  auto slip = SlipOf(*customer);
  editor.SetSlip(slip.get());
  auto* edit = editor.findChild<QWidget*>("ButtonEditCustomer");
  auto* card = editor.findChild<QWidget*>("ButtonCustomerInfo");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(card->isEnabled());

  QString seen;
  // The hook is static and captures a local by reference, so it has to be cleared before the test
  // ends.
  test::TCustomerEditorDouble::Edit = [&seen](TCustomer& ACustomer) {
    seen = ACustomer.GenerationKey();
    ACustomer.SetMemo("編集済み");
  };
  DialogRegistry().Register<test::TCustomerEditorDouble>(CustomerEditorClassName());
  // The slip is set again so that the editor looks up the dialog anew; the button was disabled
  // while nothing was registered.
  editor.SetSlip(slip.get());
  EXPECT_TRUE(edit->isEnabled());
  // The ticked sheet values reach the editor; its change is stored at once.
  editor.CustomerGrid()->SetCells(2, 2, "GEN_NEW");
  editor.ButtonEditCustomerClick();
  DialogRegistry().Unregister(CustomerEditorClassName());
  test::TCustomerEditorDouble::Edit = nullptr;
  // The stored record still had GEN_OLD when the button was clicked, so GEN_NEW can have come only
  // from the sheet.
  EXPECT_EQ(seen, "GEN_NEW");
  EXPECT_EQ(FDb->LoadCustomer(customer->Key())->Memo(), "編集済み");
  EXPECT_EQ(editor.Draft().Customer().Memo(), "編集済み");
}

TEST_F(SlipCustomerTest, CustomerInfoShowsTheProgramsOneCard) {
  const auto customer = StoreCustomer("山田", "1", ctReturn);
  // Registered before SetSlip, so that the card button is enabled when the slip is loaded. A
  // disabled button would ignore the mouse click below.
  GetWidgetManager().AddCatalog<test::TCustomerCardDouble>(CustomerCardCaption());
  TSlipEditor& editor = GetSlipEditor();
  auto slip = SlipOf(*customer);
  editor.SetSlip(slip.get());
  auto* button = editor.findChild<QPushButton*>("ButtonCustomerInfo");
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  TCustomerCardWidget* card = SharedCustomerCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  EXPECT_TRUE(card->isWindow());
  EXPECT_EQ(card->CustomerKey(), customer->Key());
  EXPECT_EQ(card->ShopKey(), "12_3");
  // A second click shows the same card again rather than another one.
  card->hide();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(SharedCustomerCard(), card);
  EXPECT_TRUE(card->isVisible());
  const QList<TCustomWidget*> made = GetWidgetManager().Widgets();
  // Counts the cards among the manager's widgets, because a surplus card could exist even while
  // SharedCustomerCard still returns the first.
  EXPECT_EQ(std::count_if(made.begin(), made.end(),
                          [](TCustomWidget* AWidget) {
                            return dynamic_cast<TCustomerCardWidget*>(AWidget) != nullptr;
                          }),
            1);
}

}  // namespace
}  // namespace pelok
