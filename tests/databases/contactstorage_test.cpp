#include <gtest/gtest.h>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "lib/contacts.h"
#include "tests/support/databasefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class ContactStorageTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    test::TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    CreateSchemaTables("company_customers.sql");
    FAccount.SetCompanyID(12);
    FAccount.SetShopID(3);
    FAccount.SetUpdateKey("UK1");
    ServerParams(FAccount.DBParams(), FDatabaseName);
    FDb = std::make_unique<TCommonDatabase>(&FAccount, false);
    ASSERT_TRUE(FDb->Connected());
  }

  static void Fill(TContactList& AList, int ACount) {
    AList.Clear();
    for (int i = 1; i <= ACount; ++i) {
      auto* contact = new TContact(ckTel, QStringLiteral("03-0000-000%1").arg(i));
      AList.Add(contact);
    }
  }
  // "id:deleted:stamped" of every row of the key, stamped meaning a new update time.
  QString Rows(const QString& AKey) {
    return FDatabase->GetStringValue(
        "SELECT GROUP_CONCAT(CONCAT(contactID,':',deleted,':',updateTime>'2001-01-01') ORDER BY "
        "contactID) FROM contact WHERE sourceKey='" +
        AKey + "'");
  }
  void AgeStamps() { FDatabase->ExecSQL("UPDATE contact SET updateTime='2000-01-01'"); }

  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
  TAccount FAccount;
  std::unique_ptr<TCommonDatabase> FDb;
};

TEST_F(ContactStorageTest, AShorterListReplacesItsPositionsAndStampsTheRowsItRemoves) {
  const QString key = "CUSTOMER_12_3_456";
  TContactList contacts;
  Fill(contacts, 5);
  FDb->SaveContacts(key, contacts);
  AgeStamps();
  Fill(contacts, 3);
  contacts[0]->SetValue("090-1111-2222");
  FDb->SaveContacts(key, contacts);
  EXPECT_EQ(Rows(key), "1:0:1,2:0:1,3:0:1,4:1:1,5:1:1");

  // Rows already deleted are not stamped again: synchronisation sees each removal once.
  AgeStamps();
  FDb->SaveContacts(key, contacts);
  EXPECT_EQ(Rows(key), "1:0:1,2:0:1,3:0:1,4:1:0,5:1:0");

  TContactList loaded;
  EXPECT_EQ(FDb->LoadContacts(key, loaded), 3);
  EXPECT_EQ(loaded[0]->Value(), "090-1111-2222");
  EXPECT_EQ(loaded[0]->Code(), "09011112222");
  EXPECT_EQ(loaded[0]->Key(), key);
  EXPECT_EQ(loaded[2]->ID(), 3);
  EXPECT_EQ(FDatabase->GetStringValue("SELECT CONCAT(sourceType,'/',shopKey,'/',companyID) FROM "
                                      "contact WHERE contactID=1"),
            "CUSTOMER/12_3/12");

  AgeStamps();
  EXPECT_EQ(FDb->DeleteContact(key), 3);
  EXPECT_EQ(Rows(key), "1:1:1,2:1:1,3:1:1,4:1:0,5:1:0");
  EXPECT_EQ(FDb->DeleteContact(key), 0);
}

TEST_F(ContactStorageTest, EmptyListsOddKeysAndQuotesInValues) {
  TContactList none;
  FDb->SaveContacts("STAFF_12_1", none);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM contact"), 0);

  TContactList contacts;
  contacts.Add(new TContact(ckEmail, "o'neil\\@example.jp"));
  FDb->SaveContacts("nokey", contacts);
  EXPECT_EQ(FDatabase->GetStringValue(
                "SELECT CONCAT('[',sourceType,'][',shopKey,']',value) FROM contact"),
            "[][]o'neil\\@example.jp");
}

TEST_F(ContactStorageTest, TelephoneInformationComparesDigitsOnly) {
  TContactList contacts;
  contacts.Add(new TContact(ckTel, "03-1234-5678"));
  contacts[0]->SetName("本店");
  FDb->SaveContacts("12_3", contacts);
  QString type, key, name;
  EXPECT_TRUE(FDb->GetTelephoneInformation("0312345678", type, key, name));
  EXPECT_EQ(type, "SHOP");
  EXPECT_EQ(key, "12_3");
  EXPECT_EQ(name, "本店");
  EXPECT_FALSE(FDb->GetTelephoneInformation("03-1234-5678", type, key, name));
  EXPECT_EQ(type + key + name, "");
  FDb->DeleteContact("12_3");
  EXPECT_FALSE(FDb->GetTelephoneInformation("0312345678", type, key, name));
}

TEST_F(ContactStorageTest, MailAddressInformationIsALiveAddressOfTheCompany) {
  TContactList contacts;
  contacts.Add(new TContact(ckEmail, "o'hara@example.jp"));
  contacts[0]->SetName("小原");
  // The same text as a telephone row is no address.
  contacts.Add(new TContact(ckTel, "tel@example.jp"));
  FDb->SaveContacts("CUSTOMER_12_3_45", contacts);
  QString type = "x", key = "x", name = "x";
  EXPECT_TRUE(FDb->GetMailAddressInformation("o'hara@example.jp", type, key, name));
  EXPECT_EQ(type, "CUSTOMER");
  EXPECT_EQ(key, "CUSTOMER_12_3_45");
  EXPECT_EQ(name, "小原");
  EXPECT_FALSE(FDb->GetMailAddressInformation("tel@example.jp", type, key, name));
  EXPECT_EQ(type + key + name, "");
  EXPECT_FALSE(FDb->GetMailAddressInformation("' OR ''='", type, key, name));
  FAccount.SetCompanyID(13);
  EXPECT_FALSE(FDb->GetMailAddressInformation("o'hara@example.jp", type, key, name));
  FAccount.SetCompanyID(12);
  FDb->DeleteContact("CUSTOMER_12_3_45");
  EXPECT_FALSE(FDb->GetMailAddressInformation("o'hara@example.jp", type, key, name));
}

TEST_F(ContactStorageTest, StandAloneContactsCarryTheirLastCall) {
  TContact called(ckTel, "090-1234-5678");
  FDb->SaveAnyContact(&called);
  EXPECT_EQ(called.Key(), "CONTACT_09012345678");
  TContact again(ckTel, "09012345678");
  again.SetName("again");
  FDb->SaveAnyContact(&again);  // the same code: one row
  TContact mail(ckEmail, "a@example.jp");
  FDb->SaveAnyContact(&mail);

  for (int minute : {10, 20}) {
    TCallLog log;
    log.SetShopID(3);
    log.SetShopKey("12_3");
    log.SetSourceKey(called.Key());
    log.SetTelNo("09012345678");
    log.SetTime(EncodeDateTime(2024, 5, 6, 9, minute, 0, 0));
    FDb->SaveCallLog(&log);
    EXPECT_EQ(log.Key(), QStringLiteral("12_3_%1").arg(minute / 10));
  }
  auto log = FDb->LoadCallLog("12_3_2");
  ASSERT_TRUE(log);
  EXPECT_EQ(log->ID(), 2);
  EXPECT_EQ(log->TelNo(), "09012345678");
  EXPECT_EQ(log->RegisterTime(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_FALSE(FDb->LoadCallLog("12_3_9"));

  TContactList list;
  EXPECT_EQ(FDb->LoadAnyContacts(list, {ckTel}), 1);
  EXPECT_EQ(list[0]->Name(), "again");
  EXPECT_EQ(list[0]->Memo(), "2024年05月06日 09時20分");
  EXPECT_EQ(FDb->LoadAnyContacts(list, {ckEmail}), 1);
  EXPECT_EQ(list[0]->Memo(), "");
  EXPECT_EQ(FDb->LoadAnyContacts(list, {}), 0);
}

}  // namespace
}  // namespace pelok
