/*
 * Runs the bulk time-card updates, the locked-card count and the staff shop lookup against a real
 * test database. The fixture's Save stores one card per call through FDb, the functions under test
 * then act on those rows, and the tests judge them by return value and by SQL read through Str and
 * Int. Saved cards fall in May 2025, so a day number is enough to place one. The quote in keys
 * such as STAFF_12_'1 and SHIFT_'1 makes the functions handle a value that would break a statement
 * built without escaping.
 */
#include "databases/timecardadjuststorage.h"

#include <gtest/gtest.h>

#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class TimeCardAdjustStorageTest : public test::TStorageTest {
 protected:
  // The false given to SaveTimeCard asks for no history row, which the later check for an empty
  // timecard_legacy_log relies on.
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
  // May 2 to May 30 leaves out the locked cards of May 1 and May 31, so together with the call
  // above this shows that both end days count.
  EXPECT_EQ(CountLockedTimeCards(*FDb, staff, EncodeDate(2025, 5, 2), EncodeDate(2025, 5, 30)), 0);
  EXPECT_EQ(
      CountLockedTimeCards(*FDb, "STAFF_12_9", EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31)), 0);
}

TEST_F(TimeCardAdjustStorageTest, ShiftsAndLocksOfChosenDaysChangeOnlyExistingLiveCards) {
  const QString staff = QStringLiteral("STAFF_12_'1");
  Save(staff, 3, 1, false);
  Save(staff, 3, 2, false);
  Save(staff, 3, 3, false, true);  // deleted
  Save("STAFF_12_2", 3, 1, false);
  // One known stamp on every row lets the later checks tell which rows an update has stamped.
  FDatabase->ExecSQL("UPDATE timecard_legacy SET updateKey='OTHER',updateTime='2020-01-01'");
  const QList<TDate> days{EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 3), EncodeDate(2025, 5, 4)};
  // May 1 has a live card, May 3 only a deleted one and May 4 none, so one row changes and no card
  // is created.
  EXPECT_EQ(SetTimeCardShifts(*FDb, staff, days, tcsHoliday, "SHIFT_'1"), 1);
  // A true comparison gives 1 in MySQL, so the closing 1/1 means that both the update key and the
  // update time were replaced.
  EXPECT_EQ(Str("SELECT CONCAT(shift,'/',shiftDetailKey,'/',updateKey<>'OTHER',"
                "'/',updateTime>'2020-01-01') FROM timecard_legacy WHERE date='2025-05-01' AND "
                "staffKey='STAFF_12_''1'"),
            QString("%1/SHIFT_'1/1/1").arg(int(tcsHoliday)));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_log"), 0);
  EXPECT_EQ(SetTimeCardShifts(*FDb, staff, {EncodeDate(2025, 5, 9)}, tcsNormal, ""), 0);

  EXPECT_EQ(SetTimeCardLockStatus(*FDb, staff, {EncodeDate(2025, 5, 2)}, lsLocked), 1);
  EXPECT_EQ(
      SetTimeCardLockStatus(*FDb, staff, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31), lsLocked),
      1);  // the second day is locked already
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1 AND updateKey='OTHER' "
                "AND updateTime='2020-01-01'"),
            1);  // the first day's stamp is the shift's; the lock stamps nothing
  EXPECT_EQ(CountLockedTimeCards(*FDb, staff, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31)), 2);
  EXPECT_EQ(SetTimeCardLockStatus(*FDb, staff, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31),
                                  lsUnlocked),
            2);
}

TEST_F(TimeCardAdjustStorageTest, TheStaffMembersOwnShop) {
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,deleted,updateTime) VALUES "
      "(12,1,'STAFF_12_''1','12_''3',0,NOW())");
  EXPECT_EQ(GetStaffShopKey(*FDb, "STAFF_12_'1"), "12_'3");
  // A key without a staff row gives an empty text, not an error.
  EXPECT_EQ(GetStaffShopKey(*FDb, "STAFF_12_2"), "");
}

}  // namespace
}  // namespace pelok
