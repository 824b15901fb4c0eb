/*
 * Puts customers, slips and mails into a test database, shows them on the customer card and
 * compares the card's labels, grids and actions with expected texts. A customer reaches the card
 * by a direct SetCustomerKey or by a broadcast message, whose parameter decides whether the
 * customer already shown is read again. Rows and settings changed behind the card's back therefore
 * need another showing before they can be checked. Dialogs and message boxes are scripted: the
 * answer has to be queued before the call that opens them, since that call returns after the
 * dialog has closed.
 */
#include "ui/customers/customerviewer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "lib/cashitems.h"
#include "lib/customers.h"
#include "lib/messages.h"
#include "lib/slips.h"
#include "tests/support/screenfixture.h"
#include "tests/support/slipeditordouble.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

using test::TSlipEditorDouble;

// The editors as the card meets them through the registry: each keeps what it was handed
// and lets the script mark the run.
class TCashItemEditorDouble : public TBaseDialog, public TCashItemEditorDialog {
 public:
  // Keeps the bare pointer and does not own the item. A test's script writes the price through it
  // while the dialog runs.
  void SetCashItem(TCashItem* AItem) override { Item = AItem; }
  TCashItem* Item = nullptr;
};

class TCustomerEditorDouble : public TBaseDialog, public TCustomerEditorDialog {
 public:
  void SetCustomer(TCustomer* ACustomer) override { Customer = ACustomer; }
  // Called by a script after it has changed the customer, because writing through the pointer does
  // not touch this dialog's modified state.
  void Mark() { SetModified(true); }
  TCustomer* Customer = nullptr;
};

class CustomerViewerTest : public test::TScreenTest {
 protected:
  // The clock stands at 10:00 on 10 May 2024, and the expected texts count from it: a visit of 1
  // May is 9 days ago, a slip of 12 May lies in the future. The early return is needed because a
  // fatal failure in the base SetUp leaves that function only, and the inserts below need its
  // database.
  void SetUp() override {
    test::TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,shortName,visible,sortIndex,kind,"
        "deleted) VALUES (12,3,'12_3','本店','本',1,1,0,0),(12,4,'12_4','駅前店','駅',1,2,0,0)");
    FDatabase->ExecSQL(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,shortName,"
        "isStylist,deleted) VALUES (12,1,'STAFF_12_1','12_3','佐藤','一','佐藤',1,0)");
  }
  // The card goes first, while the database and settings it was shown with still exist. The editor
  // names are taken out of the registry whether or not the test registered them, so that a
  // following test such as ActionsWaitForTheirEditors starts with none.
  void TearDown() override {
    FCard.reset();
    for (const QString& name :
         {SlipEditorClassName(), CashItemEditorClassName(), CustomerEditorClassName()})
      DialogRegistry().Unregister(name);
    test::TScreenTest::TearDown();
  }

  // Stores a customer of shop 3 and returns the key, which is read after the save because none is
  // set here.
  QString NewCustomer(const QString& AFamily, TCustomerType AType = ctReturn) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(AFamily);
    customer.SetFirstName("花子");
    customer.SetCustomerType(AType);
    auto code = std::make_unique<TCustomerShopParam>();
    code->SetKey("12_3");
    // The counter is raised before use, so the first customer of a test gets the code 101, the
    // second 102. Two customers of one test never share a code.
    code->SetCode(QString::number(++FCodes + 100));
    // release() hands the shop entry over to the customer's list; the unique_ptr must not delete
    // it as well.
    customer.Shops().Add(code.release());
    FDb->SaveCustomer(customer);
    return customer.Key();
  }
  // Writes the slip row directly, so no customer summary is built along with it. The year and
  // month columns are cut from the date, which must be written yyyy-mm-dd: "2024-05-01" gives y
  // 2024 and ym 202405. AVisit is the time as hours and minutes in one number, 1130 for 11:30. The
  // summary and memo are placed in quotes as they are, so they must hold no single quote.
  void AddSlip(int AID, const QString& ACustomer, const QString& ADate, int AVisit = 1000,
               int AStatus = ssPaid, int APaid = 1, const QString& ASummary = {},
               const QString& AMemo = {}) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,"
                                      "customerKey,date,y,ym,visitTime,status,isPaid,isValid,"
                                      "isTech,staffKey,deleted,techSalesWithoutTax,"
                                      "totalSalesWithoutTax,summary,memo) VALUES (12,3,'12_3',%1,"
                                      "'SLIP_12_3_%1','%2','%3',%4,%5,%6,%7,%8,1,1,'STAFF_12_1',0,"
                                      "5000,5000,'%9','%10')")
                           .arg(AID)
                           .arg(ACustomer, ADate, ADate.left(4), ADate.left(4) + ADate.mid(5, 2))
                           .arg(AVisit)
                           .arg(AStatus)
                           .arg(APaid)
                           .arg(ASummary, AMemo));
  }
  // Makes the card on the first call and returns the same one afterwards. A test can thus write
  // settings or send messages before any card exists. The card is shown here still without a
  // customer.
  TCustomerViewerWidget& Card() {
    if (!FCard) {
      FCard = std::make_unique<TCustomerViewerWidget>();
      Prepare(*FCard);
      FCard->SetShopKey("12_3");
      FCard->show();
    }
    return *FCard;
  }
  // Broadcasts a customer key for shop 12_3. With AParam 0 the card changes to another customer
  // but leaves the one it already shows alone; with 1 it reads that one again too.
  static void Send(const QString& AKey, int AParam) {
    TMessageManager::DefaultManager().SendMessage(nullptr,
                                                  TCustomerMessageData{"12_3", AKey, AParam});
  }
  // Copies the text column of the history, including the row that offers more. The list is a
  // snapshot: after a click or another showing it has to be fetched again.
  QStringList HistoryTexts() {
    QStringList texts;
    for (int row = 0; row < Card().HistoryGrid()->RowCount(); ++row)
      texts << Card().HistoryGrid()->Cells(1, row);
    return texts;
  }
  int Int(const QString& ASQL) { return int(FDatabase->GetIntValue(ASQL)); }

  std::unique_ptr<TCustomerViewerWidget> FCard;
  int FCodes = 0;
};

TEST_F(CustomerViewerTest, MessagesReachTheCardOnlyForCustomersAndReloadOnlyWhenAsked) {
  const QString key = NewCustomer("山田");
  // Nobody receives this one. The card made afterwards starts empty and does not catch up on it.
  Send(key, 0);
  EXPECT_EQ(Card().CustomerKey(), "");  // not visible yet: made and shown below
  Card();
  Send(key, 0);
  EXPECT_EQ(Card().CustomerKey(), key);
  EXPECT_EQ(Card().LabelName()->text(), "山田 花子");

  // A staff key travels in the same kind of message; the card must keep its customer instead of
  // looking for one under this key.
  Send("STAFF_1_3", 0);
  EXPECT_EQ(Card().CustomerKey(), key);
  // The name changes in the table alone, so the card can learn of it by reading again. Parameter 0
  // leaves 山田 standing, parameter 1 brings 川田.
  FDatabase->ExecSQL("UPDATE customer SET familyName='川田' WHERE customerKey='" + key + "'");
  Send(key, 0);
  EXPECT_EQ(Card().LabelName()->text(), "山田 花子");
  Send(key, 1);
  EXPECT_EQ(Card().LabelName()->text(), "川田 花子");

  // While messages are ignored even a different customer, which would otherwise replace the one
  // shown, leaves the card as it is.
  Card().SetIgnoreMessage(true);
  const QString other = NewCustomer("海野");
  Send(other, 0);
  EXPECT_EQ(Card().CustomerKey(), key);
}

// A stored name is drawn as it is written, brackets and all, never as markup.
TEST_F(CustomerViewerTest, ANameThatLooksLikeMarkupShowsItsBrackets) {
  const QString key = NewCustomer("<b>x</b>");
  Card();
  Send(key, 0);
  QLabel* name = Card().LabelName();
  ASSERT_EQ(name->text(), "<b>x</b> 花子");
  // The text check above is not enough: a QLabel returns its source text even when it draws it as
  // rich text. The plain format rules that out, and the width check below shows there is room for
  // the brackets too.
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_GE(name->sizeHint().width(), name->fontMetrics().horizontalAdvance(name->text()));
}

TEST_F(CustomerViewerTest, AFreeCustomerShowsNoTabsAndNoLastVisit) {
  const QString key = NewCustomer("フリー", ctFree);
  // The free customer does have a paid visit, so the empty last visit label comes from the
  // customer's type and not from a lack of slips.
  AddSlip(1, key, "2024-05-01");
  Card().SetCustomerKey(key);
  EXPECT_EQ(Card().LabelAge()->text(), "フリー客");
  EXPECT_TRUE(Card().Tabs()->isHidden());
  EXPECT_EQ(Card().LabelLastDate()->text(), "");
}

// The visits lie ten days apart. A visit's cycle is the distance to the next older one, so the
// oldest row of a page can get its cycle only after the following page has been loaded.
TEST_F(CustomerViewerTest, HistoryPagesAppendAndTheNextPageCompletesTheCycle) {
  const QString key = NewCustomer("山田");
  const char* dates[] = {"2024-05-01", "2024-04-21", "2024-04-11", "2024-04-01",
                         "2024-03-22", "2024-03-12", "2024-03-02"};
  for (int i = 0; i < 7; ++i) AddSlip(i + 1, key, dates[i]);
  // Unpaid and two days after the clock's date: it heads the history as a reservation but must not
  // count as the last visit, which stays 1 May.
  AddSlip(8, key, "2024-05-12", 1130, ssReserve, 0);  // a future reservation
  Card().SetCustomerKey(key);

  QStringList texts = HistoryTexts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.first().endsWith("11:30 ～ 予約中")) << texts.first().toStdString();
  EXPECT_TRUE(Card().HistoryMarkers(0) & hmReserve);
  EXPECT_TRUE(Card().LabelLastDate()->text().startsWith("前回来店: 5月1日"))
      << Card().LabelLastDate()->text().toStdString();
  EXPECT_TRUE(Card().LabelLastDate()->text().endsWith("[9日前]"));
  EXPECT_EQ(texts.last(), "さらに読み込む");
  // Kept across the click. Rows are appended, so moreRow - 1 is the visit of 12 March before and
  // after, first without a cycle and then with the ten days back to 2 March.
  const int moreRow = Card().HistoryGrid()->RowCount() - 1;
  // The first page ends with the visit of 3月12日, whose cycle is still open.
  EXPECT_FALSE(texts[moreRow - 1].contains("日]"));
  EXPECT_TRUE(texts[1].endsWith("[10日]"));  // 5月1日, ten days after 4月21日

  // A real click on the row's text cell, in viewport coordinates, so the way from the mouse to the
  // loading is covered as well.
  QTest::mouseClick(Card().HistoryGrid()->viewport(), Qt::LeftButton, {},
                    Card().HistoryGrid()->CellRect(1, moreRow).center());
  texts = HistoryTexts();
  EXPECT_FALSE(texts.contains("さらに読み込む"));
  EXPECT_TRUE(texts[moreRow - 1].endsWith("[10日]")) << texts[moreRow - 1].toStdString();
  EXPECT_TRUE(texts.last().startsWith("3月2日"));
  // The second page must not bring the reservation along again.
  EXPECT_EQ(texts.filter("予約中").size(), 1);
}

// With two slips to a page the boundary falls inside 20 April. Slips 2 and 3 also share their
// time, so date and time alone cannot tell which of them has been shown already; a wrong cut would
// drop one or show it twice.
TEST_F(CustomerViewerTest, TwoVisitsOfOneDayAtThePageBoundaryShowOnceEach) {
  FLocalSetting->WriteInteger("CustomerViewer", "HistoryLoadCount", 2);
  const QString key = NewCustomer("山田");
  AddSlip(1, key, "2024-05-01", 1000);
  AddSlip(2, key, "2024-04-20", 1000);
  AddSlip(3, key, "2024-04-20", 1000);
  AddSlip(4, key, "2024-04-20", 1500);
  Card().SetCustomerKey(key);
  Card().LoadHistory(2);
  QStringList headers;
  // Header rows alone are counted, one for each slip, so detail rows cannot disturb the result:
  // one of 1 May and three of 20 April.
  for (int row = 0; row < Card().HistoryGrid()->RowCount(); ++row)
    if (Card().HistoryMarkers(row) & hmHeader) headers << Card().HistoryGrid()->Cells(1, row);
  EXPECT_EQ(headers.size(), 4);
  EXPECT_EQ(headers.filter("4月20日").size(), 3);
}

TEST_F(CustomerViewerTest, SummaryWithoutARowOffersTheRebuild) {
  const QString key = NewCustomer("山田");
  // The slip is there but its summary row is not. The card has to say so and offer the button
  // rather than show a grid of zeros.
  AddSlip(1, key, "2024-05-01");
  Card().SetCustomerKey(key);
  EXPECT_EQ(Card().LabelSummary()->text(), "集計データがありません");
  EXPECT_TRUE(Card().DataGrid()->isHidden());
  EXPECT_FALSE(Card().ButtonUpdateSummary()->isHidden());

  // The rebuild counts the stored slips and shows the result without another SetCustomerKey. The
  // last row is the total, here of one visit.
  Card().ButtonUpdateSummary()->click();
  EXPECT_FALSE(Card().DataGrid()->isHidden());
  EXPECT_TRUE(Card().ButtonUpdateSummary()->isHidden());
  EXPECT_EQ(Card().DataGrid()->Cells(0, Card().DataGrid()->RowCount() - 1), "合計");
  EXPECT_EQ(Card().DataGrid()->Cells(1, Card().DataGrid()->RowCount() - 1), "1");
  EXPECT_TRUE(Card().LabelSummary()->text().startsWith("初回来店日：2024年5月1日"));
}

TEST_F(CustomerViewerTest, ACustomerWithoutDirectMailsShowsNoneOfThePreviousOnes) {
  const QString withMails = NewCustomer("山田");
  const QString without = NewCustomer("川田");
  // The customers column holds the recipients as text, each a key with a number behind an equals
  // sign. That is how the mail is found for one customer and not for the other.
  FDatabase->ExecSQL(
      "INSERT INTO dm(companyID,shopID,dmID,dmKey,shopKey,date,name,status,"
      "customers,deleted) VALUES (12,3,1,'DM_1','12_3','2024-03-01','春のご案内',3,'" +
      withMails + "=1',0)");
  Card().SetCustomerKey(withMails);
  // Two rows are the heading and the one mail. Without mails a single row remains, and the notice
  // takes the place of the heading in row 0.
  EXPECT_EQ(Card().DMGrid()->RowCount(), 2);
  EXPECT_EQ(Card().DMGrid()->Cells(1, 1), "春のご案内");
  Card().SetCustomerKey(without);
  EXPECT_EQ(Card().DMGrid()->RowCount(), 1);
  EXPECT_EQ(Card().DMGrid()->Cells(0, 0), "");
  EXPECT_EQ(Card().DMGrid()->Cells(1, 0), "DMはありませんでした");
}

TEST_F(CustomerViewerTest, ActionsWaitForTheirEditors) {
  Card().SetCustomerKey(NewCustomer("山田"));
  EXPECT_FALSE(Card().ActionVisit()->isEnabled());
  EXPECT_FALSE(Card().ActionDeposit()->isEnabled());
  EXPECT_FALSE(Card().ActionEdit()->isEnabled());
  // The settings dialog is the toolkit's own: always there.
  EXPECT_TRUE(Card().ActionSetting()->isEnabled());
  DialogRegistry().Register<TSlipEditorDouble>(SlipEditorClassName());
  DialogRegistry().Register<TCashItemEditorDouble>(CashItemEditorClassName());
  // Another customer is shown after the registration, since a showing brings the actions up to
  // date. The customer editor is still not registered, so editing stays disabled.
  Card().SetCustomerKey(NewCustomer("川田"));
  EXPECT_TRUE(Card().ActionVisit()->isEnabled());
  EXPECT_TRUE(Card().ActionDeposit()->isEnabled());
  EXPECT_FALSE(Card().ActionEdit()->isEnabled());
}

TEST_F(CustomerViewerTest, SettingsOpenOnTheCardsPageAndWhatIsSavedShowsAtOnce) {
  TCustomer customer;
  customer.SetShopID(3);
  customer.SetFamilyName("山田");
  customer.AddContact(ckTel, "090-1111-2222");
  FDb->SaveCustomer(customer);
  Card().SetCustomerKey(customer.Key());
  ASSERT_EQ(Card().LabelContact()->text(), " TEL:090-1111-2222");

  QStringList tabs;
  QString current;
  // The script runs inside trigger() and fills the two locals by reference; they are compared once
  // the dialog is gone. Hidden pages still count as tabs, hence the visibility test. It answers
  // mrNone because the click on OK has already ended the dialog with its own result.
  FModals.Expect([&](QDialog& ADialog) {
    auto& dialog = dynamic_cast<TSettingDialog&>(ADialog);
    QTabWidget* pages = dialog.PageMain();
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i)) tabs << pages->tabText(i);
    current = pages->currentWidget()->objectName();
    dialog.findChild<QCheckBox*>("CBoxCustomerViewerShowTel")->setChecked(false);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  Card().ActionSetting()->trigger();
  EXPECT_EQ(tabs, QStringList({"顧客情報"}));
  EXPECT_EQ(current, "SheetCustomerViewer");
  EXPECT_EQ(Card().LabelContact()->text(), "");
}

TEST_F(CustomerViewerTest, SettingsEditedInTheFileShowAtTheNextShowingAsTheStoreReadsThem) {
  const QString key = NewCustomer("山田");
  const char* dates[] = {"2024-05-01", "2024-04-21", "2024-04-11"};
  for (int i = 0; i < 3; ++i) AddSlip(i + 1, key, dates[i]);
  // Replaces the whole settings file from outside the store. The ASSERT leaves the lambda only,
  // not the test.
  const auto writeFile = [this](const QByteArray& AText) {
    QFile file(FLocalSetting->FileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
  };
  // Names in another case, a hexadecimal count, the first of two equal keys, and a value
  // that is no number (the default).
  writeFile("[customerviewer]\r\nhistoryloadcount=0x2\r\nHistoryLoadCount=9\r\nShowCycle=yes\r\n");
  Card().SetCustomerKey(key);
  QStringList texts = HistoryTexts();
  // Two visits and the row that offers more. Had the second key with its 9 won, all three visits
  // would be listed and no such row.
  ASSERT_EQ(texts.size(), 3);
  // "yes" is no number, so the default applies and the cycle is shown: 1 May back to 21 April.
  EXPECT_TRUE(texts[0].endsWith("[10日]")) << texts[0].toStdString();
  EXPECT_EQ(texts[2], "さらに読み込む");

  // Another program's edit shows at the next showing.
  writeFile("[CustomerViewer]\r\nHistoryLoadCount=5\r\nShowCycle=0\r\n");
  Send(key, 1);
  texts = HistoryTexts();
  // Again three rows, but now they are the three visits: five fit on a page, so nothing is left to
  // load. The last row's text tells the two cases apart.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_FALSE(texts[0].contains("日]")) << texts[0].toStdString();
  EXPECT_TRUE(texts[2].startsWith("4月11日")) << texts[2].toStdString();
}

// The settings page stores a colour by its name where it has one ("clBlue"): the card reads
// it as the page does, and a number as before.
TEST_F(CustomerViewerTest, TheCardsColoursReadAsTheSettingsPageStoresThem) {
  const QString key = NewCustomer("山田");
  FLocalSetting->WriteString("CustomerViewer", "IntroduceColor", "clBlue");
  Card().SetCustomerKey(key);
  EXPECT_EQ(Card().LabelIntroduce()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  // The hexadecimal form has 80 in its middle byte, which is green: 128 in decimal, with red and
  // blue at 0.
  FLocalSetting->WriteString("CustomerViewer", "IntroduceColor", "$00008000");
  Send(key, 1);
  EXPECT_EQ(Card().LabelIntroduce()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  test::SaveScreenshot(Card(), "customer-viewer-colours.png");
}

TEST_F(CustomerViewerTest, AVisitStoresTheCustomerChangedInTheSlipEditor) {
  DialogRegistry().Register<TSlipEditorDouble>(SlipEditorClassName());
  const QString key = NewCustomer("山田");
  Card().SetCustomerKey(key);
  // Plays the slip editor: the name is changed on the customer that the slip carries, not on one
  // loaded separately. The visit has to store both the slip and that customer.
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TSlipEditorDouble&>(ADialog);
    editor.Slip->Customer().SetFirstName("春子");
    editor.Slip->SetStaffKey("STAFF_12_1");
    editor.Mark(true, true);
    return int(mrOk);
  });
  // One message box comes up during the visit. Answering no does not undo it: the slip and the new
  // name are stored all the same.
  FBoxes.Expect(mrNo);
  Card().VisitClick();
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE customerKey='" + key + "' AND deleted=0"), 1);
  EXPECT_EQ(FDb->LoadCustomer(key)->FirstName(), "春子");
  EXPECT_EQ(Card().LabelName()->text(), "山田 春子");
}

TEST_F(CustomerViewerTest, ADepositShowsAtOnceAndAFailedPaymentLeavesNoCash) {
  DialogRegistry().Register<TCashItemEditorDouble>(CashItemEditorClassName());
  const QString key = NewCustomer("山田");
  Card().SetCustomerKey(key);
  // Used for both deposits, so the second run differs from the first by the refused statement
  // alone. Each Expect serves one dialog.
  const auto pay = [](QDialog& ADialog) {
    dynamic_cast<TCashItemEditorDouble&>(ADialog).Item->SetPriceValue(1000);
    return int(mrOk);
  };
  FModals.Expect(pay);
  Card().DepositClick();
  EXPECT_EQ(Card().LabelPaymentBefore()->text(), "予約金:1,000");
  EXPECT_FALSE(Card().LabelPaymentBefore()->isHidden());
  // The join proves that the cash row points to the payment it belongs to; two unrelated rows
  // would give 0.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash c JOIN customer_payment p ON "
                "c.relativeKey=p.paymentKey AND p.paymentType=4"),
            1);

  FModals.Expect(pay);
  // Refuses the statements that write customer_payment and lets reads pass, so the deposit fails
  // at storing the payment and not earlier while loading.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("customer_payment") &&
        !AEvent.Statement.startsWith("SELECT"))
      throw EApplicationError("write refused");
  });
  EXPECT_THROW(Card().DepositClick(), EApplicationError);
  // Taken off before the checks, so that nothing later in the test or its teardown runs into the
  // refusal. One cash row, that of the first deposit, must remain.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=0"), 1);
  EXPECT_EQ(Card().LabelPaymentBefore()->text(), "予約金:1,000");
}

TEST_F(CustomerViewerTest, EditingTheCustomerShowsTheNewName) {
  DialogRegistry().Register<TCustomerEditorDouble>(CustomerEditorClassName());
  const QString key = NewCustomer("山田");
  Card().SetCustomerKey(key);
  // The new name must reach the card and the table, which are checked separately below: a label
  // alone could show a change that was never stored.
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TCustomerEditorDouble&>(ADialog);
    editor.Customer->SetFirstName("夏子");
    editor.Mark();
    return int(mrOk);
  });
  Card().EditCustomerClick();
  EXPECT_EQ(Card().LabelName()->text(), "山田 夏子");
  EXPECT_EQ(FDb->LoadCustomer(key)->FirstName(), "夏子");
}

TEST_F(CustomerViewerTest, SlipRowsShowStaffMenusAndMemoWithPricesOnTheirOwnLineInTheHint) {
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) "
      "VALUES (12,'SERVICE',1,'SERVICE_12_1','カット',0)");
  const QString key = NewCustomer("山田");
  // The text a slip keeps of its menus, one key=value a line. The staff and the nomination belong
  // to the service group, the menus are numbered from 0. Of the three sales figures the rows show
  // the first, 5,000 of 5000;500;5500.
  const QString summary =
      "SERVICE_12_1.StaffKey=STAFF_12_1\r\nSERVICE_12_1.IsNamed=1\r\nMenuCount=2\r\n"
      "Items[0].Name=カット\r\nItems[0].Kind=0\r\nItems[0].Sales=5000;500;5500\r\n"
      "Items[1].Name=トリートメント\r\nItems[1].Kind=1\r\nItems[1].Sales=2000;200;2200";
  const char* dates[] = {"2024-05-01", "2024-04-21", "2024-04-11"};
  for (int i = 0; i < 3; ++i)
    AddSlip(i + 1, key, dates[i], 1000, ssPaid, 1, summary, i == 0 ? "次回はカラーを希望" : "");
  AddSlip(8, key, "2024-05-12", 1130, ssReserve, 0, summary);
  FDb->UpdateCustomerSummary(key);
  Card().resize(320, 720);
  Card().SetCustomerKey(key);
  const QStringList texts = HistoryTexts();
  // The reservation takes rows 0 to 3 with its header, staff and two menus, having no memo. Row 4
  // is the header of 1 May, so its details start at row 5. The markers checked next follow the
  // Kind of each menu.
  EXPECT_EQ(texts.mid(5, 4), QStringList({"[カット]佐藤(指)", "カット(\\5,000)",
                                          "トリートメント(\\2,000)", "次回はカラーを希望"}));
  EXPECT_TRUE(Card().HistoryMarkers(6) & hmTech);
  EXPECT_TRUE(Card().HistoryMarkers(7) & hmItem);
  EXPECT_TRUE(Card().HistoryMarkers(8) & hmMemo);
  const QRect menu = Card().HistoryGrid()->CellRect(1, 6);
  // The row has the price in brackets behind the name; the hint puts it on a second line.
  EXPECT_EQ(Card().HistoryHint(menu.center()), "カット\n\\5,000");
  test::SaveScreenshot(Card(), "customer-card-history.png");
  Card().Tabs()->setCurrentIndex(1);
  test::SaveScreenshot(Card(), "customer-card-summary.png");
}

TEST_F(CustomerViewerTest, TheWebRegistrationCodeAndItsMenuEntryFollowTheSharedSetting) {
  const QString key = NewCustomer("山田");
  // The code exists before the first showing, so it is the setting that keeps the label and the
  // menu entry hidden, not a missing code.
  FDb->CreateVeskRegisterCode(key, EncodeDate(2024, 5, 20));
  Card().SetCustomerKey(key);
  EXPECT_TRUE(Card().LabelVeskRegisterCode()->isHidden());
  EXPECT_FALSE(Card().ActionRegisterCode()->isVisible());

  FApplicationSetting->WriteBool("VESK", "Enabled", true);
  Send(key, 1);
  EXPECT_FALSE(Card().LabelVeskRegisterCode()->isHidden());
  EXPECT_TRUE(Card().LabelVeskRegisterCode()->text().startsWith("WEB登録コード : "));
  EXPECT_TRUE(Card().ActionRegisterCode()->isVisible());
}

TEST_F(CustomerViewerTest, AShowingPlacesTheCardsPartsBeforeItReturns) {
  // No event runs between the showing and the first paint's geometry checks: the parts
  // shown for this customer must already sit in their places, not where they were (or
  // were not) for the one before.
  const QString plain = NewCustomer("山田");
  const QString paying = NewCustomer("川田");
  TPayment payment(ptBefore);
  payment.SetShopKey("12_3");
  payment.SetPrice(1000);
  payment.SetDate(EncodeDate(2024, 5, 1));
  FDb->SaveCustomerPayment(paying, payment);
  Card().resize(320, 720);
  Card().SetCustomerKey(plain);
  // The reference position: without a prepayment the tabs sit directly higher up, and the label
  // shown for the second customer has to push them down.
  const int tabsTop = Card().Tabs()->y();
  Card().SetCustomerKey(paying);
  const QLabel* label = Card().LabelPaymentBefore();
  ASSERT_FALSE(label->isHidden());
  EXPECT_GT(label->height(), 0);
  // QRect::bottom() is the last row of pixels inside the rectangle, so these comparisons allow the
  // parts to touch.
  EXPECT_GE(label->y(), Card().LabelLastStaff()->geometry().bottom());
  EXPECT_LE(label->geometry().bottom(), Card().Tabs()->y());
  EXPECT_GT(Card().Tabs()->y(), tabsTop);
}

TEST_F(CustomerViewerTest, TheTextColumnsFitTheirGridsFromTheFirstShowingAndAfterAResize) {
  // The first showing fills the grids before the card is laid out: the columns must follow
  // the grids' real sizes, there and when the card is resized with another tab in front.
  const QString key = NewCustomer("山田");
  const char* dates[] = {"2024-05-01", "2024-04-21", "2024-04-11",
                         "2024-04-01", "2024-03-22", "2024-03-12"};
  for (int i = 0; i < 6; ++i) AddSlip(i + 1, key, dates[i]);
  FDatabase->ExecSQL(
      "INSERT INTO dm(companyID,shopID,dmID,dmKey,shopKey,date,name,status,"
      "customers,deleted) VALUES (12,3,1,'DM_1','12_3','2024-03-01','春のご案内',3,'" +
      key + "=1',0)");
  // The two columns and their grid lines may fall up to two pixels short of the viewport but never
  // exceed it, which would cut the text or bring a scroll bar.
  const auto fits = [](const TExGrid& AGrid) {
    const int used = AGrid.ColWidths(0) + AGrid.ColWidths(1) + 2 * AGrid.GridLineWidth();
    return ::testing::AssertionResult(used <= AGrid.viewport()->width() &&
                                      used >= AGrid.viewport()->width() - 2)
           << "columns " << used << " in a viewport of " << AGrid.viewport()->width();
  };
  Card().SetCustomerKey(key);
  const TExGrid& history = *Card().HistoryGrid();
  const int moreRow = history.RowCount() - 1;
  ASSERT_EQ(history.Cells(1, moreRow), "さらに読み込む");
  EXPECT_TRUE(fits(history));
  const QRect more = history.CellRect(1, moreRow);
  EXPECT_TRUE(history.viewport()->rect().contains(more)) << more.right();
  EXPECT_LE(history.fontMetrics().horizontalAdvance("さらに読み込む"), more.width());

  // The resize happens while the history and the mails are both behind another tab. Their columns
  // must have the new width once their pages come to the front.
  Card().Tabs()->setCurrentIndex(1);
  Card().resize(Card().width() + 100, Card().height());
  Card().Tabs()->setCurrentIndex(3);
  EXPECT_TRUE(fits(*Card().DMGrid()));
  Card().Tabs()->setCurrentIndex(0);
  EXPECT_TRUE(fits(history));
}

}  // namespace
}  // namespace pelok
