/*
 * Checks the queries that prepare a rebuild: which customers need their slip chain worked out,
 * which are live or registered, and which owner each contact belongs to. The helpers insert bare
 * rows with only the columns these queries depend on. The storage works for company 12, and each
 * test adds rows of company 13 that must be left out. The contact test also runs an update and
 * reads the rows back to see what was filled in.
 */
#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class RebuildRunStorageTest : public test::TStorageTest {
 protected:
  void Slip(const QString& AKey, int ACompany, const QString& ACustomer, const QString& ADate,
            int APaid = 1, int AFree = 0, int ADeleted = 0) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,slipKey,customerKey,date,isPaid,"
                                      "isFree,deleted) VALUES (%1,'%2','%3','%4',%5,%6,%7)")
                           .arg(ACompany)
                           .arg(AKey, ACustomer, ADate)
                           .arg(APaid)
                           .arg(AFree)
                           .arg(ADeleted));
  }
  void Customer(const QString& AKey, int ACompany, int AType, int ADeleted = 0) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO customer(companyID,customerKey,customerType,"
                                      "deleted) VALUES (%1,'%2',%3,%4)")
                           .arg(ACompany)
                           .arg(AKey)
                           .arg(AType)
                           .arg(ADeleted));
  }
  // The contact number is fixed at 1, so a source can have only one contact through this helper;
  // the value is stored as typed, hyphens included.
  void Contact(const QString& ASource, int AKind, const QString& AValue, int ACompany = 12) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO contact(sourceKey,contactID,kind,companyID,"
                                      "value) VALUES ('%1',1,%2,%3,'%4')")
                           .arg(ASource)
                           .arg(AKind)
                           .arg(ACompany)
                           .arg(AValue));
  }
  QString ContactRow(const QString& ASource) {
    // CONCAT_WS skips NULL, which would shift the columns after it. Replacing NULL with a hyphen
    // keeps four places and shows which columns the update left untouched.
    return Str(
        "SELECT CONCAT_WS('|',IFNULL(sourceType,'-'),IFNULL(shopKey,'-'),IFNULL(name,'-'),"
        "IFNULL(contactCode,'-')) FROM contact WHERE sourceKey='" +
        ASource + "' AND contactID=1");
  }
};

TEST_F(RebuildRunStorageTest, ChainKeysAreThePaidChargedSlipsOfTheCompanySinceTheLimit) {
  Slip("S1", 12, "C1", "2019-05-01");
  Slip("S2", 12, "C1", "2024-01-10");  // one key per customer
  Slip("S3", 12, "C2", "2023-06-01");
  Slip("S4", 12, "C3", "2024-01-01", 0);        // not paid
  Slip("S5", 12, "C4", "2024-01-01", 1, 1);     // free
  Slip("S6", 12, "C5", "2024-01-01", 1, 0, 1);  // deleted
  Slip("S7", 13, "C6", "2024-01-01");           // another company
  Slip("S8", 12, "C0", "2018-01-01");           // only before the limit

  // A limit of 0 means no limit, so C0 with its visit in 2018 is included. The keys come back
  // sorted and without repeats.
  EXPECT_EQ(FDb->GetSlipChainCustomerKeys(0), QStringList({"C0", "C1", "C2"}));
  // C1 stays in because of its slip of 2024, although its first one is from 2019; one slip on or
  // after the limit is enough.
  EXPECT_EQ(FDb->GetSlipChainCustomerKeys(EncodeDate(2020, 1, 1)), QStringList({"C1", "C2"}));
  // The limit's own day counts.
  EXPECT_EQ(FDb->GetSlipChainCustomerKeys(EncodeDate(2023, 6, 1)), QStringList({"C1", "C2"}));
}

TEST_F(RebuildRunStorageTest, SummaryCountsLiveCustomersAndListsOnlyRegisteredOnes) {
  Customer("C1", 12, 1);
  Customer("C2", 12, 0);  // not registered: counted, not listed
  Customer("C3", 12, 2);
  Customer("C4", 12, 3, 1);  // deleted
  Customer("C5", 13, 1);     // another company
  // C1, C2 and C3 are live. Only types other than 0 are listed, so C2 drops out and C1 and C3
  // remain.
  EXPECT_EQ(FDb->GetLiveCustomerCount(), 3);
  EXPECT_EQ(FDb->GetRegisteredCustomerKeys(), QStringList({"C1", "C3"}));
}

TEST_F(RebuildRunStorageTest, ContactIndexNamesEachOwnerAndLeavesOrphansAndOtherKinds) {
  // A shop with the key 12X4 really exists, so its contact stays empty because of the key's form
  // and not for want of an owner. In an SQL LIKE pattern an unescaped underscore would match the X
  // as well.
  FDatabase->ExecSQL(
      "INSERT INTO shop(companyID,shopID,shopKey,name) VALUES (12,3,'12_3','本店'),"
      "(12,4,'12X4','偽物')");
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffKey,shopKey,familyName,firstName) VALUES "
      "(12,'STAFF_12_7','12_3','山田','花子')");
  FDatabase->ExecSQL(
      "INSERT INTO customer(companyID,customerKey,shopKey,familyName,firstName) VALUES "
      "(12,'CUSTOMER_12_3_5','12_3','佐藤','一郎')");
  FDatabase->ExecSQL(
      "INSERT INTO dealer(companyID,dealerID,dealerKey,name) VALUES (12,1,'SUPPLIER_12_1','問屋'),"
      "(12,2,'MAKER_12_2','メーカー')");
  Contact("12_3", 1, "03-1111-2222");
  Contact("12X4", 1, "03-9");  // not a shop key of the company's form
  Contact("STAFF_12_7", 1, "090-1234-5678");
  Contact("CUSTOMER_12_3_5", 1, "080-0000-1111");
  Contact("SUPPLIER_12_1", 1, "06-1-2");
  Contact("MAKER_12_2", 1, "06-3-4");
  Contact("STAFF_12_9", 1, "090-9-9");  // the owner is gone
  // Inserted directly because it needs contact number 2 and kind 2. Its owner exists, so only the
  // kind keeps it out of the index.
  FDatabase->ExecSQL(
      "INSERT INTO contact(sourceKey,contactID,kind,companyID,value) VALUES "
      "('STAFF_12_7',2,2,12,'a-b@example.jp')");  // a mail address
  Contact("CUSTOMER_13_1_1", 1, "011-1", 13);     // another company

  // The five are the shop, the staff member, the customer, the supplier and the maker.
  EXPECT_EQ(FDb->UpdateContactIndex(), 5);

  const struct {
    const char* Source;
    const char* Row;
  } cases[] = {
      {"12_3", "SHOP|12_3|本店|0311112222"},
      {"12X4", "-|-|-|-"},
      {"STAFF_12_7", "STAFF|12_3|山田 花子|09012345678"},
      {"CUSTOMER_12_3_5", "CUSTOMER|12_3|佐藤 一郎|08000001111"},
      {"SUPPLIER_12_1", "SUPPLIER|-|問屋|0612"},
      {"MAKER_12_2", "MAKER|-|メーカー|0634"},
      {"STAFF_12_9", "-|-|-|-"},
      {"CUSTOMER_13_1_1", "-|-|-|-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_EQ(ContactRow(c.Source), QString::fromUtf8(c.Row));
  }
  EXPECT_EQ(Str("SELECT IFNULL(contactCode,'-') FROM contact WHERE contactID=2"), "-");
}

}  // namespace
}  // namespace pelok
