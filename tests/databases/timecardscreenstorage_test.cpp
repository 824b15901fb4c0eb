/*
 * Checks what the time-card screens read and lock in the test database: a day's cards with staff
 * names, lock counts per pay month, the lock over a period and the log of adjustment runs. Cards
 * are saved through the fixture's Save, while staff and log rows go in by SQL. Each test mixes in
 * rows that must stay out, such as deleted cards, other days or other staff members, so the
 * expected counts also prove the filters.
 */
#include "databases/timecardscreenstorage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class TimeCardScreenStorageTest : public test::TStorageTest {
 protected:
  void Save(const QString& AStaff, int AShopID, TDate ADate, bool ALocked = false,
            const QString& AMemo = QString(), bool ADeleted = false) {
    TLegacyTimeCard card;
    card.SetStaffKey(AStaff);
    card.SetShopID(AShopID);
    card.SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    card.SetDate(ADate);
    // The shop key is read back from the card here, so it has to be set first. The range is where
    // the InTime 1000 and OutTime 1900 of the day rows come from.
    card.TimeRanges().AddFromStrings("1000-1900", card.ShopKey());
    card.SetStatus(tcLeave);
    card.SetLockStatus(ALocked ? lsLocked : lsUnlocked);
    card.SetMemo(AMemo);
    card.SetDeleted(ADeleted);
    FDb->SaveTimeCard(card, false);
  }
  void AddStaff(int AID, const QString& AShortName) {
    // AID serves as the number and as the end of the key, so 2 gives STAFF_12_2. AShortName goes
    // in as it is, so a quote has to come doubled.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,"
                       "shortName,deleted,updateTime) VALUES (12,%1,'STAFF_12_%1','12_3','姓','名',"
                       "'%2',0,NOW())")
            .arg(AID)
            .arg(AShortName));
  }
  static TDate May(int ADay) { return EncodeDate(2024, 5, ADay); }
};

TEST_F(TimeCardScreenStorageTest, TheDaysCardsOfAShopOrOfAllShopsWithTheirNames) {
  // An empty short name makes the list show the family and first name, 姓 名; staff member 2 has a
  // short name, which is shown in their place.
  AddStaff(1, "");
  AddStaff(2, "ニ''号");  // written into the fixture's statement: ニ'号
  Save("STAFF_12_1", 3, May(15), false, "遅れ");
  Save("STAFF_12_2", 4, May(15));
  Save("STAFF_12_9", 3, May(15));  // no staff row
  Save("STAFF_12_1", 3, May(14));
  Save("STAFF_12_2", 3, May(15), false, QString(), true);
  // Two rows remain: the card at shop 4, the one of May 14 and the deleted one are left out.
  const auto shop = LoadTimeCardDayRows(*FDb, "12_3", May(15));
  ASSERT_EQ(shop.size(), 2u);
  EXPECT_EQ(shop[0].StaffKey, "STAFF_12_1");
  EXPECT_EQ(shop[0].StaffName, "姓 名");
  EXPECT_EQ(shop[0].StaffShopKey, "12_3");
  EXPECT_EQ(shop[0].Status, int(tcLeave));
  EXPECT_EQ(shop[0].InTime, 1000);
  EXPECT_EQ(shop[0].OutTime, 1900);
  EXPECT_EQ(shop[0].Memo, "遅れ");
  // A card whose staff row is missing is still listed, with an empty name, so a gap in the staff
  // table does not hide a card.
  EXPECT_EQ(shop[1].StaffKey, "STAFF_12_9");
  EXPECT_TRUE(shop[1].StaffName.isEmpty());
  // An empty shop key means all shops. The card at 12_4 comes last although its staff key sorts
  // before STAFF_12_9, so the shop leads the order.
  const auto all = LoadTimeCardDayRows(*FDb, QString(), May(15));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].StaffName, "ニ'号");
  EXPECT_EQ(all[2].ShopKey, "12_4");
  // A key that names nothing finds nothing, whatever it holds.
  EXPECT_TRUE(LoadTimeCardDayRows(*FDb, "12_3' OR '1'='1", May(15)).empty());
}

TEST_F(TimeCardScreenStorageTest, LockCountsFollowThePayMonthsOfTheListedStaff) {
  // Pay months with the cut-off day 20: May is April 21 to May 20.
  const std::vector<TTimeCardTerm> terms = {
      {202405, EncodeDate(2024, 4, 21), May(20)},
      {202406, May(21), EncodeDate(2024, 6, 20)},
  };
  Save("STAFF_12_1", 3, EncodeDate(2024, 4, 20), true);  // April's
  Save("STAFF_12_1", 3, EncodeDate(2024, 4, 21), true);
  Save("STAFF_12_1", 4, May(20));  // another shop counts too
  Save("STAFF_12_1", 3, May(21), true);
  Save("STAFF_12_1", 3, May(10), true, QString(), true);  // deleted
  Save("STAFF_12_2", 3, May(1), true);
  Save("STAFF_12_3", 3, May(1));  // not listed
  // A table of the same name that is no temporary one survives the reads.
  FDatabase->ExecSQL("CREATE TABLE tmp_timecard_terms (ym INTEGER)");
  // The second run shows that the counts can be read again on the same connection after whatever
  // the first run left there.
  for (int run = 0; run < 2; ++run) {
    // The third key would end the statement early if it were put in unescaped. It matches no staff
    // member and adds no row.
    std::vector<TTimeCardLockCount> counts = LoadTimeCardLockCounts(
        *FDb, {"STAFF_12_1", "STAFF_12_2", "x'); DROP TABLE staff; --"}, terms);
    // Sorting by staff key and then month gives the checks fixed positions without relying on the
    // order of the result.
    std::sort(counts.begin(), counts.end(), [](const auto& A, const auto& B) {
      return std::tie(A.StaffKey, A.YM) < std::tie(B.StaffKey, B.YM);
    });
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].StaffKey, "STAFF_12_1");
    EXPECT_EQ(counts[0].YM, 202405);
    // The May term holds April 21, locked, and May 20, unlocked: two cards, one lock. April 20
    // lies before the term and the card of May 10 is deleted.
    EXPECT_EQ(counts[0].Count, 2);
    EXPECT_EQ(counts[0].LockCount, 1);
    EXPECT_EQ(counts[1].YM, 202406);
    EXPECT_EQ(counts[1].LockCount, 1);
    EXPECT_EQ(counts[2].StaffKey, "STAFF_12_2");
    EXPECT_EQ(counts[2].Count, 1);
  }
  // Both ordinary tables must still exist after the two runs.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                "AND table_name IN ('tmp_timecard_terms','staff')"),
            2);
  EXPECT_TRUE(LoadTimeCardLockCounts(*FDb, {}, terms).empty());
}

TEST_F(TimeCardScreenStorageTest, ALockChangesOnlyTheLockAndTheTimeOfLiveCards) {
  Save("STAFF_12_1", 3, May(1));
  Save("STAFF_12_1", 4, May(20));
  Save("STAFF_12_1", 3, May(21));
  Save("STAFF_12_1", 3, May(2), false, QString(), true);
  Save("STAFF_12_2", 3, May(1));
  // The known stamp makes it visible which of the two stamp columns a lock changes.
  FDatabase->ExecSQL(
      "UPDATE timecard_legacy SET updateKey='OTHER',updateTime='2024-01-01 00:00:00'");
  // May 1 and May 20 count although they belong to different shops; May 21 is past the period, and
  // May 2 is deleted.
  EXPECT_EQ(LockTimeCards(*FDb, "STAFF_12_1", May(1), May(20), true), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1 AND staffKey='STAFF_12_1' "
                "AND date BETWEEN '2024-05-01' AND '2024-05-20' AND deleted=0 AND "
                "updateTime>'2024-01-01'"),
            2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1"), 2);
  // The lock renews updateTime but leaves updateKey as it was, so a lock does not show who set it.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy WHERE updateKey<>'OTHER'"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_log"), 0);
  // The release stamps every live card of the period, May 21 too.
  EXPECT_EQ(LockTimeCards(*FDb, "STAFF_12_1", May(1), May(31), false), 3);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy WHERE lockStatus=1"), 0);
}

TEST_F(TimeCardScreenStorageTest, AdjustmentRunsByTheMonthTheyRanNewestFirst) {
  // arg replaces both places marked %2, so the text of a run carries its own number, such as log
  // 2.
  auto run = [this](const char* AStaff, int AID, const char* ARegistered, int ADeleted) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO timecard_adjust_log(companyID,staffKey,adjustID,startDate,"
                       "endDate,logs,deleted,registerTime) VALUES (12,'%1',%2,'2024-05-01',"
                       "'2024-05-31','log %2',%3,'%4')")
            .arg(AStaff)
            .arg(AID)
            .arg(ADeleted)
            .arg(ARegistered));
  };
  // Runs 1 and 2 lie seventy minutes apart on either side of midnight and cover the same dates, so
  // only registerTime can tell their months apart.
  run("STAFF_12_1", 1, "2024-05-31 23:00:00", 0);
  run("STAFF_12_1", 2, "2024-06-01 00:10:00", 0);
  run("STAFF_12_1", 3, "2024-06-02 00:10:00", 1);
  run("STAFF_12_2", 1, "2024-06-02 00:10:00", 0);
  // First and last month are both included, so naming June twice reads June alone. Run 3 is
  // deleted and the next one belongs to another staff member.
  const auto june = LoadTimeCardAdjustLogs(*FDb, "STAFF_12_1", 202406, 202406);
  ASSERT_EQ(june.size(), 1u);
  EXPECT_EQ(june[0].AdjustID, 2);
  EXPECT_EQ(june[0].Logs, "log 2");
  EXPECT_EQ(june[0].StartDate, May(1));
  const auto year = LoadTimeCardAdjustLogs(*FDb, "STAFF_12_1", 202401, 202412);
  ASSERT_EQ(year.size(), 2u);
  EXPECT_EQ(year[0].AdjustID, 2);
  EXPECT_EQ(year[1].AdjustID, 1);
  EXPECT_EQ(year[1].RegisterTime, EncodeDateTime(2024, 5, 31, 23, 0, 0, 0));
}

}  // namespace
}  // namespace pelok
