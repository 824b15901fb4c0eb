/*
 * Fetches mail over POP3 with TMailReceiver, from a real mail server and from small scripted
 * servers that stay silent or break off at a chosen point. A test sets host, port, TLS mode and
 * sign-in, hooks the handlers it needs and calls GetMails. That call returns the number of mails
 * fetched, -1 when connecting or signing in fails, or -2 when the walk breaks off later. For each
 * message the receiver asks OnCheckRetrieve before the download, then OnCheckAddress about the
 * sender, and finally tells OnRetrieve. Mails and LastError hold what is left to check afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/mailmessage.h"
#include "app/mailtransport.h"
#include "lib/mails.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/mailservers.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::DeliverMail;
using test::MailServers;
using test::NewMailbox;

// The order matters: the first test picks mails by position, the Japanese one at 0 and the forged
// one at 5. A name inserted before those would shift them.
const char* const Fixtures[] = {"iso2022jp.eml",   "shiftjis.eml",        "alternative.eml",
                                "related_cid.eml", "delivery_report.eml", "forged_customer.eml",
                                "bad_base64.eml",  "unknown_charset.eml", "broken_boundary.eml"};

QByteArray Fixture(const char* AName) {
  return test::TestDataBytes(QStringLiteral("mail/") + QString::fromLatin1(AName));
}

// The port and the TLS mode have to change together. Mode 1 speaks TLS from the first byte and
// needs the POP3S port; mode 2 connects in plain text and upgrades through STLS before signing in.
// The CA file lets the test server's certificate be accepted.
std::unique_ptr<TMailReceiver> NewReceiver(const QString& AUser, bool AImplicit) {
  auto receiver = std::make_unique<TMailReceiver>();
  receiver->SetHost(MailServers().Host);
  receiver->SetPort(AImplicit ? MailServers().Pop3sPort : MailServers().Pop3Port);
  receiver->SetUseSSL(true);
  receiver->SetUseTLS(AImplicit ? 1 : 2);
  receiver->SetCAFile(MailServers().CAFile);
  receiver->SetUserName(AUser);
  receiver->SetPassword(MailServers().Password);
  return receiver;
}

TEST(MailReceive, FixturesArriveInServerOrderWithTheirHandlersCalledInTurn) {
  for (const bool implicit : {false, true}) {
    const QString user = NewMailbox();
    for (const char* name : Fixtures) DeliverMail(user, Fixture(name));
    auto receiver = NewReceiver(user, implicit);
    QStringList calls;
    // The answer is preset to true, so a handler that leaves it alone gets the message fetched.
    receiver->OnCheckRetrieve = [&](TMailReceiver*, const QString& AUid, bool& ARetrieve) {
      calls << QStringLiteral("check ") + AUid;
      EXPECT_TRUE(ARetrieve);
    };
    receiver->OnCheckAddress = [&](TMailReceiver*, const QString& AAddress, TStringList& AHeaders) {
      calls << QStringLiteral("address ") + AAddress;
      // The receiving service files a known sender through these headers.
      if (AAddress == QLatin1String("center@example.jp")) {
        AHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONTYPE=CUSTOMER"));
        AHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONKEY=CUSTOMER_12_3_7"));
        AHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONNAME=予約センター①様"));
        // A header name may not contain a space, so this entry has to be dropped and must not
        // reach the stored source.
        AHeaders.Add(QStringLiteral("Bad Name=ignored"));
      }
    };
    // Deletion is preset to false: a message stays on the server unless the handler asks for its
    // removal.
    receiver->OnRetrieve = [&](TMailReceiver*, TMail* AMail, bool& ADelete) {
      calls << QStringLiteral("retrieve ") + AMail->UID();
      EXPECT_FALSE(ADelete);
    };
    const int count = receiver->GetMails();
    // The lines below index the list and the calls by this count, so a wrong number ends the test
    // here.
    ASSERT_EQ(count, static_cast<int>(std::size(Fixtures))) << receiver->LastError().toStdString();
    ASSERT_EQ(receiver->Mails().Count(), count);
    QStringList uids;
    for (int i = 0; i < count; ++i) {
      const TMail* mail = receiver->Mails()[i];
      EXPECT_FALSE(mail->UID().isEmpty());
      EXPECT_FALSE(uids.contains(mail->UID()));
      uids << mail->UID();
      EXPECT_GT(mail->ReceivedTime(), 0);
      // Dovecot hands the message out as it was delivered.
      EXPECT_EQ(mail->Source().size(), mail->Size());
    }
    // Per message: asked, fetched, its sender asked, told.
    ASSERT_EQ(calls.size(), 3 * count);
    // The log holds three entries per message, so those of the third message stand at 6, 7 and 8.
    // A fetch that ran ahead of its handlers would break this pattern.
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(calls[3 * i], QStringLiteral("check ") + uids[i]);
      EXPECT_TRUE(calls[3 * i + 1].startsWith(QStringLiteral("address ")));
      EXPECT_EQ(calls[3 * i + 2], QStringLiteral("retrieve ") + uids[i]);
    }

    const TMail* jis = receiver->Mails()[0];
    EXPECT_EQ(jis->Subject(), QStringLiteral("ご予約の確認①"));
    EXPECT_EQ(jis->Body(), QStringLiteral("山田様\r\n①番でお待ちしております。\r\n"));
    // Type and key come from the headers that the OnCheckAddress handler added, so these have to
    // be in place before the mail's fields are filled.
    EXPECT_EQ(jis->DestinationType(), mdtCustomer);
    EXPECT_EQ(jis->DestinationKey(), QStringLiteral("CUSTOMER_12_3_7"));
    EXPECT_EQ(jis->FromName(), QStringLiteral("予約センター①"));  // the message's own name wins
    const QByteArray jisFile = jis->Source();
    // The name was added as plain text and is stored as an encoded word, which keeps the header
    // line in ASCII. Reading it back through TMailMessage gives the text again.
    EXPECT_TRUE(jisFile.contains("X-PELOK-DESTINATIONNAME: =?iso-2022-jp?B?"));
    EXPECT_FALSE(jisFile.contains("Bad Name"));
    TMailMessage stored(jisFile);
    EXPECT_EQ(stored.Header(QStringLiteral("X-PELOK-DESTINATIONNAME")),
              QStringLiteral("予約センター①様"));

    // A stranger cannot file himself under a customer.
    const TMail* forged = receiver->Mails()[5];
    EXPECT_EQ(forged->FromAddress(), QStringLiteral("stranger@example.net"));
    // The handler adds nothing for this sender, so a destination could come just from the
    // message's own headers, and those must not count.
    EXPECT_EQ(forged->DestinationType(), mdtNone);
    EXPECT_TRUE(forged->DestinationKey().isEmpty());
    EXPECT_TRUE(forged->FromName().isEmpty());
    const QByteArray forgedFile = forged->Source();
    // Both spellings are searched for because contains respects case. The headers have to be gone
    // from the source itself, or reading the stored mail again would bring them back.
    EXPECT_FALSE(forgedFile.contains("X-PELOK-"));
    EXPECT_FALSE(forgedFile.contains("X-Pelok-"));
    EXPECT_TRUE(forgedFile.endsWith("\r\n\r\nfile me under a customer\r\n"));
  }
}

TEST(MailReceive, SkippedMessagesGiveZeroButEmptyTheList) {
  const QString user = NewMailbox();
  DeliverMail(user, Fixture("iso2022jp.eml"));
  DeliverMail(user, Fixture("shiftjis.eml"));
  auto receiver = NewReceiver(user, false);
  // A mail left over from before makes the list non-empty, so the check below can tell a cleared
  // list from an untouched one.
  receiver->Mails().Add(std::make_unique<TMail>());
  receiver->OnCheckRetrieve = [](TMailReceiver*, const QString&, bool& ARetrieve) {
    ARetrieve = false;
  };
  // The result counts fetched mails, not the two waiting on the server. Zero is a success, so the
  // old list is emptied.
  EXPECT_EQ(receiver->GetMails(), 0);
  EXPECT_EQ(receiver->Mails().Count(), 0);
}

TEST(MailReceive, RefusedSignInGivesMinusOneAndKeepsTheList) {
  const QString user = NewMailbox();
  DeliverMail(user, Fixture("iso2022jp.eml"));
  struct TCase {
    const char* Name;
    std::function<void(TMailReceiver&)> Change;
  };
  // Each case spoils one setting of a receiver that would otherwise work: the password, the
  // trusted CA or the port.
  const TCase cases[] = {
      {"wrong password", [](TMailReceiver& R) { R.SetPassword(QStringLiteral("wrong")); }},
      {"another CA", [](TMailReceiver& R) { R.SetCAFile(MailServers().OtherCAFile); }},
      {"no server", [](TMailReceiver& R) { R.SetPort(1); }},
  };
  for (const TCase& c : cases) {
    auto receiver = NewReceiver(user, false);
    c.Change(*receiver);
    receiver->Mails().Add(std::make_unique<TMail>());
    EXPECT_EQ(receiver->GetMails(), -1) << c.Name;
    // The old mail is still there: the list is not cleared before the sign-in has succeeded.
    EXPECT_EQ(receiver->Mails().Count(), 1) << c.Name;
    EXPECT_FALSE(receiver->LastError().contains(MailServers().Password)) << c.Name;
  }
}

TEST(MailReceive, MessagesAnsweredWithDeleteAreGoneFromTheServer) {
  const QString user = NewMailbox();
  DeliverMail(user, Fixture("iso2022jp.eml"));
  DeliverMail(user, Fixture("shiftjis.eml"));
  auto receiver = NewReceiver(user, true);
  receiver->OnRetrieve = [](TMailReceiver*, TMail* AMail, bool& ADelete) {
    ADelete = AMail->Subject() == QStringLiteral("お知らせ①");
  };
  // The deleted mail is still counted and listed in this walk. POP3 removes marked messages when
  // the session ends with QUIT, so the next call is needed to see the effect.
  ASSERT_EQ(receiver->GetMails(), 2);
  // Without a handler nothing more is deleted, and the second walk shows what the first left
  // behind.
  receiver->OnRetrieve = nullptr;
  ASSERT_EQ(receiver->GetMails(), 1);
  EXPECT_EQ(receiver->Mails()[0]->Subject(), QStringLiteral("ご予約の確認①"));
}

TEST(MailReceive, HandlerFailureEndsTheWalkWithMinusTwo) {
  const QString user = NewMailbox();
  for (const char* name : {"iso2022jp.eml", "shiftjis.eml", "alternative.eml"})
    DeliverMail(user, Fixture(name));
  auto receiver = NewReceiver(user, false);
  int told = 0;
  receiver->OnRetrieve = [&](TMailReceiver*, TMail*, bool&) {
    // The exception does not leave GetMails, which turns it into the result -2.
    if (++told == 2) throw std::runtime_error("the mailbox is full");
  };
  EXPECT_EQ(receiver->GetMails(), -2);
  // A mail joins the list before its handler is called, so the one that failed is kept as well.
  // The third is not fetched.
  EXPECT_EQ(receiver->Mails().Count(), 2);
}

// A POP3 server that offers no STLS, serves one message and drops the link while the
// second is fetched.
bool DroppingPop3Answer(const QByteArray& ALine, QByteArray& AReply) {
  // Commands are compared in capitals, whatever case the client uses. The result tells the server
  // whether to keep the link (true) or drop it after the reply (false).
  const QByteArray command = ALine.split(' ').value(0).toUpper();
  if (command == "CAPA") {
    AReply = "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
  } else if (command == "USER" || command == "PASS" || command == "NOOP") {
    AReply = "+OK\r\n";
  } else if (command == "UIDL") {
    // Each line pairs a message number with its unique id. The id "first" is later expected as the
    // UID of the fetched mail.
    AReply = "+OK\r\n1 first\r\n2 second\r\n.\r\n";
  } else if (ALine == "RETR 1") {
    AReply = "+OK\r\nFrom: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n.\r\n";
  } else if (ALine == "RETR 2") {
    // The line with a single dot that ends a POP3 message is missing, so the client cannot take
    // this for a complete mail.
    AReply = "+OK\r\nFrom: a@example.jp\r\nSubject: sec";
    return false;  // the link drops in the middle of the message
  } else if (command == "QUIT") {
    AReply = "+OK\r\n";
    return false;
  } else {
    // STLS ends up here too, so a client that tries it without asking for the capabilities is
    // refused.
    AReply = "-ERR\r\n";
  }
  return true;
}

TEST(MailReceive, LinkDroppedDuringAFetchGivesMinusTwoWithEarlierMailsKept) {
  test::TLineServer server("+OK ready\r\n", DroppingPop3Answer);
  TMailReceiver receiver;
  receiver.SetHost(QStringLiteral("127.0.0.1"));
  receiver.SetPort(server.Port());
  // SSL is not switched on here, so the receiver signs in over the plain link and the walk gets as
  // far as the messages.
  receiver.SetUserName(QStringLiteral("user"));
  receiver.SetPassword(QStringLiteral("password"));
  int told = 0;
  receiver.OnRetrieve = [&](TMailReceiver*, TMail*, bool&) { ++told; };
  EXPECT_EQ(receiver.GetMails(), -2);
  ASSERT_EQ(receiver.Mails().Count(), 1);
  EXPECT_EQ(receiver.Mails()[0]->Subject(), QStringLiteral("first"));
  EXPECT_EQ(receiver.Mails()[0]->UID(), QStringLiteral("first"));
  // The half-fetched second message is neither listed nor reported to the handler.
  EXPECT_EQ(told, 1);
}

TEST(MailReceive, StartTlsModesSendNoSignInToAServerWithoutStls) {
  for (const int useTls : {2, 3}) {
    SCOPED_TRACE(useTls);
    test::TLineServer server("+OK ready\r\n", DroppingPop3Answer);
    TMailReceiver receiver;
    receiver.SetHost(QStringLiteral("127.0.0.1"));
    receiver.SetPort(server.Port());
    receiver.SetUseSSL(true);
    receiver.SetUseTLS(useTls);
    receiver.SetUserName(QStringLiteral("user"));
    receiver.SetPassword(QStringLiteral("secret-pw"));
    EXPECT_EQ(receiver.GetMails(), -1);
    EXPECT_EQ(receiver.LastError(),
              QStringLiteral("サーバーがTLSに対応していないため、パスワードを送信しませんでした"));
    const QList<QByteArray> lines = server.Lines();
    // The client must have sent something, or the loop below would pass without checking a single
    // line.
    EXPECT_FALSE(lines.isEmpty());
    for (const QByteArray& line : lines) {
      // AUTH and APOP are ruled out as well, since they carry the sign-in in a form in which the
      // password could not be found as plain text.
      const QByteArray command = line.split(' ').value(0).toUpper();
      EXPECT_TRUE(command != "USER" && command != "PASS" && command != "APOP" && command != "AUTH")
          << line.constData();
      EXPECT_FALSE(line.contains("secret-pw")) << line.constData();
    }
  }
}

TEST(MailReceive, ASilentServerIsGivenUpAfterTheConnectTimeoutOrAtOnceWhenAborted) {
  test::TSilentListener silent;
  TMailReceiver receiver;
  receiver.SetHost(QStringLiteral("127.0.0.1"));
  receiver.SetPort(silent.Port());
  receiver.SetUserName(QStringLiteral("user"));
  receiver.SetPassword(QStringLiteral("password"));
  receiver.SetConnectTimeout(1);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(receiver.GetMails(), -1);
  // The bound is wide, ten seconds for a timeout of one, so a slow machine does not fail the test.
  EXPECT_LT(timer.elapsed(), 10000);
  // The program closing: the flag ends the wait long before the timeout.
  std::atomic<bool> abort{false};
  receiver.SetConnectTimeout(60);
  // The receiver gets the address of the flag, so the flag has to live until GetMails has
  // returned.
  receiver.SetAbortFlag(&abort);
  // The pause lets GetMails reach its wait first, so the flag is raised while the receiver is
  // already waiting.
  std::thread closer([&] {
    QThread::msleep(200);
    abort = true;
  });
  timer.restart();
  EXPECT_EQ(receiver.GetMails(), -1);
  // The thread has to be joined before it goes out of scope, because destroying a running
  // std::thread ends the program.
  closer.join();
  // Ten seconds lie far below the timeout of 60, so the flag alone can have ended the wait.
  EXPECT_LT(timer.elapsed(), 10000);
}

}  // namespace
}  // namespace pelok
