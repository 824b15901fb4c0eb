#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "lib/deviceinfo.h"
#include "lib/identifiers.h"
#include "lib/random.h"
#include "lib/slips.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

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

TEST_F(NotificationStorageTest, DeviceRowKeepsUserFieldsAndNoPassword) {
  TDeviceInfo device;
  device.SetDeviceID("PC-01");
  device.SetName("受付");
  device.SetMemory(17179869184LL);
  device.SetLocalSettingText(
      "[Database]\r\nHost=127.0.0.1\r\nPassword=secret\r\nDBPassword = s2\r\nUser=pelok\r\n"
      "[Mail]\r\nSmtpPassword=x;y\r\n");
  FDb->SaveDeviceInformation(device);
  const QString stored = Str("SELECT localSetting FROM device");
  EXPECT_FALSE(stored.contains("secret"));
  EXPECT_FALSE(stored.contains("s2"));
  EXPECT_FALSE(stored.contains("x;y"));
  EXPECT_TRUE(stored.contains("Password=\r\n"));
  EXPECT_TRUE(stored.contains("User=pelok"));
  EXPECT_EQ(Int("SELECT memory FROM device"), 17179869184LL);

  TDeviceInfo fresh;
  fresh.SetDeviceID("PC-01");
  EXPECT_EQ(FDb->LoadDeviceInformation(fresh), 1);
  EXPECT_EQ(fresh.Name(), "受付");
  TDeviceInfo unknown;
  unknown.SetDeviceID("PC-02");
  EXPECT_EQ(FDb->LoadDeviceInformation(unknown), 0);
}

// Makes the program's random source answer the codes in turn (the last one from then on).
void PinCodes(QList<int> ACodes) {
  auto next = std::make_shared<int>(0);
  SetRandomSource([ACodes, next](int ARange) {
    EXPECT_EQ(ARange, 900000);
    const int code = ACodes[std::min(*next, int(ACodes.size()) - 1)];
    ++*next;
    return code - 100000;
  });
}

TEST_F(NotificationStorageTest, RegisterCodeSkipsTakenAndWeakCodesAndRetiresTheOldOne) {
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  TIdentifierData staffCard;
  staffCard.SetIdentifier("482913");
  staffCard.SetKind(ikCard);
  staffCard.SetReferenceKey("STAFF_12_7");
  FDb->SaveIdentifier(staffCard);
  const QString customer = "CUSTOMER_12_3_45";
  PinCodes({246810});
  EXPECT_EQ(FDb->CreateVeskRegisterCode(customer, EncodeDate(2024, 5, 8)), "246810");
  FDatabase->ExecSQL("UPDATE identifier SET updateTime=NULL, updateKey=''");

  // A code the staff card has, then one of a single digit, then a good one.
  PinCodes({482913, 111111, 307152});
  EXPECT_EQ(FDb->CreateVeskRegisterCode(customer, EncodeDate(2024, 5, 9)), "307152");
  UseSystemRandom();
  EXPECT_EQ(Str("SELECT referenceKey FROM identifier WHERE identifier='482913'"), "STAFF_12_7");
  EXPECT_EQ(Int("SELECT deleted FROM identifier WHERE identifier='482913'"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM identifier WHERE identifier='246810' AND deleted=1 AND "
                "updateKey='12_3' AND updateTime IS NOT NULL"),
            1);
  QString code;
  TDateTime expire = 0;
  ASSERT_TRUE(FDb->GetVeskRegisterCode(customer, code, expire));
  EXPECT_EQ(code, "307152");
  EXPECT_EQ(expire, EncodeDate(2024, 5, 9));
  std::unique_ptr<TIdentifierData> loaded = FDb->LoadIdentifier("307152");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Kind(), ikRegisterCode);
  EXPECT_TRUE(loaded->Usages().Contains(iuVesk));
  EXPECT_EQ(loaded->Name(), "VESK登録コード");
  EXPECT_FALSE(FDb->GetVeskRegisterCode("CUSTOMER_12_3_46", code, expire));
  EXPECT_EQ(code, "");
}

TEST_F(NotificationStorageTest, NationalHolidaysComeFromTheSystemCalendar) {
  AddHoliday("2024-05-03", "憲法記念日");
  AddHoliday("2024-05-06", "振替休日");
  QString name = "x";
  EXPECT_TRUE(FDb->IsNationalHoliday(EncodeDate(2024, 5, 3), name));
  EXPECT_EQ(name, "憲法記念日");
  EXPECT_FALSE(FDb->IsNationalHoliday(EncodeDate(2024, 5, 4), name));
  EXPECT_EQ(name, "");
  TStringList list;
  EXPECT_EQ(FDb->GetNationalHolidayList(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), list), 2);
  EXPECT_EQ(list.Strings(0), "2024/05/03=憲法記念日");
  EXPECT_EQ(FDb->GetNationalHolidayList(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30), list), 0);
}

}  // namespace
}  // namespace pelok
