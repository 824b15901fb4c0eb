/*
 * Exercises saving, loading, finding and deleting customers in a test database, together with the
 * rows that depend on them: contacts, shop codes, slips and introducer pairs. Most tests save
 * customers through the storage class, change the object or the rows, and then read the tables
 * with plain SQL to see what was really written. The save is the centre: it draws the number that
 * becomes part of the key, refuses codes in use, and carries changes on to slips and
 * relationships. Customers are numbered in the order of saving, so expected keys depend on that
 * order.
 */
#include <gtest/gtest.h>

#include "lib/birthdays.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/customerfixture.h"

namespace pelok {
namespace {

class CustomerStorageTest : public test::TCustomerStorageTest {
 protected:
  // Puts the watched columns of five tables into one text, a line for each table, so that two
  // calls can be compared to see whether a save changed anything. The stamp columns are included
  // where listed, and COALESCE turns an empty table into an empty line.
  std::string Fingerprint() {
    QString text;
    for (const char* table : {"customer", "contact", "customer_shop", "slip", "relationship"})
      text += Str(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(CONCAT_WS('|',%2) ORDER BY 1),'') "
                                 "FROM %1")
                      .arg(table, QString(table) == "slip"
                                      ? "slipKey,sexuality,age,generationKey,updateKey"
                                  : QString(table) == "relationship"
                                      ? "sourceKey,destinationKey,relation,deleted,updateTime"
                                      : "updateKey,deleted,updateTime")) +
              "\n";
    return text.toStdString();
  }
  // What the relationship row of a pair holds: relation|introducedType|introducedMemo|name|
  // memo|deleted.
  QString Pair(const TCustomer& ASource, const TCustomer& ADestination) {
    // CONCAT_WS skips NULL values together with their separators. An expected text such as
    // "2|2|紹介された|||0" therefore also says that name and memo are empty strings and not NULL.
    return Str(
        "SELECT CONCAT_WS('|',relation,introducedType,introducedMemo,name,memo,deleted) "
        "FROM relationship WHERE sourceKey='" +
        ASource.Key() + "' AND destinationKey='" + ADestination.Key() + "'");
  }
};

// The next number is one above the highest in the same company and shop, whether or not that
// customer is deleted.
TEST_F(CustomerStorageTest, NewCustomersAreNumberedPerHomeShopWithDeletedOnesCounting) {
  auto first = NewCustomer("山田");
  FDb->SaveCustomer(*first);
  EXPECT_EQ(first->ID(), 1);
  EXPECT_EQ(first->Key(), "CUSTOMER_12_3_1");
  EXPECT_EQ(first->ShopKey(), "12_3");
  EXPECT_EQ(first->ManagedShopKey(), "12_3");
  EXPECT_GT(first->RegisterTime(), 0);

  // The deleted 7 makes the next number in shop 3 an 8. The 30 belongs to another company and does
  // not count, and the 20 matters to shop 4 alone.
  FDatabase->ExecSQL(
      "INSERT INTO customer(companyID,shopID,customerID,customerKey,deleted) VALUES "
      "(12,3,7,'CUSTOMER_12_3_7',1),(12,4,20,'CUSTOMER_12_4_20',0),(13,3,30,'CUSTOMER_13_3_30',0)");
  auto managedElsewhere = NewCustomer("佐藤");
  // The managing shop has no influence on the numbering: the key is still built from the home shop
  // 12_3.
  managedElsewhere->SetManagedShopKey("12_5");
  FDb->SaveCustomer(*managedElsewhere);
  EXPECT_EQ(managedElsewhere->Key(), "CUSTOMER_12_3_8");
  EXPECT_EQ(managedElsewhere->ManagedShopKey(), "12_5");

  auto otherShop = NewCustomer("鈴木");
  otherShop->SetShopID(4);
  // Drawing a number already sets the key on the object, without a save.
  EXPECT_EQ(FDb->GetNewCustomerID(*otherShop), 21);
  EXPECT_EQ(otherShop->Key(), "CUSTOMER_12_4_21");
}

TEST_F(CustomerStorageTest, ASavedCustomerLoadsBackWithContactsAndShopEntries) {
  auto customer = NewCustomer("山田", "15");
  customer->SetKanaFamilyName("やまだ");
  customer->SetKanaFirstName("はなこ");
  customer->SetSexuality(1);
  customer->SetCustomerType(ctFixed);
  customer->Birthday().SetDate(EncodeDate(2000, 6, 15));
  // Quotes here and the backslash in the memo below must come back exactly as they were given.
  customer->Address().SetAddress1("東京都 'O''Brien' 1-2");
  customer->Address().SetCode("1234567-89");
  customer->Introduced().SetKind(ikByStaff);
  customer->Introduced().SetStaffKey("STAFF_12_2");
  customer->SetRankKey("RANK_12_1");
  customer->SetGenerationKey("GENERATION_12_3");
  customer->HobbyKeys().Add("HOBBY_12_1");
  customer->Tags().SetAsString("常連;紹介");
  customer->SetMemo("メモ\\ with a backslash");
  customer->AddContact(ckTel, "03-1234-5678");
  FDb->SaveCustomer(*customer);

  std::unique_ptr<TCustomer> loaded = FDb->LoadCustomer(customer->Key());
  ASSERT_TRUE(loaded);
  // Every column of the row comes back (contacts and shop entries carry stamps of their own).
  EXPECT_TRUE(loaded->Address().Equals(&customer->Address()));
  EXPECT_TRUE(loaded->Introduced().Equals(&customer->Introduced()));
  EXPECT_TRUE(loaded->Birthday().Equals(&customer->Birthday()));
  EXPECT_TRUE(loaded->HobbyKeys().Equals(&customer->HobbyKeys()));
  EXPECT_TRUE(loaded->Tags().Equals(&customer->Tags()));
  EXPECT_EQ(loaded->Kana(), "やまだ はなこ");
  EXPECT_EQ(loaded->CustomerType(), ctFixed);
  EXPECT_EQ(loaded->RankKey(), "RANK_12_1");
  EXPECT_EQ(loaded->GenerationKey(), "GENERATION_12_3");
  EXPECT_EQ(loaded->Memo(), customer->Memo());
  EXPECT_EQ(loaded->ShopKey(), "12_3");
  EXPECT_EQ(loaded->ManagedShopKey(), "12_3");
  EXPECT_EQ(loaded->FamilyName(), "山田");
  EXPECT_EQ(loaded->Sexuality(), 1);
  EXPECT_EQ(loaded->Birthday().Date(), EncodeDate(2000, 6, 15));
  EXPECT_EQ(loaded->Introduced().StaffKey(), "STAFF_12_2");
  EXPECT_EQ(loaded->GetCodeOfShop("12_3"), "15");
  EXPECT_EQ(loaded->Contacts().Count(), 1);
  // Only a kind and a number were given for the contact, yet it carries the customer's name.
  EXPECT_EQ(loaded->Contacts()[0]->Name(), "山田 花子");

  // A deleted customer can still be loaded by its key; only an unknown key gives null.
  FDatabase->ExecSQL("UPDATE customer SET deleted=1");
  ASSERT_TRUE(FDb->LoadCustomer(customer->Key()));
  EXPECT_FALSE(FDb->LoadCustomer("CUSTOMER_12_3_99"));
}

// Each statement of the save fails in turn: nothing is stored, the caller hears the server's
// error, and a new customer gives its number back so that a retry draws again.
TEST_F(CustomerStorageTest, AFailingStatementRollsTheWholeSaveBackAndRaises) {
  // Two introducers are needed so that the later save has an old pair to retire and a new one to
  // write.
  auto introducerA = NewCustomer("紹介者A");
  FDb->SaveCustomer(*introducerA);
  auto introducerB = NewCustomer("紹介者B");
  FDb->SaveCustomer(*introducerB);
  auto stored = NewCustomer("山田", "1");
  stored->AddContact(ckTel, "03-1111-2222");
  stored->Introduced().SetKind(ikByCustomer);
  stored->Introduced().SetCustomerKey(introducerA->Key());
  FDb->SaveCustomer(*stored);
  // The slip gives the changed sexuality and birthday a row to update. Without it the save would
  // never reach the trigger on slip.
  AddSlip("12_3_1", stored->Key(), "2024-06-14");
  stored->SetSexuality(2);
  stored->SetGenerationKey("GENERATION_12_4");
  stored->Birthday().SetDate(EncodeDate(2000, 6, 15));
  // The change of introducer retires one pair and writes another.
  stored->Introduced().SetCustomerKey(introducerB->Key());
  // Taken after the first save and before the changed object is saved, so it holds the state that
  // each failed attempt must leave behind.
  const std::string before = Fingerprint();
  struct Case {
    const char* Table;
    const char* When;
  };
  // A stored customer trips the INSERT triggers as well as the UPDATE ones, so saving it must
  // reach both kinds of statement in these tables. For slip only the UPDATE is tried.
  for (const Case& c :
       {Case{"customer", "INSERT"}, Case{"contact", "UPDATE"}, Case{"contact", "INSERT"},
        Case{"customer_shop", "UPDATE"}, Case{"customer_shop", "INSERT"}, Case{"slip", "UPDATE"},
        Case{"relationship", "UPDATE"}, Case{"relationship", "INSERT"}}) {
    SCOPED_TRACE(std::string(c.Table) + " " + c.When);
    // The trigger makes one kind of statement on one table fail with a known message. Its name is
    // the same in each round, so it has to be dropped before the next round can create it.
    FDatabase->ExecSQL(QStringLiteral("CREATE TRIGGER stop_it BEFORE %1 ON %2 FOR EACH ROW "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stop here'")
                           .arg(c.When, c.Table));
    // The exception is caught by hand because its message is checked too: it must be the server's
    // own text.
    try {
      FDb->SaveCustomer(*stored);
      ADD_FAILURE() << "the save of a stored customer succeeded";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains("stop here")) << e.Message().toStdString();
    }
    // A new customer inserts rows only.
    if (QString(c.When) == "INSERT") {
      // The new customer has a code, a contact and an introducer, so its save reaches an insert in
      // each of the four tables. After the failure the number is back to 0 and the key is empty.
      auto fresh = NewCustomer("佐藤", "2");
      fresh->AddContact(ckTel, "03-3333-4444");
      fresh->Introduced().SetKind(ikByCustomer);
      fresh->Introduced().SetCustomerKey(introducerA->Key());
      EXPECT_THROW(FDb->SaveCustomer(*fresh), EDatabaseError);
      EXPECT_EQ(fresh->ID(), 0);
      EXPECT_TRUE(fresh->Key().isEmpty());
    }
    FDatabase->ExecSQL("DROP TRIGGER stop_it");
    EXPECT_EQ(Fingerprint(), before);
  }
  // Two introducers and one customer are stored, so the next number is 4. The failed attempts in
  // the loop have left no gap.
  auto retry = NewCustomer("佐藤", "2");
  FDb->SaveCustomer(*retry);
  EXPECT_EQ(retry->Key(), "CUSTOMER_12_3_4");
}

// One introduction is stored as two rows, one seen from each side, with matching relations: 2 goes
// with 3, and 5 with 6. The introduced customer's row has introducedType 2 and the introducer's
// row has 1.
TEST_F(CustomerStorageTest, TheIntroducerPairIsKeptInBothDirections) {
  auto a = NewCustomer("紹介者A");
  FDb->SaveCustomer(*a);
  auto b = NewCustomer("紹介者B");
  FDb->SaveCustomer(*b);
  auto customer = NewCustomer("山田");
  customer->Introduced().SetKind(ikByCustomer);
  customer->Introduced().SetCustomerKey(a->Key());
  customer->Introduced().SetRelation(hrParent);
  FDb->SaveCustomer(*customer);
  // The customer was introduced by its parent; the parent introduced its child.
  EXPECT_EQ(Pair(*customer, *a), "2|2|紹介された|||0");
  EXPECT_EQ(Pair(*a, *customer), "3|1|紹介した|||0");
  // DISTINCT folds both rows into one value, so a single result proves that they carry the same
  // company, shop and update key.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT CONCAT(companyID,'/',shopKey,'/',updateKey)) FROM "
                "relationship"),
            "12/12_3/12_3");
  // Only the introducer's row gets a name and a memo, so the steps below can show that they
  // outlive the retiring and the return of the pair.
  FDatabase->ExecSQL("UPDATE relationship SET name='母', memo='幼なじみ' WHERE sourceKey='" +
                     a->Key() + "'");

  // Changing the introducer marks both rows of the old pair as deleted, with their contents kept,
  // and writes a new pair for the second introducer.
  customer->Introduced().SetCustomerKey(b->Key());
  customer->Introduced().SetRelation(hrGrandParent);
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Pair(*customer, *a), "2|2|紹介された|||1");
  EXPECT_EQ(Pair(*a, *customer), "3|1|紹介した|母|幼なじみ|1");
  EXPECT_EQ(Pair(*customer, *b), "5|2|紹介された|||0");
  EXPECT_EQ(Pair(*b, *customer), "6|1|紹介した|||0");

  // Back to the first introducer: its pair comes back live with its own name and memo, and
  // the stored relation of the pair stands.
  customer->Introduced().SetCustomerKey(a->Key());
  // The friend relation is not taken over: the pair already exists, so its stored 2 and 3 remain
  // and only the deleted flag goes back to 0.
  customer->Introduced().SetRelation(hrFriend);
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Pair(*customer, *a), "2|2|紹介された|||0");
  EXPECT_EQ(Pair(*a, *customer), "3|1|紹介した|母|幼なじみ|0");
  EXPECT_EQ(Pair(*customer, *b), "5|2|紹介された|||1");
  EXPECT_EQ(Pair(*b, *customer), "6|1|紹介した|||1");

  // Introduced by a member of staff: the customer's pairs stay as they are.
  customer->Introduced().SetKind(ikByStaff);
  FDb->SaveCustomer(*customer);
  // The two live rows are the two directions of the first introducer's pair; the second
  // introducer's pair stays retired.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship WHERE deleted=0"), 2);
}

// Only the introducer's row exists beforehand, with relation 9 and introducedType 0. Since the
// customer's own row is missing, the relation given now is used for both: 3 for the customer, and
// its reverse 2 replaces the 9. The memo and the register time survive, so the existing row is
// updated rather than written anew.
TEST_F(CustomerStorageTest, AMissingForwardRowIsWrittenAndTheIntroducersRowReversed) {
  auto a = NewCustomer("紹介者A");
  FDb->SaveCustomer(*a);
  auto customer = NewCustomer("山田");
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship"), 0);
  FDatabase->ExecSQL(
      "INSERT INTO relationship(sourceKey,destinationKey,relation,name,introducedType,memo,"
      "deleted,registerTime) VALUES ('" +
      a->Key() + "','" + customer->Key() + "',9,'',0,'同級生',0,'2020-01-02 03:04:05')");
  customer->Introduced().SetKind(ikByCustomer);
  customer->Introduced().SetCustomerKey(a->Key());
  customer->Introduced().SetRelation(hrChild);
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Pair(*customer, *a), "3|2|紹介された|||0");
  EXPECT_EQ(Pair(*a, *customer), "2|1|紹介した||同級生|0");
  EXPECT_EQ(Str("SELECT registerTime FROM relationship WHERE sourceKey='" + a->Key() + "'"),
            "2020-01-02 03:04:05");
}

// A code is unique among the live entries of a shop. The customer being saved is not counted
// against itself, and a refused save stores nothing.
TEST_F(CustomerStorageTest, ACodeAnotherLiveCustomerHoldsAtTheShopIsRefused) {
  auto first = NewCustomer("山田", "15");
  FDb->SaveCustomer(*first);
  auto second = NewCustomer("佐藤", "15");
  try {
    FDb->SaveCustomer(*second);
    ADD_FAILURE() << "a taken code was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "顧客ID：「15」は既に使われているため、使用できません");
  }
  // The refused customer has no number, so its later successful save draws 2 without leaving a
  // gap.
  EXPECT_EQ(second->ID(), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer"), 1);

  FDb->SaveCustomer(*first);  // its own code stays its own
  FDatabase->ExecSQL("UPDATE customer_shop SET deleted=1");
  FDb->SaveCustomer(*second);  // a deleted customer's code is free again
  EXPECT_EQ(second->ID(), 2);
}

// Slips hold copies of the customer's sexuality, age and generation, and a save renews them only
// when something they copy has changed. The third slip belongs to another customer and must keep
// its old stamp throughout.
TEST_F(CustomerStorageTest, SlipsTakeChangedSexualityAgeAndAMissingGeneration) {
  auto customer = NewCustomer("山田");
  FDb->SaveCustomer(*customer);
  const QString key = customer->Key();
  AddSlip("12_3_1", key, "2024-06-14");
  AddSlip("12_3_2", key, "2024-06-15", "GENERATION_12_1");
  AddSlip("12_3_3", "CUSTOMER_12_3_99", "2024-06-15");

  // Nothing that the slips copy changed: no slip is restamped.
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE updateKey<>'OLD'"), 0);

  customer->Birthday().SetDate(EncodeDate(2000, 6, 15));
  customer->SetSexuality(2);
  customer->SetGenerationKey("GENERATION_12_2");
  FDb->SaveCustomer(*customer);
  // The age is counted at the date of the slip, not today. Born on June 15, 2000, the customer is
  // 23 on June 14, 2024, and 24 one day later.
  EXPECT_EQ(Int("SELECT age FROM slip WHERE slipKey='12_3_1'"), 23);
  EXPECT_EQ(Int("SELECT age FROM slip WHERE slipKey='12_3_2'"), 24);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE sexuality=2"), 2);
  // The generation only fills a gap: the slip without one takes the new key, and the slip that
  // already had one keeps it.
  EXPECT_EQ(Str("SELECT generationKey FROM slip WHERE slipKey='12_3_1'"), "GENERATION_12_2");
  EXPECT_EQ(Str("SELECT generationKey FROM slip WHERE slipKey='12_3_2'"), "GENERATION_12_1");
  EXPECT_EQ(Str("SELECT updateKey FROM slip WHERE slipKey='12_3_3'"), "OLD");

  // A date of 0 means no known birthday, and the slips then get the age -1.
  customer->Birthday().SetDate(0);
  FDb->SaveCustomer(*customer);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE age=-1"), 2);
}

// Live customers hold 1, 2 and 5, and 3 belongs to a deleted entry. From 0 the free codes are
// therefore 3, 4, 6 and 7, and from 5 they begin with 6.
TEST_F(CustomerStorageTest, BlankCodesSkipTheCodesLiveCustomersHold) {
  for (const char* code : {"1", "2", "5"}) FDb->SaveCustomer(*NewCustomer("山田", code));
  auto deleted = NewCustomer("佐藤", "3");
  FDb->SaveCustomer(*deleted);
  FDatabase->ExecSQL("UPDATE customer_shop SET deleted=1 WHERE code='3'");
  struct Case {
    int From, Count;
    QStringList Codes;
  };
  for (const Case& c : {Case{0, 2, {"3", "4"}}, Case{0, 4, {"3", "4", "6", "7"}},
                        Case{5, 2, {"6", "7"}}, Case{0, 0, {}}}) {
    TStringList list;
    EXPECT_EQ(FDb->GetBlankCode("12_3", c.From, c.Count, list), c.Count);
    QStringList codes;
    for (int i = 0; i < list.Count(); ++i) codes << list.Strings(i);
    EXPECT_EQ(codes, c.Codes) << c.From << "/" << c.Count;
  }
  const QString holder = FDb->GetKeyFromCode("12_3", 5);
  EXPECT_EQ(holder, "CUSTOMER_12_3_3");
  EXPECT_EQ(FDb->GetCodeFromKey("12_3", holder), "5");
  // The last argument names a customer whose own code does not count. Code 5 is free to its holder
  // but taken for anyone else, and the deleted 3 is free again.
  EXPECT_FALSE(FDb->ExistCode("12_3", 4, QString()));
  EXPECT_FALSE(FDb->ExistCode("12_3", 5, holder));
  EXPECT_TRUE(FDb->ExistCode("12_3", 5, "CUSTOMER_12_3_1"));
  EXPECT_FALSE(FDb->ExistCode("12_3", 3, QString()));
  int low = -1, high = -1;
  EXPECT_TRUE(FDb->GetCodeRange("12_3", low, high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 5);
  // A shop without codes gives false and sets both limits to 0, so the 1 and 5 of the call before
  // do not linger.
  EXPECT_FALSE(FDb->GetCodeRange("12_9", low, high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
}

TEST_F(CustomerStorageTest, FindCustomerReportsOwnShopFirstAndMatchesNamesLiterally) {
  auto own = NewCustomer("山田");
  FDb->SaveCustomer(*own);
  auto other = NewCustomer("川上");
  other->SetShopID(4);
  FDb->SaveCustomer(*other);
  auto other2 = NewCustomer("川上");
  other2->SetShopID(5);
  FDb->SaveCustomer(*other2);
  auto odd = NewCustomer("100%_O'Neil");
  FDb->SaveCustomer(*odd);
  auto gone = NewCustomer("森");
  gone->SetDeleted(true);
  FDb->SaveCustomer(*gone);

  struct Case {
    QString Name;
    int Result;
    QString Msg, Key;
  };
  // Taken as a pattern, "0%O" would match the name "100%_O'Neil"; taken literally it does not,
  // because of the "_" in between. "花子" counts the two live customers of the own shop and leaves
  // out the two at other shops.
  for (const Case& c : {Case{"山田 花子", 1, "見つかりました", own->Key()},
                        Case{"上　花", 2, "上花さんは他店舗に2人見つかりました", {}},
                        Case{"100%_O'Neil", 1, "見つかりました", odd->Key()},
                        Case{"0%O", 0, "0%Oさんは見つかりませんでした", {}},
                        Case{"森花子", 0, "森花子さんは見つかりませんでした", {}},
                        Case{"花子", 2, "花子さんは2人見つかりました", {}}}) {
    SCOPED_TRACE(c.Name.toStdString());
    TCustomer customer;
    QString msg;
    EXPECT_EQ(FDb->FindCustomer(c.Name, customer, msg), c.Result);
    EXPECT_EQ(msg, c.Msg);
    EXPECT_EQ(customer.Key(), c.Key);
    // Without a single match the customer has no key but receives the name that was typed. The
    // message begins with that name without its blank, so the text before "さん" serves as the
    // expected value.
    if (c.Key.isEmpty()) {
      EXPECT_EQ(customer.FamilyName() + customer.FirstName(), msg.section("さん", 0, 0));
    }
  }
  // With one of the two deleted, a single match in another shop is left. It is now handed over
  // with its key, and with a message of its own.
  other2->SetDeleted(true);
  FDb->SaveCustomer(*other2);
  TCustomer customer;
  QString msg;
  EXPECT_EQ(FDb->FindCustomer("川上", customer, msg), 1);
  EXPECT_EQ(msg, "他店舗で見つかりました");
  EXPECT_EQ(customer.Key(), other->Key());

  // This form returns one customer even if several match, again preferring the own shop, and null
  // if there is none.
  EXPECT_EQ(FDb->FindCustomer("花子")->Key(), own->Key());
  EXPECT_EQ(FDb->FindCustomer("川上")->Key(), other->Key());
  EXPECT_FALSE(FDb->FindCustomer("森"));
}

// The deletion reaches the customer, its shop codes and its contacts, which keep their rows with
// the flag set. The slip stays live, so past sales are not lost with the customer.
TEST_F(CustomerStorageTest, DeleteCustomerSoftDeletesItsRowsButNotItsSlips) {
  auto customer = NewCustomer("山田", "1");
  customer->AddContact(ckTel, "03-1234-5678");
  FDb->SaveCustomer(*customer);
  AddSlip("12_3_1", customer->Key(), "2024-06-14");
  EXPECT_EQ(FDb->DeleteCustomer(customer->Key()), 1);
  EXPECT_EQ(Int("SELECT deleted FROM customer"), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_shop WHERE deleted=0"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM contact WHERE deleted=0"), 0);
  EXPECT_EQ(Int("SELECT deleted FROM slip"), 0);
}

TEST_F(CustomerStorageTest, ResetCustomerRankRestampsOnlyCustomersWhoseRankDiffers) {
  auto a = NewCustomer("山田");
  a->SetRankKey("RANK_12_1");
  FDb->SaveCustomer(*a);
  auto b = NewCustomer("佐藤");
  FDb->SaveCustomer(*b);
  // The marked stamp shows afterwards which rows were written.
  FDatabase->ExecSQL("UPDATE customer SET updateKey='OLD'");
  TStringList keys;
  // An empty list of keys changes nothing and gives 0.
  EXPECT_EQ(FDb->ResetCustomerRank(keys, "RANK_12_1"), 0);
  keys.Add(a->Key());
  keys.Add(b->Key());
  // The quotes are part of the key, which no customer has. It adds nothing to the count, so only
  // the customer whose rank differs makes up the 1.
  keys.Add("CUSTOMER_12_3_9' OR '1'='1");
  EXPECT_EQ(FDb->ResetCustomerRank(keys, "RANK_12_1"), 1);
  EXPECT_EQ(Str("SELECT updateKey FROM customer WHERE customerKey='" + a->Key() + "'"), "OLD");
  EXPECT_EQ(Str("SELECT rankKey FROM customer WHERE customerKey='" + b->Key() + "'"), "RANK_12_1");
}

// The caller supplies the whole statement, and the list keeps its order: by descending number the
// customer saved last comes first. Codes and contacts are loaded too, although the statement reads
// the customer table alone.
TEST_F(CustomerStorageTest, CustomerListLoadsWholeCustomersInTheStatementsOrder) {
  for (const char* name : {"山田", "佐藤"}) {
    auto customer = NewCustomer(name, name == QString("山田") ? "7" : "");
    customer->AddContact(ckTel, "03-1234-5678");
    FDb->SaveCustomer(*customer);
  }
  TObjectList<TCustomer> list;
  QList<int> progress;
  EXPECT_EQ(FDb->GetCustomerList("SELECT * FROM customer ORDER BY customerID DESC", list,
                                 [&](TObject* AObject, int ACount) {
                                   EXPECT_EQ(AObject, nullptr);
                                   progress << ACount;
                                 }),
            2);
  EXPECT_EQ(progress, QList<int>({1, 2}));
  EXPECT_EQ(list[0]->FamilyName(), "佐藤");
  EXPECT_EQ(list[1]->GetCodeOfShop("12_3"), "7");
  EXPECT_EQ(list[1]->Contacts().Count(), 1);
  // A statement without rows also empties the list, which still held the two customers of the call
  // before.
  EXPECT_EQ(FDb->GetCustomerList("SELECT * FROM customer WHERE deleted=1", list), 0);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace pelok
