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
  FDatabase->ExecSQL(
      "INSERT INTO slip(slipKey,customerKey,date,isPaid,deleted,staffKey,namedStaffKey,summary) "
      "VALUES ('A','C1','2024-03-01',1,0,'S1','S1','MenuCount=0'),"
      "('B','C1','2024-04-01',1,1,'S1','',''),"  // deleted
      "('C','C1','2024-05-01',0,0,'S1','',''),"  // not paid
      "('D','C2','2024-06-01',1,0,'S1','','')");
  EXPECT_EQ(SelectCustomerKanaName(*FDb, "C1"), "ヤマダ ハナコ");
  EXPECT_EQ(SelectCustomerKanaName(*FDb, "C1' OR '1'='1"), "");
  const TQueryResult slip = SelectLastPaidSlip(*FDb, "C1");
  ASSERT_EQ(slip.RecordCount(), 1);
  EXPECT_EQ(slip.Text(0, slip.FieldIndex("slipKey")), "A");
  EXPECT_EQ(slip.Text(0, slip.FieldIndex("namedStaffKey")), "S1");
  EXPECT_TRUE(SelectLastPaidSlip(*FDb, "C3").IsEmpty());
  EXPECT_EQ(SelectStaffFullName(*FDb, "S1"), "佐藤 一郎");
  EXPECT_EQ(SelectStaffFullName(*FDb, "S9"), "");
}

}  // namespace
}  // namespace pelok
