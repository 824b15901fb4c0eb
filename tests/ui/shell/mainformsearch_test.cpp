/*
 * Runs the shell's customer search from the box to its result. The fixture saves one customer
 * whose code in shop 12_3 is 555 and puts 555 in the box, so a search finds that row. The tests
 * queue a handler for each dialog before starting the search: the selector's answer comes first,
 * then the editor's. The outcome is read from the database, the application log, the messages and
 * the customer card.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "lib/customers.h"
#include "lib/messages.h"
#include "lib/slips.h"
#include "lib/sliptimeline.h"
#include "tests/support/customercarddouble.h"
#include "tests/support/shellfixture.h"
#include "tests/support/slipeditordouble.h"
#include "ui/common/customercard.h"
#include "ui/common/customerselector.h"
#include "ui/common/namededitors.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

using TSearchSlipEditor = test::TSlipEditorDouble;

// Keeps the pointer it is given, so a change made through Customer lands in the caller's own
// object. Mark() lets a queued handler flag the dialog as modified from outside.
class TSearchCustomerEditor : public TBaseDialog, public TCustomerEditorDialog {
 public:
  void SetCustomer(TCustomer* ACustomer) override { Customer = ACustomer; }
  void Mark() { SetModified(true); }
  TCustomer* Customer = nullptr;
};

class MainFormSearchTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to be
    // looked up here before the database is used.
    if (HasFatalFailure()) return;
    DialogRegistry().Register<TSearchSlipEditor>(SlipEditorClassName());
    DialogRegistry().Register<TSearchCustomerEditor>(CustomerEditorClassName());
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName("検索");
    customer.SetFirstName("花子");
    customer.SetCustomerType(ctNew);
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey("12_3");
    entry->SetCode("555");
    // release() gives up ownership, so the shop list now holds the entry and the unique_ptr must
    // not delete it.
    customer.Shops().Add(entry.release());
    FDb->SaveCustomer(customer);
    // The test sets no key itself; it is read back once the customer is saved.
    FCustomerKey = customer.Key();
    MainForm().InitUI();
    MainForm().EBoxSearch()->setText("555");
  }
  void TearDown() override {
    // The held dialogs go first, while their classes are still registered and the base fixture
    // still stands.
    DialogHolder().Clear();
    DialogRegistry().Unregister(SlipEditorClassName());
    DialogRegistry().Unregister(CustomerEditorClassName());
    TShellTest::TearDown();
  }
  // The selector answers with the extra button of ACaption on the first row found.
  void ChooseInSelector(const QString& ACaption) {
    // The caption is captured by value because the handler runs after this method has returned. It
    // returns mrNone itself and leaves the choice to the clicked button.
    FModals.Expect([ACaption](QDialog&) {
      TCustomerSelector& selector = GetCustomerSelector();
      EXPECT_FALSE(selector.SelectedKey().isEmpty());
      for (QPushButton* button : selector.AdditionalButtons())
        if (button->text() == ACaption) button->click();
      return int(mrNone);
    });
  }
  QString FCustomerKey;
};

TEST_F(MainFormSearchTest, VisitSavesOneSlipLogsItAndTellsTheScreens) {
  int added = 0;
  QObject receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      &receiver, [&](const void*, const TSlipMessageData& AData) {
        // Other kinds of slip message may arrive without disturbing the count.
        if (AData.MessageKind == smkAdd) ++added;
      });
  ChooseInSelector("来店");
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TSearchSlipEditor&>(ADialog);
    EXPECT_EQ(editor.Slip->ShopKey(), "12_3");
    EXPECT_FALSE(editor.Slip->RegistCustomer());
    // A first-time customer comes back as a returning one.
    EXPECT_EQ(editor.Slip->Customer().CustomerType(), GetNextCustomerType(ctNew));
    editor.Mark();
    return int(mrOk);
  });
  MainForm().ActionSearch()->trigger();
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE customerKey='" + FCustomerKey + "'"), 1);
  EXPECT_EQ(added, 1);
  // Stops the test here on an empty log, where last() would have no element to return.
  ASSERT_FALSE(FApplicationLog.Entries.isEmpty());
  EXPECT_TRUE(FApplicationLog.Entries.last().contains("伝票データが更新されました:["));
  EXPECT_TRUE(FApplicationLog.Entries.last().contains("検索"));
  EXPECT_TRUE(MainForm().EBoxSearch()->isEnabled());
}

TEST_F(MainFormSearchTest, EditSavesAChangedCustomerAndADatabaseErrorLeavesTheBoxEnabled) {
  ChooseInSelector("編集");
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TSearchCustomerEditor&>(ADialog);
    editor.Customer->SetFirstName("変更");
    editor.Mark();
    return int(mrOk);
  });
  MainForm().SearchCustomer();
  EXPECT_EQ(
      Str("SELECT firstName FROM customer WHERE customerKey='" + FCustomerKey + "'").toStdString(),
      "変更");
  EXPECT_TRUE(
      FApplicationLog.Entries.last().contains("顧客データが変更されました:[" + FCustomerKey + "]"));

  // No dialog is queued for this search: it has to throw on the missing table. The box and the
  // action must be enabled even when the search is left by an exception.
  FDatabase->ExecSQL("DROP TABLE customer");
  EXPECT_ANY_THROW(MainForm().SearchCustomer());
  EXPECT_TRUE(MainForm().EBoxSearch()->isEnabled());
  EXPECT_TRUE(MainForm().ActionSearch()->isEnabled());
}

TEST_F(MainFormSearchTest, InformationShowsTheCustomerOnTheCardOfTheOwnShop) {
  // Without a card in the program nothing is made and nothing fails.
  MainForm().InformationFromSearch(FCustomerKey);
  EXPECT_EQ(SharedCustomerCard(), nullptr);

  GetWidgetManager().AddCatalog<test::TCustomerCardDouble>(CustomerCardCaption());
  TCustomerCardWidget* card = SharedCustomerCard();
  ASSERT_NE(card, nullptr);
  // The card last showed a customer of another shop.
  card->SetShopKey("12_9");
  // Both keys differ from the expected ones, so the checks below pass only if the call replaces
  // the shop as well as the customer.
  card->SetCustomerKey("CUSTOMER_12_9_1");
  MainForm().InformationFromSearch(FCustomerKey);
  EXPECT_EQ(card->ShopKey(), "12_3");
  EXPECT_EQ(card->CustomerKey(), FCustomerKey);
  EXPECT_TRUE(card->isVisible());
  EXPECT_TRUE(card->isWindow());
}

}  // namespace
}  // namespace pelok
