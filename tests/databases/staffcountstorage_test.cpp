/*
 * Checks two staff queries against rows written straight into the staff table: who has a time card
 * in a shop on a day, and how many staff count at a date.
 */
#include "databases/staffcountstorage.h"

#include <gtest/gtest.h>

#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class StaffCountStorageTest : public test::TStorageTest {};

TEST_F(StaffCountStorageTest, EnteredStaffAreThoseOfTheShopByEmploymentKind) {
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,employmentKind,deleted,updateTime) "
      "VALUES (12,1,'STAFF_12_''1','12_''3',1,0,NOW()),(12,2,'STAFF_12_2','12_''3',2,0,NOW()),"
      "(12,3,'STAFF_12_3','12_4',1,0,NOW())");
  // All three cards are filed under shop 12_'3, but the third person's staff row belongs to 12_4,
  // which keeps that key out of both results.
  for (const char* staff : {"STAFF_12_'1", "STAFF_12_2", "STAFF_12_3"}) {
    TLegacyTimeCard card;
    card.SetStaffKey(staff);
    card.SetShopID(3);
    card.SetShopKey("12_'3");
    card.SetDate(EncodeDate(2025, 6, 16));
    FDb->SaveTimeCard(card, false);
  }
  const TDate day = EncodeDate(2025, 6, 16);
  // With false only employment kind 1 is listed; true adds kind 2.
  EXPECT_EQ(LoadTimeCardEnteredStaffKeys(*FDb, "12_'3", day, false), QStringList({"STAFF_12_'1"}));
  QStringList both = LoadTimeCardEnteredStaffKeys(*FDb, "12_'3", day, true);
  both.sort();
  EXPECT_EQ(both, QStringList({"STAFF_12_'1", "STAFF_12_2"}));
  EXPECT_TRUE(LoadTimeCardEnteredStaffKeys(*FDb, "12_'3", day + 1, true).isEmpty());
}

TEST_F(StaffCountStorageTest, StaffOnTheBooksOrLeavingAfterTheMonthCount) {
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,status,leaveDate,deleted,updateTime) "
      "VALUES (12,1,'S1','',0,NULL,0,NOW()),(12,2,'S2','',2,'2025-06-30',0,NOW()),"
      "(12,3,'S3','',2,'2025-06-29',0,NOW()),(12,4,'S4','',0,NULL,1,NOW())");
  // S1 has no leave date and S2 leaves on the 30th itself, so both count; S3 left a day earlier
  // and S4 is deleted.
  const std::vector<TStaffCountRow> rows = LoadStaffCounts(*FDb, EncodeDate(2025, 6, 30));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].SubsidiaryKey, "");
  EXPECT_EQ(rows[0].ShopCount, 0);
  EXPECT_EQ(rows[0].StaffCount, 2);
}

}  // namespace
}  // namespace pelok
