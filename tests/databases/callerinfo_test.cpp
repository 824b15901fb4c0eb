/*
 * Inserts customers, staff, slips and calls by SQL and checks the lookups made on them: a
 * customer's kana name, the last paid slip with its staff name, a staff member's full name and the
 * calls of one shop and day. Keys containing quotes are passed as well and must find nothing.
 */
#include "databases/callerinfo.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using CallerInfoTest = test::TStorageTest;

TEST_F(CallerInfoTest, KanaNameLastPaidVisitAndStaffName) {
  FDatabase->ExecSQL(
      "INSERT INTO customer(customerKey,kanaFamilyName,kanaFirstName) VALUES "
      "('C1','ヤマダ','ハナコ')");
  FDatabase->ExecSQL(
      "INSERT INTO staff(staffKey,familyName,firstName) VALUES ('S1','佐藤','一郎')");
  // For C1 the oldest slip, A, is the answer: B is later but deleted, C is later but not paid, and
  // D belongs to another customer.
  FDatabase->ExecSQL(
      "INSERT INTO slip(slipKey,customerKey,date,isPaid,deleted,staffKey,namedStaffKey,summary) "
      "VALUES ('A','C1','2024-03-01',1,0,'S1','S1','MenuCount=0'),"
      "('B','C1','2024-04-01',1,1,'S1','',''),"  // deleted
      "('C','C1','2024-05-01',0,0,'S1','',''),"  // not paid
      "('D','C2','2024-06-01',1,0,'S1','',''),"
      "('E','C4','2024-06-01',1,0,'S9','','')");  // staff member gone
  EXPECT_EQ(SelectCustomerKanaName(*FDb, "C1"), "ヤマダ ハナコ");
  EXPECT_EQ(SelectCustomerKanaName(*FDb, "C1' OR '1'='1"), "");
  const TQueryResult slip = SelectLastPaidSlip(*FDb, "C1");
  ASSERT_EQ(slip.RecordCount(), 1);
  EXPECT_EQ(slip.Text(0, slip.FieldIndex("slipKey")), "A");
  EXPECT_EQ(slip.Text(0, slip.FieldIndex("namedStaffKey")), "S1");
  EXPECT_EQ(slip.Text(0, slip.FieldIndex("staffName")), "佐藤 一郎");
  EXPECT_TRUE(SelectLastPaidSlip(*FDb, "C3").IsEmpty());
  // Staff member S9 has no row. The slip must still come back, with an empty name, so the lookup
  // must not drop slips whose staff member is missing.
  const TQueryResult orphan = SelectLastPaidSlip(*FDb, "C4");
  ASSERT_EQ(orphan.RecordCount(), 1);
  EXPECT_EQ(orphan.Text(0, orphan.FieldIndex("staffName")), "");
  EXPECT_EQ(SelectStaffFullName(*FDb, "S1"), "佐藤 一郎");
  EXPECT_EQ(SelectStaffFullName(*FDb, "S9"), "");
}

// Newest first; other shops, other days and deleted rows stay out.
TEST_F(CallerInfoTest, CallsOfOneShopAndDay) {
  FDatabase->ExecSQL(
      "INSERT INTO call_log(companyID,shopID,logID,shopKey,logKey,time,telNo,deleted) VALUES "
      "(12,3,1,'12_3','L1','2024-05-10 09:05:00','01',0),"
      "(12,3,2,'12_3','L2','2024-05-10 23:59:59','02',0),"
      "(12,3,3,'12_3','L3','2024-05-11 00:00:00','03',0),"
      "(12,3,4,'12_3','L4','2024-05-10 12:00:00','04',1),"
      "(12,4,5,'12_4','L5','2024-05-10 12:00:00','05',0),"
      "(12,3,6,'12_3','L6','2024-05-09 23:59:59','06',0)");
  // The day runs from midnight up to the next midnight: 23:59:59 is in, while 00:00:00 of the 11th
  // and 23:59:59 of the 9th are out.
  const TQueryResult rows = SelectCallsOfDay(*FDb, "12_3", EncodeDate(2024, 5, 10));
  QStringList keys;
  // The first column holds the log key, and the order is checked along with the content.
  for (int i = 0; i < rows.RecordCount(); ++i) keys << rows.Text(i, 0);
  EXPECT_EQ(keys, QStringList({"L2", "L1"}));
  EXPECT_TRUE(SelectCallsOfDay(*FDb, "12_3' OR '1'='1", EncodeDate(2024, 5, 10)).IsEmpty());
}

}  // namespace
}  // namespace pelok
