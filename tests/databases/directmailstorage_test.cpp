/*
 * Exercises saving, loading and listing direct-mail campaigns on a real database, together with
 * the contact rows derived from their customers. Each test starts from the same locked campaign
 * with three customers, saves it so that it receives its number and key, and then compares the raw
 * table rows with what the storage methods return. Triggers that raise an SQL error force a save
 * to fail midway, which shows what is rolled back in the tables and in the object.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "lib/directmails.h"
#include "lib/errors.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class DirectMailStorageTest : public test::TStorageTest {
 protected:
  // Builds an unsaved campaign of shop 3 with neither ID nor key; the save assigns both. The
  // customers are added in the order 9, 2, 5, so stored order and sorted order can be told apart,
  // and each has a different state. Quotes, line breaks and Japanese text test that the contents
  // survive storage.
  std::unique_ptr<TDirectMail> NewMail() {
    auto mail = std::make_unique<TDirectMail>();
    mail->SetShopID(3);
    mail->SetName("夏のご案内");
    mail->SetDate(EncodeDate(2024, 7, 1));
    mail->SetExpire(EncodeDate(2024, 8, 31));
    mail->SetContactKind(ckEmail);
    mail->SetCategoryKey("DMCATEGORY_12_1");
    mail->SetCost(TPrice(1000, 100, 1100));
    mail->SetLockStatus(lsLocked);
    mail->SetPassword("s3cret-word");
    mail->SetSubject("件名 'quoted'");
    mail->SetContents("本文\r\n二行目");
    mail->SetCustomerState("CUSTOMER_12_3_9", dmsSelected);
    mail->SetCustomerState("CUSTOMER_12_3_2", dmsSent);
    mail->SetCustomerState("CUSTOMER_12_3_5", dmsDeny);
    return mail;
  }
  // Folds the contact table into one string, sorted by customer key so that the comparison does
  // not depend on row order. Deleted rows are included.
  QString Contacts() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT_WS('|',customerKey,status,deleted,updateKey) ORDER BY "
        "customerKey) FROM dm_contact");
  }
};

TEST_F(DirectMailStorageTest, ACampaignIsStoredWithTheCountsOfItsCustomersStates) {
  std::unique_ptr<TDirectMail> mail = NewMail();
  EXPECT_EQ(FDb->SaveDirectMail(*mail), -1);
  EXPECT_EQ(mail->ID(), 1);
  // The shop key 12_3 followed by the campaign's number 1 gives DM_12_3_1.
  EXPECT_EQ(mail->Key(), "DM_12_3_1");
  EXPECT_EQ(mail->ShopKey(), "12_3");
  // The counts for states selected, sent and deny: all three are in the total, selected and sent
  // make the 2, sent alone the 1, and there is no error. A denying customer counts only in the
  // total.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',totalCount,selectedCount,sendCount,errorCount) FROM dm"),
            "3/2/1/0");

  std::unique_ptr<TDirectMail> loaded = FDb->LoadDirectMail(mail->Key());
  ASSERT_TRUE(loaded);
  // The customers keep the order they were stored in.
  EXPECT_EQ(loaded->CustomersToString(), mail->CustomersToString());
  EXPECT_EQ(loaded->Customers().Keys(0), "CUSTOMER_12_3_9");
  EXPECT_EQ(loaded->GetCustomerState("CUSTOMER_12_3_2"), dmsSent);
  EXPECT_EQ(loaded->Password(), "s3cret-word");
  EXPECT_EQ(loaded->Subject(), mail->Subject());
  EXPECT_EQ(loaded->Contents(), mail->Contents());
  EXPECT_EQ(loaded->Cost().Tax, 100);
  EXPECT_EQ(loaded->Expire(), EncodeDate(2024, 8, 31));
  EXPECT_EQ(loaded->SendTime(), 0);
  EXPECT_EQ(loaded->ContactKind(), ckEmail);
  EXPECT_EQ(loaded->LockStatus(), lsLocked);
  EXPECT_FALSE(FDb->LoadDirectMail("DM_12_3_9"));

  // A resave keeps the number; a deleted campaign still counts for the next one.
  mail->SetCustomerState("CUSTOMER_12_3_5", dmsError);
  FDb->SaveDirectMail(*mail);
  // Customer 5 went from deny to error, which raises both the selected count (2 to 3) and the
  // error count (0 to 1).
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',totalCount,selectedCount,sendCount,errorCount) FROM dm"),
            "3/3/1/1");
  FDatabase->ExecSQL("UPDATE dm SET deleted=1");
  std::unique_ptr<TDirectMail> next = NewMail();
  FDb->SaveDirectMail(*next);
  EXPECT_EQ(next->Key(), "DM_12_3_2");
}

TEST_F(DirectMailStorageTest, TheLockWordNeverTravelsInAStatementText) {
  QStringList statements;
  // The hook sees each statement before it runs and keeps its text. It holds a reference to the
  // local list, so it has to be removed before this test returns.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  std::unique_ptr<TDirectMail> mail = NewMail();
  FDb->SaveDirectMail(*mail);
  // Makes each insert into dm fail, so the error path, whose message and statement could also
  // carry the word, is checked too.
  FDatabase->ExecSQL(
      "CREATE TRIGGER stop_it BEFORE INSERT ON dm FOR EACH ROW SIGNAL SQLSTATE "
      "'45000' SET MESSAGE_TEXT='stop here'");
  std::unique_ptr<TDirectMail> failing = NewMail();
  try {
    FDb->SaveDirectMail(*failing);
    ADD_FAILURE() << "the save succeeded";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().contains("s3cret")) << e.Message().toStdString();
    EXPECT_FALSE(e.Statement().contains("s3cret")) << e.Statement().toStdString();
  }
  FDb->Connection()->SetStatementHook(nullptr);
  // The failed new campaign gave its number back.
  EXPECT_EQ(failing->ID(), 0);
  EXPECT_EQ(failing->Key(), "");
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(statements.isEmpty());
  for (const QString& statement : statements)
    EXPECT_FALSE(statement.contains("s3cret")) << statement.toStdString();
  // Nor does the property sheet of a loaded campaign show it.
  std::unique_ptr<TDirectMail> loaded = FDb->LoadDirectMail(mail->Key());
  ASSERT_TRUE(loaded);
  loaded->BuildProperties();
  // An empty sheet would pass the next check without proving anything.
  EXPECT_GT(loaded->Properties().Count(), 0);
  EXPECT_FALSE(loaded->Properties().Text().contains("s3cret"));
}

TEST_F(DirectMailStorageTest, ContactRowsAreRewrittenAndRetiredInOneTransaction) {
  std::unique_ptr<TDirectMail> mail = NewMail();
  FDb->SaveDirectMail(*mail);
  EXPECT_EQ(FDb->SaveDirectMailContact(*mail), 3);
  // The status column holds the state as a number: sent is 4, deny 0 and selected 3. The update
  // key is the shop's key.
  EXPECT_EQ(Contacts(),
            "CUSTOMER_12_3_2|4|0|12_3,CUSTOMER_12_3_5|0|0|12_3,CUSTOMER_12_3_9|3|0|12_3");
  // These columns come from the campaign, not the customer, so any one row will do.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',dmKey,shopKey,kind,name,categoryKey,date,expire) FROM "
                "dm_contact LIMIT 1"),
            "DM_12_3_1|12_3|2|夏のご案内|DMCATEGORY_12_1|2024-07-01|2024-08-31");
  // Marks the present rows, so that a later change to one of them shows in its update key.
  FDatabase->ExecSQL("UPDATE dm_contact SET updateKey='OLD'");

  // The rows go in one transaction with the retirement of the old ones.
  FDatabase->ExecSQL(
      "CREATE TRIGGER stop_it BEFORE INSERT ON dm_contact FOR EACH ROW SIGNAL "
      "SQLSTATE '45000' SET MESSAGE_TEXT='stop here'");
  EXPECT_THROW(FDb->SaveDirectMailContact(*mail), EDatabaseError);
  FDatabase->ExecSQL("DROP TRIGGER stop_it");
  // The insert failed after the old rows were due to be retired; all three are still live and
  // unstamped, so the retirement was rolled back with it.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM dm_contact WHERE deleted=0 AND updateKey='OLD'"), 3);

  // Without customers the old rows are retired, stamped, and none is written.
  TDirectMail empty;
  // The copy keeps the campaign's key, so its save addresses the same contact rows.
  empty.Assign(mail.get());
  empty.StringToCustomers(QString());
  EXPECT_EQ(FDb->SaveDirectMailContact(empty), 0);
  EXPECT_EQ(Contacts(),
            "CUSTOMER_12_3_2|4|1|12_3,CUSTOMER_12_3_5|0|1|12_3,CUSTOMER_12_3_9|3|1|12_3");
  FDatabase->ExecSQL("UPDATE dm_contact SET updateKey='OLD'");
  EXPECT_EQ(FDb->SaveDirectMailContact(empty), 0);
  // Rows already retired are not stamped a second time.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM dm_contact WHERE updateKey='OLD'"), 3);
}

// The list of a shop's campaigns in a term: its own live rows only, by date then number,
// whatever a key or a date text holds.
TEST_F(DirectMailStorageTest, TheListHoldsTheShopsLiveCampaignsOfTheTermByDate) {
  const struct {
    int Shop;
    int Day;
    bool Deleted;
  } rows[] = {{3, 20, false}, {3, 5, false}, {3, 5, false},
              {4, 10, false}, {3, 12, true}, {3, 31, false}};
  QStringList keys;
  for (const auto& row : rows) {
    std::unique_ptr<TDirectMail> mail = NewMail();
    mail->SetShopID(row.Shop);
    mail->SetDate(EncodeDate(2024, 7, row.Day));
    FDb->SaveDirectMail(*mail);
    if (row.Deleted)
      FDatabase->ExecSQL("UPDATE dm SET deleted=1 WHERE dmKey='" + mail->Key() + "'");
    keys << mail->Key();
  }
  const TQueryResult list =
      FDb->GetDirectMailList("12_3", EncodeDate(2024, 7, 1), EncodeDate(2024, 7, 30));
  QStringList listed;
  for (int i = 0; i < list.RecordCount(); ++i)
    listed << list.Value(i, list.FieldIndex("dmKey")).toString();
  // The two campaigns of 5 July come first in number order, then the one of 20 July. Shop 4's, the
  // deleted one and that of 31 July, a day past the term, are left out.
  EXPECT_EQ(listed, (QStringList{keys[1], keys[2], keys[0]}));
  // The quote must be matched as part of the key, which no campaign has. The term covers the whole
  // year, so the dates cannot be what empties the list.
  EXPECT_EQ(
      FDb->GetDirectMailList("12_3' OR '1'='1", EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31))
          .RecordCount(),
      0);
}

}  // namespace
}  // namespace pelok
