/*
 * Drives the customer list screen inside the real main window against a test database and checks
 * grid cells, button captions, messages, log entries and output files. A test first writes its
 * settings and customers by SQL, then opens the screen, then acts on it through its methods,
 * actions or simulated clicks. Data takes that order because the list reads it on opening; what
 * changes later needs an explicit refresh or a new selection. Two dialog doubles stand in for the
 * registration form and the editor, and modal windows are answered by expectations queued before
 * the action that raises them.
 */
#include "ui/customers/customerlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "databases/customerlistingstatements.h"
#include "lib/customers.h"
#include "lib/messages.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "tests/support/testenv.h"
#include "ui/common/customereditdialog.h"
#include "ui/common/customerregistering.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerregistration.h"

namespace pelok {
namespace {

// The registration form: hands back a customer of the given reading.
class TRegistDouble : public TBaseDialog, public TCustomerRegistering {
 public:
  void SetShopKey(const QString& AValue) override { ShopKey = AValue; }
  const TCustomer& Customer() const override { return FCustomer; }
  bool Execute() override { return true; }

  // Static, so the test can read the shop key through the class, without going through the
  // registered dialog object.
  static inline QString ShopKey;
  // The test fills this in before it triggers the add action, since Execute only reports success
  // and enters nothing.
  TCustomer FCustomer;
};

// The editor: keeps what it was given.
class TEditorDouble : public TBaseDialog, public TCustomerEditorDialog {
 public:
  void SetCustomer(TCustomer* ACustomer) override { Edited = ACustomer; }
  bool Execute() override { return true; }
  TCustomer* Edited = nullptr;
};

class CustomerListFormTest : public test::TShellTest {
 protected:
  // The base set-up has to run first, because FDatabase is used right after it. Shop 12_3 must
  // exist for the entries that AddCustomers writes to customer_shop.
  void SetUp() override {
    test::TShellTest::SetUp();
    // The dialogs go into FDialogs here, not into DialogRegistry(), so the registering test can
    // begin with the add and edit actions disabled and put its doubles there itself.
    RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,shortName,deleted,updateTime) VALUES "
        "(12,3,'12_3','本店','',0,NOW())");
  }
  void TearDown() override {
    // Only one test registers the doubles, hence the check before each removal. DialogRegistry()
    // outlives the fixture, so a double left behind would still be there in the next test.
    for (const char* name : {CustomerRegistDialog, CustomerEditorDialog})
      if (DialogRegistry().IsRegistered(name)) DialogRegistry().Unregister(name);
    test::TShellTest::TearDown();
  }
  // Customers written in one statement: kana AKana plus a number, codes from AFirstCode.
  void AddCustomers(const QString& AKana, int ACount, int AFirstCode = 1) {
    // ACount must be at least 1: with 0 both lists stay empty and the INSERT statements would end
    // after VALUES.
    QStringList customers;
    QStringList shops;
    for (int i = 0; i < ACount; ++i) {
      // FNextID runs on across calls, so a second call cannot repeat a key. The part 12_9 also
      // keeps these keys apart from those of customers registered in shop 3, which begin with
      // CUSTOMER_12_3_.
      const QString key = QStringLiteral("CUSTOMER_12_9_%1").arg(FNextID++);
      // The number is i, not FNextID, so it restarts at 0000 with each call. Four padded digits
      // make text order equal number order. The empty kanaFirstName is why the expected kana cells
      // end in a space, as in "あ0000 ".
      customers << QStringLiteral("('%1',12,'%2','様','%3%4','',1,0)")
                       .arg(key, AKana)
                       .arg(AKana)
                       .arg(i, 4, 10, QLatin1Char('0'));
      // Codes count up from AFirstCode and may repeat between calls: a call with 3 and 499 gives
      // 499, 500 and 501.
      shops << QStringLiteral("('%1','12_3','%2',0)").arg(key).arg(AFirstCode + i);
    }
    FDatabase->ExecSQL(
        "INSERT INTO customer(customerKey,companyID,familyName,firstName,"
        "kanaFamilyName,kanaFirstName,customerType,deleted) VALUES " +
        customers.join(","));
    FDatabase->ExecSQL("INSERT INTO customer_shop(customerKey,shopKey,code,deleted) VALUES " +
                       shops.join(","));
    // The entries' copies of their customers, as every save leaves them.
    FDatabase->ExecSQL(CustomerShopCopiesSQL("1", {}));
    for (const QString& tags : CustomerShopTagsSQL({})) FDatabase->ExecSQL(tags);
  }
  TCustomerListForm* Open() {
    MainForm().resize(1100, 700);
    MainForm().show();
    return OpenScreen<TCustomerListForm>("TCustomerListForm");
  }
  // A disabled button gets a trailing "-", so one string list checks text and state together: "＜-"
  // is a back arrow that cannot be used.
  static QStringList Captions(const QList<QToolButton*>& AButtons) {
    QStringList captions;
    for (const QToolButton* button : AButtons)
      captions << button->text() + (button->isEnabled() ? "" : "-");
    return captions;
  }
  // Row 0 holds the headings, so the data begins at row 1 and RowCount is one more than the number
  // of customers listed.
  static QStringList Column(const TExGrid* AGrid, int ACol) {
    QStringList cells;
    for (int row = 1; row < AGrid->RowCount(); ++row) cells << AGrid->Cells(ACol, row);
    return cells;
  }

  // Googletest builds a new fixture for each test, so the keys start again at CUSTOMER_12_9_1
  // every time.
  int FNextID = 1;
};

TEST_F(CustomerListFormTest, ANewListShowsTheShopsあCustomersAndAKanaCellItsVoicedForms) {
  AddCustomers("あ", 2);
  // Each kana gets one customer numbered 0000 with code 50. "ほ" belongs to the same kana row as
  // "は" but is not a voiced form of it, so it must stay out of the list below.
  for (const char* kana : {"は", "ば", "ぱ", "ほ"}) AddCustomers(QString::fromUtf8(kana), 1, 50);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Column(list->GridCustomer(), clcKana), QStringList({"あ0000 ", "あ0001 "}));
  EXPECT_EQ(list->LabelListTitle()->text(), " 「あ」で始まる顧客 ( 2 人 )");
  EXPECT_TRUE(list->PanelPagingTool()->isHidden());
  list->SelectKana("は");
  EXPECT_EQ(Column(list->GridCustomer(), clcKana), QStringList({"は0000 ", "ば0000 ", "ぱ0000 "}));
  // The heading again reverses the order.
  list->SortByColumn(clcKana);
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "ぱ0000 ");
  test::SaveScreenshot(MainForm(), "customer-list.png");
}

TEST_F(CustomerListFormTest, PagesOfAHundred) {
  AddCustomers("あ", 250);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  // 250 customers at a hundred a page make three pages; with the two arrows that is five buttons.
  EXPECT_EQ(Captions(list->PagingButtons()), QStringList({"＜-", "1", "2", "3", "＞"}));
  // Pages count from 0, so this is the third and last one. It holds the remaining 50 customers,
  // which with the heading gives the 51 rows checked below.
  list->ShowPage(2);
  EXPECT_EQ(Captions(list->PagingButtons()), QStringList({"＜", "1", "2", "3", "＞-"}));
  // The rebuilt bar shows every button again.
  for (QToolButton* button : list->PagingButtons()) EXPECT_TRUE(button->isVisibleTo(list));
  EXPECT_EQ(list->GridCustomer()->RowCount(), 51);
  EXPECT_EQ(list->LabelListTitle()->text(), " 「あ」で始まる顧客 ( 250 人 )");

  // A page size of 0 counts as 50.
  FLocalSetting->WriteInteger("CustomerList", "CountPerPage", 0);
  // The setting was changed while the list was open. Marking the parameters modified before
  // RefreshList is what brings the new page size into the listing.
  list->Params().SetModified(true);
  list->RefreshList();
  // 250 customers at 50 a page are five pages, plus the two arrows.
  EXPECT_EQ(list->PagingButtons().size(), 7u);
}

// Another page of the same listing keeps the bar's buttons; its arrows go from the page
// shown now, not from the page the bar was built on.
TEST_F(CustomerListFormTest, AnotherPageKeepsTheBarAndItsArrowsFollow) {
  AddCustomers("あ", 250);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  // Index 0 is the back arrow, 1 to 3 are the pages and 4 is the forward arrow. The pointers are
  // kept to prove that later page changes reuse these very buttons.
  const QList<QToolButton*> built = list->PagingButtons();
  ASSERT_EQ(built.size(), 5);
  QTest::mouseClick(built[3], Qt::LeftButton);
  EXPECT_EQ(list->PagingButtons(), built);
  EXPECT_EQ(Captions(built), QStringList({"＜", "1", "2", "3", "＞-"}));
  EXPECT_TRUE(built[3]->isChecked());
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "あ0200 ");
  // From the third page the back arrow must lead to the second, customer 0100. Had it kept the
  // page the bar was built on, the first, it could not get there.
  QTest::mouseClick(built[0], Qt::LeftButton);
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "あ0100 ");
  EXPECT_TRUE(built[2]->isChecked());
  EXPECT_FALSE(built[3]->isChecked());
  QTest::mouseClick(built[0], Qt::LeftButton);
  EXPECT_EQ(Captions(built), QStringList({"＜-", "1", "2", "3", "＞"}));
  QTest::mouseClick(built[4], Qt::LeftButton);
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "あ0100 ");
  // Another number of pages builds the bar anew.
  list->SelectKana("い");
  // No "い" customers were added, so there is nothing to page through.
  EXPECT_TRUE(list->PanelPagingTool()->isHidden());
}

// Many pages show a window of them: the first, the last and those around the shown page,
// on the same buttons whichever page is shown, so the bar stays within the screen.
TEST_F(CustomerListFormTest, ManyPagesShowAWindowAroundTheShownPage) {
  AddCustomers("あ", 120);
  // With one customer to a page, 120 customers fill 120 pages, and customer number n stands on the
  // page captioned n + 1.
  FLocalSetting->WriteInteger("CustomerList", "CountPerPage", 1);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  QApplication::processEvents();
  const QList<QToolButton*> buttons = list->PagingButtons();
  EXPECT_EQ(Captions(buttons).join(" "), "＜- 1 2 3 4 5 6 7 8 9 …- 120 ＞");
  // Index 9 carries caption 9 at this point, hence customer 0008. Afterwards the window shifts,
  // and the checked page 9 sits on index 6, although the buttons are the same objects.
  QTest::mouseClick(buttons[9], Qt::LeftButton);
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "あ0008 ");
  EXPECT_EQ(Captions(buttons).join(" "), "＜ 1 …- 6 7 8 9 10 11 12 …- 120 ＞");
  EXPECT_TRUE(buttons[6]->isChecked());
  // Index 11 carries caption 120 both before and after the click, because the last page ends the
  // window in either layout.
  QTest::mouseClick(buttons[11], Qt::LeftButton);
  EXPECT_EQ(Captions(buttons).join(" "), "＜ 1 …- 112 113 114 115 116 117 118 119 120 ＞-");
  EXPECT_TRUE(buttons[11]->isChecked());
  // The shown page's own button stays checked when clicked again.
  QTest::mouseClick(buttons[11], Qt::LeftButton);
  EXPECT_TRUE(buttons[11]->isChecked());
  EXPECT_EQ(list->PagingButtons(), buttons);
  EXPECT_EQ(list->GridCustomer()->Cells(clcKana, 1), "あ0119 ");
  // Thirteen buttons must not push the main window beyond the width that Open gave it, and the
  // last arrow must lie inside the bar.
  EXPECT_EQ(MainForm().width(), 1100);
  QWidget* bar = list->PanelPagingTool();
  EXPECT_LE(bar->width(), list->width());
  EXPECT_TRUE(bar->rect().contains(buttons.last()->geometry()));
  test::SaveScreenshot(MainForm(), "customer-list-pages.png");
}

// The window's pages: all of few, otherwise always as many, the shown page among them with
// three on either side where there are, a mark only for two or more left-out pages.
TEST(CustomerListPageWindow, KeepsItsSizeAndTheShownPageNearItsMiddle) {
  // Pages is a count, while Page and the entries of Shown count from 0. The value -1 in Shown
  // stands for the mark of left-out pages.
  struct TCase {
    int Pages;
    int Page;
    QList<int> Shown;
  };
  // From 11 pages on, each result has 11 entries. For 100 pages and page 5, the neighbours are 2
  // to 8 and only page 1 would be left out, so it is shown. For page 6 they are 3 to 9, pages 1
  // and 2 drop out, and a mark takes their place. Pages 93 and 94 are the mirror image at the
  // other end.
  const TCase cases[] = {
      {1, 0, {0}},
      {11, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {12, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 11}},
      {12, 11, {0, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {100, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 99}},
      {100, 6, {0, -1, 3, 4, 5, 6, 7, 8, 9, -1, 99}},
      {100, 50, {0, -1, 47, 48, 49, 50, 51, 52, 53, -1, 99}},
      {100, 93, {0, -1, 90, 91, 92, 93, 94, 95, 96, -1, 99}},
      {100, 94, {0, -1, 91, 92, 93, 94, 95, 96, 97, 98, 99}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CustomerListPageWindow(c.Pages, c.Page), c.Shown) << c.Pages << "/" << c.Page;
}

TEST_F(CustomerListFormTest, ARowClickSendsOneCustomerMessage) {
  AddCustomers("あ", 2);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  QList<TCustomerMessageData> received;
  QObject receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &receiver, [&](const void*, const TCustomerMessageData& AData) { received << AData; });
  TExGrid* grid = list->GridCustomer();
  // Row 2 is the second customer, as row 0 is the heading. The click goes to the viewport, the
  // widget that receives mouse events in a Qt scroll area.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(clcName, 2).center());
  // Asserted, not just expected, because the next lines index the list. A click that both selects
  // and activates must still send a single message.
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].CustomerKey, "CUSTOMER_12_9_2");
  EXPECT_EQ(received[0].ShopKey, "12_3");
  EXPECT_EQ(received[0].Param, 0);
}

TEST_F(CustomerListFormTest, RegisteringNeedsTheNamedDialogsAndShowsTheNewCustomerSelected) {
  AddCustomers("や", 1);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->ActionAdd()->isEnabled());
  EXPECT_FALSE(list->ActionEdit()->isEnabled());
  DialogRegistry().Register<TRegistDouble>(CustomerRegistDialog);
  DialogRegistry().Register<TEditorDouble>(CustomerEditorDialog);
  auto& regist = static_cast<TRegistDouble&>(DialogRegistry().Dialog(CustomerRegistDialog));
  regist.FCustomer.SetShopID(3);
  regist.FCustomer.SetFamilyName("山田");
  regist.FCustomer.SetFirstName("花子");
  regist.FCustomer.SetKanaFamilyName("やまだ");
  regist.FCustomer.SetKanaFirstName("はなこ");
  // release() gives up the pointer, leaving the entry to the customer's shop list.
  auto code = std::make_unique<TCustomerShopParam>("12_3", "900");
  regist.FCustomer.Shops().Add(code.release());
  list->SelectKana("や");
  EXPECT_TRUE(list->ActionAdd()->isEnabled());
  list->ActionAdd()->trigger();
  EXPECT_EQ(TRegistDouble::ShopKey, "12_3");
  TExGrid* grid = list->GridCustomer();
  // The heading, the customer written by AddCustomers and the new one.
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cells(clcName, grid->Row()), "山田 花子");
  ASSERT_FALSE(FApplicationLog.Entries.isEmpty());
  EXPECT_TRUE(FApplicationLog.Entries.last().contains("顧客が追加されました:[CUSTOMER_12_3_"));

  // Deleting her takes her off the list.
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  // Deleting asks twice: the dialog is confirmed through its own OK button, then the message box
  // gets a yes. Both answers must be queued before the trigger, which runs the windows modally.
  FBoxes.Expect(mrYes);
  list->ActionDel()->trigger();
  EXPECT_EQ(Column(grid, clcName), QStringList({"や 様"}));
}

TEST_F(CustomerListFormTest, IDButtonsFollowTheRangeList) {
  // An upper bound of 0 leaves the range open, so the second button reads "501～". The setting is
  // written before Open, as the buttons are built from it.
  FApplicationSetting->WriteString("CustomerList", "IDRangeList", "1-500,501-0");
  AddCustomers("あ", 3, 499);
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  QStringList captions;
  for (const QToolButton* button : list->IDButtons()) captions << button->text();
  EXPECT_EQ(captions, QStringList({"1～500", "501～"}));
  // Of the codes 499, 500 and 501, the first two fall into range 1-500, so only one customer
  // remains under the second button.
  list->SelectIDButton(1);
  EXPECT_EQ(Column(list->GridCustomer(), clcCode), QStringList({"501"}));
  EXPECT_EQ(list->LabelListTitle()->text(), "  IDが 501 ～ の顧客 ( 1 人 )");
}

// Customers with a birthday, a last visit and its staff member, sorted by code downwards:
// the bytes of the list's CSV file stay those of the golden file, and the list prints.
TEST_F(CustomerListFormTest, TheListsCsvKeepsItsBytesAndPrints) {
  AddCustomers("あ", 3);
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,shortName,"
      "sortIndex,deleted,updateTime) VALUES (12,1,'STAFF_12_1','12_3','佐藤','','佐藤',1,0,NOW())");
  // The C++ escapes leave \" in the SQL text, so the stored name contains plain quotes. Its
  // leading equals sign, comma and quotes are what a CSV writer has to treat specially.
  FDatabase->ExecSQL(
      "UPDATE customer SET familyName='=山田, \\\"一\\\"',sexuality=1,birthday='1990-05-06',"
      "customerType=2 WHERE customerKey='CUSTOMER_12_9_2'");
  FDatabase->ExecSQL(
      "INSERT INTO customer_summary(customerKey,companyID,lastDate,lastStaffKey) VALUES "
      "('CUSTOMER_12_9_2',12,'2024-02-03','STAFF_12_1')");
  TCustomerListForm* list = Open();
  ASSERT_NE(list, nullptr);
  list->SortByColumn(clcCode);
  // Sorting again by the same column reverses the order, so a second call is made only if the
  // first one ended ascending.
  if (list->GridCustomer()->Cells(clcCode, 1) == "1") list->SortByColumn(clcCode);
  ASSERT_EQ(Column(list->GridCustomer(), clcCode), QStringList({"3", "2", "1"}));
  test::ExpectGridCsvGolden(*list->GridCustomer(), FFolder.filePath("customers.csv"),
                            "customer_list.csv");
  test::ExpectListPrints(*list, FModals, FFolder.filePath("customers.pdf"),
                         {"最終来店日", "あ0000", "あ0002", "佐藤"});
}

}  // namespace
}  // namespace pelok
