/*
 * Seeds a small set of slips in a test database and checks the score, ranking, return rate and
 * target tables derived from it. A base fixture adds April and January 2024 slips with shops,
 * staff and categories; a derived one adds customers with visits in May and June. The tests build
 * a table for a period and scope and read it back as text. Some compare it with a plainly written
 * query, others capture the statements through a hook and explain them. The expected numbers come
 * from the seeded rows, so changing one slip moves figures in several tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "databases/connection.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/menumasters.h"
#include "lib/periods.h"
#include "lib/scores.h"
#include "tests/support/testenv.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// Two shops, three staff members (S3 deleted, without figures), a technical and a retail
// category, April 2024 visits of every sex, and January visits (the return month of April)
// with their next-visit days.
class ScoreStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // seeding would go on after a failed setup.
    if (HasFatalFailure()) return;
    // The last number of a shop is its sort index, which AddStaff takes fourth, before the deleted
    // mark. The staff table shows an index of 0 as 9999, so such shops and staff sort after the
    // numbered ones.
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 0);
    AddMaster("RANK_12_1", "RANK", "トップ");
    AddStaff("S1", 1, "12_1", 1, 0, "RANK_12_1");
    AddStaff("S2", 2, "12_2", 0, 0);
    AddStaff("S3", 3, "12_1", 3, 1);
    AddMaster("AGGREGATE_12_1", "AGGREGATE", "カット", "1", 1);
    AddMaster("AGGREGATE_12_2", "AGGREGATE", "物販", "2", 2);
    // The keys repeat the master keys added above. Each becomes part of a column name in the score
    // tables: AGGREGATE_12_1 gives RATE_AGGREGATE_12_1.
    for (auto& [key, kind, value] :
         {std::tuple{"AGGREGATE_12_1", mkTech, "1"}, std::tuple{"AGGREGATE_12_2", mkItem, "2"}}) {
      auto category = std::make_unique<TAggregateCategory>();
      category->SetKey(key);
      category->SetMenuKind(kind);
      category->SetValue(value);
      FCategories.push_back(std::move(category));
    }
    // As the expected figures show, the flags mean valid (V), technical (T), item (I), named (N),
    // new (n), return (r), fixed (f), free (F), introduced (i), next visit reserved (R) and claim
    // (C). Technical sales, item sales and sex follow, with 1 for female, 0 for male and -1 for
    // unknown. Amounts are without tax; the columns with tax hold 10 percent more, 1100 for this
    // slip.
    TTotalsSlip s1{"12_1_1", "12_1", "2024-04-02", "S1", "VTNnR", 1000, 0, 1};
    // Aggregates marks categories as bits: 1 is the first, 2 the second, and the 3 of s2 means
    // both. Of the three technical slips of 12_1, two have the first category and one the second,
    // hence 66.67 and 33.33 in the shop table.
    s1.Aggregates = 1;
    AddSlip(s1);
    // A second service row of the same slip and staff: the slip still counts once.
    Exec(
        "INSERT INTO slip_service(companyID,shopKey,slipKey,slipServiceKey,staffKey,date,ym,"
        "isPaid,isValid,isTech,isNamed,isNew,techSalesWithoutTax,techSalesWithTax,deleted) "
        "VALUES (12,'12_1','12_1_1','12_1_1_1','S1','2024-04-02',202404,1,1,1,1,1,0,0,0)");
    TTotalsSlip s2{"12_1_2", "12_1", "2024-04-03", "S1", "VTIr", 2000, 500, 0};
    s2.Aggregates = 3;
    AddSlip(s2);
    AddSlip({"12_1_3", "12_1", "2024-04-04", "S1", "VTf", 3000, 0, -1});
    TTotalsSlip s4{"12_1_4", "12_1", "2024-04-05", "S1", "VI", 0, 800, 1};
    s4.Aggregates = 2;
    AddSlip(s4);
    TTotalsSlip s5{"12_2_1", "12_2", "2024-04-06", "S2", "VTNfi", 4000, 0, 0};
    s5.Aggregates = 1;
    // The staff table credits this slip to S1 as an introduction, though S2 served it in the other
    // shop: S1 gets introCount 1 and introSales 4000. The shop table counts it under 12_2 as an
    // introduced visit.
    s5.IntroducedStaffKey = "S1";
    AddSlip(s5);
    AddSlip({"12_2_2", "12_2", "2024-04-07", "S2", "VTF", 1500, 0, 1});
    // A claim that is no valid visit. The staff table leaves it out of S2's customer, technical
    // and sex counts, giving 2 technical visits and 1 woman, while the shop table gives 12_2 3
    // technical visits and 2 women. Its date still sets S2's maxDate.
    AddSlip({"12_2_3", "12_2", "2024-04-08", "S2", "CT", 0, 0, 1});
    TTotalsSlip unpaid{"12_1_5", "12_1", "2024-04-09", "S1", "VT", 9999, 0, 1};
    // Unpaid slips stay out of the figures; counted, this one would raise S1's technical sales
    // from 6000 to 15999.
    unpaid.Paid = 0;
    AddSlip(unpaid);
    AddItem(s1, 0, 0, 1);
    AddItem(s2, 0, 0, 3);
    AddItem(s4, 0, 1, 2);
    AddItem(s5, 0, 0, 1);
    // January: S1 a new visit back within 30 days and a return visit back after 100; S2 a
    // fixed visit without a next one and a free visit (left out).
    TTotalsSlip j1{"12_1_6", "12_1", "2024-01-10", "S1", "VTn", 1000, 0, 1};
    // 30 days lie within the return cycle of 90, so S1's new visits return at 100 percent. The 100
    // days of j2 do not, so return visits give 0 and both together 50.
    j1.NextDays = 30;
    AddSlip(j1);
    TTotalsSlip j2{"12_1_7", "12_1", "2024-01-11", "S1", "VTr", 1000, 0, 1};
    j2.NextDays = 100;
    AddSlip(j2);
    AddSlip({"12_2_4", "12_2", "2024-01-12", "S2", "VTf", 1000, 0, 1});
    TTotalsSlip j4{"12_2_5", "12_2", "2024-01-13", "S2", "VTF", 1000, 0, 1};
    // Back after 10 days, this visit would lift S2's overall rate to 50 if free visits counted.
    // Only the fixed visit without a next one remains, and the rate is 0.
    j4.NextDays = 10;
    AddSlip(j4);
    // The day with a count of 0 does not enter the average: (2 + 3) / 2 = 2.5, where three days
    // would give 1.67. The per head figures divide the shop's sales by it, as in 6000 / 2.5 =
    // 2400.
    AddStaffCount("12_1", "2024-04-01", "2");
    AddStaffCount("12_1", "2024-04-02", "3");
    AddStaffCount("12_1", "2024-04-03", "0");
    // menuKind 0 feeds the staff member's technical sales and 1 the item sales. These figures are
    // independent of the slip totals: staffTechSales is 600 for S1 while the slips hold 6000.
    Exec(
        "INSERT INTO slip_itemstaff(companyID,shopKey,slipKey,staffIndexKey,staffKey,date,ym,"
        "menuKind,isNamed,salesWithoutTax,salesWithTax,deleted,isPaid) VALUES "
        "(12,'12_1','12_1_1','a','S1','2024-04-02',202404,0,1,600,660,0,1),"
        "(12,'12_1','12_1_2','b','S1','2024-04-03',202404,1,0,300,330,0,1)");
    // Only approaches with success count: the second row, with a count of 5 and sales of 900,
    // leaves the item approach figures at 0.
    Exec(
        "INSERT INTO slip_ap(companyID,shopKey,slipKey,approachKey,staffKey,date,ym,menuKind,"
        "count,salesWithoutTax,salesWithTax,success,deleted,isPaid) VALUES "
        "(12,'12_1','12_1_1','a','S1','2024-04-02',202404,0,2,200,220,1,0,1),"
        "(12,'12_1','12_1_1','b','S1','2024-04-02',202404,1,5,900,990,0,0,1)");
    // S9 is no seeded staff member and gets no row, but the work still counts for the shop: 12_1
    // has 60 minutes and 2.0 points, of which S1 holds 30 and 1.5.
    Exec(
        "INSERT INTO slip_work(companyID,shopKey,slipKey,slipWorkKey,staffKey,date,ym,minutes,"
        "point,priceWithoutTax,priceWithTax,deleted,isPaid) VALUES "
        "(12,'12_1','12_1_1','a','S1','2024-04-02',202404,30,1.5,1000,1100,0,1),"
        "(12,'12_1','12_1_2','b','S9','2024-04-03',202404,30,0.5,500,550,0,1),"
        "(12,'12_2','12_2_1','c','S2','2024-04-06',202404,60,3,2000,2200,0,1)");
  }
  // Hands out borrowed pointers; the fixture keeps ownership, so the list must not be used after
  // it is gone.
  QList<TAggregateCategory*> Categories() {
    QList<TAggregateCategory*> list;
    for (auto& category : FCategories) list << category.get();
    return list;
  }
  // Each category lives on the heap, so pointers already handed out stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<TAggregateCategory>> FCategories;
};

TEST_F(ScoreStorageTest, StaffTableHoldsEveryFigureOfEachStaffMember) {
  QStringList log;
  // The handler refers to the local list and stays set after this build, so the list is compared
  // before the next build runs.
  FDb->SetOnLog([&](TDatabase*, const QString& AMsg, int) { log << AMsg; });
  EXPECT_EQ(FDb->CreateStaffScoreTable("", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30),
                                       Categories(), ""),
            "temp_score_staff");
  auto rows = [&](const char* AColumns) {
    return FDb->Select(QStringLiteral("SELECT ") + QLatin1String(AColumns) +
                       QStringLiteral(" FROM temp_score_staff ORDER BY staffKey"));
  };
  // Joins cells with slashes and rows with bars, and writes NULL as a dash. An empty text stays
  // empty, which keeps it apart from NULL: S2's rank key shows as nothing and its rank name as a
  // dash.
  auto text = [&](const char* AColumns) {
    const TQueryResult r = rows(AColumns);
    QStringList out;
    for (int row = 0; row < r.RecordCount(); ++row) {
      QStringList cells;
      for (int c = 0; c < r.FieldCount(); ++c)
        cells << (r.IsNull(row, c) ? QStringLiteral("-") : r.Text(row, c));
      out << cells.join('/');
    }
    return out.join(" | ").toStdString();
  };
  // S3 is deleted and has no figure: removed.
  EXPECT_EQ(text("staffKey,staffID,enabled,staffName_short,staffName,shopKey,shopName,rankKey,"
                 "rankName,staffDeleted,shopSortIndex,staffSortIndex,minDate,maxDate"),
            "S1/1/1/S1/姓1 名1/12_1/本/RANK_12_1/トップ/0/2/1/2024-04-02/2024-04-05 | "
            "S2/2/1/S2/姓2 名2/12_2/駅前店//-/0/9999/9999/2024-04-06/2024-04-08");
  // Distinct slips; an unknown sex is neither male nor female.
  EXPECT_EQ(text("customerCount,techCount,itemCount,namedCount,unNamedCount,newCount,returnCount,"
                 "fixedCount,freeCount,introCount,maleCount,femaleCount,claimCount,"
                 "nextReservedCount,RATE_nextReserved"),
            "4/3/2/1/2/1/1/1/0/1/1/2/0/1/25.0000 | 2/2/0/1/1/0/0/1/1/0/1/1/1/0/0.0000");
  // Sales by kind of visit and by sex take technical sales only: S1's women give 1000, without the
  // 800 of items on the female slip s4. Unnamed sales are the other technical sales, 6000 - 1000 =
  // 5000.
  EXPECT_EQ(text("techSalesWithoutTax,itemSalesWithoutTax,totalSalesWithoutTax,techSalesWithTax,"
                 "itemSalesWithTax,totalSalesWithTax,namedSalesWithoutTax,namedSalesWithTax,"
                 "unNamedSalesWithoutTax,unNamedSalesWithTax,freeSalesWithoutTax,"
                 "newSalesWithoutTax,returnSalesWithoutTax,fixedSalesWithTax,"
                 "introSalesWithoutTax,introSalesWithTax,femaleSalesWithoutTax,"
                 "maleSalesWithoutTax,femaleSalesWithTax,maleSalesWithTax"),
            "6000/1300/7300/6600/1430/8030/1000/1100/5000/5500/0/1000/2000/3300/4000/4400/1000/"
            "2000/1100/2200 | "
            "5500/0/5500/6050/0/6050/4000/4400/1500/1650/1500/0/0/4400/0/0/1500/4000/1650/4400");
  // S2 has no rows in slip_itemstaff or slip_ap, and these sums come out as 0, not NULL.
  EXPECT_EQ(
      text("staffTechSalesWithoutTax,staffTechSalesWithTax,staffItemSalesWithoutTax,"
           "staffItemSalesWithTax,staffNamedSalesWithoutTax,staffNamedSalesWithTax,"
           "techApCount,itemApCount,techApSalesWithoutTax,techApSalesWithTax,"
           "itemApSalesWithoutTax,workMinutes,workPoint,workPriceWithoutTax,workPriceWithTax"),
      "600/660/300/330/600/660/2/0/200/220/0/30/1.500/1000/1100 | "
      "0/0/0/0/0/0/0/0/0/0/0/60/3.000/2000/2200");
  // 8,030 / 4 keeps its half yen for the screen to format.
  EXPECT_EQ(text("totalAvgWithoutTax,totalAvgWithTax,techAvgWithoutTax,techAvgWithTax,"
                 "RATE_AGGREGATE_12_1,RATE_AGGREGATE_12_2"),
            "1825.0000/2007.5000/2000.0000/2200.0000/66.667/0.000 | "
            "2750.0000/3025.0000/2750.0000/3025.0000/50.000/0.000");
  // Return rates of January; S1's shop had 2.5 staff a day on average.
  EXPECT_EQ(text("RATE_newReturn,RATE_returnReturn,RATE_fixedReturn,RATE_allReturn,ym,returnYM,"
                 "returnCycle,staffCount,activeDayCount"),
            "100.0000000/0.0000000/-/50.0000000/202404/202401/90/2.500/0 | "
            "-/-/0.0000000/0.0000000/202404/202401/90/0.000/0");
  // The perWork figures share out the shop's technical sales by work points: S1 holds 1.5 of 2.0,
  // so 6000 * 1.5 / 2.0 = 4500. Shares by minutes would give 3000 and by price 4000. Shop 12_2 has
  // no staff count, which makes its per head figures 0, not NULL.
  EXPECT_EQ(text("shopTechSalesWithoutTax,shopTechSalesWithTax,shopItemSalesWithoutTax,"
                 "shopTotalSalesWithTax,shopWorkMinutes,shopWorkPoint,shopWorkPriceWithoutTax,"
                 "perHeadTechSalesWithoutTax,perHeadItemSalesWithTax,perHeadTotalSalesWithoutTax,"
                 "perWorkTechSalesWithoutTax,perWorkTechSalesWithTax"),
            "6000/6600/1300/8030/60/2.000/1500/2400.0000/572.0000/2920.0000/4500.0000/4950.0000 | "
            "5500/6050/0/6050/60/3.000/2000/0.0000/0.0000/0.0000/5500.0000/6050.0000");
  // The entry of a step follows those of its parts: 3.0 comes before 3, and 7.1 and 7.2 before 7.
  EXPECT_EQ(log.join(',').toStdString(),
            "CreateStaffScoreTable Step 1,CreateStaffScoreTable Step 2,CreateStaffScoreTable "
            "Step 3.0,CreateStaffScoreTable Step 3,CreateStaffScoreTable Step 4,"
            "CreateStaffScoreTable Step 5,CreateStaffScoreTable Step 6,CreateStaffScoreTable "
            "Step 7.1,CreateStaffScoreTable Step 7.2,CreateStaffScoreTable Step 7,"
            "CreateStaffScoreTable Step 8,CreateStaffScoreTable Step 9.1,CreateStaffScoreTable "
            "Step 9.2,CreateStaffScoreTable Step 9,CreateStaffScoreTable Step 10");

  // A second build of one shop starts from an empty table; S3 has no figure there either.
  FDb->CreateStaffScoreTable("12_1", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), {}, "");
  // introCount falls from 1 to 0 because the slip introduced by S1 belongs to shop 12_2, which is
  // outside this build. S2 is missing for the same reason.
  EXPECT_EQ(text("staffKey,customerCount,introCount"), "S1/4/0");

  // The figures of the staff's shops, read for those shops only, equal those of a table of
  // all shops.
  FDb->CreateStaffScoreTable("", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), {}, "all_staff");
  const QString shopFigures =
      "t.staffKey,t.shopTechSalesWithoutTax,t.shopTotalSalesWithTax,t.staffCount,"
      "t.perHeadTotalSalesWithTax,t.shopWorkMinutes,t.shopWorkPoint,t.perWorkTechSalesWithTax";
  const QString shopRows =
      Rows("SELECT " + shopFigures + " FROM temp_score_staff t ORDER BY t.staffKey");
  // A NULL between two other cells shows as "/-/". If both tables lacked a figure they would still
  // compare equal, so this is ruled out first.
  EXPECT_FALSE(shopRows.contains("/-/")) << shopRows.toStdString();
  // The join limits the table of all shops to the staff of the narrower one; without it S2's row
  // would make the texts differ.
  EXPECT_EQ(shopRows, Rows("SELECT " + shopFigures +
                           " FROM all_staff t JOIN temp_score_staff u ON u.staffKey=t.staffKey "
                           "ORDER BY t.staffKey"));
  // So do the return rates, read for the table's staff only.
  const QString rates =
      "t.staffKey,t.RATE_newReturn,t.RATE_returnReturn,t.RATE_fixedReturn,t.RATE_allReturn";
  EXPECT_EQ(Rows("SELECT " + rates + " FROM temp_score_staff t").toStdString(),
            "S1/100.0000000/0.0000000/-/50.0000000");
  EXPECT_EQ(Rows("SELECT " + rates + " FROM temp_score_staff t"),
            Rows("SELECT " + rates +
                 " FROM all_staff t JOIN temp_score_staff u ON u.staffKey=t.staffKey"));

  // A staff member without services: counts 0, sums and ratios empty.
  AddStaff("S4", 4, "12_2", 4, 0);
  FDb->CreateStaffScoreTable("12_2", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), {}, "");
  // S4 has no figures either, but unlike S3 it is not deleted and so keeps its row.
  EXPECT_EQ(Rows("SELECT staffKey,enabled,customerCount,techCount,femaleCount,claimCount,"
                 "nextReservedCount,techSalesWithoutTax,femaleSalesWithTax,totalAvgWithTax,"
                 "RATE_nextReserved,minDate FROM temp_score_staff ORDER BY staffKey")
                .toStdString(),
            "S2/1/2/2/1/1/0/5500/1650/3025.0000/0.0000/2024-04-06 | S4/1/0/0/0/0/0/-/-/-/-/-");
}

// Each step reads only the slips of the shops in the shop table: slips of a shop missing
// from it change no row, and without shops the table is empty.
TEST_F(ScoreStorageTest, ShopTableRowsAreThoseOfTheShopTable) {
  // Selecting every column makes a change in any figure show, and the fixed order lets two builds
  // be compared as text.
  auto build = [&] {
    FDb->CreateShopScoreTable(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttExclude,
                              Categories(), "");
    return Rows("SELECT * FROM temp_score_shop ORDER BY shopKey");
  };
  const QString known = build();
  // One separator means two rows, one for each seeded shop.
  EXPECT_EQ(known.count(" | "), 1);
  // The stray rows cover sales, categories, January returns and approaches, so a step that ignored
  // the shop table would have something to pick up.
  TTotalsSlip stray{"12_9_1", "12_9", "2024-04-02", "S1", "VTn", 700, 0, 1};
  stray.Aggregates = 1;
  AddSlip(stray);
  AddItem(stray, 0, 0, 1);
  AddSlip({"12_9_2", "12_9", "2024-01-10", "S1", "VTn", 700, 0, 1});
  Exec(
      "INSERT INTO slip_ap(companyID,shopKey,slipKey,approachKey,staffKey,date,ym,menuKind,"
      "count,salesWithoutTax,salesWithTax,success,deleted,isPaid) VALUES "
      "(12,'12_9','12_9_1','z','S1','2024-04-02',202404,0,2,200,220,1,0,1)");
  EXPECT_EQ(build(), known);
  // The slips remain; only the shops are gone, so the rows must come from the shop table and not
  // from the slips.
  Exec("DELETE FROM shop");
  EXPECT_EQ(build(), "");
}

TEST_F(ScoreStorageTest, ShopTableHoldsEveryFigureOfEachShop) {
  EXPECT_EQ(FDb->CreateShopScoreTable(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttExclude,
                                      Categories(), ""),
            "temp_score_shop");
  EXPECT_EQ(
      Rows("SELECT shopKey,shopName,customerCount,techCount,itemCount,namedCount,newCount,"
           "returnCount,fixedCount,freeCount,introducedCount,maleCount,femaleCount,"
           "claimCount,nextReservedCount,RATE_nextReserved FROM temp_score_shop ORDER BY "
           "shopKey")
          .toStdString(),
      "12_1/本/4/3/2/1/1/1/1/0/0/1/2/0/1/25.0000 | 12_2/駅前店/2/3/0/1/0/0/1/1/1/1/2/1/0/0.0000");
  // The sales columns have no tax suffix here; the tax type given to the build decides what they
  // hold. The technical average of 12_2 is 5500 / 3 = 1833.33 because the claim counts as
  // technical, while the staff table has 5500 / 2 = 2750.
  EXPECT_EQ(Rows("SELECT totalSales,techSales,itemSales,namedSales,newSales,returnSales,"
                 "introducedSales,fixedSales,freeSales,maleSales,femaleSales,totalAvg,techAvg,"
                 "techApCount,techApSales,itemApCount,itemApSales FROM temp_score_shop ORDER BY "
                 "shopKey")
                .toStdString(),
            "7300/6000/1300/1000/1000/2000/0/3000/0/2000/1000/1825.0000/2000.0000/2/200/0/0 | "
            "5500/5500/0/4000/0/0/4000/4000/1500/4000/1500/2750.0000/1833.3333/0/0/0/0");
  // A rate is NULL when January had no visit of its kind, as for new visits in 12_2, and 0 when
  // there were visits but none came back in time. The first category of 12_2 is one of three
  // technical slips, 33.33, against S2's 50.
  EXPECT_EQ(Rows("SELECT RATE_AGGREGATE_12_1,RATE_AGGREGATE_12_2,RATE_newReturn,"
                 "RATE_returnReturn,RATE_fixedReturn,RATE_allReturn,ym,returnYM,returnCycle FROM "
                 "temp_score_shop ORDER BY shopKey")
                .toStdString(),
            "66.66666667/33.33333333/100.0000000/0.0000000/-/50.0000000/202404/202401/90 | "
            "33.33333333/0.00000000/-/-/0.0000000/0.0000000/202404/202401/90");
  // With tax, and a return month moved by the settings.
  FDb->WriteSetting(0, "Score", "ReturnMonth", "2");
  // ym is the month the period ends in, and the return month is counted back from there: March
  // less 2 gives 202401. Each shop has two January slips of 1000, so 2000 with tax is 2200.
  FDb->CreateShopScoreTable(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31), ttInclude, {}, "");
  EXPECT_EQ(Rows("SELECT shopKey,techSales,ym,returnYM FROM temp_score_shop ORDER BY shopKey")
                .toStdString(),
            "12_1/2200/202403/202401 | 12_2/2200/202403/202401");
  // No sales column lacks a suffix, and a key that is no plain name never reaches a statement.
  EXPECT_THROW(
      FDb->CreateShopScoreTable(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttNone, {}, ""),
      EApplicationError);
  // This changes the fixture's own category, so it has to follow the other builds that use
  // Categories(). The key becomes part of a column name, and SQL cannot take a name as a bound
  // value.
  FCategories[0]->SetKey("X`;DROP TABLE slip;");
  EXPECT_THROW(FDb->CreateShopScoreTable(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), ttExclude,
                                         Categories(), ""),
               EApplicationError);
  // An empty term with an empty list is no error; the result is 0.
  EXPECT_EQ(FDb->UpdateShopScore(TTermData(), ttExclude, TStringList()), 0);
}

// Customers of May 2024: C1 registered, of unknown sex, three visits; C2 one visit; C0 free.
class RankingStorageTest : public ScoreStorageTest {
 protected:
  void SetUp() override {
    ScoreStorageTest::SetUp();
    if (HasFatalFailure()) return;
    // The ranking takes sex and shop from the customer, not from the slips: C1 shows no sex
    // although its slips are marked female, and C2 appears under the managing shop 12_2 even when
    // ranked for visits to 12_1. Type 0 keeps C0 out.
    Exec(
        "INSERT INTO customer(customerKey,managedShopKey,familyName,firstName,customerType,"
        "sexuality,birthday,rankKey,deleted) VALUES "
        "('C1','12_1','山田','花子',1,-1,'1990-06-15','RANK_12_1',0),"
        "('C2','12_2','佐藤','一郎',2,1,NULL,'',0),"
        "('C0','12_1','フリー','',0,0,NULL,'',0)");
    // C2 has no summary row, yet must stay in the ranking with its last date and last staff member
    // as NULL.
    Exec(
        "INSERT INTO customer_summary(customerKey,lastDate,lastStaffKey) VALUES "
        "('C1','2024-05-21','S1')");
    // Dates in May and June keep these visits out of the April figures, which tests of this
    // fixture still read.
    auto visit = [&](const char* AKey, const char* AShop, const char* ADate, const char* AFlags,
                     int ATech, int AItem, const char* ACustomer) {
      TTotalsSlip slip{AKey, AShop, ADate, "S1", AFlags, ATech, AItem, 1};
      slip.CustomerKey = ACustomer;
      AddSlip(slip, false);
    };
    visit("12_1_11", "12_1", "2024-05-01", "VT", 1000, 0, "C1");
    visit("12_1_12", "12_1", "2024-05-11", "VTI", 2000, 300, "C1");
    visit("12_1_13", "12_1", "2024-05-21", "VTN", 3000, 0, "C1");
    visit("12_2_11", "12_2", "2024-05-21", "VT", 500, 0, "C1");  // same day, other shop
    visit("12_2_12", "12_2", "2024-06-01", "VT", 500, 0, "C1");  // after the period
    visit("12_1_14", "12_1", "2024-05-05", "VT", 1500, 0, "C2");
    visit("12_1_15", "12_1", "2024-05-06", "VT", 1500, 0, "C0");
    visit("12_2_13", "12_2", "2024-05-07", "VI", 0, 700, "C2");  // not technical
  }
};

TEST_F(RankingStorageTest, CustomerRankingOfRegisteredCustomers) {
  // Age is counted on the pinned day: C1, born on 15 June 1990, is still 33 on 1 June 2024. With
  // the real clock the expected age would change over time.
  test::TPinnedClock clock(EncodeDate(2024, 6, 1));
  // C1 has three visits to 12_1 in May. The 20 days from the first to the last, over 3 - 1
  // intervals, give a cycle of 10. Technical sales of 6000 and item sales of 300 make 6930 with
  // tax.
  EXPECT_EQ(
      FDb->CreateCustomerRankingTable("12_1", "", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)),
      "temp_customer_ranking");
  // One visit: no cycle; an unknown sex shows no text; the free customer is left out.
  EXPECT_EQ(Rows("SELECT customerKey,customerName,shopName,visitCount,techVisitCount,"
                 "itemVisitCount,techSalesWithoutTax,totalSalesWithTax,namedCount,"
                 "namedSalesWithoutTax,techAvgWithoutTax,cycle,lastVisitDate,sexuality,`rank`,"
                 "lastDate,lastStaffKey,age FROM temp_customer_ranking ORDER BY customerKey")
                .toStdString(),
            "C1/山田 花子/本店/3/3/1/6000/6930/1/3000/2000.0000/10.0000/2024-05-21//トップ/"
            "2024-05-21/S1/33 | "
            "C2/佐藤 一郎/駅前店/1/1/0/1500/1650/0/0/1500.0000/-/2024-05-05/女性/-/-/-/0");
  // All May visits of the fixture belong to S1, so asking for S2 leaves no row.
  FDb->CreateCustomerRankingTable("", "S2", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM temp_customer_ranking"), "0");
}

// The table holds what the plain join of every slip with its customer gives, row for row in
// customer order and column for column with the same types, in every scope. Left out: a
// customer whose managing shop is gone, deleted and unpaid slips, slips without a customer.
TEST_F(RankingStorageTest, CustomerRankingEqualsThePlainJoin) {
  test::TPinnedClock clock(EncodeDate(2024, 6, 1));
  // C3's managing shop does not exist. C4 has no first name, which must not turn the whole name
  // into NULL, and has a birthday one day after the pinned date, so the age is 23 and not 24.
  Exec(
      "INSERT INTO customer(customerKey,managedShopKey,familyName,firstName,customerType,"
      "sexuality,birthday,rankKey,deleted) VALUES ('C3','99_9','閉店','客',1,0,NULL,'',0),"
      "('C4','12_2','木村',NULL,1,0,'2000-06-02','RANK_12_1',0)");
  const auto visit = [&](const char* AKey, const char* AShop, const char* ADate, const char* AStaff,
                         int ATech, const char* ACustomer, int APaid = 1, int ADeleted = 0) {
    TTotalsSlip slip{AKey, AShop, ADate, AStaff, "VTN", ATech, 100, 0};
    slip.CustomerKey = ACustomer;
    slip.Paid = APaid;
    slip.Deleted = ADeleted;
    AddSlip(slip, false);
  };
  visit("12_2_21", "12_2", "2024-05-02", "S2", 700, "C3");
  visit("12_2_22", "12_2", "2024-05-03", "S2", 800, "C4");
  visit("12_1_21", "12_1", "2024-05-30", "S2", 900, "C4");
  visit("12_1_22", "12_1", "2024-05-31", "S2", 1100, "C2");
  // The three slips that must not count carry 5000 each, more than any other slip here, so one
  // that slipped in would show in the sums.
  visit("12_1_23", "12_1", "2024-05-12", "S1", 5000, "C1", 0);
  visit("12_1_24", "12_1", "2024-05-13", "S1", 5000, "C1", 1, 1);
  visit("12_1_25", "12_1", "2024-05-14", "S2", 5000, "");

  // Rows is the expected number of customers. S2 alone gives C2 and C4; with shop 12_2 only C4
  // remains, as C3 is left out. The last scope has no slips and so compares the column types of
  // two empty tables.
  const struct {
    const char* Shop;
    const char* Staff;
    int Rows;
  } scopes[] = {{"", "", 3},   {"12_1", "", 3},   {"12_2", "", 3},  {"", "S1", 2},
                {"", "S2", 2}, {"12_2", "S2", 1}, {"12_1", "S3", 0}};
  // Each column's name and type (the name of a customer is never NULL now, as it comes from
  // the customer's row and not from a group's maximum).
  const auto types = [&](const char* ATable) {
    const TQueryResult columns = FDb->Select(QString("SHOW COLUMNS FROM ") + ATable);
    QStringList lines;
    for (int row = 0; row < columns.RecordCount(); ++row)
      lines << columns.Text(row, 0) + ' ' + columns.Text(row, 1);
    return lines.join(", ").toStdString();
  };
  for (const auto& scope : scopes) {
    SCOPED_TRACE(std::string(scope.Shop) + "/" + scope.Staff);
    QString filter;
    if (*scope.Staff) filter += QString(" AND slip.staffKey='%1'").arg(scope.Staff);
    if (*scope.Shop) filter += QString(" AND slip.shopKey='%1'").arg(scope.Shop);
    // On the slip database's connection, beside the table it builds.
    FDb->ExecSQL("DROP TEMPORARY TABLE IF EXISTS plain_ranking");
    // The reference joins first and groups afterwards, with MAX around the customer's columns
    // because of the grouping. NULLIF turns the divisor 0 of a single visit into NULL, which
    // leaves the cycle empty. The age is counted to 2024-06-01, so this date and the pinned clock
    // must change together.
    FDb->ExecSQL(
        "CREATE TEMPORARY TABLE plain_ranking SELECT slip.customerKey,MAX(CONCAT(IFNULL("
        "customer.familyName,''),' ',IFNULL(customer.firstName,''))) AS customerName,"
        "MAX(shop.name) AS shopName,SUM(slip.isValid) AS visitCount,SUM(slip.isTech) AS "
        "techVisitCount,SUM(slip.isItem) AS itemVisitCount,SUM(slip.itemCount) AS itemCount,"
        "SUM(slip.techSalesWithoutTax) AS techSalesWithoutTax,SUM(slip.techSalesWithTax) AS "
        "techSalesWithTax,SUM(slip.itemSalesWithoutTax) AS itemSalesWithoutTax,"
        "SUM(slip.itemSalesWithTax) AS itemSalesWithTax,SUM(slip.totalSalesWithoutTax) AS "
        "totalSalesWithoutTax,SUM(slip.totalSalesWithTax) AS totalSalesWithTax,"
        "SUM(slip.isNamed) AS namedCount,SUM(IF(slip.isNamed=1,slip.techSalesWithoutTax,0)) AS "
        "namedSalesWithoutTax,SUM(IF(slip.isNamed=1,slip.techSalesWithTax,0)) AS "
        "namedSalesWithTax,AVG(slip.techSalesWithoutTax) AS techAvgWithoutTax,"
        "AVG(slip.techSalesWithTax) AS techAvgWithTax,AVG(slip.totalSalesWithoutTax) AS "
        "totalAvgWithoutTax,AVG(slip.totalSalesWithTax) AS totalAvgWithTax,"
        "DATEDIFF(MAX(slip.date),MIN(slip.date))/NULLIF(SUM(slip.isValid)-1,0) AS cycle,"
        "MAX(slip.date) AS lastVisitDate,CASE MAX(customer.sexuality) WHEN 0 THEN '男性' WHEN 1 "
        "THEN '女性' ELSE '' END AS sexuality,MAX(master.name) AS `rank`,"
        "MAX(customer_summary.lastDate) AS lastDate,MAX(customer_summary.lastStaffKey) AS "
        "lastStaffKey,IF(MAX(customer.birthday)>'1900-01-01',TIMESTAMPDIFF(YEAR,"
        "MAX(customer.birthday),'2024-06-01'),0) AS age FROM slip,customer LEFT OUTER JOIN "
        "master ON (customer.rankKey=master.masterKey) LEFT OUTER JOIN customer_summary ON "
        "(customer.customerKey=customer_summary.customerKey),shop WHERE slip.deleted=0 AND "
        "customer.customerType>0 AND slip.customerKey=customer.customerKey AND "
        "customer.managedShopKey=shop.shopKey AND slip.date BETWEEN '2024-05-01' AND "
        "'2024-05-31'" +
        filter +
        " AND slip.customerKey<>'' AND slip.isPaid=1 AND slip.companyID=12 GROUP BY "
        "slip.customerKey ORDER BY slip.customerKey");
    FDb->CreateCustomerRankingTable(scope.Shop, scope.Staff, EncodeDate(2024, 5, 1),
                                    EncodeDate(2024, 5, 31));
    // Neither this select nor the next has an ORDER BY, so the comparison also covers the order in
    // which the rows were stored.
    const QString plain = Rows("SELECT * FROM plain_ranking");
    EXPECT_EQ(Rows("SELECT * FROM temp_customer_ranking").toStdString(), plain.toStdString());
    // n rows have n - 1 separators. An empty text needs its own case, since it would otherwise
    // count as one row.
    EXPECT_EQ(plain.isEmpty() ? 0 : plain.count(" | ") + 1, scope.Rows);
    EXPECT_EQ(types("temp_customer_ranking"), types("plain_ranking"));
  }

  // All shops sum the slips from a key that holds every column the sums read, grouped by
  // sorting, not through a grouping table.
  QStringList statements;
  // The hook receives the text with its placeholders still unfilled, which is why ComposeSql has
  // to supply the values below.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements.append(AEvent.Statement);
  });
  FDb->CreateCustomerRankingTable("", "S1", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  // Cleared before the EXPLAIN below, which would be recorded too, and before the list the hook
  // refers to goes out of scope.
  FDb->Connection()->SetStatementHook(nullptr);
  // ASSERT ends the test here on any other number, since the next line reads the second statement,
  // the one with the SELECT.
  ASSERT_EQ(statements.size(), 2);
  const QString select = statements[1].mid(statements[1].indexOf(" SELECT "));
  const TQueryResult plan = FDb->SelectAll("EXPLAIN " + ComposeSql(select, {{"START", "2024-05-01"},
                                                                            {"END", "2024-05-31"},
                                                                            {"TODAY", "2024-06-01"},
                                                                            {"STAFF", "S1"}}))
                                .first();
  // Without this flag the test would pass even if the plan had no row for slip and nothing in the
  // loop was checked.
  bool read = false;
  for (int row = 0; row < plan.RecordCount(); ++row) {
    if (plan.Text(row, plan.FieldIndex("table")) != "slip") continue;
    read = true;
    EXPECT_EQ(plan.Text(row, plan.FieldIndex("key")), "idx_date_customer_totals");
    // The notes are split and compared whole: a plain text search for "Using index" would also
    // match "Using index condition", which does not mean that the key alone is enough.
    const QStringList extra = plan.Text(row, plan.FieldIndex("Extra")).split("; ");
    EXPECT_TRUE(extra.contains("Using index")) << extra.join("; ").toStdString();
    EXPECT_FALSE(extra.contains("Using temporary")) << extra.join("; ").toStdString();
  }
  EXPECT_TRUE(read);
}

TEST_F(RankingStorageTest, ReturnRateRowsEqualThoseOfTheSelfJoin) {
  EXPECT_EQ(FDb->CreateReturnRateTable("12_1", 202401, 202405, ""), "temp_returnrate");
  // The next visit is the customer's earliest paid technical slip on a later date, in whichever
  // shop. Slips without a later one give no row.
  const QString expected = Rows(
      "SELECT s1.companyID,s1.slipKey,s1.customerKey,s1.customerType,s1.isNew,s1.isReturn,"
      "s1.isFixed,s1.date,MIN(s2.date) AS nextDate,DATEDIFF(MIN(s2.date),s1.date) AS span FROM "
      "slip s1,slip s2 WHERE s1.companyID='12' AND s1.shopKey='12_1' AND s1.ym BETWEEN 202401 "
      "AND 202405 AND s1.deleted=0 AND s1.isPaid=1 AND s1.isTech=1 AND s2.isPaid=1 AND "
      "s2.isTech=1 AND s2.deleted=0 AND s1.customerKey=s2.customerKey AND s1.date<s2.date GROUP "
      "BY s1.companyID,s1.slipKey,s1.customerKey ORDER BY s1.slipKey");
  // Checks the reference itself. The slip of 21 May has another on the same day in 12_2, which is
  // not later, so the next one is 1 June, 11 days on. That visit is in the other shop and after
  // the last month asked for, yet it counts.
  EXPECT_TRUE(expected.contains("12_1_13/C1/-/0/0/0/2024-05-21/2024-06-01/11"));
  EXPECT_EQ(Rows("SELECT * FROM temp_returnrate ORDER BY slipKey"), expected);
  FDb->CreateReturnRateTable("12_2", 202405, 202405, "my_rates");
  // Only one slip of 12_2 in May qualifies: the other, of C2, is not technical, and the one of 1
  // June lies outside the month.
  EXPECT_EQ(Rows("SELECT slipKey,nextDate,span FROM my_rates"), "12_2_11/2024-06-01/11");
}

// One shop's builds read the shop's rows of the detail tables from the keys led by the
// shop, the staff table's slip sales, introductions and return rates from slip keys that
// hold their columns, and the return rates find the next visit from a key that holds every
// column it tests: each of those reads is answered from the key alone.
TEST_F(RankingStorageTest, OneShopsBuildsReadCoveringShopKeys) {
  QStringList statements;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements.append(AEvent.Statement);
  });
  FDb->CreateStaffScoreTable("12_1", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), {}, "");
  FDb->CreateReturnRateTable("12_1", 202401, 202405, "");
  FDb->Connection()->SetStatementHook(nullptr);
  const TSqlParams values{
      {"START", "2024-04-01"}, {"END", "2024-04-30"}, {"SHOP", "12_1"}, {"COMPANY", 12}};
  QStringList covered;
  for (QString statement : statements) {
    // A CREATE statement is explained through its select part alone; other statements are taken
    // whole.
    if (statement.startsWith("CREATE")) statement = statement.mid(statement.indexOf(" SELECT "));
    if (!statement.contains("FORCE INDEX")) continue;
    // Select runs only texts that begin with SELECT or SHOW as queries.
    const TQueryResult plan = FDb->SelectAll("EXPLAIN " + ComposeSql(statement, values)).first();
    for (int row = 0; row < plan.RecordCount(); ++row) {
      const QString key = plan.Text(row, plan.FieldIndex("key"));
      EXPECT_NE(key, "idx_date_staff") << statement.toStdString();
      // These five keys must answer the read alone. Other keys in a plan pass without this check.
      if (key == "idx_shopKey_date_staff" || key == "idx_customerKey_next" ||
          key == "idx_shopKey_ym" || key == "idx_shopKey_date_sales" || key == "idx_ym_staff") {
        EXPECT_TRUE(plan.Text(row, plan.FieldIndex("Extra")).split("; ").contains("Using index"))
            << statement.toStdString();
        covered.append(key);
      }
    }
  }
  covered.removeDuplicates();
  covered.sort();
  // The exact list proves that each of the five keys was met. A statement that lost its FORCE
  // INDEX is skipped above and would otherwise go unnoticed.
  EXPECT_EQ(covered.join(',').toStdString(),
            "idx_customerKey_next,idx_shopKey_date_sales,idx_shopKey_date_staff,idx_shopKey_ym,"
            "idx_ym_staff");
}

TEST_F(RankingStorageTest, TargetScoreFillsOnlyTheTargetsItems) {
  FDb->SetOnLog(nullptr);
  TTarget shop("12_1", "", 202404);
  shop.SetName("4月目標");
  // nextReserveRate is one reserved visit out of 3 technical ones, 33.33, while the score tables
  // divide it by 4 customers and show 25. itemAvg is 1300 / 2 = 650. Work minutes stay NULL for a
  // shop target although the shop has work rows.
  EXPECT_EQ(FDb->BuildScoreWithTarget("12_1", "", shop), "tmp_score_legacy");
  // Averages are whole yen; cutCount, the menu sales and the works are no shop items.
  EXPECT_EQ(Rows("SELECT shopKey,staffKey,ym,y,m,companyID,taxType,caption,memo,deleted,"
                 "customerCount,techCount,itemCount,techSales,totalSales,techAvg,itemAvg,totalAvg,"
                 "namedSales,nextReserveRate,colorRate,cutCount,techMenuSales,techApCount,"
                 "totalApSales,workMinutes,newReturnRate,returnReturnRate,fixedReturnRate,"
                 "allReturnRate FROM tmp_score_legacy")
                .toStdString(),
            "12_1//202404/2024/4/12/1/4月目標/自動生成データ/0/4/3/2/6000/7300/2000/650/1825/1000/"
            "33.3333/0/-/-/2/200/-/100/0/-/50");

  TTarget staff("12_1", "S1", 202404);
  staff.SetTaxType(ttInclude);
  FDb->BuildScoreWithTarget("12_1", "S1", staff);
  // customerCount is 5 where the staff table has 4, which matches the four slips plus the second
  // service row of 12_1_1. That row has no sales, so techSales is still 6600. The menu sales are
  // S1's own, 660 + 330 = 990.
  EXPECT_EQ(Rows("SELECT staffKey,taxType,customerCount,techSales,techMenuSales,itemMenuSales,"
                 "namedMenuSales,totalMenuSales,workMinutes,workPrice,allReturnRate FROM "
                 "tmp_score_legacy")
                .toStdString(),
            "S1/2/5/6600/660/330/660/990/30/1100/50");

  // A month without slips: only the keys, caption, memo and stamps; a new table each time.
  FDb->BuildScoreWithTarget("12_1", "", TTarget("12_1", "", 202409));
  // COUNT proves that a single row exists, and MAX over it returns its value or NULL. The dashes
  // therefore mean that the figures are absent, not 0.
  EXPECT_EQ(Rows("SELECT COUNT(*),MAX(shopKey),MAX(customerCount),MAX(techSales),"
                 "MAX(allReturnRate),MAX(memo) FROM tmp_score_legacy"),
            "1/12_1/-/-/-/自動生成データ");

  // The server's text stays in the replaced error.
  Exec("DROP TABLE target_legacy");
  // By default FAIL records a failure and returns from the test without throwing, so it does not
  // reach the catch. An exception of another type leaves the block and fails the test as well.
  try {
    FDb->BuildScoreWithTarget("12_1", "", shop);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("集計テーブルの作成に失敗しました\r\n"));
    EXPECT_TRUE(e.Message().contains("target_legacy"));
  }
}

}  // namespace
}  // namespace pelok
