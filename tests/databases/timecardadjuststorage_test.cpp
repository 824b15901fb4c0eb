#include "databases/timecardadjuststorage.h"

#include <gtest/gtest.h>

#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class TimeCardAdjustStorageTest : public test::TStorageTest {
 protected:
  void Save(const QString& AStaff, int AShopID, int ADay, bool ALocked, bool ADeleted = false) {
    TLegacyTimeCard card;
    card.SetStaffKey(AStaff);
    card.SetShopID(AShopID);
    card.SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    card.SetDate(EncodeDate(2025, 5, ADay));
    card.SetLockStatus(ALocked ? lsLocked : lsUnlocked);
    card.SetDeleted(ADeleted);
    FDb->SaveTimeCard(card, false);
  }
};

TEST_F(TimeCardAdjustStorageTest, CountsTheLiveLockedCardsOfTheStaffMemberInTheMonth) {
  const QString staff = QStringLiteral("STAFF_12_'1");
  Save(staff, 3, 1, true);
  Save(staff, 4, 31, true);        // another shop counts
  Save(staff, 3, 2, false);        // unlocked
  Save(staff, 3, 3, true, true);   // deleted
  Save("STAFF_12_2", 3, 4, true);  // another staff member
  EXPECT_EQ(CountLockedTimeCards(*FDb, staff, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31)), 2);
  EXPECT_EQ(CountLockedTimeCards(*FDb, staff, EncodeDate(2025, 5, 2), EncodeDate(2025, 5, 30)), 0);
  EXPECT_EQ(
      CountLockedTimeCards(*FDb, "STAFF_12_9", EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31)), 0);
}

}  // namespace
}  // namespace pelok
