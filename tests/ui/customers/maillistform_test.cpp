/*
 * Drives the mail screen through its own widgets on a test database and checks both what it shows
 * and what it leaves in the tables. A test usually saves accounts, folders and mails through FDb,
 * opens the screen, then clicks rows, tree nodes and actions. Dialogs and message boxes run inside
 * the call that opens them, so their answers are queued in FModals or FBoxes before that call. The
 * receive tests use local servers and wait with the event loop running, because a worker does the
 * transfer. Net settings, the temporary folder and the dialog registry outlive a test, so tests
 * that change them put them back at the end.
 */
#include "ui/customers/maillistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/hotpepper.h"
#include "app/mailcheck.h"
#include "app/nets.h"
#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/customers.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/messages.h"
#include "lib/notifications.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "tests/support/mailservers.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/common/contacteditor.h"
#include "ui/common/customerregistering.h"
#include "ui/common/customerselector.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/mastertypescreen.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/mailviewer.h"

namespace pelok {
namespace {

// Stands in for the masters' list screen: keeps the type it was handed.
class TMailTestMasterList : public TBaseChildForm, public IMasterTypeScreen {
 public:
  using TBaseChildForm::TBaseChildForm;
  const QString& MasterType() const override { return FType; }
  void SetMasterType(const QString& AValue) override { FType = AValue; }

 private:
  QString FType;
};

// Fills all three places in one arg() call, so a percent sign inside a value is not expanded
// again. The arguments go in as sender, subject, ID, which differs from the parameter order. The
// subject is used twice: "予約" gives the header "Subject: 予約" and the body "本文 予約". The export test
// compares a file with this result byte for byte, so any change here changes what it expects.
QByteArray MailListSource(const QString& AFrom, const QString& AId, const QString& ASubject) {
  return QStringLiteral(
             "From: %1\r\nTo: salon@example.jp\r\nSubject: %2\r\nMessage-ID: <%3>\r\n"
             "Content-Type: text/plain; charset=UTF-8\r\n\r\n本文 %2\r\n")
      .arg(AFrom, ASubject, AId)
      .toUtf8();
}

class MailListFormTest : public test::TCustomerScreenTest {
 protected:
  void SetUp() override {
    TCustomerScreenTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function, so without this check the
    // set-up would go on with a fixture that is half built.
    if (HasFatalFailure()) return;
    // The screen opens the masters' list by this name, so the name decides that the test class
    // above is what appears.
    FScreens.Register<TMailTestMasterList>("TMasterListForm");
  }
  // Gives the account sending details only; an account that has to fetch mail comes from
  // AddReceivingAccount. With AHotpepper the account's tree node gets one folder more, five
  // instead of four.
  QString AddAccount(const QString& AName, bool AHotpepper) {
    TMailAccount account;
    account.SetName(AName);
    account.SetParentKey(FAccount.ShopKey());
    account.SetMailAddress("salon@example.jp");
    account.SetSMTPServer("smtp.example.jp");
    account.SetSMTPPort(587);
    if (AHotpepper) account.SetOptions({moUseHotpepper});
    FDb->SaveMaster(&account);
    return account.Key();
  }
  // An empty AParent puts the folder directly under the account's node; the key of another folder
  // makes it a subfolder of that one.
  QString AddFolder(const QString& AAccount, const QString& AName, const QString& AParent = {}) {
    TMailFolder folder;
    folder.SetName(AName);
    folder.SetMailAccountKey(AAccount);
    folder.SetShopKey(FAccount.ShopKey());
    folder.SetParentKey(AParent);
    FDb->SaveMaster(&folder);
    return folder.Key();
  }
  // ADay is a day of March 2024 and fixes the row: the list shows the newest mail first, so days
  // 3, 2 and 1 become rows 1, 2 and 3. Give the mails of one folder different days, or the row
  // numbers used in a test are no longer certain. The mail is stored as received, which counts as
  // unread.
  void AddMail(const QString& AAccount, const QString& AId, const QString& AFrom,
               const QString& ASubject, int ADay, const QString& AFolder = "MAILFOLDER_RECEIVE") {
    TMail mail;
    mail.SetAccountKey(AAccount);
    mail.SetMessageId(AId);
    mail.SetShopKey(FAccount.ShopKey());
    mail.SetShopID(FAccount.ShopID());
    mail.SetStatus(msReceived);
    mail.SetFolderKey(AFolder);
    mail.SetFromAddress(AFrom);
    mail.SetSubject(ASubject);
    mail.SetSendTime(EncodeDateTime(2024, 3, ADay, 10, 0, 0, 0));
    mail.SetSource(MailListSource(AFrom, AId, ASubject));
    FDb->SaveMail(mail);
  }
  // EXPECT is used because a googletest ASSERT cannot stand in a function that returns a value.
  // Mails saved before this call are in the first list; those saved later appear once their folder
  // is chosen or the list is refreshed.
  TMailListForm& Open() {
    auto* form = OpenScreen<TMailListForm>("TMailListForm");
    EXPECT_TRUE(form);
    return *form;
  }
  static QStringList Column(TExGrid& AGrid, int ACol) {
    QStringList cells;
    // Row 0 holds the column headings, so the data starts at 1 and a grid without mails gives an
    // empty list.
    for (int row = 1; row < AGrid.RowCount(); ++row) cells << AGrid.Cells(ACol, row);
    return cells;
  }
  // An account of the shop on the test POP3 server with a mailbox of its own (or on
  // APort of this host, when given).
  QString AddReceivingAccount(const QString& AName, bool AHotpepper, QString* AUser,
                              int APort = 0) {
    TMailAccount account;
    account.SetName(AName);
    account.SetParentKey(FAccount.ShopKey());
    account.SetMailAddress("salon@example.jp");
    account.SetReceiveServer(test::MailServers().Host);
    // Port 0 is no port a client can connect to, so it can serve as the mark for "use the test
    // server".
    account.SetReceivePort(APort ? APort : test::MailServers().Pop3Port);
    account.SetReceiveUseSSL(true);
    account.SetReceiveUseTLS(2);
    *AUser = test::NewMailbox();
    // The mailbox name also goes back through AUser, because the test needs it to deliver mail to
    // this account.
    account.SetReceiveUser(*AUser);
    account.SetReceivePassword(test::MailServers().Password);
    // Not due for the automatic check for a long time: only "受信" receives it.
    account.SetReceiveInterval(600);
    if (AHotpepper) account.SetOptions({moUseHotpepper});
    FDb->SaveMaster(&account);
    return account.Key();
  }
  // The outside service's notice of a reservation tomorrow at 10:00.
  static QByteArray NoticeSource(const QString& AId) {
    // The date is worked out when the test runs, so the reservation lies in the future on whatever
    // day that is. The weekday in brackets is fixed text and does not follow the date.
    const QString body =
        QStringLiteral(
            "以下の内容で予約が入りました。\r\n◇ご予約内容\r\n■予約番号\r\n　BE87654321\r\n"
            "■氏名\r\n木村　涼子（キムラ　リョウコ）\r\n■来店日時\r\n%1（水）10:00\r\n"
            "■メニュー\r\nカット\r\nメニュー金額：5,000円\r\n（施術時間目安：1時間）\r\n")
            .arg(FormatDateTime(QStringLiteral("yyyy年m月d日"), Date() + 1));
    // The subject travels as a base64 encoded word and the body as base64 text, so the notice is
    // plain ASCII on the wire and the receiver has to decode both before it can recognise and read
    // it.
    return "From: SALON BOARD <reserve@salonboard.com>\r\nTo: salon@example.jp\r\n"
           "Subject: =?UTF-8?B?" +
           QStringLiteral("【SALON BOARD】予約連絡").toUtf8().toBase64() + "?=\r\nMessage-ID: <" +
           AId.toUtf8() +
           ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           body.toUtf8().toBase64() + "\r\n";
  }
  // Runs "受信" and waits for its end, serving the worker's messages meanwhile.
  static void Receive(TMailListForm& AForm) {
    AForm.ActionSync()->trigger();
    // Checked directly after trigger() returns: the receive must already count as running and its
    // action be disabled, so that a second receive cannot be started over the first. The wait
    // below gives up after 30 seconds.
    EXPECT_TRUE(AForm.Receiving());
    EXPECT_FALSE(AForm.ActionSync()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !AForm.Receiving(); }, 30000));
    EXPECT_TRUE(AForm.ActionSync()->isEnabled());
    EXPECT_FALSE(AForm.PanelProgress()->isVisible());
  }
  QString Folder(const QString& AId) {
    return Str("SELECT folderKey FROM mailbox WHERE messageID='" + AId + "'");
  }
};

TEST_F(MailListFormTest, AShopWithoutAccountsOffersOnlyTheAccountAdministration) {
  TMailListForm& form = Open();
  EXPECT_EQ(form.Title(), "メール");
  EXPECT_FALSE(form.PageMail()->isTabVisible(0));
  EXPECT_EQ(form.PageMail()->currentWidget(), form.SheetAccount());
  EXPECT_EQ(form.LabelAccountName()->text(), "(メールアカウント未設定)");
  EXPECT_EQ(form.ButtonAccountAdmin()->text(), "メールアカウントの管理");
  // Without an account there is nothing to write from, receive into or export, so all three must
  // be off.
  for (QAction* action : {form.ActionNewMail(), form.ActionSync(), form.ActionExport()})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  form.ButtonAccountAdmin()->click();
  // The cast succeeds only for the class registered in SetUp; null means the button opened no
  // screen or a different one.
  auto* list = dynamic_cast<TMailTestMasterList*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->MasterType(), "MAILACCOUNT");
}

TEST_F(MailListFormTest, AFolderListsItsMailsAndTheCurrentOneIsShownReadAndExported) {
  const QString a = AddAccount("店舗A", true);
  const QString b = AddAccount("店舗B", false);
  AddMail(a, "it's@example.jp", "o'brien@example.jp", "件名'1", 3);
  AddMail(a, "m2@example.jp", "guest@example.jp", "予約", 2);
  AddMail(a, "m3@example.jp", "other@example.jp", "古い", 1);
  // Newer than all mails of account A, so it would be row 1 if the list mixed the accounts.
  AddMail(b, "b1@example.jp", "guest@example.jp", "B宛", 4);
  TMailListForm& form = Open();

  // The top level of the tree holds the accounts, here A and then B, and each account's folders
  // are its children.
  QTreeWidgetItem* root = form.TreeViewFolder()->topLevelItem(0);
  ASSERT_TRUE(root);
  QStringList folders;
  for (int c = 0; c < root->childCount(); ++c) folders << root->child(c)->text(0);
  EXPECT_EQ(folders, (QStringList{"受信トレイ", "ホットペッパー", "下書き", "送信済み", "ゴミ箱"}));
  EXPECT_EQ(form.TreeViewFolder()->topLevelItem(1)->childCount(), 4);
  // The number in brackets counts unread mails, not all mails; here the three are still unread.
  EXPECT_EQ(form.FolderCaption(), "受信トレイ ( 3 )");
  TExGrid& grid = *form.Grid();
  EXPECT_EQ(Column(grid, 3), (QStringList{"件名'1", "予約", "古い"}));
  EXPECT_EQ(Column(grid, 4),
            (QStringList{"o'brien@example.jp", "guest@example.jp", "other@example.jp"}));

  // A mail whose ID and sender hold a quote is shown, marked read and exported.
  form.ClickRow(1, Qt::NoModifier);
  EXPECT_EQ(form.Viewer()->FromAddress(), "o'brien@example.jp");
  // Showing the mail moves its status from msReceived to msOpened in the table, and the caption's
  // count drops from 3 to 2 with it.
  EXPECT_EQ(Int("SELECT status FROM mailbox WHERE messageID='it\\'s@example.jp'"), int(msOpened));
  EXPECT_EQ(form.FolderCaption(), "受信トレイ ( 2 )");
  QTemporaryDir folder;
  const QString path = folder.filePath("mail.eml");
  // Queued before the export is triggered, because trigger() returns only when the file dialog has
  // ended. The path is captured by value.
  FModals.Expect([path](QDialog& ADialog) {
    auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
    dialog.selectFile(path);
    // "fileNameEdit" is the name Qt gives the line edit of its own file dialog; the full path is
    // set there as well, as if the user had typed it.
    if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) edit->setText(path);
    return int(mrOk);
  });
  form.ActionExport()->trigger();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The export must write the stored source unchanged, without decoding or encoding it again.
  EXPECT_EQ(file.readAll(), MailListSource("o'brien@example.jp", "it's@example.jp", "件名'1"));

  // Shift marks the range in either direction, Ctrl toggles one row, a plain click one.
  form.ClickRow(3, Qt::ShiftModifier);
  // The earlier plain click on row 1 is the start of the range, so Shift on row 3 marks rows 1 to
  // 3.
  EXPECT_EQ(form.MarkedMessageIDs().size(), 3);
  form.ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(form.MarkedMessageIDs(), (QStringList{"it's@example.jp", "m3@example.jp"}));
  form.ClickRow(2, Qt::NoModifier);
  EXPECT_EQ(form.MarkedMessageIDs(), (QStringList{"m2@example.jp"}));

  // Every row clicked was opened; "unread" brings one back.
  EXPECT_EQ(form.FolderCaption(), "受信トレイ");
  // Only m2 is marked after the last plain click, so one mail becomes unread and the count returns
  // as 1. With no unread mail the caption carries no brackets at all.
  form.SetMarkedStatus(false);
  EXPECT_EQ(form.FolderCaption(), "受信トレイ ( 1 )");
  form.ClickRow(1, Qt::NoModifier);
  // Deleting from the inbox keeps the row and only changes its folder to the trash, so the mail
  // can still be read by its ID afterwards.
  form.DeleteMarkedMails();
  EXPECT_EQ(Folder("it\\'s@example.jp"), "MAILFOLDER_TRASH");
  EXPECT_EQ(Column(grid, 3), (QStringList{"予約", "古い"}));

  // The sent folder names the recipients.
  TMail sent;
  // Built by hand because AddMail knows only received mails without recipients.
  sent.SetAccountKey(a);
  sent.SetMessageId("s1@example.jp");
  sent.SetStatus(msSent);
  sent.SetFolderKey("MAILFOLDER_SENT");
  sent.SetFromAddress("salon@example.jp");
  sent.ToList().Add("山田 花子<hanako@example.jp>");
  sent.SetSubject("ご来店ありがとうございました");
  // A multipart mail with an HTML part and two attached files. The viewer must count the PDF and
  // the CSV but not the HTML text, which gives the 2 expected below.
  sent.SetSource(QByteArray(
      "From: salon@example.jp\r\nTo: hanako@example.jp\r\nSubject: thanks\r\n"
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<h3>ご来店ありがとうございました</h3>"
      "<p>次回のご予約をお待ちしております。</p>\r\n--b\r\nContent-Type: application/pdf; "
      "name=\"menu.pdf\"\r\nContent-Disposition: attachment; filename=\"menu.pdf\"\r\n\r\n"
      "x\r\n--b\r\nContent-Type: text/csv; name=\"coupon.csv\"\r\nContent-Disposition: "
      "attachment; filename=\"coupon.csv\"\r\n\r\na,b\r\n--b--\r\n"));
  FDb->SaveMail(sent);
  // The mail was saved after the screen was opened; making the folder current loads its list
  // afresh, so it appears without a refresh.
  form.TreeViewFolder()->setCurrentItem(form.FindFolderNode(a, "MAILFOLDER_SENT"));
  EXPECT_EQ(grid.Cells(4, 0), "宛先");
  // The recipient was stored with name and address together, and the column shows the name alone.
  EXPECT_EQ(Column(grid, 4), (QStringList{"山田 花子"}));
  form.ClickRow(1, Qt::NoModifier);
  EXPECT_EQ(form.Viewer()->Attachments().Count(), 2);
  test::SaveScreenshot(MainForm(), "mail-client.png");
  // An account's own node has no mail list, so choosing it switches to the account page.
  form.TreeViewFolder()->setCurrentItem(root);
  EXPECT_EQ(form.PageMail()->currentWidget(), form.SheetAccount());
  EXPECT_EQ(form.LabelAccountName()->text(), "店舗A");
  test::SaveScreenshot(MainForm(), "mail-account.png");
}

// The preview shows the current row's mail: another folder's list, with or without mails,
// does not keep the mail read before; the same folder listed again keeps it.
TEST_F(MailListFormTest, ThePreviewFollowsTheFolderShown) {
  const QString a = AddAccount("店舗A", true);
  AddMail(a, "m1@example.jp", "guest@example.jp", "予約", 2);
  TMail sent;
  sent.SetAccountKey(a);
  sent.SetMessageId("s1@example.jp");
  sent.SetShopKey(FAccount.ShopKey());
  sent.SetShopID(FAccount.ShopID());
  sent.SetStatus(msSent);
  sent.SetFolderKey("MAILFOLDER_SENT");
  sent.SetFromAddress("salon@example.jp");
  sent.ToList().Add("hanako@example.jp");
  sent.SetSubject("お礼");
  sent.SetBody("ありがとうございました");
  FDb->SaveMail(sent);
  TMailListForm& form = Open();
  form.ClickRow(1, Qt::NoModifier);
  ASSERT_EQ(form.Viewer()->FromAddress(), "guest@example.jp");
  // Lists the same folder again without another click, and the preview has to survive that.
  form.RefreshMailList();
  EXPECT_EQ(form.Viewer()->FromAddress(), "guest@example.jp");
  // The sent folder holds one mail and the drafts hold none, so the preview must be cleared in
  // both cases.
  for (const char* folder : {"MAILFOLDER_SENT", "MAILFOLDER_DRAFT"}) {
    SCOPED_TRACE(folder);
    form.TreeViewFolder()->setCurrentItem(form.FindFolderNode(a, folder));
    // Choosing a folder opens none of its mails: s1 stays out of the preview until its row is
    // clicked.
    EXPECT_EQ(form.Viewer()->FromAddress(), "");
    EXPECT_EQ(form.Viewer()->LabelSubject()->text(), "");
    EXPECT_FALSE(form.Viewer()->Browser()->toPlainText().contains("guest"));
  }
}

TEST_F(MailListFormTest, DeletingAFolderFilesItsMailsAndItsSubfoldersMailsIntoTheTrash) {
  const QString a = AddAccount("店舗A", false);
  const QString parent = AddFolder(a, "取引先");
  const QString child = AddFolder(a, "請求", parent);
  AddMail(a, "p1@example.jp", "x@example.jp", "親", 1, parent);
  AddMail(a, "c1@example.jp", "y@example.jp", "子", 2, child);
  TMailListForm& form = Open();
  QTreeWidgetItem* node = form.FindFolderNode(a, parent);
  ASSERT_TRUE(node);
  ASSERT_EQ(node->childCount(), 1);
  form.TreeViewFolder()->setCurrentItem(node);
  // A folder lists its own mails only; "子" lies in the subfolder and does not appear here.
  EXPECT_EQ(Column(*form.Grid(), 3), (QStringList{"親"}));
  FBoxes.Expect(mrYes);
  form.ActionDelFolderExecute();
  EXPECT_EQ(
      FBoxes.Boxes().at(0).Text,
      "フォルダ「取引先」を削除します。\r\nサブフォルダもすべて削除されます。\r\nよろしいですか？");
  // The folders are only flagged as deleted and their rows stay in the master table: one for the
  // parent and one for the child.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE masterType='MAILFOLDER' AND deleted=1"), 2);
  EXPECT_EQ(Folder("p1@example.jp"), "MAILFOLDER_TRASH");
  EXPECT_EQ(Folder("c1@example.jp"), "MAILFOLDER_TRASH");
  EXPECT_FALSE(form.FindFolderNode(a, parent));
}

TEST_F(MailListFormTest, ASenderRegisteredAsAGeneralContactNamesEveryMailFromTheAddress) {
  const QString a = AddAccount("店舗A", false);
  AddMail(a, "m1@example.jp", "dealer@example.jp", "見積", 1);
  AddMail(a, "m2@example.jp", "dealer@example.jp", "請求", 2);
  TMailListForm& form = Open();
  // Row 1 is m2, the newer mail. The contact is made from this one mail, yet m1 must take the name
  // too.
  form.ClickRow(1, Qt::NoModifier);
  // The handler presses the dialog's own OK button, so it returns mrNone instead of a result to
  // end the dialog with. Later handlers that click OK do the same.
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TContactEditor&>(ADialog);
    EXPECT_EQ(editor.EBoxValue()->text(), "dealer@example.jp");
    editor.EBoxName()->setText("美容商社");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.AddContact(31);
  // DISTINCT folds equal values together, so a single value proves that all mails agree. A mail
  // left behind would add a second part after a comma.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT CONCAT(fromName,'/',destinationType)) FROM mailbox"),
            "美容商社/0");
  EXPECT_EQ(Str("SELECT name FROM contact WHERE sourceType='CONTACT' AND deleted=0"), "美容商社");
  EXPECT_EQ(Column(*form.Grid(), 4), (QStringList{"美容商社", "美容商社"}));
}

// The mail pop-up's items carry their hints, shown as the menu's tool tips.
TEST_F(MailListFormTest, TheMailPopupsItemsCarryTheirHints) {
  const QString a = AddAccount("店舗A", false);
  AddMail(a, "m1@example.jp", "owner@example.jp", "見積", 2);
  TMailListForm& form = Open();
  form.ClickRow(1, Qt::NoModifier);
  // Raises the grid's signal directly, which opens the pop-up without a real mouse click.
  emit form.Grid()->customContextMenuRequested(QPoint(40, 40));
  QMenu* popup = form.PopupMailList();
  EXPECT_TRUE(popup->toolTipsVisible());
  QMap<QString, QString> hints;
  for (QAction* action : popup->actions()) {
    // A submenu keeps its object name on the QMenu and not on the action that represents it in the
    // parent menu.
    const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
    // Separators and other entries without a name are left out. A missing item fails the checks
    // below, because QMap gives an empty string for an unknown key.
    if (!name.isEmpty()) hints[name] = action->toolTip();
  }
  EXPECT_EQ(hints["popReadMail"], "選択したメッセージを既読にします");
  EXPECT_EQ(hints["popUnReadMail"], "選択したメッセージを未読にします");
  EXPECT_EQ(hints["popMoveMail"], "選択したメッセージを指定のフォルダに移動します");
  EXPECT_EQ(hints["popDeleteMail"], "選択したメッセージを削除します");
  popup->close();
}

// The registration form of a new customer: hands back the customer it was given.
class TMailTestRegist : public TBaseDialog, public TCustomerRegistering {
 public:
  void SetShopKey(const QString& AValue) override { FCustomer.SetShopKey(AValue); }
  const TCustomer& Customer() const override { return FCustomer; }
  // Answers as if the user had filled in the form and confirmed it, without showing anything.
  bool Execute() override { return true; }
  // Public so that the test can fill in the new customer before the menu item is triggered.
  TCustomer FCustomer;
};

// The sender's address becomes a contact of the owner picked from "メールアドレスを登録", and
// every mail from it takes the owner's name and kind. A new customer needs the registration
// form, which the front desk registers: without it the item stays disabled.
TEST_F(MailListFormTest, ASendersAddressBecomesAContactOfTheOwnerPickedFromTheMenu) {
  const QString a = AddAccount("店舗A", false);
  AddMail(a, "m1@example.jp", "owner@example.jp", "見積", 2);
  AddMail(a, "m2@example.jp", "owner@example.jp", "請求", 1);
  TCustomer customer;
  customer.SetShopID(3);
  customer.SetFamilyName("山田");
  customer.SetFirstName("花子");
  customer.SetKanaFamilyName("やまだ");
  customer.SetKanaFirstName("はなこ");
  FDb->SaveCustomer(customer);
  TMailListForm& form = Open();
  form.ClickRow(1, Qt::NoModifier);
  // Opens the pop-up and looks the submenu up afresh for every use, because the state of its items
  // belongs to the moment of opening: popAddNewCustomer is off at first and on once a registration
  // form exists.
  const auto menu = [&] {
    emit form.Grid()->customContextMenuRequested(QPoint(40, 40));
    auto* regist = form.PopupMailList()->findChild<QMenu*>("popRegistAddress");
    EXPECT_TRUE(regist);
    return regist;
  };
  const auto item = [](QMenu* AMenu, const char* AName) {
    for (QAction* action : AMenu->actions())
      if (action->objectName() == QLatin1String(AName)) return action;
    ADD_FAILURE() << AName;
    return static_cast<QAction*>(nullptr);
  };
  const auto mails = [&] {
    return Str("SELECT GROUP_CONCAT(DISTINCT CONCAT(fromName,'/',destinationType)) FROM mailbox");
  };
  // Gives owner key, address and name of the contact that is not deleted, joined by "|".
  const auto contact = [&](const QString& AType) {
    return Str(
        "SELECT CONCAT_WS('|',sourceKey,value,name) FROM contact WHERE deleted=0 AND "
        "sourceType='" +
        AType + "'");
  };

  QMenu* regist = menu();
  ASSERT_TRUE(regist);
  QStringList captions;
  for (QAction* action : regist->actions())
    captions << (action->isSeparator() ? QString("-") : action->text());
  EXPECT_EQ(captions, (QStringList{"顧客の連絡先に追加", "新規客として追加", "店舗の連絡先に追加",
                                   "スタッフの連絡先に追加", "仕入先の連絡先に追加",
                                   "メーカーの連絡先に追加", "-", "一般の連絡先に追加"}));
  EXPECT_FALSE(item(regist, "popAddNewCustomer")->isEnabled());
  regist->popup(QPoint(0, 0));
  test::SaveScreenshot(*regist, "mail-regist-menu.png");
  regist->close();
  form.PopupMailList()->close();

  // The handler reaches the dialog through GetMasterSelectDlg(), the shared dialog that the screen
  // uses as well, so no cast is needed.
  FModals.Expect([](QDialog&) {
    TMasterSelectDlg& select = GetMasterSelectDlg();
    EXPECT_EQ(select.MasterType(), "SHOP");
    select.ToggleRow(0);
    select.ButtonOK()->click();
    return int(mrNone);
  });
  item(menu(), "popAddShop")->trigger();
  form.PopupMailList()->close();
  const std::unique_ptr<TShop> shop = FDb->LoadShop("12_3");
  ASSERT_TRUE(shop);
  EXPECT_EQ(contact("SHOP"), "12_3|owner@example.jp|" + shop->DisplayName());
  EXPECT_EQ(mails(), shop->DisplayName() + "/" + QString::number(int(mdtShop)));
  // Both rows must show the shop's name, although only one mail was clicked.
  EXPECT_EQ(Column(*form.Grid(), 4), QStringList(2, shop->DisplayName()));

  // A cancelled choice changes nothing.
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  item(menu(), "popAddStaff")->trigger();
  form.PopupMailList()->close();
  // The one contact left is the shop's from the step before.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM contact"), 1);

  FModals.Expect([](QDialog& ADialog) {
    auto& selector = static_cast<TCustomerSelector&>(ADialog);
    selector.EBoxSearch()->setText("山田");
    selector.Search(false);
    // Row 0 is the heading of this grid too, so 1 is the first customer found.
    selector.Grid()->SetRow(1);
    selector.ButtonOK()->click();
    return int(mrNone);
  });
  form.ClickRow(2, Qt::NoModifier);
  item(menu(), "popAddCustomer")->trigger();
  form.PopupMailList()->close();
  EXPECT_EQ(contact("CUSTOMER"), customer.Key() + "|owner@example.jp|" + customer.DisplayName());
  // The address already belonged to the shop; the later choice wins, and both mails change from
  // the shop's name and kind to the customer's.
  EXPECT_EQ(mails(), customer.DisplayName() + "/" + QString::number(int(mdtCustomer)));

  DialogRegistry().Register<TMailTestRegist>(CustomerRegistDialog);
  // Fetches the dialog the registry holds, so the customer filled in here is the one the screen
  // gets back. The cast relies on the registration in the line above.
  auto& form2 = static_cast<TMailTestRegist&>(DialogRegistry().Dialog(CustomerRegistDialog));
  form2.FCustomer.SetShopID(3);
  form2.FCustomer.SetFamilyName("佐藤");
  form2.FCustomer.SetFirstName("美咲");
  QAction* added = item(menu(), "popAddNewCustomer");
  EXPECT_TRUE(added->isEnabled());
  added->trigger();
  form.PopupMailList()->close();
  // The registry is shared by the whole process; left in place, the form would enable the menu
  // item in tests that run later and expect it to be off.
  DialogRegistry().Unregister(CustomerRegistDialog);
  EXPECT_EQ(form2.FCustomer.ShopKey(), "12_3");
  // Joins the contact to its customer, which proves that the new customer was saved and owns the
  // contact. The customer picked earlier is left out by key.
  EXPECT_EQ(Str("SELECT CONCAT(c.familyName,c.firstName) FROM contact t JOIN customer c ON "
                "c.customerKey=t.sourceKey WHERE t.deleted=0 AND t.sourceKey<>'" +
                customer.Key() + "' AND t.sourceType='CUSTOMER'"),
            "佐藤美咲");
  EXPECT_EQ(mails(), "佐藤 美咲/" + QString::number(int(mdtCustomer)));
}

// A new folder goes under the inbox or a user folder; an edited folder follows its new name
// and parent in the tree; an edited account its new name.
TEST_F(MailListFormTest, NewAndEditedFoldersAndAnEditedAccountFollowInTheTree) {
  const QString a = AddAccount("店舗A", false);
  TMailListForm& form = Open();
  QTreeWidget* tree = form.TreeViewFolder();
  // Makes the node current before it asks for the menu, since the items offered depend on the
  // current node. Returns the object names in menu order, without separators and submenus, and
  // with "(off)" after a disabled item.
  const auto popup = [&](QTreeWidgetItem* ANode, const QString& AShot = {}) {
    tree->setCurrentItem(ANode);
    emit tree->customContextMenuRequested(QPoint(10, 10));
    if (!AShot.isEmpty()) test::SaveScreenshot(*form.PopupFolder(), AShot);
    QStringList items;
    for (QAction* action : form.PopupFolder()->actions())
      if (!action->isSeparator() && !action->menu())
        items << action->objectName() + (action->isEnabled() ? "" : "(off)");
    form.PopupFolder()->close();
    return items;
  };
  QTreeWidgetItem* inbox = form.FindFolderNode(a, "MAILFOLDER_RECEIVE");
  // The inbox may get subfolders but cannot itself be deleted or edited; the trash takes no
  // subfolder and adds the command to empty it; an account's node offers no folder commands.
  EXPECT_EQ(popup(inbox, "mail-folder-menu.png"),
            (QStringList{"ActionNewFolder", "ActionDelFolder(off)", "ActionFilterAdmin",
                         "ActionEditFolder(off)"}));
  EXPECT_EQ(popup(form.FindFolderNode(a, "MAILFOLDER_TRASH")),
            (QStringList{"ActionNewFolder(off)", "ActionDelFolder(off)", "ActionTrashEmpty",
                         "ActionFilterAdmin", "ActionEditFolder(off)"}));
  EXPECT_EQ(popup(tree->topLevelItem(0), "mail-account-menu.png"),
            (QStringList{"ActionFilterAdmin", "ActionEditAccount", "ActionAccountAdmin"}));

  tree->setCurrentItem(inbox);
  FModals.Expect([](QDialog& ADialog) {
    auto* name = ADialog.findChild<QLineEdit*>("EBoxName");
    EXPECT_EQ(name->text(), "新しいフォルダ");
    name->setText("取引先");
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionNewFolderExecute();
  // No user folder was saved before in this test, so the query finds just the new one, and the
  // built-in folders do not get in its way.
  const QString key = Str("SELECT masterKey FROM master WHERE masterType='MAILFOLDER'");
  QTreeWidgetItem* node = form.FindFolderNode(a, key);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), inbox);
  EXPECT_EQ(node->text(0), "取引先");
  ASSERT_FALSE(FApplicationLog.Entries.isEmpty());
  EXPECT_TRUE(FApplicationLog.Entries.last().contains("メールフォルダが追加されました(" + key +
                                                      ":取引先)"));

  tree->setCurrentItem(node);
  FModals.Expect([](QDialog& ADialog) {
    ADialog.findChild<QLineEdit*>("EBoxName")->setText("仕入先");
    // The first entry of the parent list means no parent folder: parentKey is stored empty and the
    // node moves from the inbox to the account itself.
    ADialog.findChild<QComboBox*>("ComboMailFolderParent")->setCurrentIndex(0);
    test::SaveScreenshot(ADialog, "mail-folder-editor.png");
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEditFolderExecute();
  EXPECT_EQ(Str("SELECT CONCAT(name,'|',parentKey) FROM master WHERE masterKey='" + key + "'"),
            "仕入先|");
  EXPECT_EQ(node->text(0), "仕入先");
  EXPECT_EQ(node->parent(), tree->topLevelItem(0));
  // The edit moves the existing tree item instead of replacing it, so the pointer still holds, and
  // the item must remain the current one after the move.
  EXPECT_EQ(tree->currentItem(), node);

  // Another account's folder is not offered as a parent; the edited account is renamed.
  tree->setCurrentItem(tree->topLevelItem(0));
  FModals.Expect([](QDialog& ADialog) {
    ADialog.findChild<QLineEdit*>("EBoxName")->setText("本店受付");
    test::SaveScreenshot(ADialog, "mail-account-editor.png");
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  // With an account selected this button opens that account's editor; without any account it led
  // to the masters' list.
  form.ButtonAccountAdmin()->click();
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "本店受付");
  EXPECT_EQ(form.LabelAccountName()->text(), "本店受付");
  EXPECT_EQ(Str("SELECT name FROM master WHERE masterKey='" + a + "'"), "本店受付");
}

// A mail stored without its source is read from its message file, but only from the
// temporary folder the program writes them to.
TEST_F(MailListFormTest, AMailWithoutSourceIsReadFromItsFileOnlyInsideTheTemporaryFolder) {
  QTemporaryDir root;
  const QString folder = root.filePath("tmp");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Only "tmp" counts as the program's temporary folder, so secret.eml, one level up in root, lies
  // outside it.
  SetTemporaryFolder(folder);
  const auto write = [](const QString& AFileName, const QByteArray& AData) {
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
  };
  write(folder + "/tmpmail", MailListSource("file@example.jp", "f1@example.jp", "ファイル"));
  write(root.filePath("secret.eml"), MailListSource("secret@example.jp", "s@example.jp", "外"));
  const QString a = AddAccount("店舗A", false);
  // Saves a mail that has a file name but no source; the days 3, 2 and 1 put the three cases in
  // rows 1, 2 and 3.
  const auto add = [&](const QString& AId, const QString& AFileName, const QString& ABody,
                       int ADay) {
    TMail mail;
    mail.SetAccountKey(a);
    mail.SetMessageId(AId);
    mail.SetStatus(msReceived);
    mail.SetFolderKey("MAILFOLDER_RECEIVE");
    mail.SetSubject(AId);
    mail.SetSendTime(EncodeDateTime(2024, 3, ADay, 10, 0, 0, 0));
    mail.SetFileName(AFileName);
    mail.SetBody(ABody);
    FDb->SaveMail(mail);
  };
  add("inside", folder + "/tmpmail", "", 3);
  // The path begins with the temporary folder's own path and leaves it again through "..", so
  // comparing the beginnings of the paths would not be enough. The body gives the viewer something
  // to show instead.
  add("outside", folder + "/../secret.eml", "本文だけ", 2);
  add("nothing", root.filePath("secret.eml"), "", 1);
  TMailListForm& form = Open();
  form.ClickRow(1, Qt::NoModifier);
  EXPECT_EQ(form.Viewer()->FromAddress(), "file@example.jp");
  form.ClickRow(2, Qt::NoModifier);
  // An empty sender shows that the file was not read: the mail is shown from its stored body,
  // which has no headers, and still counts as opened.
  EXPECT_EQ(form.Viewer()->FromAddress(), QString());
  EXPECT_EQ(Int("SELECT status FROM mailbox WHERE messageID='outside'"), int(msOpened));
  form.ClickRow(3, Qt::NoModifier);
  // With neither a permitted file nor a body there is nothing to show, so the mail stays unread.
  EXPECT_EQ(Int("SELECT status FROM mailbox WHERE messageID='nothing'"), int(msReceived));
  // The setting outlives this test, while the directory it points to is removed together with
  // root.
  SetTemporaryFolder(QString());
}

TEST_F(MailListFormTest, AClosedScreenNoLongerHearsReceivedMail) {
  AddAccount("店舗A", false);
  {
    // Lives only in this block, so the screen is destroyed before the message below is sent.
    TMailListForm form;
    Prepare(form);
    form.show();
  }
  TMailReceivedMessageData data;
  data.ReceivedCount = 1;
  // A subscription that outlived the screen would make this call run code on a destroyed object.
  // Returning from it normally is the whole check, which is why SUCCEED() follows.
  TMessageManager::DefaultManager().SendMessage(this, data);
  SUCCEED();
}

// One receive path: "受信" stores each account's new mail like the automatic check, files
// a notice of an account that takes notices and makes its one reservation, which the
// automatic check afterwards does not repeat.
TEST_F(MailListFormTest, ReceiveStoresEachAccountsNewMailAndANoticeGivesOneReservation) {
  TNetSettings net = NetSettings();
  net.CAFile = test::MailServers().CAFile;
  // Still the old settings: net is a copy, and nothing is put in force before the next line.
  const TNetSettings previous = NetSettings();
  SetNetSettings(net);
  QString userA, userB, userC;
  const QString a = AddReceivingAccount("店舗A", true, &userA);
  const QString b = AddReceivingAccount("店舗B", false, &userB);
  // Listening for a moment and closing again yields a port on which nobody answers, so account C's
  // connection fails while A and B go on.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const int closedPort = closed.serverPort();
  closed.close();
  const QString c = AddReceivingAccount("店舗C", false, &userC, closedPort);
  test::DeliverMail(userA, MailListSource("o'brien@example.jp", "it's@example.jp", "件名'1"));
  test::DeliverMail(userA, MailListSource("guest@example.jp", "m2@example.jp", "二通目"));
  test::DeliverMail(userA, NoticeSource("notice-a@salonboard.com"));
  // The same notice as A's apart from its ID, sent to the account that does not take notices: it
  // has to stay an ordinary mail in the inbox and make no reservation.
  test::DeliverMail(userB, NoticeSource("notice-b@salonboard.com"));
  int notices = 0;
  QObject listener;
  TMessageManager::DefaultManager().SubscribeToMessage<THotpepperMailData>(
      &listener, [&](const void*, const THotpepperMailData&) { ++notices; });

  TMailListForm& form = Open();
  Receive(form);
  // One line per mail, ordered by ID. The first field is a comparison that gives 1 for account A's
  // mails and 0 for others. Only notice-a goes to the notices' folder and carries the HP tag; each
  // mail is still unread.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('|',accountKey='" + a +
                "',messageID,folderKey,status,tags) ORDER BY messageID SEPARATOR '\n') "
                "FROM mailbox"),
            QString("1|it's@example.jp|MAILFOLDER_RECEIVE|%1|;[END]\n"
                    "1|m2@example.jp|MAILFOLDER_RECEIVE|%1|;[END]\n"
                    "1|notice-a@salonboard.com|MAILFOLDER_HOTPEPPER|%1|HP;[END]\n"
                    "0|notice-b@salonboard.com|MAILFOLDER_RECEIVE|%1|;[END]")
                .arg(int(msReceived)));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE deleted=0"), 1);
  // One unread mail notice stands for both accounts; the closed server adds none.
  EXPECT_EQ(
      Str("SELECT GROUP_CONCAT(code) FROM notification WHERE kind=" + QString::number(int(nkMail))),
      "3");
  // The screen opened on an empty inbox, so the receive itself must have refreshed the list. The
  // notice and account B's mail are not part of this folder.
  EXPECT_EQ(Column(*form.Grid(), 3), (QStringList{"二通目", "件名'1"}));
  // The time of the check is recorded for the account whose server refused the connection as well.
  EXPECT_FALSE(Str("SELECT value FROM setting WHERE section='LastMailChecked' AND name='" + c + "'")
                   .isEmpty());

  // Nothing new: a second run and the automatic check fetch nothing and add no slip.
  Receive(form);
  TPelokMailReceiver check(FAccount);
  check.SetCAFile(test::MailServers().CAFile);
  // Moves the last check far into the past so that the accounts are due again. Otherwise the
  // automatic check could return 0 just because the 600 interval had not run out, and would prove
  // nothing about repeated mails.
  FDatabase->ExecSQL(
      "UPDATE setting SET value='2000/01/01 00:00:00' WHERE section='LastMailChecked'");
  EXPECT_EQ(check.CheckMails(), 0);
  // Three mails delivered to A and one to B, each stored once.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 4);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE deleted=0"), 1);
  (void)b;
  SetNetSettings(previous);
}

// Closing the screen while a server keeps the receive waiting ends the transfer and the
// worker at once.
TEST_F(MailListFormTest, ClosingTheScreenDuringAReceiveEndsItAtOnce) {
  // Lets the client connect but never sends a byte, so the receive hangs waiting for the server's
  // first answer.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QString user;
  AddReceivingAccount("店舗A", false, &user, silent.serverPort());
  QElapsedTimer timer;
  TMailListForm& form = Open();
  // QPointer turns null when the form is deleted, so the test can watch for its end without
  // touching a destroyed object.
  const QPointer<TMailListForm> alive(&form);
  form.ActionSync()->trigger();
  // Closes only after the progress panel is up, so that the receive is really under way at that
  // moment.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.PanelProgress()->isVisible(); }, 10000));
  EXPECT_EQ(form.LabelProgress()->text(), "「店舗A」のメールを取得しています...");
  timer.start();
  form.close();
  // Waits up to 10 seconds although only 5 are allowed, so a slow end is reported as a time that
  // is too long and not merely as a screen still alive.
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
  EXPECT_LT(timer.elapsed(), 5000);
  // A receive that was broken off must not announce any mail.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification"), 0);
}

}  // namespace
}  // namespace pelok
