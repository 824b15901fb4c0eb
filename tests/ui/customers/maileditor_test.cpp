/*
 * Runs the mail editor modally and checks what it leaves in the TMail and what reaches a test SMTP
 * server. Run() hands the mail to the editor and queues an action, which plays the user while
 * Execute() is running; the mail's status, folder and account are read afterwards. Sent mails are
 * fetched from the server by recipient, which is why tests that count them use a fresh address.
 * Accounts have to be stored before the editor runs.
 */
#include "ui/customers/maileditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/nets.h"
#include "lib/customers.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "tests/support/mailservers.h"
#include "tests/support/screenfixture.h"
#include "ui/common/contactselector.h"

namespace pelok {
namespace {

using test::CapturedMails;
using test::MailServers;
using test::NewRecipient;

class MailEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The network settings and the application version belong to the whole process, so they are
    // changed for the test and put back in TearDown().
    FNetBefore = NetSettings();
    TNetSettings net = FNetBefore;
    // Lets the TLS connection accept the certificate of the test server.
    net.CAFile = MailServers().CAFile;
    SetNetSettings(net);
    // This version is expected again in the X-PELOK-VERSION header of a sent mail.
    QCoreApplication::setApplicationVersion("2.1.50");
  }
  void TearDown() override {
    SetNetSettings(FNetBefore);
    QCoreApplication::setApplicationVersion(QString());
    test::TScreenTest::TearDown();
  }
  // The shop's account on the test SMTP server.
  QString SaveAccount(const QString& APassword) {
    // The parent key ties the account to the shop whose editor should offer it. The password is a
    // parameter so that a test can provoke a refused login.
    TMailAccount account;
    account.SetParentKey("12_3");
    account.SetName("サロン");
    account.SetSMTPServer(MailServers().Host);
    account.SetSMTPPort(MailServers().SmtpPort);
    account.SetSMTPUseTLS(2);
    account.SetSMTPAuthType(satManual);
    account.SetSMTPUser(MailServers().SmtpUser);
    account.SetSMTPPassword(APassword);
    account.SetMailAddress("salon@example.jp");
    account.SetSenderName("サロン");
    account.SetSignature("--\r\nサロン ペロック");
    FDb->SaveMaster(&account);
    return account.Key();
  }
  // Returns what Execute() returns. True does not mean sent: it also comes back for a saved draft,
  // a refused login and a mail kept for later. The editor works on AMail through the pointer, so
  // the same object can be opened again.
  bool Run(TMail& AMail, const std::function<int(TMailEditor&)>& AAction) {
    TMailEditor& editor = GetMailEditor();
    editor.SetMail(&AMail);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  static int Send(TMailEditor& AEditor) {
    AEditor.ButtonSend()->click();
    return int(mrNone);
  }

  TNetSettings FNetBefore;
};

// With no account stored the list holds the empty choice and the built-in sender, and the built-in
// one is preselected.
TEST_F(MailEditorTest, AShopWithoutAccountsSavesADraftFromTheBuiltInSender) {
  TMail mail;
  mail.ToList().Add("guest@example.jp");
  ASSERT_TRUE(Run(mail, [](TMailEditor& AEditor) {
    EXPECT_EQ(AEditor.ComboAccount()->count(), 2);
    EXPECT_EQ(AEditor.ComboAccount()->itemText(0), "(未選択)");
    EXPECT_EQ(AEditor.ComboAccount()->currentText(), "標準アカウント(送信専用)");
    EXPECT_EQ(AEditor.RecipientEdits().size(), 1);
    EXPECT_FALSE(AEditor.RecipientEdits()[0]->testAttribute(Qt::WA_InputMethodEnabled));
    // A recipient of blanks only must not reach the mail: ToList() is expected to hold one address
    // afterwards.
    AEditor.AddRecipientEdit("  ");
    AEditor.EBoxSubject()->setText("ご予約");
    AEditor.MBoxBody()->setPlainText("本文");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(mail.Status(), msOut);
  EXPECT_EQ(mail.FolderKey(), "MAILFOLDER_DRAFT");
  EXPECT_EQ(mail.AccountKey(), "MAILACCOUNT_PELOK_DEFAULT_SENDER");
  EXPECT_EQ(mail.ShopKey(), "12_3");
  EXPECT_EQ(mail.ToList().Count(), 1);
  // The built-in sender adds a line saying that it only sends; the body typed above did not have
  // it.
  EXPECT_EQ(mail.Body(), "本文\n※このメールは送信専用です。");

  // Without an account chosen nothing is saved.
  Run(mail, [&](TMailEditor& AEditor) {
    AEditor.ComboAccount()->setCurrentIndex(0);
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    // Lets a pending close take effect, so that the visibility check below means something.
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "送信アカウントを選択してください");
    // The refused OK left the editor open, so the handler has to end it.
    return int(mrCancel);
  });
}

TEST_F(MailEditorTest, ASentMailCarriesTheSystemHeadersAndItsSignatureOnce) {
  const QString account = SaveAccount(MailServers().Password);
  const QString recipient = NewRecipient();
  TMail mail;
  mail.ToList().Add(recipient);
  ASSERT_TRUE(Run(mail, [](TMailEditor& AEditor) {
    // The stored account is now preselected in place of the built-in sender.
    EXPECT_EQ(AEditor.ComboAccount()->currentText(), "サロン");
    AEditor.EBoxSubject()->setText("次回のご予約");
    AEditor.MBoxBody()->setPlainText("ありがとうございました");
    return Send(AEditor);
  }));
  EXPECT_EQ(mail.Status(), msSent);
  EXPECT_EQ(mail.FolderKey(), "MAILFOLDER_SENT");
  EXPECT_EQ(mail.AccountKey(), account);
  QList<QByteArray> captured = CapturedMails(recipient);
  // Guards the access to captured[0] below.
  ASSERT_EQ(captured.size(), 1);
  EXPECT_TRUE(captured[0].contains("X-PELOK-VERSION: 2.1.50\r\n"));
  EXPECT_TRUE(captured[0].contains("X-PELOK-SHOP: 12_3\r\n"));

  // The stored mail opened and sent again keeps one signature.
  ASSERT_TRUE(Run(mail, [](TMailEditor& AEditor) { return Send(AEditor); }));
  // The first sending already put the signature into the body, so the second has to notice it and
  // not add another.
  EXPECT_EQ(mail.Body().count("サロン ペロック"), 1);
  EXPECT_EQ(CapturedMails(recipient).size(), 2);
}

// The server rejects the password. The user gets one message box, and the mail comes back as an
// unsent draft with nothing lost.
TEST_F(MailEditorTest, ARefusedLoginSaysSoAndReturnsADraft) {
  SaveAccount("wrong-password");
  TMail mail;
  mail.ToList().Add(NewRecipient());
  FBoxes.Expect(mrOk);
  ASSERT_TRUE(Run(mail, [](TMailEditor& AEditor) { return Send(AEditor); }));
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.contains("送信できませんでした"));
  EXPECT_EQ(mail.Status(), msOut);
  EXPECT_EQ(mail.FolderKey(), "MAILFOLDER_DRAFT");
}

TEST_F(MailEditorTest, AMailForLaterIsNotSent) {
  SaveAccount(MailServers().Password);
  const QString recipient = NewRecipient();
  TMail mail;
  mail.ToList().Add(recipient);
  // Lies after the pinned clock the tests run on, so pressing Send only leaves the mail waiting
  // with status msOut.
  mail.SetSendTime(PinnedNow() + 1);
  ASSERT_TRUE(Run(mail, [](TMailEditor& AEditor) { return Send(AEditor); }));
  EXPECT_EQ(mail.Status(), msOut);
  EXPECT_TRUE(CapturedMails(recipient).isEmpty());
}

// A new mail names no kind of recipient: the look-up offers every stored address, and the
// customer chosen there becomes the mail's destination.
TEST_F(MailEditorTest, ANewMailLooksUpEveryStoredAddress) {
  TCustomer customer;
  customer.SetShopID(3);
  customer.SetShopKey("12_3");
  customer.SetFamilyName("山田");
  // The list takes over the entry. The customer belongs to shop 12_3, the one the editor works
  // for.
  customer.Shops().Add(new TCustomerShopParam("12_3", "1"));
  customer.AddContact(ckEmail, "hanako@example.jp");
  FDb->SaveCustomer(customer);
  TMail mail;
  ASSERT_TRUE(Run(mail, [&](TMailEditor& AEditor) {
    QLineEdit* edit = AEditor.RecipientEdits().at(0);
    auto* lookUp = edit->findChild<QAction*>("ActionLookUp");
    EXPECT_NE(lookUp, nullptr);
    // ASSERT_NE needs a function returning void and this handler returns int, so the null case is
    // left by hand with a cancel.
    if (!lookUp) return int(mrCancel);
    // Queued while the editor is already running: the selector opens inside the editor's own
    // dialog, when lookUp is triggered below.
    FModals.Expect([&](QDialog& ADialog) {
      auto& selector = dynamic_cast<TContactSelector&>(ADialog);
      // The contacts load in the background and need the event loop to arrive. The limit of 20
      // seconds turns a load that never ends into a failed check instead of a hanging test.
      QDeadlineTimer deadline(20000);
      while (selector.Loading() && !deadline.hasExpired()) QApplication::processEvents();
      QApplication::processEvents();
      QTreeWidgetItem* customers = selector.GroupItem(TContactSelector::cgCustomer);
      EXPECT_FALSE(customers->isHidden());
      EXPECT_EQ(customers->childCount(), 1);
      // Reading child(0) below needs the item to exist, and the failed expectation above does not
      // stop the handler.
      if (customers->childCount() != 1) return int(mrCancel);
      EXPECT_EQ(customers->child(0)->text(1), "hanako@example.jp");
      selector.ListViewContact()->setCurrentItem(customers->child(0));
      selector.ButtonOK()->click();
      return int(mrNone);
    });
    lookUp->trigger();
    // Only the address is looked for, as the field may hold more text around it.
    EXPECT_TRUE(edit->text().contains("hanako@example.jp")) << edit->text().toStdString();
    AEditor.EBoxSubject()->setText("ご案内");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // The choice in the selector sets more than the text: type and key now link the mail to the
  // stored customer.
  EXPECT_EQ(mail.DestinationType(), mdtCustomer);
  EXPECT_EQ(mail.DestinationKey(), customer.Key());
}

}  // namespace
}  // namespace pelok
