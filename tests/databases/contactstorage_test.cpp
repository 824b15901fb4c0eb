/*
 * Tests saving, loading, deleting and looking up contacts, and the call logs tied to them, against
 * a database table. The fixture keeps two connections to one database: FDb, which the tests
 * exercise under the account FAccount, and FDatabase, which writes rows, ages time stamps and
 * reads the table independently of FDb. A removed contact stays in the table with deleted=1, so
 * several checks look at the rows themselves as well as at what FDb returns. Listings by kind are
 * handed page by page to a handler, whose calls TPages records.
 */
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
    // FDb is given a pointer to FAccount, and a later SetCompanyID() changes what its searches
    // find without a new connection. FAccount must outlive FDb, which the order of the two fields
    // ensures, as members are destroyed in reverse.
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
  // Puts every stamp before the limit that Rows() compares with. Called between two writes, it
  // makes a 1 in the third place mean that the later write touched the row.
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
  // Positions 1 to 3 are written again and stay live; 4 and 5, beyond the end of the shorter list,
  // are marked deleted and not erased.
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
  // The type and shop columns come out of the key: CUSTOMER_12_3_456 gives the type CUSTOMER and
  // the shop key 12_3.
  EXPECT_EQ(FDatabase->GetStringValue("SELECT CONCAT(sourceType,'/',shopKey,'/',companyID) FROM "
                                      "contact WHERE contactID=1"),
            "CUSTOMER/12_3/12");

  AgeStamps();
  // The result counts the rows newly marked: three of the five, as 4 and 5 were deleted before,
  // and none the second time.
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
  // A key without the usual parts is still saved, with blank type and shop key.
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
  // A bare shop key, with no type in front, is reported as type SHOP.
  EXPECT_EQ(type, "SHOP");
  EXPECT_EQ(key, "12_3");
  EXPECT_EQ(name, "本店");
  // The stored number is matched by its digits but the argument as it comes, so a caller must
  // strip the hyphens first. The failed search also empties type, key and name, which still hold
  // the last hit.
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
  // Back to company 12, so that the last search fails because of the deletion and not because of
  // the company.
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

  // Each log takes the next number in its shop: the calls at 9:10 and 9:20 become 12_3_1 and
  // 12_3_2.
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
  // The time of registering comes from the pinned clock, 07:08:09, and is separate from the time
  // of the call, 09:20.
  EXPECT_EQ(log->RegisterTime(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_FALSE(FDb->LoadCallLog("12_3_9"));

  TContactList list;
  EXPECT_EQ(FDb->LoadAnyContacts(list, {ckTel}), 1);
  EXPECT_EQ(list[0]->Name(), "again");
  // The memo of a loaded telephone contact shows its latest call, 9:20 and not 9:10.
  EXPECT_EQ(list[0]->Memo(), "2024年05月06日 09時20分");
  EXPECT_EQ(FDb->LoadAnyContacts(list, {ckEmail}), 1);
  EXPECT_EQ(list[0]->Memo(), "");
  // No kinds means no contacts, unlike LoadContactsOfKind(), where an empty list of types means
  // all types.
  EXPECT_EQ(FDb->LoadAnyContacts(list, {}), 0);
}

// One contact row written straight into the table.
void AddContactRow(TDatabase& ADatabase, const QString& AKey, int AID, TContactKind AKind,
                   const QString& AType, const QString& AValue, int ACompany = 12,
                   int ADeleted = 0) {
  // With true as its second argument sql_param() adds the separating comma, so the last value goes
  // without it.
  ADatabase.ExecSQL(
      "INSERT INTO contact(sourceKey,contactID,kind,sourceType,companyID,name,value,deleted) "
      "VALUES (" +
      TDatabase::sql_param(AKey, true) + TDatabase::sql_param(AID, true) +
      TDatabase::sql_param(int(AKind), true) + TDatabase::sql_param(AType, true) +
      TDatabase::sql_param(ACompany, true) + TDatabase::sql_param("名" + AValue, true) +
      TDatabase::sql_param(AValue, true) + TDatabase::sql_param(ADeleted) + ")");
}

// "type:value" of each contact of every page, pages separated by "|".
struct TPages {
  QStringList Pages;
  int Stop = 0;  // the page after which the reading stops; 0: none
  std::function<void()> AfterFirst;
  // The lambda holds this, so the TPages must live until the reading ends. It returns false, which
  // ends the reading, once the number of pages equals Stop; a Stop of 0 never matches, as a page
  // has been added by then.
  TCommonDatabase::TContactPageEvent Handler() {
    return [this](TContactList& AContacts, const QStringList& ATypes) {
      QStringList page;
      // ATypes runs parallel to AContacts: entry i is the source type of contact i.
      EXPECT_EQ(AContacts.Count(), ATypes.size());
      for (int i = 0; i < AContacts.Count(); ++i)
        page << ATypes[i] + ":" + AContacts[i]->Value() + ":" + AContacts[i]->Name();
      Pages << page.join(",");
      if (Pages.size() == 1 && AfterFirst) AfterFirst();
      return Pages.size() != Stop;
    };
  }
};

TEST_F(ContactStorageTest, ContactsOfAKindComeInKeyOrderPageByPage) {
  AddContactRow(*FDatabase, "STAFF_12_1", 2, ckEmail, "STAFF", "s2");
  // Contact 1 goes in after contact 2, so the expected order s1, s2 shows a sort by contactID
  // within the key and not the order of insertion.
  AddContactRow(*FDatabase, "STAFF_12_1", 1, ckEmail, "STAFF", "s1");
  AddContactRow(*FDatabase, "CUSTOMER_12_3_9", 1, ckEmail, "CUSTOMER", "c1");
  AddContactRow(*FDatabase, "CONTACT_a", 1, ckEmail, "CONTACT", "a1");
  AddContactRow(*FDatabase, "O'BRIEN_1", 1, ckEmail, "O'BRIEN", "q1");
  // Another kind, a deleted row and another company's row are never listed.
  AddContactRow(*FDatabase, "CONTACT_b", 1, ckTel, "CONTACT", "tel");
  AddContactRow(*FDatabase, "CONTACT_c", 1, ckEmail, "CONTACT", "gone", 12, 1);
  AddContactRow(*FDatabase, "CONTACT_d", 1, ckEmail, "CONTACT", "other", 13);

  TPages all;
  // Five rows in pages of two give 2, 2 and 1. The second break falls between two contacts of
  // STAFF_12_1, so a reading position made of the key alone would skip or repeat one.
  EXPECT_EQ(FDb->LoadContactsOfKind(ckEmail, {}, 2, all.Handler()), 5);
  EXPECT_EQ(all.Pages, QStringList({"CONTACT:a1:名a1,CUSTOMER:c1:名c1",
                                    "O'BRIEN:q1:名q1,STAFF:s1:名s1", "STAFF:s2:名s2"}));

  // Source types are values: a quote is a character of the type, not of the statement.
  const struct {
    QStringList Types;
    QString Pages;
  } cases[] = {
      {{"O'BRIEN"}, "O'BRIEN:q1:名q1"},
      {{"STAFF", "CONTACT"}, "CONTACT:a1:名a1,STAFF:s1:名s1|STAFF:s2:名s2"},
      {{"' OR ''='"}, ""},
      {{"MAKER"}, ""},
  };
  for (const auto& c : cases) {
    TPages pages;
    FDb->LoadContactsOfKind(ckEmail, c.Types, 2, pages.Handler());
    EXPECT_EQ(pages.Pages.join("|"), c.Pages) << c.Types.join(";").toStdString();
  }

  // The handler stops the reading; a page size of 0 reads one row at a time.
  TPages stopped;
  stopped.Stop = 2;
  // The result counts the rows handed over, here two pages of one row each, and not those left
  // unread.
  EXPECT_EQ(FDb->LoadContactsOfKind(ckEmail, {}, 0, stopped.Handler()), 2);
  EXPECT_EQ(stopped.Pages, QStringList({"CONTACT:a1:名a1", "CUSTOMER:c1:名c1"}));
}

TEST_F(ContactStorageTest, ContactsReadInPagesSeeOneMoment) {
  for (int i = 1; i <= 4; ++i)
    AddContactRow(*FDatabase, QStringLiteral("CONTACT_%1").arg(i * 2), 1, ckTel, "CONTACT",
                  QString::number(i * 2));
  // Between the first and the second page another workstation adds a row before the
  // position read so far and one after it, and removes one not read yet: the pages still
  // show the list as it was when the reading began, each row once.
  TPages pages;
  // These writes go through FDatabase. Made on FDb's own connection they would belong to the
  // reading's transaction and be visible to it.
  pages.AfterFirst = [&] {
    AddContactRow(*FDatabase, "CONTACT_1", 1, ckTel, "CONTACT", "1");
    AddContactRow(*FDatabase, "CONTACT_9", 1, ckTel, "CONTACT", "9");
    FDatabase->ExecSQL("UPDATE contact SET deleted=1 WHERE sourceKey='CONTACT_6'");
  };
  EXPECT_EQ(FDb->LoadContactsOfKind(ckTel, {"CONTACT"}, 2, pages.Handler()), 4);
  EXPECT_EQ(pages.Pages.join("|"), "CONTACT:2:名2,CONTACT:4:名4|CONTACT:6:名6,CONTACT:8:名8");
  // The reading's transaction is over: the next reading sees the changes.
  TPages after;
  FDb->LoadContactsOfKind(ckTel, {"CONTACT"}, 10, after.Handler());
  EXPECT_EQ(after.Pages.join("|"),
            "CONTACT:1:名1,CONTACT:2:名2,CONTACT:4:名4,CONTACT:8:名8,CONTACT:9:名9");
}

}  // namespace
}  // namespace pelok
