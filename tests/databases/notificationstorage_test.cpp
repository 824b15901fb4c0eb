#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using test::TStorageTest;

std::unique_ptr<TNotification> MailNotice(const QString& ATarget) {
  auto notice = std::make_unique<TNotification>();
  notice->SetKind(nkMail);
  notice->SetTargetKey(ATarget);
  notice->SetCode(2);
  notice->SetMessage("新着メール 2件");
  notice->SetCommand("MAILLIST");
  return notice;
}

using NotificationStorageTest = TStorageTest;

TEST_F(NotificationStorageTest, OneUnreadMailNoticePerTargetOtherKindsAlways) {
  const std::unique_ptr<TNotification> notice = MailNotice("MAILACCOUNT_12_1");
  const TNotification& mail = *notice;
  const int first = FDb->AddNotification(mail);
  EXPECT_GT(first, 0);
  EXPECT_TRUE(FDb->CheckSingleNotification(mail));
  // A skipped insert answers the unread notice's ID.
  EXPECT_EQ(FDb->AddNotification(mail), first);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification"), 1);
  // Read: the next mail is a new notice.
  EXPECT_EQ(FDb->UpdateNotificationStatus(first, nsRead), nsRead);
  EXPECT_GT(FDb->AddNotification(mail), first);
  std::unique_ptr<TNotification> callNotice = MailNotice("MAILACCOUNT_12_1");
  TNotification& call = *callNotice;
  call.SetKind(nkCalled);
  FDb->AddNotification(call);
  FDb->AddNotification(call);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification"), 4);
  // Without a time the server's time is taken; the sender is always the program.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification WHERE whenTime IS NULL OR sender<>'PELOK'"), 0);
}

TEST_F(NotificationStorageTest, TwoConnectionsAddingOneMailNoticeAtOnceWriteOneRow) {
  // Both connections pass the check before either inserts unless the check and the insert
  // run under one lock: the first holds its transaction open after the check.
  auto other = NewDatabase();
  const std::unique_ptr<TNotification> notice = MailNotice("MAILACCOUNT_12_1");
  const TNotification& mail = *notice;
  std::atomic<bool> firstChecked{false}, secondStarted{false};
  int secondID = 0;
  std::thread second;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterStatement || !AEvent.Statement.contains("FROM notification") ||
        firstChecked)
      return;
    firstChecked = true;
    second = std::thread([&] {
      secondStarted = true;
      secondID = other->AddNotification(mail);
    });
    while (!secondStarted) QThread::msleep(2);
    QThread::msleep(200);  // the second is waiting for the lock or (without one) inserting
  });
  const int firstID = FDb->AddNotification(mail);
  FDb->Connection()->SetStatementHook(nullptr);
  second.join();
  EXPECT_EQ(Int("SELECT COUNT(*) FROM notification"), 1);
  EXPECT_EQ(secondID, firstID);
}

}  // namespace
}  // namespace pelok
