/*
 * Checks the "name=value" lines GetShopSummary writes for a period, the same period a year earlier
 * and the service categories. Visits() stores slips whose amounts show which of them were counted,
 * AddMaster and AddItem add the categories, and Summary() runs the query and returns its lines.
 * All of it goes through the fixture's database, so a test must write its rows before it calls
 * Summary(). The last test also calls YearEarlierEnd directly, then checks its effect on the
 * summary.
 */
#include <gtest/gtest.h>

#include "databases/totalssql.h"
#include "lib/datetime.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class ShopSummaryStorageTest : public test::TTotalsTest {
 protected:
  // Four paid visits of shop 12_1 in April 2024 (a woman, a man, a customer of unknown
  // sex, a retail-only woman), one a year earlier, and slips that do not count.
  void Visits() {
    // Both bounds belong to the period: 2024-04-01 and 2024-04-30 each carry a slip that counts,
    // while 12_1_7 on 2024-05-01 must stay out.
    AddSlip({"12_1_1", "12_1", "2024-04-05", "S1", "VTNnR", 1001, 0, 1});
    AddSlip({"12_1_2", "12_1", "2024-04-06", "S1", "VTIr", 2000, 500, 0});
    AddSlip({"12_1_3", "12_1", "2024-04-30", "S1", "VTf", 3000, 0, -1});
    AddSlip({"12_1_4", "12_1", "2024-04-01", "S1", "VI", 0, 797, 1});
    // 9999 marks the slips that must not count, so that one let in by mistake shows in the sales.
    TTotalsSlip unpaid{"12_1_5", "12_1", "2024-04-07", "S1", "VT", 9999, 0, 1};
    unpaid.Paid = 0;
    AddSlip(unpaid);
    TTotalsSlip deleted{"12_1_6", "12_1", "2024-04-07", "S1", "VT", 9999, 0, 1};
    deleted.Deleted = 1;
    AddSlip(deleted);
    AddSlip({"12_1_7", "12_1", "2024-05-01", "S1", "VT", 9999, 0, 1});
    AddSlip({"12_2_1", "12_2", "2024-04-07", "S2", "VT", 7777, 0, 1});
    AddSlip({"12_1_8", "12_1", "2023-04-10", "S1", "VTI", 1500, 10, 1});
  }
  QStringList Summary(const QString& AShopKey, TDateTime AStart, TDateTime AEnd,
                      TTaxType ATaxType = ttExclude) {
    TStringList data;
    // This line must be gone after the call: the exact comparison and the count of 37 below fail
    // if the list is only appended to.
    data.Add("stale=1");
    EXPECT_EQ(FDb->GetShopSummary(AShopKey, AStart, AEnd, ATaxType, data, true), 0);
    return data.ToQStringList();
  }
};

TEST_F(ShopSummaryStorageTest, LinesOfThePeriodTheYearBeforeAndTheCategories) {
  Visits();
  // The short half-width name still has to come out under the full label トリートメント.
  AddMaster("AGGREGATE_12_1", "AGGREGATE", "ﾄﾘｰﾄ", "4", 1);
  AddMaster("AGGREGATE_12_2", "AGGREGATE", "カラー", "2", 2);
  AddMaster("AGGREGATE_12_3", "AGGREGATE", "パーマ", "8", 3);  // no visit: no line
  // The last number is a set of bits matched with the master's value: 6 = 4 + 2 puts one line
  // under both treatment and colour. Treatment thus has two of the three service visits (66.7%),
  // colour one (33.3%).
  AddItem({"12_1_1", "12_1", "2024-04-05"}, 0, 0, 4);
  AddItem({"12_1_2", "12_1", "2024-04-06"}, 0, 0, 6);
  AddItem({"12_1_2", "12_1", "2024-04-06"}, 1, 0, 4);   // the same slip counts once
  AddItem({"12_1_3", "12_1", "2024-04-30"}, 0, 1, 12);  // retail lines do not count
  AddItem({"12_2_1", "12_2", "2024-04-07"}, 0, 0, 8);   // another shop
  const QStringList lines = Summary("12_1", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
  // Unknown sex is neither male nor female; 7,298 / 4 = 1,824.5 rounds to the even 1,824.
  EXPECT_EQ(lines.join(' ').toStdString(),
            "総客数=4 技術客数=3 店販客数=2 指名客数=1 新規客数=1 再来客数=1 固定客数=1 "
            "フリー客数=0 紹介客数=0 男性客数=1 女性客数=2 クレーム客数=0 カット客数=0 "
            "カラー客数=1 パーマ客数=0 トリートメント客数=2 ストレート客数=0 次回予約数=1 "
            "次回予約率=25% 総売上=7,298 技術売上=6,001 店販売上=1,297 指名売上=1,001 "
            "新規売上=1,001 再来売上=2,000 固定売上=3,000 フリー売上=0 紹介売上=0 "
            "男性売上=2,000 女性売上=1,001 総単価=1,824 技術単価=2,000 昨年度総客数=1 "
            "昨年度技術客数=1 昨年度店販客数=1 昨年度総売上=1,510 昨年度技術売上=1,500 "
            "昨年度店販売上=10 トリートメント比率=66.7% カラー比率=33.3%");

  // With tax, of every shop: the with-tax columns.
  const QStringList all = Summary("", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttInclude);
  EXPECT_TRUE(all.contains("総客数=5"));
  EXPECT_TRUE(all.contains("技術売上=15,155"));  // 1,101 + 2,200 + 3,300 + 8,554
  EXPECT_TRUE(all.contains("パーマ客数=1"));
  EXPECT_TRUE(all.contains("パーマ比率=25%"));
}

TEST_F(ShopSummaryStorageTest, AnEmptyPeriodGivesZeroesWithoutRateOrCategoryLines) {
  Visits();
  AddMaster("AGGREGATE_12_1", "AGGREGATE", "トリートメント", "4", 1);
  const QStringList lines = Summary("12_1", EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
  // The April summary above has 40 lines; without the reservation rate and its two category ratios
  // 37 remain. The unit prices are among them and must read 0 although there is no visit to divide
  // by.
  EXPECT_EQ(lines.size(), 37);
  EXPECT_FALSE(lines.join(' ').contains("次回予約率"));
  EXPECT_FALSE(lines.join(' ').contains("比率"));
  EXPECT_EQ(lines.filter("=0").size(), 37);
}

TEST_F(ShopSummaryStorageTest, TheYearEarlierPeriodKeepsTheMonthEnd) {
  struct {
    TDateTime End;
    TDateTime Expected;
  } cases[] = {{EncodeDate(2024, 3, 31), EncodeDate(2023, 3, 31)},
               {EncodeDate(2024, 3, 30), EncodeDate(2023, 3, 30)},
               {EncodeDate(2024, 2, 29), EncodeDate(2023, 2, 28)},
               {EncodeDate(2025, 2, 28), EncodeDate(2024, 2, 29)},
               {EncodeDate(2024, 4, 30), EncodeDate(2023, 4, 30)}};
  for (const auto& c : cases)
    EXPECT_EQ(DateToStr(YearEarlierEnd(c.End)), DateToStr(c.Expected))
        << DateToStr(c.End).toStdString();
  // The year-earlier period of the summary reaches its last day.
  AddSlip({"12_1_9", "12_1", "2024-02-29", "S1", "VT", 100, 0, 1});
  // Going back one year by the date alone would end the period on 2024-02-28 and miss the slip of
  // the 29th.
  const QStringList lines = Summary("12_1", EncodeDate(2025, 2, 1), EncodeDate(2025, 2, 28));
  EXPECT_TRUE(lines.contains("昨年度総客数=1"));
}

}  // namespace
}  // namespace pelok
