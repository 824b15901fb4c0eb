/*
 * Checks the scores per day that are loaded for one shop, one staff member or both. The category
 * picks the source: slips for the empty string, slip_ap for AP and slip_work for WORK. Each test
 * value is read through Days, which fixes the period to April 2024.
 */
#include "databases/targettransitionstorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class TargetTransitionStorageTest : public test::TTotalsTest {
 protected:
  // Joins the rows as date=value pairs in the order returned, taking the date from column 0. A day
  // without a row is missing from the text, and no rows at all give an empty string.
  QString Days(const QString& ACategory, const QString& AColumn, TTaxType ATax,
               const QString& AShop, const QString& AStaff) {
    const TQueryResult result = LoadDailyScores(*FDb, ACategory, ATax, AShop, AStaff,
                                                EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
    QStringList rows;
    for (int row = 0; row < result.RecordCount(); ++row)
      rows << result.Text(row, 0) + "=" + result.Value(row, AColumn).toString();
    return rows.join(' ');
  }
};

TEST_F(TargetTransitionStorageTest, DailyScoresOfEachCategory) {
  AddSlip({"12_1_1", "12_1", "2024-04-02", "S1", "VTN", 1000, 200, 1});
  AddSlip({"12_1_2", "12_1", "2024-04-02", "S2", "VT", 3000, 0, 1});
  AddSlip({"12_1_3", "12_1", "2024-04-09", "S1", "VT", 500, 0, 1});
  AddSlip({"12_2_1", "12_2", "2024-04-02", "S1", "VT", 7000, 0, 1});
  // One day past the period, so its 7000 must not appear.
  AddSlip({"12_1_4", "12_1", "2024-05-01", "S1", "VT", 7000, 0, 1});
  // 2 April adds both slips of the shop: 1000 + 200 + 3000 = 4200.
  EXPECT_EQ(Days("", "totalSales", ttExclude, "12_1", ""), "2024-04-02=4200 2024-04-09=500");
  // Only the 1000 of the VTN slip is named, 1100 with tax; 9 April keeps its row with 0.
  EXPECT_EQ(Days("", "namedSales", ttInclude, "12_1", ""), "2024-04-02=1100 2024-04-09=0");
  // A staff member's service rows, of every shop without one.
  EXPECT_EQ(Days("", "customerCount", ttExclude, "", "S1"), "2024-04-02=2 2024-04-09=1");
  EXPECT_EQ(Days("", "totalSales", ttExclude, "12_1' OR '1'='1", ""), "");

  Exec(
      "INSERT INTO slip_ap(approachKey,shopKey,slipKey,menuKind,staffKey,count,salesWithoutTax,"
      "salesWithTax,success,isPaid,date,deleted) VALUES "
      "('A1','12_1','12_1_1',0,'S1',2,400,440,1,1,'2024-04-02',0),"
      "('A2','12_1','12_1_1',1,'S1',1,100,110,1,1,'2024-04-02',0),"
      "('A3','12_1','12_1_2',1,'S2',5,900,990,0,1,'2024-04-02',0)");  // not a success
  // A1 and A2 give 2 + 1 = 3 across both menu kinds, while the item sales below take A2 alone.
  EXPECT_EQ(Days("AP", "totalApCount", ttExclude, "12_1", ""), "2024-04-02=3");
  EXPECT_EQ(Days("AP", "itemApSales", ttInclude, "12_1", ""), "2024-04-02=110");
  Exec(
      "INSERT INTO "
      "slip_work(slipWorkKey,shopKey,slipKey,menuKind,staffKey,minutes,point,priceWithoutTax,"
      "priceWithTax,isPaid,date,deleted) VALUES "
      "('W1','12_1','12_1_1',0,'S1',30,3,1000,1100,1,'2024-04-02',0),"
      "('W2','12_1','12_1_2',0,'S2',60,6,2000,2200,1,'2024-04-02',0)");
  // The staff key leaves out W1, which would make it 9.
  EXPECT_EQ(Days("WORK", "workPoint", ttExclude, "12_1", "S2"), "2024-04-02=6");
}

}  // namespace
}  // namespace pelok
