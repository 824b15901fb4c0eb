/*
 * Tests how a shop's day is put together from its stored rows, the shop's defaults for that kind
 * of day and the national holidays. The fixture builds one shop whose general, Monday and holiday
 * defaults differ, and keeps it both as an object and as a row, because some calls take the object
 * and others just the key. The tests save days or insert rows, then read them back through the
 * single-day, list, calendar, sales weight and raw row calls, which must agree with each other.
 */
#include <gtest/gtest.h>

#include "databases/shopsalesweights.h"
#include "lib/calendars.h"
#include "lib/formats.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// 2024-05-06 is a Monday and a national holiday; 2024-05-07 a Tuesday, 05-11 a Saturday.
class ShopDayStorageTest : public test::TStorageTest {
 protected:
  // Gives the three kinds of day different opening times, 10:00, 9:00 and 11:00, so a test can
  // tell from the opening time alone which default was taken. Kinds without an entry, such as
  // Tuesday, fall back to the general one.
  void SetUp() override {
    test::TStorageTest::SetUp();
    // A failed ASSERT in the base set-up leaves just that function, so without this check the
    // lines below would go on with a database that may not be there.
    if (HasFatalFailure()) return;
    AddHoliday("2024-05-06", "振替休日");
    FShop.SetKey("12_3");
    FShop.SetID(3);
    FShop.SetDailyDefs(sdtGeneral, Def(1000, 2000, true, 1));
    FShop.SetDailyDefs(sdtMonday, Def(900, 1900, true, 1.5));
    FShop.SetDailyDefs(sdtHoliday, Def(1100, 1700, false, 0.5));
    StoreShop(false);
  }
  // Times are whole numbers with the hour in front of two digits for the minutes: 900 is 9:00 and
  // 1900 is 19:00.
  static std::unique_ptr<TShopDailyData> Def(int AOpen, int AClose, bool AActive, double ARate) {
    auto def = std::make_unique<TShopDailyData>();
    def->SetOpenTime(THMTime(AOpen));
    def->SetCloseTime(THMTime(AClose));
    def->SetActive(AActive);
    def->SetSalesRate(ARate);
    return def;
  }
  // Sets the flag in the object and in the shop's row together, so that loading by key and loading
  // by object see the same shop. REPLACE lets a test call this again to switch the flag.
  void StoreShop(bool AHolidayAsWeek) {
    FShop.SetNationalHolidayAsWeek(AHolidayAsWeek);
    FDatabase->ExecSQL(
        "REPLACE INTO shop(companyID,shopID,shopKey,dailyDefs,"
        "nationalHolidayAsWeek) VALUES (12,3,'12_3'," +
        TDatabase::sql_param(FShop.DailyDefsToString(), true) + (AHolidayAsWeek ? "1)" : "0)"));
  }
  // Carries the shop and the date and nothing more; no defaults are applied, so the times are
  // still 0:00 until a test sets them.
  std::unique_ptr<TShopDailyData> Day(TDate ADate) {
    auto data = std::make_unique<TShopDailyData>();
    data->ApplyShopParam(3, "12_3");
    data->SetDate(ADate);
    return data;
  }
  TShop FShop;
};

TEST_F(ShopDayStorageTest, DaysWithoutRowsTakeTheDefaultsOfTheirKind) {
  struct TCase {
    TDate Date;
    bool HolidayAsWeek;
    int Open;
    bool Active;
    bool Weekend;
  };
  // Saturday takes the general times but still counts as weekend. May 6 appears twice: as a
  // holiday it is closed with 11:00, and with the flag set it is an ordinary Monday, open from
  // 9:00 and no weekend.
  for (const TCase& c : {TCase{EncodeDate(2024, 5, 13), false, 900, true, false},   // Monday
                         TCase{EncodeDate(2024, 5, 7), false, 1000, true, false},   // general
                         TCase{EncodeDate(2024, 5, 11), false, 1000, true, true},   // Saturday
                         TCase{EncodeDate(2024, 5, 6), false, 1100, false, true},   // holiday
                         TCase{EncodeDate(2024, 5, 6), true, 900, true, false}}) {  // as Monday
    // The load below gets only the key, so the flag has to be in the stored shop row before it
    // runs.
    StoreShop(c.HolidayAsWeek);
    std::unique_ptr<TShopDailyData> data = FDb->LoadShopDailyData("12_3", c.Date);
    const QString at = DateToStr(c.Date);
    EXPECT_EQ(data->ShopID(), 3) << at.toStdString();
    EXPECT_TRUE(data->IsDefault()) << at.toStdString();
    EXPECT_EQ(int(data->OpenTime()), c.Open) << at.toStdString();
    EXPECT_EQ(data->Active(), c.Active) << at.toStdString();
    EXPECT_EQ(data->IsWeekend(), c.Weekend) << at.toStdString();
  }
}

TEST_F(ShopDayStorageTest, StoredDaysReadBackOverTheDefaults) {
  std::unique_ptr<TShopDailyData> dayData = Day(EncodeDate(2024, 5, 13));
  TShopDailyData& day = *dayData;
  day.SetActive(true);  // 0:00 times: the Monday default's times, still open
  // Weights are kept to one decimal, so 1.26 must come back as 1.3.
  day.SetSalesRate(1.26);
  day.SetStaffCountType(sctFixed);
  day.StaffCounts().insert("STAFF_12_1", 2.5);
  day.StaffCounts().insert("STAFF_12_2", 1);
  day.SetCoinCount(TMoneyKind(2), 3);
  FDb->SaveShopDailyData(day);
  std::unique_ptr<TShopDailyData> loaded = FDb->LoadShopDailyData(3, "12_3", day.Date());
  EXPECT_FALSE(loaded->IsDefault());
  EXPECT_TRUE(loaded->Active());
  EXPECT_EQ(int(loaded->OpenTime()), 900);
  EXPECT_EQ(int(loaded->CloseTime()), 1900);
  EXPECT_DOUBLE_EQ(loaded->SalesRate(), 1.3);
  EXPECT_EQ(loaded->StaffCountType(), sctFixed);
  EXPECT_EQ(loaded->StaffCounts().size(), 2);
  EXPECT_EQ(loaded->CoinCounts()[2], 3);
  // Three pieces of money kind 2 give 30 in param1, ten for each piece; the counts themselves are
  // read back in the line above.
  EXPECT_EQ(Str("SELECT param1 FROM shop_daily WHERE dataType='COINCOUNT'"), "30");
  // The stored weight wins over the Monday default of 1.5.
  EXPECT_DOUBLE_EQ(FDb->GetShopSalesWeight(FShop, day.Date()), 1.3);

  // Counted staff A alone now: B's earlier count must not keep counting.
  day.StaffCounts().remove("STAFF_12_2");
  day.SetActive(false);
  day.SetOpenTime(THMTime(0));
  FDb->SaveShopDailyData(day);
  loaded = FDb->LoadShopDailyData(3, "12_3", day.Date());
  EXPECT_EQ(loaded->StaffCounts().keys(), QList<QString>{"STAFF_12_1"});
  EXPECT_DOUBLE_EQ(loaded->StaffCounts().value("STAFF_12_1"), 2.5);
  EXPECT_FALSE(loaded->Active());
  EXPECT_EQ(int(loaded->OpenTime()), 0);  // a closed day keeps its times
  // The list load is checked as well as the single-day one, so that the removed count cannot come
  // back by the other way of reading. A range that starts and ends on the same date gives one
  // entry.
  TObjectList<TShopDailyData> list;
  FDb->LoadShopDailyDataList(FShop, day.Date(), day.Date(), list);
  EXPECT_EQ(list[0]->StaffCounts().size(), 1);
}

TEST_F(ShopDayStorageTest, SalesWeightFallsBackToTheWeekdayDefault) {
  EXPECT_DOUBLE_EQ(FDb->GetShopSalesWeight(FShop, EncodeDate(2024, 5, 13)), 1.5);  // Monday
  EXPECT_DOUBLE_EQ(FDb->GetShopSalesWeight(FShop, EncodeDate(2024, 5, 14)), 1);    // Tuesday
  // Given just a key, the call does not look up defaults: -1 says that no weight is stored.
  // Callers need the shop object to get the weekday's weight, as in the two lines above.
  EXPECT_DOUBLE_EQ(FDb->GetShopSalesWeight("12_3", EncodeDate(2024, 5, 14)), -1);
}

// The weights of a run of days read at once are those of each day read alone: stored rows
// of the shop within the run only, a row that is no number or below 0 giving way to the
// weekday's default, and days without a row taking their defaults.
TEST_F(ShopDayStorageTest, SalesWeightsOfARunOfDaysAreThoseOfEachDay) {
  // Written straight into the table, because these rows hold values that a saved day would not
  // give, such as text for a weight or a row marked deleted.
  FDatabase->ExecSQL(
      "INSERT INTO shop_daily(companyID,shopID,date,dataType,value,shopKey,deleted) VALUES "
      "(12,3,'2024-05-01','SALESRATE','9',  '12_3',0),"  // before the run
      "(12,3,'2024-05-02','SALESRATE','1.3','12_3',0),"
      "(12,3,'2024-05-03','SALESRATE','abc','12_3',0),"
      "(12,3,'2024-05-07','SALESRATE','-2', '12_3',0),"
      "(12,3,'2024-05-08','SALESRATE','0',  '12_3',0),"
      "(12,3,'2024-05-09','SALESRATE','4',  '12_3',1),"  // deleted
      "(12,4,'2024-05-10','SALESRATE','5',  '12_4',0),"  // another shop
      "(12,3,'2024-05-13','SALESRATE','2.5','12_3',0),"
      "(12,3,'2024-05-14','SALESRATE','7',  '12_3',0)");  // after the run
  const TDate from = EncodeDate(2024, 5, 2);
  // Twelve days from May 2 end on May 13, so the rows of May 1 and May 14 lie just outside on
  // either side.
  const QList<double> weights = GetShopSalesWeights(*FDb, FShop, from, 12);
  ASSERT_EQ(weights.size(), 12);
  for (int day = 0; day < 12; ++day)
    EXPECT_DOUBLE_EQ(weights[day], FDb->GetShopSalesWeight(FShop, from + day)) << day;
  // Fixed numbers as well, since both ways of reading could be wrong alike. Index 0 is May 2 with
  // its stored 1.3; "abc" on May 3, -2 on May 7 and the deleted row of May 9 give the general 1;
  // the 0 of May 8 is valid and stays; May 13 has 2.5 instead of the Monday 1.5.
  EXPECT_EQ(QStringList({QString::number(weights[0]), QString::number(weights[1]),
                         QString::number(weights[5]), QString::number(weights[6]),
                         QString::number(weights[7]), QString::number(weights[11])})
                .join(','),
            "1.3,1,1,0,1,2.5");
  EXPECT_TRUE(GetShopSalesWeights(*FDb, FShop, from, 0).isEmpty());
}

TEST_F(ShopDayStorageTest, ListsOfOneShopAndOfAllShops) {
  // Three days are stored in all: May 7 and a closed May 8 for shop 3, and May 7 for shop 4. May 6
  // stays without rows, so the lists have to fill it from the defaults.
  FDb->SaveShopDailyData(*Day(EncodeDate(2024, 5, 7)));
  std::unique_ptr<TShopDailyData> closed = Day(EncodeDate(2024, 5, 8));
  closed->SetActive(false);
  FDb->SaveShopDailyData(*closed);
  std::unique_ptr<TShopDailyData> other = Day(EncodeDate(2024, 5, 7));
  other->ApplyShopParam(4, "12_4");
  FDb->SaveShopDailyData(*other);

  TObjectList<TShopDailyData> list;
  // The rows and the range's holidays: two reads, not one a day.
  int statements = 0;
  // Counts the statements sent while the hook is set. The hook refers to a local variable, so it
  // is taken off again right after the load.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  // The result is 2, for the two stored days, while the list gets an entry for each of the three
  // dates.
  EXPECT_EQ(FDb->LoadShopDailyDataList(FShop, EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 8), list),
            2);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 2);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_TRUE(list[0]->IsDefault());
  EXPECT_EQ(list[0]->Memo(), "祝日");
  EXPECT_TRUE(list[0]->IsWeekend());
  // A shop that keeps its weekdays on holidays: Monday.
  FShop.SetNationalHolidayAsWeek(true);
  // Only the object's flag was switched, not the shop row; this load takes the object. The flag is
  // put back at once, because the loads below expect the holiday rule again.
  FDb->LoadShopDailyDataList(FShop, EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 6), list);
  FShop.SetNationalHolidayAsWeek(false);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Memo(), ShopDailyTypeToStr(sdtMonday));
  // Holidays the caller read already: no read of its own, their days only.
  TCalendar holidays;
  auto item = std::make_unique<TCalendarItem>();
  // Differs from the stored holiday on purpose: May 8 instead of May 6 shows which of the two
  // calendars was used.
  item->SetDate(EncodeDate(2024, 5, 8));
  holidays.Items().Add(std::move(item));
  statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  FDb->LoadShopDailyDataList(FShop, EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 8), list,
                             &holidays);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 1);
  ASSERT_EQ(list.Count(), 3);
  // May 6 is a holiday in the database but not in the calendar passed in, so it is a plain Monday
  // here.
  EXPECT_EQ(list[0]->Memo(), ShopDailyTypeToStr(sdtMonday));
  // May 8 is a Wednesday with stored rows; it counts as weekend because of the passed calendar
  // alone.
  EXPECT_TRUE(list[2]->IsWeekend());
  FDb->LoadShopDailyDataList(FShop, EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 8), list);
  EXPECT_FALSE(list[1]->IsDefault());
  EXPECT_FALSE(list[2]->Active());

  // The list must not own its entries, since the shop is a member of the fixture and would
  // otherwise be deleted twice.
  TObjectList<TShop> shops(false);
  shops.Add(&FShop);
  // Unlike the list of one shop, this one holds stored days only and fills no gaps: three entries
  // for the whole month. They come by date and then by shop, so shop 4 on May 7 stands before the
  // closed May 8 of shop 3.
  const int rows =
      FDb->LoadShopDailyDataList(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), list, shops);
  // The result counts rows here, not days: each day is saved as five rows when it has no staff
  // counts, and 3 times 5 is 15.
  EXPECT_EQ(rows, 15);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1]->ShopKey(), "12_4");
  EXPECT_FALSE(list[2]->Active());
  // Debug lines stay out of the database log at the default threshold.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM log"), 0);
  // With the threshold at 8 the same load writes one log line for each row it reads.
  FDb->SetLogLevel(8);
  FDb->LoadShopDailyDataList(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), list, shops);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM log WHERE source='LoadShopDailyDataList'"), 15);

  // The calendar has entries for the two stored days of this shop; the national holiday of May 6
  // has no rows and is left out. The closed day is named 定休日.
  std::unique_ptr<TCalendar> calendar =
      FDb->LoadShopDailyDataForCalendar("12_3", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  EXPECT_EQ(calendar->Key(), "SHOPDAILY_12_3");
  ASSERT_EQ(calendar->Items().Count(), 2);
  EXPECT_EQ(calendar->Items()[0]->Name(), "");
  EXPECT_EQ(calendar->Items()[1]->Name(), "定休日");
  EXPECT_EQ(FDb->GetLatestHoliday("12_3", EncodeDate(2024, 5, 31)), EncodeDate(2024, 5, 8));
  // The given date itself does not count: asked on May 8, the closed May 8 is not found, and 0
  // means there is none earlier.
  EXPECT_EQ(FDb->GetLatestHoliday("12_3", EncodeDate(2024, 5, 8)), 0);
}

TEST_F(ShopDayStorageTest, StoredRowsOfATermAreReadForTheirShopKeyOnly) {
  // Keys with a quote and with "_", which a pattern would match for any character.
  int id = 3;
  // Each key gets its own shop number, 3 to 5, on the same date. Used as a pattern, "12_3" would
  // also match "12x3".
  for (const QString& key :
       {QStringLiteral("12_3"), QStringLiteral("12x3"), QStringLiteral("12'3")}) {
    auto day = Day(EncodeDate(2024, 5, 7));
    day->ApplyShopParam(id++, key);
    // The shop with the quote gets a weight of its own, so the rows read below can be told from
    // those of the other two.
    day->SetSalesRate(key == "12'3" ? 2.5 : 1.5);
    day->StaffCounts()["SERVICE_12_1"] = 2;
    FDb->SaveShopDailyData(*day);
  }
  // Belongs to shop 12_3 but lies one day after the term, so its rows must not be counted below.
  auto outside = Day(EncodeDate(2024, 6, 1));
  FDb->SaveShopDailyData(*outside);

  const QList<TShopDayRow> rows =
      FDb->LoadStoredShopDailyRows("12'3", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  QStringList seen;
  // Puts each row into one text, so that a mismatch shows all columns at once.
  for (const TShopDayRow& row : rows)
    seen << FormatDateTime("yyyy-mm-dd", row.Date) + " " + row.DataType + "/" + row.DataSubType +
                "=" + row.Value + ":" + row.Param1 + "," + row.Param2 + "," + row.Param3;
  // One saved day gives six rows, ordered by their type. Numbers are stored as text with one
  // decimal, so the staff count 2 becomes 2.0; the coin counts are a single row with ten numbers.
  EXPECT_EQ(
      seen,
      QStringList({"2024-05-07 COINCOUNT/=0,0,0,0,0,0,0,0,0,0:0,,", "2024-05-07 ISWEEKEND/=0:,,",
                   "2024-05-07 OPENINFO/=:1,0,0", "2024-05-07 SALESRATE/=2.5:,,",
                   "2024-05-07 STAFFCOUNT/SERVICE_12_1=2.0:,,", "2024-05-07 STAFFCOUNTTYPE/=0:,,"}))
      << seen.join('|').toStdString();
  // The same six rows as for the other key. A pattern match would bring in those of "12x3" and
  // give twelve.
  EXPECT_EQ(
      FDb->LoadStoredShopDailyRows("12_3", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)).size(),
      rows.size());
  // The percent sign is an ordinary character in a key, so no shop matches.
  EXPECT_TRUE(FDb->LoadStoredShopDailyRows("12%", EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31))
                  .isEmpty());
}

}  // namespace
}  // namespace pelok
