/*
 * Checks that LoadDayLog returns the log rows of one calendar day in order of time, for one shop
 * or, with an empty shop key, for all shops.
 */
#include "databases/logstorage.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class LogStorageTest : public test::TStorageTest {};

TEST_F(LogStorageTest, OneDayOfOneShopOrAllShopsByTime) {
  // The rows go in out of order, with one second on either side of the day's two ends.
  FDatabase->ExecSQL(
      "INSERT INTO log(companyID,time,shopKey,level,message,status) VALUES "
      "(12,'2025-03-04 12:00:00','12_1',4,'noon',0),"
      "(12,'2025-03-04 00:00:00','12_2',6,'midnight',3),"
      "(12,'2025-03-04 23:59:59','12_1',7,'late',0),"
      "(12,'2025-03-03 23:59:59','12_1',4,'day before',0),"
      "(12,'2025-03-05 00:00:00','12_1',4,'day after',0)");
  // The time of day, 15:00, must not matter: midnight and noon are still found.
  const std::vector<TDayLogRow> all = LoadDayLog(*FDb, EncodeDateTime(2025, 3, 4, 15, 0, 0, 0), "");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Message, "midnight");
  EXPECT_EQ(all[0].Level, 6);
  EXPECT_EQ(all[0].Status, 3);
  EXPECT_EQ(all[0].Time, EncodeDate(2025, 3, 4));
  EXPECT_EQ(all[1].Message, "noon");
  EXPECT_EQ(all[2].Message, "late");
  const std::vector<TDayLogRow> shop = LoadDayLog(*FDb, EncodeDate(2025, 3, 4), "12_2");
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_EQ(shop[0].Message, "midnight");
  // Pasted into the SQL as it is, this key would match every row.
  EXPECT_TRUE(LoadDayLog(*FDb, EncodeDate(2025, 3, 4), "12_1' OR '1'='1").empty());
}

}  // namespace
}  // namespace pelok
