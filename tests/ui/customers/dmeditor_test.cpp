/*
 * Runs the direct mail editor on campaigns built in memory, with customers stored in a test
 * database, and checks the states, files and mails that result. A test makes its customers, builds
 * a campaign from their keys and gives it to Run, whose action plays the user while the dialog is
 * open. What the editor settles is read back from the campaign after the run. The mail tests add
 * an account and deliver to a test server, then compare what arrived with the campaign's states
 * and the mailbox table. All runs go through GetDMEditor(), so nothing of one campaign may reach
 * the next.
 */
#include "ui/customers/dmeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/nets.h"
#include "databases/pelokdatabase.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/mailaccounts.h"
#include "tests/support/mailservers.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/printers.h"

namespace pelok {
namespace {

using test::MailServers;

// Filled by position in the tests, so the order of the fields matters. The permission belongs to
// the mail address and has no effect when Mail is empty.
struct TPerson {
  QString Family;
  QString First;
  QString Address1;
  QString Address2;
  QString PostNo;
  QString Mail;
  TContactPermission MailPermission = cpAllow;
};

class DMEditorTest : public test::TScreenTest {
 protected:
  void TearDown() override {
    // A global that one test raises to 3. It must go back to 0, or short addresses such as 東京都
    // would be judged by another test's limit.
    MinAddressLength = 0;
    test::TScreenTest::TearDown();
  }

  // Stores the person as a customer of shop 3. The key is read after the save, since none is set
  // here.
  QString AddCustomer(const TPerson& APerson) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(APerson.Family);
    customer.SetFirstName(APerson.First);
    customer.Address().SetAddress1(APerson.Address1);
    customer.Address().SetAddress2(APerson.Address2);
    customer.Address().SetPostNo(APerson.PostNo);
    // Without an address no contact is added at all, so the editor meets a customer lacking a mail
    // contact rather than one with an empty address.
    if (!APerson.Mail.isEmpty())
      customer.AddContact(ckEmail, APerson.Mail)->SetPermission(APerson.MailPermission);
    FDb->SaveCustomer(customer);
    return customer.Key();
  }
  // A campaign of the shop with the customers chosen, in their order.
  std::unique_ptr<TDirectMail> NewCampaign(const QStringList& AKeys, TContactKind AKind) {
    auto mail = std::make_unique<TDirectMail>();
    mail->SetShopID(3);
    mail->SetShopKey("12_3");
    // The key is fixed. Sent mails carry it in a header and in the mailbox's referenceKey, where
    // the mail tests look for it.
    mail->SetKey("DM_12_3_7");
    mail->SetName("春のご案内");
    mail->SetDate(EncodeDate(2024, 4, 1));
    mail->SetContactKind(AKind);
    TStringList keys;
    for (const QString& key : AKeys) keys.Add(key);
    mail->ApplyCustomerKeys(keys);
    return mail;
  }
  // Runs the editor on AMail; AAction plays the dialog and answers its result.
  bool Run(TDirectMail& AMail, std::function<int(TDMEditor&)> AAction) {
    // The editor keeps a pointer to AMail, so the campaign must live until Execute returns.
    // Capturing by reference is fine for the same reason: the script runs inside Execute. The
    // result is true after OK and false after a cancel.
    TDMEditor& editor = GetDMEditor();
    editor.SetDirectMail(&AMail);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  static void ShowCustomers(TDMEditor& AEditor) {
    // Turns the page as a user would. Whether this page was visited makes a difference when OK is
    // pressed, so tests leave it out on purpose where that matters.
    AEditor.Pages()->setCurrentWidget(AEditor.PageCustomers());
  }
  static QString RowTexts(TDMEditor& AEditor, int ARow) {
    // Leaves out the first two columns, so a text begins with the name and ends with the
    // permission and the state.
    return AEditor.CustomerGrid()->Rows(ARow).mid(2).join('|');
  }

  void SetLock(const QString& AUser, const QString& APassword) {
    FApplicationSetting->WriteMasterValue("DirectMail", "UserName", AUser);
    FApplicationSetting->WriteMasterValue("DirectMail", "Password", APassword);
  }
  // The login dialog answered with the texts (or cancelled).
  void ExpectLogin(const QString& AUser, const QString& APassword, bool AConfirm = true) {
    // Captures by value, because the script runs later, when the parameters of this function are
    // gone. If a field is not found it cancels after the failed check instead of writing through a
    // null pointer.
    FModals.Expect([=](QDialog& ADialog) {
      if (!AConfirm) return int(mrCancel);
      auto* user = ADialog.findChild<QLineEdit*>("EditLoginUser");
      auto* password = ADialog.findChild<QLineEdit*>("EditLoginPassword");
      EXPECT_TRUE(user && password);
      if (!user || !password) return int(mrCancel);
      user->setText(AUser);
      password->setText(APassword);
      return int(mrOk);
    });
  }
};

TEST_F(DMEditorTest, TheLockOfTheCompanyComparesUserNameAndPasswordEachExactly) {
  // The pair is chosen so that its joined text is "abc". "ab" with "c" joins to the same text and
  // must still be refused, so the two parts have to be compared separately.
  SetLock("a", "bc");
  const struct {
    const char* Name;
    QString User;
    QString Password;
    bool Confirm;
    QString Message;
  } cases[] = {
      {"wrong user name", "b", "bc", true, "ユーザ名またはパスワードが異なります"},
      {"wrong password", "a", "bd", true, "ユーザ名またはパスワードが異なります"},
      {"the same letters split elsewhere", "ab", "c", true, "ユーザ名またはパスワードが異なります"},
      {"cancelled", "", "", false, "DM画面を開くにはパスワードの入力が必要です"},
  };
  std::unique_ptr<TDirectMail> mail = NewCampaign({}, ckAddress);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The boxes add up over the cases; the count before each one shows that it brought exactly one
    // more.
    const size_t boxes = FBoxes.Boxes().size();
    // The login is expected first and its refusal second. No run of the editor itself is queued,
    // so it must not open in these cases.
    ExpectLogin(c.User, c.Password, c.Confirm);
    FBoxes.Expect(mrOk);
    TDMEditor& editor = GetDMEditor();
    editor.SetDirectMail(mail.get());
    EXPECT_FALSE(editor.Execute());
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, c.Message);
  }
  // A workstation of another shop reads the same company row and is asked too.
  FAccount.SetShopID(5);
  // Queued ahead of Run, which adds the expectation for the editor: the dialogs are answered in
  // the order in which they open.
  ExpectLogin("a", "bc");
  EXPECT_TRUE(Run(*mail, [](TDMEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(FApplicationSetting->ReadString("DirectMail", "LastUserName", ""), "a");
  // Four refused logins, the accepted one and the editor opened after it.
  EXPECT_EQ(FModals.Runs(), 6);
}

TEST_F(DMEditorTest, TheGridShowsEachCustomersContactAndStateForTheKind) {
  // Puts a least length on postal addresses: the seven characters of the first customer pass, the
  // empty address of the second makes that customer invalid.
  MinAddressLength = 3;
  const QString valid =
      AddCustomer({"山田", "花子", "東京都千代田区", "", "1000001", "hanako@example.jp", cpDeny});
  const QString invalid = AddCustomer({"佐藤", "一郎", "", "", "", "", cpAllow});
  std::unique_ptr<TDirectMail> mail = NewCampaign({valid, invalid}, ckAddress);
  ASSERT_TRUE(Run(*mail, [&](TDMEditor& AEditor) {
    ShowCustomers(AEditor);
    // The mail address is refused, yet the row says allowed: for a campaign by post the permission
    // of the mail contact does not count.
    EXPECT_EQ(RowTexts(AEditor, 1), "山田 花子|男性||〒100-0001 東京都千代田区|許可|正常");
    EXPECT_EQ(RowTexts(AEditor, 2), "佐藤 一郎|男性|||許可|無効");
    EXPECT_EQ(AEditor.LabelSelectInfo()->text(), "2人中 1人を選択しています");
    // Adds the invalid customer to the choice, which also marks it as chosen by hand. The click
    // below then takes out the first customer, so the invalid one is the single one left.
    AEditor.SelectCustomers(dstSelectDisabled);
    EXPECT_EQ(AEditor.SelectedCount(), 2);
    // A click on a fixed cell toggles a chosen customer off.
    QTest::mouseClick(AEditor.CustomerGrid()->viewport(), Qt::LeftButton, {},
                      AEditor.CustomerGrid()->CellRect(0, 1).center());
    EXPECT_EQ(AEditor.SelectedCount(), 1);
    AEditor.Pages()->setCurrentWidget(AEditor.PageBasic());
    // The two customers stand in two different columns of the summary, one in each.
    EXPECT_EQ(AEditor.SummaryGrid()->Rows(1).join('|'), "0|0|1|1|0|0");
    // By mail the refused address makes the first customer one who refuses.
    AEditor.ComboKind()->setCurrentIndex(2);
    EXPECT_FALSE(AEditor.ButtonLabelPrint()->isVisibleTo(&AEditor));
    ShowCustomers(AEditor);
    EXPECT_EQ(RowTexts(AEditor, 1), "山田 花子|男性||hanako@example.jp|拒否|正常");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(mail->GetCustomerState(valid), dmsDeny);
  // Chosen by hand as a postcard, it has no mail address: by mail it has no contact again.
  EXPECT_EQ(mail->GetCustomerState(invalid), dmsDisabled);
  EXPECT_EQ(mail->ContactKind(), ckEmail);
}

// Every caption of every page fits its control at the dialog's own size, and the summary
// shows all its columns: nothing is cut.
TEST_F(DMEditorTest, EveryCaptionFitsItsControl) {
  // The campaign has no customers; captions and headings are measured, not data.
  std::unique_ptr<TDirectMail> mail = NewCampaign({}, ckEmail);
  EXPECT_FALSE(Run(*mail, [&](TDMEditor& AEditor) {
    QTabWidget* pages = AEditor.Pages();
    const char* shots[] = {"dm-editor.png", "dm-editor-list.png", "dm-editor-text.png"};
    for (int index = 0; index < pages->count(); ++index) {
      pages->setCurrentIndex(index);
      // A page is laid out once it is in front and the pending events have run. Measured earlier,
      // its controls would still have provisional sizes.
      QApplication::processEvents();
      SCOPED_TRACE(pages->tabText(index).toStdString());
      if (index < 3) test::SaveScreenshot(AEditor, shots[index]);
      QTabBar* bar = pages->tabBar();
      EXPECT_LT(bar->fontMetrics().horizontalAdvance(bar->tabText(index)),
                bar->tabRect(index).width());
      for (QWidget* control : pages->currentWidget()->findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        int needed = 0;
        QString caption;
        // The tool button is tried before the general button because it is one as well. Its width
        // is worked out from the text and the icon beside it; for the others the size hint already
        // covers text and frame.
        if (auto* label = qobject_cast<QLabel*>(control)) {
          caption = label->text();
          needed = label->sizeHint().width();
        } else if (auto* button = qobject_cast<QToolButton*>(control)) {
          // The text, beside the icon or under it, with the frame's few pixels.
          caption = button->text();
          needed = button->fontMetrics().horizontalAdvance(caption) + 6;
          if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
            needed += button->iconSize().width() + 4;
        } else if (auto* box = qobject_cast<QAbstractButton*>(control)) {
          caption = box->text();
          needed = box->sizeHint().width();
        }
        if (caption.isEmpty()) continue;
        EXPECT_LE(needed, control->width()) << caption.toStdString();
      }
    }
    TExGrid* summary = AEditor.SummaryGrid();
    // The loop ends on the last page, so the summary's page is brought back and laid out before
    // its viewport is measured.
    pages->setCurrentWidget(AEditor.PageBasic());
    QApplication::processEvents();
    EXPECT_LE(summary->TotalGridWidth(), summary->viewport()->width());
    EXPECT_LE(summary->TotalGridHeight(), summary->viewport()->height());
    return int(mrCancel);
  }));
}

TEST_F(DMEditorTest, OkWithoutTheCustomerPageKeepsTheStoredStates) {
  const QString key = AddCustomer({"山田", "花子", "東京都", "", "", "", cpAllow});
  std::unique_ptr<TDirectMail> first = NewCampaign({key}, ckAddress);
  // This run leaves the customer unselected in the editor. The second campaign has the same
  // customer, so rows kept from here would show up as a wrong state there.
  ASSERT_TRUE(Run(*first, [](TDMEditor& AEditor) {
    ShowCustomers(AEditor);
    AEditor.SelectCustomers(dstUnselectAll);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(first->GetCustomerState(key), dmsNotSelected);
  std::unique_ptr<TDirectMail> second = NewCampaign({key}, ckAddress);
  // Set directly on the campaign. OK without a visit to the customer page must leave it, as
  // nothing on that page was decided in this run.
  second->SetCustomerState(key, dmsSent);
  ASSERT_TRUE(Run(*second, [](TDMEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(second->GetCustomerState(key), dmsSent);
  EXPECT_FALSE(GetDMEditor().Modified());
}

class DMEditorMailTest : public DMEditorTest {
 protected:
  void SetUp() override {
    DMEditorTest::SetUp();
    if (HasFatalFailure()) return;
    // Two customers who accept mail, each with a new recipient so that their mails can be fetched
    // separately, and a third who refuses. FKeys keeps this order, and States() answers in it.
    FAllowed = test::NewRecipient();
    FSecond = test::NewRecipient();
    FKeys << AddCustomer({"山田", "花子", "", "", "", FAllowed, cpAllow})
          << AddCustomer({"佐藤", "一郎", "", "", "", FSecond, cpAllow})
          << AddCustomer({"鈴木", "次郎", "", "", "", "jiro@example.jp", cpDeny});
    FMail = NewCampaign(FKeys, ckEmail);
    // The marks between # signs are filled in for each customer: 山田 花子 gets the subject 山田 花子様へ.
    FMail->SetSubject("#顧客名#様へ");
    FMail->SetContents("#顧客姓#様 #日付#のご案内");
  }
  // Stores the shop's mail account, which must exist before the editor sends. The port and the
  // password decide how sending ends: a wrong password fails at the login, a port without a server
  // at the connection. AUseTLS is passed on as it is, and anything but 0 turns on the secure
  // setting too.
  void AddAccount(int APort, const QString& APassword, int AUseTLS = 0) {
    TMailAccount account;
    account.SetName("店舗");
    account.SetParentKey("12_3");
    account.SetSMTPServer(MailServers().Host);
    account.SetSMTPPort(APort);
    account.SetSMTPUseSSL(AUseTLS != 0);
    account.SetSMTPUseTLS(AUseTLS);
    account.SetSMTPAuthType(satManual);
    account.SetSMTPUser(MailServers().SmtpUser);
    account.SetSMTPPassword(APassword);
    account.SetMailAddress("salon@example.jp");
    account.SetSenderName("サロン");
    FDb->SaveMaster(&account);
  }
  // Shows the customers, chooses the one who refuses too (it has no allowed address)
  // and presses メール送信.
  void SendFromEditor(TDMEditor& AEditor) {
    ShowCustomers(AEditor);
    // Adds the refusing customer to the two already chosen. The expected result is that the first
    // two are dealt with and the third stays 未送信.
    AEditor.SelectCustomers(dstSelectDeny);
    AEditor.ButtonSendMail()->click();
  }
  // One caption a customer, in the order of FKeys, for example 送信済|送信済|未送信.
  QString States() {
    QStringList states;
    for (const QString& key : FKeys)
      states << GetDirectMailStateCaption(FMail->GetCustomerState(key));
    return states.join('|');
  }
  QString StoredMails() {
    // One entry a mail with its status, folder and campaign, sorted by customer key so that the
    // text does not depend on the order of storing. Two entries for three customers mean that the
    // one who refuses left no mail behind.
    return Str(
        "SELECT GROUP_CONCAT(CONCAT_WS('/',status,folderKey,referenceKey) ORDER BY destinationKey "
        "SEPARATOR '|') FROM mailbox");
  }

  QString FAllowed;
  QString FSecond;
  QStringList FKeys;
  std::unique_ptr<TDirectMail> FMail;
};

TEST_F(DMEditorMailTest, AcceptedMailsCarryTheCampaignAndTheCustomersName) {
  AddAccount(MailServers().SmtpPort, MailServers().Password);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    AEditor.Pages()->setCurrentWidget(AEditor.PageMail());
    test::SaveScreenshot(AEditor, "dm-editor-mail.png");
    SendFromEditor(AEditor);
    EXPECT_FALSE(AEditor.ProgressBar()->isVisible());
    // Customers whose mail went out drop from the choice, so another press would not reach them.
    // The one who refuses remains chosen.
    EXPECT_EQ(AEditor.LabelSelectInfo()->text(), "3人中 1人を選択しています");
    test::SaveScreenshot(AEditor, "dm-editor-customers.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  const QList<QByteArray> mails = test::CapturedMails(FAllowed);
  ASSERT_EQ(mails.size(), 1);
  // The header carries the campaign's key, the same value that the mailbox rows keep as their
  // reference.
  EXPECT_TRUE(mails[0].contains("X-PELOK-DM: DM_12_3_7"));
  EXPECT_EQ(test::CapturedMails(FSecond).size(), 1);
  EXPECT_EQ(States(), "送信済|送信済|未送信");
  EXPECT_EQ(FMail->Status(), basRunning);
  EXPECT_EQ(StoredMails(), "2/MAILFOLDER_SENT/DM_12_3_7|2/MAILFOLDER_SENT/DM_12_3_7");
  EXPECT_EQ(Str("SELECT subject FROM mailbox WHERE destinationKey='" + FKeys[0] + "'"),
            "山田 花子様へ");
}

TEST_F(DMEditorMailTest, ACustomersNameCannotSendHerMailElsewhere) {
  const QString trap = test::NewRecipient();
  const QString own = test::NewRecipient();
  // In a mail header an address stands between angle brackets, so this name contains something
  // that reads like one. The brackets have to become full-width characters before the name goes
  // into the header; then the customer's own address is the only recipient.
  const QString key = AddCustomer({"山田", "花子<" + trap + ">", "", "", "", own, cpAllow});
  FMail = NewCampaign({key}, ckEmail);
  FMail->SetSubject("#顧客名#様へ");
  AddAccount(MailServers().SmtpPort, MailServers().Password);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    SendFromEditor(AEditor);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_TRUE(test::CapturedMails(trap).isEmpty());
  EXPECT_EQ(test::CapturedMails(own).size(), 1);
  // The mailbox records whom it went to.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',status,toName,toAddress) FROM mailbox"),
            "2|山田 花子＜" + trap + "＞|" + own);
}

TEST_F(DMEditorMailTest, ACampaignOverStartTlsTrustsTheProgramsCertificateAuthority) {
  // The test server's certificate is signed by an authority only the program's setting names.
  struct TRestore {
    // The settings are shared by the whole program. The destructor puts them back even when an
    // ASSERT leaves the test early.
    TNetSettings Before = NetSettings();
    ~TRestore() { SetNetSettings(Before); }
  } restore;
  TNetSettings net = restore.Before;
  // Set before the run, because the connection is checked against this authority while the mails
  // are sent.
  net.CAFile = MailServers().CAFile;
  SetNetSettings(net);
  // The 2 selects StartTLS here; the other tests send with the default 0.
  AddAccount(MailServers().SmtpPort, MailServers().Password, 2);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    SendFromEditor(AEditor);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(test::CapturedMails(FAllowed).size(), 1);
  EXPECT_EQ(States(), "送信済|送信済|未送信");
}

TEST_F(DMEditorMailTest, ARefusedLoginKeepsEachMailAsADraftAndMarksItFailed) {
  // The server answers but refuses the login. Unlike a server that cannot be reached, this does
  // not end the run: both mails are tried, marked failed and kept as drafts, and no message box is
  // expected.
  AddAccount(MailServers().SmtpPort, "wrong");
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    SendFromEditor(AEditor);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_TRUE(test::CapturedMails(FAllowed).isEmpty());
  EXPECT_EQ(States(), "失敗|失敗|未送信");
  EXPECT_EQ(StoredMails(), "1/MAILFOLDER_DRAFT/DM_12_3_7|1/MAILFOLDER_DRAFT/DM_12_3_7");
  // 送信済みを再選択 chooses the failed ones again; the one who refuses is shown refusing.
  EXPECT_FALSE(Run(*FMail, [&](TDMEditor& AEditor) {
    ShowCustomers(AEditor);
    // Failed mails count as ones to choose again just like sent ones, which gives two. Cancelling
    // keeps this choice out of the campaign.
    AEditor.SelectCustomers(dstReselectSent);
    EXPECT_EQ(AEditor.SelectedCount(), 2);
    return int(mrCancel);
  }));
}

TEST_F(DMEditorMailTest, AStoppedServerEndsTheRunAfterTheFirstMailWithOneBox) {
  // A port nobody listens on.
  AddAccount(1, MailServers().Password);
  // A single answer is queued for the whole run: the connection failure is reported once, not for
  // each customer.
  FBoxes.Expect(mrOk);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    SendFromEditor(AEditor);
    EXPECT_FALSE(AEditor.ProgressBar()->isVisible());
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
  // The first mail fails and stays as a draft. The second is not tried, so it keeps its state and
  // has no row in the mailbox.
  EXPECT_EQ(States(), "失敗|未送信|未送信");
  EXPECT_EQ(StoredMails(), "1/MAILFOLDER_DRAFT/DM_12_3_7");
}

TEST_F(DMEditorMailTest, AClickQueuedDuringTheRunSendsNoSecondMail) {
  AddAccount(MailServers().SmtpPort, MailServers().Password);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    // The third customer is not chosen here, so both chosen ones accept mail and each must receive
    // exactly one.
    ShowCustomers(AEditor);
    QToolButton* button = AEditor.ButtonSendMail();
    const QPointF centre = QRectF(button->rect()).center();
    // The user clicks again while the first run is going on.
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // The posted press and release are waiting when this run starts. They are delivered during it
    // if it handles events, otherwise by processEvents below; in neither case may a second mail go
    // out.
    button->click();
    QCoreApplication::processEvents();
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(test::CapturedMails(FAllowed).size(), 1);
  EXPECT_EQ(test::CapturedMails(FSecond).size(), 1);
}

TEST_F(DMEditorMailTest, WithoutAMailAccountNothingIsSent) {
  // The missing account is reported by one box before any mail is made, and the states stay as
  // they were.
  FBoxes.Expect(mrOk);
  ASSERT_TRUE(Run(*FMail, [&](TDMEditor& AEditor) {
    SendFromEditor(AEditor);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(FBoxes.Boxes().at(0).Text,
            "メールアカウント設定がありません。\r\nメール設定の追加を先に行ってください");
  EXPECT_EQ(States(), "未送信|未送信|未送信");
}

TEST_F(DMEditorTest, TheCsvHoldsTheChosenCustomersInCp932WithQuotedFields) {
  // The address has characters that the Japanese Windows code page knows but plain Shift_JIS does
  // not, so the choice of encoding shows in the bytes.
  const QString plain = AddCustomer({"山田", "花子", "顧客データ～①", "", "1000001", "", cpAllow});
  // A second address line that a spreadsheet would run as a formula opens as text.
  const QString comma = AddCustomer({"a,b", "\"c\"", "x y", "=1+1", "", "", cpAllow});
  const QString skipped = AddCustomer({"佐藤", "一郎", "z", "", "", "", cpAllow});
  std::unique_ptr<TDirectMail> mail = NewCampaign({plain, comma, skipped}, ckAddress);
  mail->SetName("春/秋:DM");
  const QString file = FFolder.filePath("dm.csv");
  EXPECT_FALSE(Run(*mail, [&](TDMEditor& AEditor) {
    ShowCustomers(AEditor);
    // Row 0 is the heading, so this takes out the third customer, and the export answers 2.
    AEditor.ToggleRow(3);
    // The slash and the colon of the campaign's name cannot stand in a Windows file name and are
    // left out.
    EXPECT_EQ(AEditor.ExportFileName(), "春秋DMの顧客リスト.csv");
    EXPECT_EQ(AEditor.ExportCustomers(file), 2);
    // The inner handler compares the message and throws again, since EXPECT_THROW sees the type
    // alone. The folder does not exist, so the file cannot be created.
    EXPECT_THROW(
        {
          try {
            AEditor.ExportCustomers(FFolder.filePath("missing/dm.csv"));
          } catch (const EInOutError& AError) {
            EXPECT_EQ(AError.Message(),
                      "ファイルの保存に失敗しました\r\n" + FFolder.filePath("missing/dm.csv"));
            throw;
          }
        },
        EInOutError);
    return int(mrCancel);
  }));
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  const QList<QByteArray> lines = bytes.split('\n');
  // The heading, two customers and the empty piece behind the last line break.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].endsWith('\r'));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // The customers were stored without a code of the shop, so the expected one is looked up instead
  // of written down.
  auto code = [&](const QString& AKey) {
    return Str(
        "SELECT code FROM customer_shop WHERE deleted=0 AND shopKey='12_3' AND customerKey='" +
        AKey + "'");
  };
  EXPECT_EQ(lines[0], EncodeCp932("ID,名前,年齢,性別,郵便番号,住所1,住所2,電話番号,メールアドレス,"
                                  "最終来店日,最終担当者\r"));
  // The address is given as bytes, so this part of the check does not depend on EncodeCp932. The
  // postal code gets its hyphen: 1000001 becomes 100-0001.
  EXPECT_EQ(lines[1], EncodeCp932(code(plain) + ",\"山田 花子\",,男性,100-0001,") +
                          QByteArray::fromHex("8cda8b718366815b835e81608740") + ",,,,,\r");
  // A comma, a quote or a space puts a field in quotes, and quotes inside are doubled. The line
  // starting with an equals sign gets an apostrophe in front and, having none of these characters,
  // no quotes.
  EXPECT_EQ(lines[2], EncodeCp932(code(comma) + ",\"a,b \"\"c\"\"\",,男性,,\"x y\",'=1+1,,,,\r"));
  EXPECT_TRUE(lines[3].isEmpty());
}

}  // namespace
}  // namespace pelok
