/*
 * Saves time cards and checks how LoadAttendanceDays gathers one staff member's cards into a row
 * for each day. A row joins the memos, shop keys and time ranges of several shops and sums up
 * their minutes, and deleted cards, other people's cards and days outside the term must not enter
 * it.
 */
#include "databases/attendancestorage.h"

#include <gtest/gtest.h>

#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class AttendanceStorageTest : public test::TStorageTest {
 protected:
  // ADay is a day of May 2024. An empty ARanges saves a card without time ranges.
  void Save(const QString& AStaff, int AShopID, int ADay, const QString& ARanges,
            const QString& AMemo = QString(), bool ADeleted = false) {
    TLegacyTimeCard card;
    card.SetStaffKey(AStaff);
    card.SetShopID(AShopID);
    card.SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    card.SetDate(EncodeDate(2024, 5, ADay));
    card.TimeRanges().AddFromStrings(ARanges, card.ShopKey());
    card.SetStatus(tcLeave);
    card.SetAttendance(akNormal);
    card.SetMemo(AMemo);
    card.SetDeleted(ADeleted);
    FDb->SaveTimeCard(card, false);
  }
};

TEST_F(AttendanceStorageTest, GroupsTheDaysCardsAcrossShops) {
  // Three memos of 200 characters (600 bytes each) pass the server's default limit of
  // 1,024 bytes for a joined text.
  const QString longMemo = QString(200, QChar(u'あ'));
  Save("STAFF_12_1", 3, 10, "1000-1200,1230-1400", longMemo);
  Save("STAFF_12_1", 4, 10, "1420-1800", longMemo);
  Save("STAFF_12_1", 5, 10, "", QString(199, QChar(u'あ')) + "C");
  Save("STAFF_12_1", 3, 11, "0900-1800");
  Save("STAFF_12_1", 3, 12, "0900-1800", QString(), true);  // deleted
  Save("STAFF_12_2", 3, 10, "0800-0900");                   // someone else
  Save("STAFF_12_1", 3, 1, "0900-1000");                    // before the term

  // A server configured with the old default (MariaDB's own is larger).
  FDb->ExecSQL("SET SESSION group_concat_max_len=1024");
  const auto days =
      LoadAttendanceDays(*FDb, "STAFF_12_1", EncodeDate(2024, 5, 2), EncodeDate(2024, 5, 31));
  ASSERT_EQ(days.size(), 2u);
  const TAttendanceDayRow& day = days[0];
  EXPECT_EQ(day.Date, EncodeDate(2024, 5, 10));
  EXPECT_EQ(day.Count, 3);
  EXPECT_EQ(day.ShopKey, "12_3");
  EXPECT_EQ(day.InTime, 1000);
  EXPECT_EQ(day.OutTime, 1800);
  // 10:00 to 12:00 gives 120 minutes, 12:30 to 14:00 gives 90 and 14:20 to 18:00 gives 220. The
  // gaps between the ranges are not counted.
  EXPECT_EQ(day.WorkMinutes, 120 + 90 + 220);
  EXPECT_EQ(day.ShopKeys.split(',').size(), 3);
  // The joined texts are whole.
  EXPECT_EQ(day.Memo.size(), 3 * 200 + 2);
  // The C ends the memo of shop 5; found once, it shows that this memo was neither cut nor joined
  // twice.
  EXPECT_EQ(day.Memo.count('C'), 1);
  // Sorted first, so the check does not depend on the order in which the shops are joined.
  QStringList details = day.TimeDetails.split("\r\n");
  details.sort();
  EXPECT_EQ(details, (QStringList{"12_3=1000-1200,1230-1400", "12_4=1420-1800", "12_5="}));
  EXPECT_EQ(days[1].Date, EncodeDate(2024, 5, 11));
  EXPECT_EQ(days[1].Count, 1);
}

TEST_F(AttendanceStorageTest, TheStaffKeyIsBoundNotSpliced) {
  Save("STAFF_12_1", 3, 10, "0900-1800");
  Save("S'X", 3, 11, "0900-1000");
  // Spliced into the statement, this key would match all rows. The quote in S'X must in turn reach
  // the database as part of the key.
  EXPECT_TRUE(
      LoadAttendanceDays(*FDb, "x' OR '1'='1", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31))
          .empty());
  const auto days =
      LoadAttendanceDays(*FDb, "S'X", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].Date, EncodeDate(2024, 5, 11));
}

}  // namespace
}  // namespace pelok
