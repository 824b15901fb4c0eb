// The automatic mail check against the test mail servers and the private database: a
// notice becomes exactly one reservation whatever fails, and accounts are polled on their
// interval.

#include "app/mailcheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <thread>

#include "app/hotpepper.h"
#include "app/mailmessage.h"
#include "databases/pelokdatabase.h"
#include "lib/customers.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/menumasters.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/mailservers.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::MailServers;

// Each test starts with one shop, one stylist and one customer whose names match those in
// NoticeSource, so a received notice can be resolved to a staff key and a customer key. Mails are
// put into a test mailbox, a receiver fetches them, and the tests then read the result from the
// database tables, the log and the receiver's messages.
class MailCheckTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    TStorageTest::SetUp();
    // A fatal failure in the base SetUp does not stop this function by itself; going on would use
    // a database that may not be there.
    if (HasFatalFailure()) return;
    // Expected values depend on this time: the last check is stored as 2026/03/10 09:00:00, and a
    // notice for the next day gives a slip on 2026-03-11.
    FClock = std::make_unique<test::TPinnedClock>(EncodeDateTime(2026, 3, 10, 9, 0, 0, 0));
    TService service;
    service.SetName(QStringLiteral("美容"));
    // Saved before the shop is inserted, because the shop row refers to the service by its key.
    FDb->SaveMaster(&service);
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,primaryServiceKey,deleted) VALUES "
        "(12,3,'12_3','本店','" +
        service.Key() + "',0)");
    // The family name 佐藤 is what the notice gives as the stylist.
    FDatabase->ExecSQL(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,sortIndex,"
        "deleted) VALUES (12,1,'STAFF_12_1','12_3','佐藤','太郎',1,0)");
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(QStringLiteral("山田"));
    customer.SetFirstName(QStringLiteral("花子"));
    FDb->SaveCustomer(customer);
    // Kept for comparison with the customer key that a notice's slip receives.
    FCustomerKey = customer.Key();
  }
  void TearDown() override {
    FClock.reset();
    TStorageTest::TearDown();
  }

  // A receiving account of shop 12_3 on the test POP3 server, with a mailbox of its own.
  TMailAccount& AddAccount(int AInterval = 5, bool ANotices = true) {
    // The pointer is taken before the object moves into FAccounts, which owns it, so the returned
    // reference stays valid until the list is cleared. Names are numbered by the list's size: the
    // first account is 受付1, the name the expected messages and log lines contain.
    auto account = std::make_unique<TMailAccount>();
    account->SetName(QStringLiteral("受付%1").arg(FAccounts.Count() + 1));
    account->SetParentKey(QStringLiteral("12_3"));
    account->SetReceiveServer(MailServers().Host);
    account->SetReceivePort(MailServers().Pop3Port);
    account->SetReceiveUseSSL(true);
    account->SetReceiveUseTLS(2);
    account->SetReceiveUser(test::NewMailbox());
    account->SetReceivePassword(MailServers().Password);
    account->SetReceiveInterval(AInterval);
    TMailOptions options;
    if (ANotices) options.Include(moUseHotpepper);
    account->SetOptions(options);
    // Receivers are not handed this object, so the account has to be in the database. A test that
    // changes it afterwards must save it again.
    FDb->SaveMaster(account.get());
    TMailAccount* added = account.get();
    FAccounts.Add(std::move(account));
    return *added;
  }

  // The service's notice of a reservation on the day after the pinned today at 10:00.
  static QByteArray NoticeSource(const QString& AMode = QStringLiteral("予約連絡"),
                                 int ADaysAhead = 1) {
    // Adding to a date counts in days: 10 March plus 1 gives 2026年03月11日. The weekday in the text
    // below is fixed as Wednesday, which fits the default of one day ahead.
    const QString day =
        FormatDateTime(QStringLiteral("yyyy年m月d日"), EncodeDate(2026, 3, 10) + ADaysAhead);
    const QString body = QStringLiteral(
                             "以下の内容で予約が入りました。\r\n"
                             "◇ご予約内容\r\n■予約番号\r\n　BE12345678\r\n"
                             "■氏名\r\n山田　花子（ヤマダ　ハナコ）\r\n"
                             "■来店日時\r\n%1（水）10:00\r\n"
                             "■スタイリスト\r\n佐藤\r\n■メニュー\r\nカット\r\n"
                             "メニュー金額：5,000円\r\n（施術時間目安：1時間30分）\r\n")
                             .arg(day);
    // Subject and body are Base64 of UTF-8, which keeps the mail source in ASCII. The counter
    // gives each notice a Message-ID of its own, so two otherwise equal notices are two different
    // mails.
    return "From: SALON BOARD <reserve@salonboard.com>\r\n"
           "To: shop@example.jp\r\n"
           "Subject: =?UTF-8?B?" +
           QStringLiteral("【SALON BOARD】%1").arg(AMode).toUtf8().toBase64() +
           "?=\r\n"
           "Message-ID: <notice-" +
           QByteArray::number(++FNoticeCount) +
           "@salonboard.com>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           body.toUtf8().toBase64() + "\r\n";
  }

  // Each call makes a separate receiver, which lets one test run two of them against each other.
  // The CA file belongs to the test mail servers and is needed for the encrypted connection to
  // them.
  std::unique_ptr<TPelokMailReceiver> NewReceiver() {
    auto receiver = std::make_unique<TPelokMailReceiver>(FAccount);
    receiver->SetCAFile(MailServers().CAFile);
    receiver->SetLogLevel(8);
    return receiver;
  }

  // Runs the check on a worker, as the application does, serving its hand-overs here.
  static int CheckOnWorker(TPelokMailReceiver& AReceiver) {
    // The result starts at -99, a value no test expects, so a check that never set it can't pass
    // for a real count.
    std::atomic<bool> done{false};
    int result = -99;
    std::exception_ptr error;
    std::thread worker([&] {
      // An exception that left the thread's function would end the whole process. It is carried
      // over and thrown again on the calling thread after the join.
      try {
        result = AReceiver.CheckMails();
      } catch (...) {
        error = std::current_exception();
      }
      // Set after both the normal and the failing path; otherwise the loop below would never end.
      done = true;
    });
    // The worker may be waiting for a message to be delivered on this thread, so messages are
    // served until it is done, and only then is it joined.
    while (!done) {
      TMessageManager::DefaultManager().ProcessPending();
      QThread::msleep(1);
    }
    worker.join();
    if (error) std::rethrow_exception(error);
    return result;
  }

  // Times count in days, so a minute is 1/1440. Later(6) moves 09:00 to 09:06, beyond the default
  // interval of 5 minutes.
  void Later(int AMinutes) { FClock->Set(Now() + AMinutes / 1440.0); }
  qint64 Slips() { return Int("SELECT COUNT(*) FROM slip WHERE deleted=0"); }
  // Counts deleted rows too, unlike Slips: a mail removed in the program still has its row.
  qint64 Mails() { return Int("SELECT COUNT(*) FROM mailbox"); }
  QString LogText() {
    // One line per entry, the level before the message, in the order the entries were written.
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(level,' ',message) ORDER BY id SEPARATOR '\n') FROM log");
  }

  std::unique_ptr<test::TPinnedClock> FClock;
  TObjectList<TMailAccount> FAccounts{true};
  QString FCustomerKey;
  // Static, so the numbering goes on from test to test and does not start again with each fixture.
  static inline int FNoticeCount = 0;
};

// Collects the broadcasts about received mails, each with a note at the same index of whether it
// arrived on the main thread.
struct TReceivedListener : QObject {
  QList<TMailReceivedMessageData> Received;
  QList<bool> OnMainThread;
};

// The received bytes go to the mailbox from memory: the check leaves no file behind.
TEST_F(MailCheckTest, ACheckLeavesNoFileInTheTemporaryFolderAndStoresEachSource) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  // The folder is new and empty, so anything found in it after the check was put there during the
  // test.
  SetTemporaryFolder(temporary.path());
  TMailAccount& account = AddAccount();
  test::DeliverMail(account.ReceiveUser(), NoticeSource());
  test::DeliverMail(account.ReceiveUser(),
                    "From: guest@example.jp\r\nTo: shop@example.jp\r\nSubject: plain\r\n"
                    "Message-ID: <plain@example.jp>\r\n\r\nhello\r\n");
  auto receiver = NewReceiver();
  EXPECT_EQ(CheckOnWorker(*receiver), 2);
  EXPECT_TRUE(QDir(temporary.path()).isEmpty());
  // LENGTH counts bytes, so this compares the stored size with the source as it was received, not
  // with a number of characters.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox WHERE size>0 AND LENGTH(source)=size"), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox WHERE source LIKE '%Subject: plain%hello%'"), 1);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(fileName SEPARATOR '') FROM mailbox"), QString());
}

TEST_F(MailCheckTest, ANoticeGivesOneReservationAndTheNextCheckNone) {
  TMailAccount& account = AddAccount();
  test::DeliverMail(account.ReceiveUser(), NoticeSource());
  test::DeliverMail(account.ReceiveUser(), NoticeSource(QStringLiteral("キャンセル連絡")));
  TReceivedListener listener;
  // The lambdas use listener and notices by reference, and they run while CheckOnWorker serves the
  // messages.
  TMessageManager::DefaultManager().SubscribeToMessage<TMailReceivedMessageData>(
      &listener, [&](const void*, const TMailReceivedMessageData& AData) {
        listener.Received << AData;
        listener.OnMainThread << (QThread::currentThread() == qApp->thread());
      });
  int notices = 0;
  TMessageManager::DefaultManager().SubscribeToMessage<THotpepperMailData>(
      &listener, [&](const void*, const THotpepperMailData&) { ++notices; });

  auto receiver = NewReceiver();
  EXPECT_EQ(CheckOnWorker(*receiver), 2);
  EXPECT_EQ(receiver->Messages().Text(), QStringLiteral("2件のメールを受信しました : 受付1\r\n"));
  ASSERT_EQ(Slips(), 1);
  // The visit at 10:00 plus 1時間30分 ends at 11:30, stored as 1000 and 1130. The staff and customer
  // keys show that the names in the notice were matched to the rows made in SetUp.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',date,visitTime,leaveTime,status,staffKey,customerKey,"
                "tags) FROM slip"),
            QStringLiteral("2026-03-11|1000|1130|0|STAFF_12_1|") + FCustomerKey + "|HP;[END]");
  EXPECT_TRUE(Str("SELECT memo FROM slip").contains(QStringLiteral("BE12345678")));
  EXPECT_EQ(Str("SELECT staffKey FROM slip_service"), QStringLiteral("STAFF_12_1"));
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(folderKey) FROM mailbox"),
            QStringLiteral("MAILFOLDER_HOTPEPPER,MAILFOLDER_HOTPEPPER"));
  // Both notices were broadcast, the cancellation makes no slip.
  EXPECT_EQ(notices, 2);
  // One broadcast covers the whole check and carries the count of 2; there is not one for each
  // mail.
  ASSERT_EQ(listener.Received.size(), 1);
  EXPECT_EQ(listener.Received[0].ReceivedCount, 2);
  EXPECT_EQ(listener.OnMainThread, QList<bool>{true});
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification WHERE kind=12 AND code=2"), 1);
  EXPECT_EQ(LogText(), QStringLiteral("6 メールを受信しました:受付1 ( 2件 )\n"
                                      "6 新着メールの確認を行いました:受付1"));
  EXPECT_EQ(Str("SELECT value FROM setting WHERE section='LastMailChecked'"),
            QStringLiteral("2026/03/10 09:00:00"));

  // The next due check finds the messages stored: nothing new, no second slip.
  Later(6);
  // The message with 0件 shows that the account really was polled again. A check skipped because of
  // the interval would leave no message, and the result alone would be 0 in both cases.
  EXPECT_EQ(CheckOnWorker(*receiver), 0);
  EXPECT_EQ(receiver->Messages().Text(), QStringLiteral("0件のメールを受信しました : 受付1\r\n"));
  EXPECT_EQ(Slips(), 1);
  EXPECT_EQ(listener.Received.size(), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification WHERE kind=12"), 1);
}

// A plain mail from AFrom with the subject ASubject.
QByteArray MailCheckPlainSource(const QString& AFrom, const QString& AId, const QString& ASubject) {
  // The three values are passed in one call, so they are filled in together and a percent sign
  // inside one of them can't be taken for a place marker.
  return QStringLiteral(
             "From: %1\r\nTo: shop@example.jp\r\nSubject: =?UTF-8?B?%2?=\r\n"
             "Message-ID: <%3>\r\nMIME-Version: 1.0\r\n"
             "Content-Type: text/plain; charset=UTF-8\r\n\r\nbody\r\n")
      .arg(AFrom, QString::fromLatin1(ASubject.toUtf8().toBase64()), AId)
      .toUtf8();
}

// A receive of one account ("受信" of the mail screen) fetches only what it has not stored,
// even when the stored row was deleted in the program, and runs only that account's live
// filters of its shop.
TEST_F(MailCheckTest, AnAccountsReceiveSkipsStoredUidsAndRunsOnlyItsOwnFilters) {
  // The long interval does not hold back ReceiveAccountNow: the clock stands still in this test,
  // and the later calls still fetch. Without notices switched on, the two accounts are left to the
  // filters saved below.
  TMailAccount& a = AddAccount(600, false);
  TMailAccount& b = AddAccount(600, false);
  test::DeliverMail(a.ReceiveUser(), MailCheckPlainSource(QStringLiteral("guest@example.jp"),
                                                          QStringLiteral("gone@example.jp"),
                                                          QStringLiteral("削除済み")));
  auto receiver = NewReceiver();
  ASSERT_EQ(receiver->ReceiveAccountNow(a.Key()), 1);
  // Deleted in the program: into the trash, which is then emptied.
  FDb->MoveMailFolder(QStringLiteral("gone@example.jp"), a.Key(),
                      QStringLiteral("MAILFOLDER_TRASH"));
  // Emptying the trash leaves the row in place with deleted=1, as the list below shows. That row
  // is what keeps the mail, still on the server, from being fetched again.
  FDb->ClearMailTrash(a.Key());

  // The filters all look for the same word in the subject and differ in account, shop or deleted
  // flag. Each one's name is also its folder and its tag, so the stored row tells which of them
  // ran.
  const auto addFilter = [&](const QString& AAccountKey, const QString& AShopKey,
                             const QString& AName, bool ADeleted) {
    TMailFilter filter;
    filter.SetName(AName);
    filter.SetMailAccountKey(AAccountKey);
    filter.SetShopKey(AShopKey);
    filter.SetTarget(mpSubject);
    filter.SetValue(QStringLiteral("請求"));
    filter.SetDestinationKey(QStringLiteral("FOLDER_") + AName);
    filter.Tags().Add(AName);
    filter.SetDeleted(ADeleted);
    FDb->SaveMaster(&filter);
  };
  // This filter alone fits in account, shop and deleted flag. 請求書の送付 contains the word 請求, so
  // every filter that ran would match the dealer's mail.
  addFilter(a.Key(), QStringLiteral("12_3"), QStringLiteral("OWN"), false);
  addFilter(b.Key(), QStringLiteral("12_3"), QStringLiteral("OTHERACCOUNT"), false);
  // Only its shop differs from the account's own filter.
  addFilter(a.Key(), QStringLiteral("12_4"), QStringLiteral("OTHERSHOP"), false);
  addFilter(a.Key(), QStringLiteral("12_3"), QStringLiteral("DELETED"), true);
  test::DeliverMail(a.ReceiveUser(), MailCheckPlainSource(QStringLiteral("dealer@example.jp"),
                                                          QStringLiteral("bill@example.jp"),
                                                          QStringLiteral("請求書の送付")));
  test::DeliverMail(a.ReceiveUser(), MailCheckPlainSource(QStringLiteral("guest@example.jp"),
                                                          QStringLiteral("hello@example.jp"),
                                                          QStringLiteral("こんにちは")));
  // The mailbox now holds three mails; the one already stored is left out, which makes 2.
  EXPECT_EQ(receiver->ReceiveAccountNow(a.Key()), 2);
  // The status number is the same in all three rows, so a single arg call fills each %1.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('|',messageID,folderKey,tags,status,deleted) "
                "ORDER BY messageID SEPARATOR '\n') FROM mailbox"),
            QStringLiteral("bill@example.jp|FOLDER_OWN|OWN;[END]|%1|0\n"
                           "gone@example.jp|MAILFOLDER_TRASH|;[END]|%1|1\n"
                           "hello@example.jp|MAILFOLDER_RECEIVE|;[END]|%1|0")
                .arg(int(msReceived)));
  // Nothing is deleted from the server: a later receive finds everything stored.
  EXPECT_EQ(receiver->ReceiveAccountNow(a.Key()), 0);
  EXPECT_EQ(Mails(), 3);
}

// The sender of a received mail is looked up among the e-mail contacts: a customer's
// address gives the four destination headers, a shop's three, an unknown one none, and
// headers of that kind the sender wrote himself never reach the mailbox.
TEST_F(MailCheckTest, AKnownSendersMailCarriesTheDestinationHeaders) {
  // The contact is saved before the mail is received, because the sender is looked up during the
  // receive.
  std::unique_ptr<TCustomer> customer = FDb->LoadCustomer(FCustomerKey);
  ASSERT_TRUE(customer);
  customer->AddContact(ckEmail, QStringLiteral("hanako@example.jp"));
  FDb->SaveCustomer(*customer);
  std::unique_ptr<TShop> shop = FDb->LoadShop(QStringLiteral("12_3"));
  ASSERT_TRUE(shop);
  shop->AddContact(ckEmail, QStringLiteral("branch@example.jp"));
  FDb->SaveShop(shop.get());
  TMailAccount& account = AddAccount(600, false);
  // The headers carry the key of an existing customer, so if they got through they would name a
  // real record and not just hold odd text.
  const QString forged =
      QStringLiteral(
          "From: stranger@example.jp\r\nTo: shop@example.jp\r\nSubject: forged\r\n"
          "Message-ID: <stranger@example.jp>\r\nX-PELOK-DESTINATIONTYPE: CUSTOMER\r\n"
          "X-PELOK-DESTINATIONKEY: %1\r\nX-PELOK-CUSTOMER: %1\r\n\r\nbody\r\n")
          .arg(FCustomerKey);
  test::DeliverMail(account.ReceiveUser(), forged.toUtf8());
  // This sender is written with a display name; the address in the angle brackets is what has to
  // match the contact.
  test::DeliverMail(
      account.ReceiveUser(),
      MailCheckPlainSource(QStringLiteral("Hanako <hanako@example.jp>"),
                           QStringLiteral("customer@example.jp"), QStringLiteral("予約の変更")));
  test::DeliverMail(account.ReceiveUser(), MailCheckPlainSource(QStringLiteral("branch@example.jp"),
                                                                QStringLiteral("shop@example.jp"),
                                                                QStringLiteral("在庫")));
  auto receiver = NewReceiver();
  ASSERT_EQ(receiver->ReceiveAccountNow(account.Key()), 3);

  // A mail that was not stored gives a single marker text, while a stored mail without these
  // headers gives four empty strings. The two can't be confused when comparing.
  const auto headers = [&](const QString& AId) {
    std::unique_ptr<TMail> mail = FDb->LoadMail(AId, account.Key());
    if (!mail) return QStringList{QStringLiteral("(no mail)")};
    const TMailMessage message(mail->Source());
    QStringList values;
    for (const char* name : {"X-PELOK-DESTINATIONTYPE", "X-PELOK-DESTINATIONKEY",
                             "X-PELOK-DESTINATIONNAME", "X-PELOK-CUSTOMER"})
      values << message.Header(QLatin1String(name));
    return values;
  };
  EXPECT_EQ(headers(QStringLiteral("customer@example.jp")),
            (QStringList{QStringLiteral("CUSTOMER"), FCustomerKey, customer->DisplayName(),
                         FCustomerKey}));
  EXPECT_EQ(headers(QStringLiteral("shop@example.jp")),
            (QStringList{QStringLiteral("SHOP"), QStringLiteral("12_3"), shop->DisplayName(),
                         QString()}));
  // Four empty strings, one for each header name asked for.
  EXPECT_EQ(headers(QStringLiteral("stranger@example.jp")), QStringList(4));
}

TEST_F(MailCheckTest, AMailThatCannotBeStoredMakesNoSlipAndIsFetchedAgain) {
  TMailAccount& account = AddAccount();
  test::DeliverMail(account.ReceiveUser(), NoticeSource());
  // The trigger makes the database itself refuse each new mail row, so the failure comes at the
  // point where a real one would.
  FDatabase->ExecSQL(
      "CREATE TRIGGER refuse_mail BEFORE INSERT ON mailbox FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='mailbox refused'");
  auto receiver = NewReceiver();
  CheckOnWorker(*receiver);
  EXPECT_EQ(Mails(), 0);
  EXPECT_EQ(Slips(), 0);
  EXPECT_TRUE(LogText().contains(QStringLiteral("4 メールの保存に失敗しました:[")));

  // With no stored row the mail's UID is still unknown, so once the interval has passed it counts
  // as new and gives its slip.
  FDatabase->ExecSQL("DROP TRIGGER refuse_mail");
  Later(6);
  EXPECT_EQ(CheckOnWorker(*receiver), 1);
  EXPECT_EQ(Mails(), 1);
  EXPECT_EQ(Slips(), 1);
}

TEST_F(MailCheckTest, AFailingSlipSaveLeavesNoMailRowAndTheNextCheckMakesTheSlip) {
  TMailAccount& account = AddAccount();
  test::DeliverMail(account.ReceiveUser(), NoticeSource());
  // Here the mail row could be written but the slip can't. Had the mail row stayed, the next check
  // would skip the mail as already stored and the reservation would be lost, so neither may
  // remain.
  FDatabase->ExecSQL(
      "CREATE TRIGGER refuse_slip BEFORE INSERT ON slip FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='slip refused'");
  auto receiver = NewReceiver();
  // The failure does not reach the caller as an exception. The check returns 0 and reports it in
  // the messages with code -2; a failed connection is reported with -1.
  EXPECT_EQ(CheckOnWorker(*receiver), 0);
  EXPECT_EQ(receiver->Messages().Text(),
            QStringLiteral("メールの受信に失敗しました( Code -2 ) : 受付1\r\n"));
  EXPECT_TRUE(LogText().contains(QStringLiteral("4 メールの取得に失敗しました:受付1")));
  EXPECT_EQ(Mails(), 0);
  EXPECT_EQ(Slips(), 0);

  FDatabase->ExecSQL("DROP TRIGGER refuse_slip");
  Later(6);
  EXPECT_EQ(CheckOnWorker(*receiver), 1);
  EXPECT_EQ(Mails(), 1);
  EXPECT_EQ(Slips(), 1);
}

TEST_F(MailCheckTest, TwoWorkstationsCheckingAtOnceGiveOneReservation) {
  TMailAccount& account = AddAccount();
  test::DeliverMail(account.ReceiveUser(), NoticeSource());
  auto first = NewReceiver();
  auto second = NewReceiver();
  // The first holds the account's lock and waits, right before it reads the stored UIDs,
  // until the second has run its whole check.
  std::mutex mutex;
  std::condition_variable changed;
  bool secondDone = false;
  // Different from any count, so the comparison with 0 below fails if the second check never
  // finished.
  int secondResult = -99;
  // The hook is called on the thread that runs the first check, just before a statement is sent.
  // Blocking in it holds the first check at that exact point, which makes the overlap repeatable
  // without relying on timing.
  first->Database().Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement || !AEvent.Statement.contains("SELECT uid")) return;
    // The second check needs a thread of its own, because the current one waits for it. Messages
    // it hands over are still served by the loop in CheckOnWorker on the main thread.
    std::thread other([&] {
      const int result = second->CheckMails();
      std::lock_guard<std::mutex> lock(mutex);
      secondResult = result;
      secondDone = true;
      changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers a second check that finishes before the wait begins. The 20 seconds
    // keep the test from hanging if the second check is stuck; secondDone then stays false and the
    // expectation below reports it.
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondDone; });
    // Released before the join: after a timeout the other thread still needs this mutex to store
    // its result, and joining while holding it would never end.
    lock.unlock();
    other.join();
  });
  EXPECT_EQ(CheckOnWorker(*first), 1);
  EXPECT_TRUE(secondDone);
  EXPECT_EQ(secondResult, 0);
  // No message at all, not even one about 0 mails: the second check left the locked account alone
  // and did not poll it.
  EXPECT_EQ(second->Messages().Count(), 0);
  EXPECT_EQ(Mails(), 1);
  EXPECT_EQ(Slips(), 1);
}

TEST_F(MailCheckTest, AServerThatNeverAnswersEndsTheCheckWithMinusOne) {
  test::TSilentListener silent;
  TMailAccount& account = AddAccount(5, false);
  account.SetReceiveServer(QStringLiteral("127.0.0.1"));
  account.SetReceivePort(silent.Port());
  account.SetReceiveUseSSL(false);
  account.SetReceiveUseTLS(0);
  // Saved again because the receiver works from the stored account, which still pointed to the
  // test mail server.
  FDb->SaveMaster(&account);
  auto receiver = NewReceiver();
  // Short limits, so that a server which accepts but stays silent costs the test little time.
  receiver->SetTimeouts(1, 1);
  // An unreachable server adds nothing to the count. The error shows in the messages and the log,
  // and the check is still logged as carried out.
  EXPECT_EQ(CheckOnWorker(*receiver), 0);
  EXPECT_EQ(receiver->Messages().Text(),
            QStringLiteral("メールの受信に失敗しました( Code -1 ) : 受付1\r\n"));
  EXPECT_EQ(LogText(), QStringLiteral("4 メールサーバへの接続に失敗しました:受付1(127.0.0.1:%1)\n"
                                      "6 新着メールの確認を行いました:受付1")
                           .arg(silent.Port()));
  // Tried again only after its interval.
  EXPECT_EQ(Str("SELECT value FROM setting WHERE section='LastMailChecked'"),
            QStringLiteral("2026/03/10 09:00:00"));
}

TEST_F(MailCheckTest, AnAccountIsPolledOnceItsIntervalHasPassed) {
  // A closed port fails at once: whether the account was polled shows in Messages.
  test::TDroppingListener closed;
  struct TCase {
    int Interval;
    QString LastChecked;  // the company's row, read through the shop's
    bool Polled;
  };
  // The clock stands at 09:00. With an interval of 5, a last check at 08:55 is exactly 5 minutes
  // old and not yet due, while 08:54 is 6 minutes old and is polled. A missing or unreadable time
  // counts as due. Interval 0 switches polling off, even for an account that was never checked.
  const TCase cases[] = {
      {5, QStringLiteral("2026/03/10 08:55:00"), false},
      {5, QStringLiteral("2026/03/10 08:54:00"), true},
      {5, QStringLiteral("not a time"), true},
      {5, QString(), true},
      {0, QString(), false},
  };
  for (const TCase& c : cases) {
    // Each case needs a single account and no remembered times; accounts left from earlier cases
    // could be polled too and add messages of their own.
    FDatabase->ExecSQL("DELETE FROM master WHERE masterType='MAILACCOUNT'");
    FDatabase->ExecSQL("DELETE FROM setting");
    FAccounts.Clear();
    TMailAccount& account = AddAccount(c.Interval, false);
    account.SetReceiveServer(QStringLiteral("127.0.0.1"));
    account.SetReceivePort(closed.Port());
    account.SetReceiveUseSSL(false);
    FDb->SaveMaster(&account);
    if (!c.LastChecked.isEmpty())
      FDb->WriteSetting(0, QStringLiteral("LastMailChecked"), account.Key(), c.LastChecked);
    auto receiver = NewReceiver();
    // The result is 0 whether the account was polled and failed or was not polled, so the number
    // of messages decides.
    EXPECT_EQ(CheckOnWorker(*receiver), 0);
    EXPECT_EQ(receiver->Messages().Count(), c.Polled ? 1 : 0) << c.LastChecked.toStdString();
  }
}

// A reservation of a notice stays its menu's minutes, past midnight late in the day.
TEST_F(MailCheckTest, ANoticeSlipStaysItsMenuMinutesPastMidnight) {
  auto receiver = NewReceiver();
  struct TCase {
    int Visit;  // hhmm
    int Minutes;
    int Leave;  // hhmm
    int Stay;
  };
  // 23:30 plus 29 minutes is 23:59, still the same day. 23:30 plus 60 and 23:00 plus 90 both end
  // at 00:30, stored as 30, and the stay must still come out as 60 and 90, not negative. Negative
  // minutes count as none: the leave time equals the visit time.
  const TCase cases[] = {
      {1000, 90, 1130, 90}, {2330, 29, 2359, 29}, {2330, 60, 30, 60},
      {2300, 90, 30, 90},   {1200, -30, 1200, 0},
  };
  for (const TCase& c : cases) {
    // Joins both inputs into one number: 2330 and 60 show as 23300060 in a failure.
    SCOPED_TRACE(c.Visit * 10000 + c.Minutes);
    THotpepperMailData data;
    data.enabled = true;
    data.mode = QStringLiteral("追加");
    data.reserveID = QStringLiteral("BE%1").arg(c.Visit);
    data.name = QStringLiteral("山田　花子");
    data.date = EncodeDate(2026, 3, 11);
    // Splits hhmm into its parts: 2330 gives hour 23 and minute 30.
    data.time = EncodeTime(c.Visit / 100, c.Visit % 100, 0, 0);
    data.menuMinutes = c.Minutes;
    data.shopID = 3;
    data.shopKey = QStringLiteral("12_3");
    // Called directly with a record filled by hand, so neither a mail nor a worker takes part and
    // just the times are tested.
    std::unique_ptr<TSlip> slip = receiver->CreateReserveSlip(data);
    ASSERT_TRUE(slip);
    EXPECT_EQ(int(slip->VisitTime()), c.Visit);
    EXPECT_EQ(int(slip->LeaveTime()), c.Leave);
    EXPECT_EQ(slip->StayMinutes(), c.Stay);
  }
  // None of the cases, the negative one included, may leave a log entry.
  EXPECT_EQ(LogText(), QString());
}

}  // namespace
}  // namespace pelok
