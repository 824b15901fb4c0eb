// A customer's last visit before a day and whether later slips exist.

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// Puts rows straight into the tables through FDatabase, without saving a slip, so that a test can
// choose any mix of flags and then ask FDb about them.
class LastVisitStorageTest : public test::TStorageTest {
 protected:
  // A slip and its one service row; AFlags "valid,paid,tech,deleted" as 0/1.
  void AddVisit(const QString& ASlip, const QString& ACustomer, const QString& ADate,
                const QString& AService, const QString& AStaff, const QString& AFlags,
                int ACustomerType = 2) {
    // All four parts must be given, since f[0] to f[3] are read without a check of the count.
    const QStringList f = AFlags.split(',');
    const QString flags = f[0] + "," + f[1] + "," + f[2] + "," + f[3];
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,date,staffKey,namedStaffKey,isValid,isPaid,"
        "isTech,deleted) VALUES ('" +
        ASlip + "','" + ACustomer + "','" + ADate + "','" + AStaff + "','','" + f[0] + "','" +
        f[1] + "','" + f[2] + "','" + f[3] + "')");
    // The row's key is the slip's key plus "_1", so slip "12_3_2" gets "12_3_2_1". The customer
    // type is stored only here, and the flags repeat those of the slip.
    FDatabase->ExecSQL(
        "INSERT INTO slip_service(slipKey,slipServiceKey,serviceKey,customerKey,date,staffKey,"
        "namedStaffKey,customerType,isValid,isPaid,isTech,deleted) VALUES ('" +
        ASlip + "','" + ASlip + "_1','" + AService + "','" + ACustomer + "','" + ADate + "','" +
        AStaff + "','" + AStaff + "'," + QString::number(ACustomerType) + "," + flags + ")");
  }
};

TEST_F(LastVisitStorageTest, TheLatestPaidTechnicalVisitBeforeTheDayWithItsServiceRows) {
  const QString me = "CUSTOMER_12_3_1";
  AddVisit("12_3_1", me, "2024-01-10", "SERVICE_12_1", "STAFF_12_1", "1,1,1,0");
  // The expected answer: the newest slip that counts. Its type 3 differs from AddVisit's default
  // of 2, so the check below shows that the type is read from the row.
  AddVisit("12_3_2", me, "2024-02-10", "SERVICE_12_2", "STAFF_12_2", "1,1,1,0", 3);
  // Not counted: unpaid, a retail-only visit, deleted, another customer, on the day itself.
  AddVisit("12_3_3", me, "2024-03-01", "SERVICE_12_1", "STAFF_12_3", "1,0,1,0");
  AddVisit("12_3_4", me, "2024-03-02", "SERVICE_12_1", "STAFF_12_3", "1,1,0,0");
  AddVisit("12_3_5", me, "2024-03-03", "SERVICE_12_1", "STAFF_12_3", "1,1,1,1");
  AddVisit("12_3_6", "CUSTOMER_12_3_2", "2024-03-04", "SERVICE_12_1", "STAFF_12_3", "1,1,1,0");
  // Dated on the day asked about, which shows that the bound is exclusive.
  AddVisit("12_3_7", me, "2024-04-01", "SERVICE_12_1", "STAFF_12_3", "1,1,1,0");

  TLastVisit visit;
  ASSERT_TRUE(FDb->LoadLastVisit(me, EncodeDate(2024, 4, 1), visit));
  EXPECT_EQ(visit.SlipKey, "12_3_2");
  EXPECT_EQ(visit.Date, EncodeDate(2024, 2, 10));
  EXPECT_EQ(visit.StaffKey, "STAFF_12_2");
  // Asserted, not just expected, because the lines below index the list. It holds the rows of both
  // counted slips, newest first: 12_3_2 and then 12_3_1.
  ASSERT_EQ(visit.Services.size(), 2);
  EXPECT_EQ(visit.Services[0].ServiceKey, "SERVICE_12_2");
  EXPECT_EQ(visit.Services[0].SlipServiceKey, "12_3_2_1");
  EXPECT_EQ(visit.Services[0].CustomerType, 3);
  EXPECT_EQ(visit.Services[1].SlipKey, "12_3_1");

  // A quote in the key is a value, not SQL.
  EXPECT_FALSE(FDb->LoadLastVisit("x' OR '1'='1", EncodeDate(2024, 4, 1), visit));
  // The same visit was filled by the call above, so these checks show that a failed load empties
  // it.
  EXPECT_TRUE(visit.SlipKey.isEmpty());
  EXPECT_TRUE(visit.Services.isEmpty());
}

TEST_F(LastVisitStorageTest, ALaterValidLiveSlipMakesTheDayNotTheLatest) {
  const QString me = "CUSTOMER_12_3_1";
  AddVisit("12_3_1", me, "2024-04-01", "SERVICE_12_1", "", "1,0,0,0");
  // The only slip lies on the day itself, and that is not after it.
  EXPECT_FALSE(FDb->ExistSlipAfter(me, EncodeDate(2024, 4, 1)));
  // Later but not valid; the next one is valid but deleted. Neither may count.
  AddVisit("12_3_2", me, "2024-05-01", "SERVICE_12_1", "", "0,0,0,0");
  AddVisit("12_3_3", me, "2024-05-02", "SERVICE_12_1", "", "1,0,0,1");
  EXPECT_FALSE(FDb->ExistSlipAfter(me, EncodeDate(2024, 4, 1)));
  // Unpaid and not technical, yet it counts: unlike for LoadLastVisit, being valid and not deleted
  // is enough here.
  AddVisit("12_3_4", me, "2024-05-03", "SERVICE_12_1", "", "1,0,0,0");
  EXPECT_TRUE(FDb->ExistSlipAfter(me, EncodeDate(2024, 4, 1)));
  // Asked from the date of the last slip, nothing later remains.
  EXPECT_FALSE(FDb->ExistSlipAfter(me, EncodeDate(2024, 5, 3)));
}

}  // namespace
}  // namespace pelok
