/*
 * Pins down how a shop's day record behaves: its defaults, its one-line text form, copying and
 * comparing, its JSON form, and the set that keeps one default record per kind of day. The two
 * stored forms carry different fields, so a typical test fills a record, writes it, reads it into
 * a second one and checks what was replaced and what survived. A new record takes its date from
 * the clock, so tests that depend on that date or on timestamps pin the clock before building one.
 * The last group hands records to the owning set and counts destructions to see when they are
 * freed.
 */
#include "lib/shopdays.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// 2024-06-15 is a Saturday.
const TDateTime Saturday = EncodeDateTime(2024, 6, 15, 9, 30, 0, 0);

// Kind 0 is the general day, 1 to 7 run from Sunday to Saturday and 8 is the public holiday; the
// captions follow that order.
TEST(ShopDailyTypes, CaptionsAndWeekends) {
  QStringList captions;
  for (int i = 0; i < ShopDailyTypeCount; ++i) captions << ShopDailyTypeToStr(TShopDailyType(i));
  EXPECT_EQ(captions,
            QStringList({"標準", "日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜", "祝日"}));
  // Valid kinds end at 8, so 9 is the first value past the end. It gives an empty caption here,
  // whereas TShopDailyDataDefs::GetDef throws for the same value.
  EXPECT_EQ(ShopDailyTypeToStr(TShopDailyType(9)), QString());

  // The kind of day of a date is its weekday number.
  for (int day = 10; day <= 16; ++day) {
    // 10 June 2024 is a Monday, so the loop covers one whole week up to Sunday the 16th.
    const TDate date = EncodeDate(2024, 6, day);
    EXPECT_EQ(IsWeekend(date), day == 15 || day == 16) << day;
    // DayOfWeek counts from 1 for Sunday to 7 for Saturday, which leaves 0 free for the general
    // kind. That is why the cast works and why slot 0 of the expected list is an unused blank.
    EXPECT_EQ(ShopDailyTypeToStr(TShopDailyType(DayOfWeek(date))),
              QStringList({"", "日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"})
                  .at(DayOfWeek(date)));
  }
}

TEST(ShopDailyData, DefaultsOfANewDay) {
  // Must come before the record is built: the date and the weekend flag are taken from the clock
  // at construction.
  test::TPinnedClock clock(Saturday);
  TShopDailyData data;
  // The clock stands at 09:30 but the record holds midnight, so only the calendar day is taken
  // over.
  EXPECT_TRUE(SameDateTime(data.Date(), EncodeDate(2024, 6, 15)));
  EXPECT_TRUE(data.IsWeekend());
  EXPECT_EQ(int(data.OpenTime()), 0);
  EXPECT_EQ(int(data.CloseTime()), 0);
  EXPECT_EQ(data.SalesRate(), 1.0);
  EXPECT_TRUE(data.Active());
  EXPECT_TRUE(data.IsDefault());
  EXPECT_EQ(data.StaffCountType(), sctManual);
  EXPECT_EQ(data.CoinCounts(), ClearCoinCounts());
  EXPECT_TRUE(data.StaffCounts().isEmpty());
  // Empty keys are left out of the text altogether, while numbers are written even when they are
  // 0.
  EXPECT_EQ(data.AsString(),
            QStringLiteral("ShopID=0;OpenTime=0;CloseTime=0;SalesRate=1.0;Active=1"));
}

TEST(ShopDailyData, DateSetterKeepsAHandSetWeekendForTheSameValue) {
  test::TPinnedClock clock(Saturday);
  TShopDailyData data;
  // Contradicts the Saturday on purpose. Setting the same date again must not work the flag out
  // anew, or a choice made by hand would be lost.
  data.SetIsWeekend(false);
  data.SetDate(data.Date());
  EXPECT_FALSE(data.IsWeekend());

  // Monday gives false whether or not the flag is recomputed; the step to Sunday is the one that
  // shows the recomputing.
  data.SetDate(EncodeDate(2024, 6, 17));  // Monday
  EXPECT_FALSE(data.IsWeekend());
  data.SetDate(EncodeDate(2024, 6, 16));  // Sunday
  EXPECT_TRUE(data.IsWeekend());
}

TEST(ShopDailyData, SetCoinCountAndApplyShopParam) {
  TShopDailyData data;
  data.ApplyShopParam(3, QStringLiteral("1_3"));
  EXPECT_EQ(data.ShopID(), 3);
  EXPECT_EQ(data.ShopKey(), QStringLiteral("1_3"));
  // Slots follow the rising face value, from mk1 in slot 0 to mk10000 in slot 9, so these two
  // calls fill the last and the first of the ten.
  data.SetCoinCount(mk10000, 4);
  data.SetCoinCount(mk1, 7);
  EXPECT_EQ(data.CoinCounts(), (TCoinCounts{7, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
  // Ten slots end at index 9; the setter throws for 10 instead of ignoring the call.
  EXPECT_THROW(data.SetCoinCount(TMoneyKind(10), 1), EListError);
}

// --- text form ---------------------------------------------------------------------

TEST(ShopDailyDataText, WritesTheStoredForm) {
  TShopDailyData data;
  data.ApplyShopParam(1, QStringLiteral("1_1"));
  // Times are written as hour times 100 plus minute without padding: 10:00 becomes 1000, and 9:30
  // further down becomes 930.
  data.SetOpenTime(THMTime(10, 0));
  data.SetCloseTime(THMTime(20, 0));
  data.StaffCounts().insert(QStringLiteral("S1"), 2.5);
  EXPECT_EQ(data.AsString(), QStringLiteral("ShopID=1;ShopKey=1_1;OpenTime=1000;CloseTime=2000;"
                                            "SalesRate=1.0;Active=1;S1=2.50"));

  data.SetOpenTime(THMTime(9, 30));
  // The rate is written with one decimal. 1.25 is exact in binary, so this is a true tie, and it
  // goes up to 1.3; the lost digit cannot be read back.
  data.SetSalesRate(1.25);
  data.SetActive(false);
  // Once set, the key takes its place between Active and the service counts, which close the line.
  data.SetMenuSheetKey(QStringLiteral("SHEET_1_2"));
  data.StaffCounts().insert(QStringLiteral("S2"), 0.333);
  data.StaffCounts().insert(QStringLiteral("S3"), 1);
  EXPECT_EQ(data.AsString(), QStringLiteral("ShopID=1;ShopKey=1_1;OpenTime=930;CloseTime=2000;"
                                            "SalesRate=1.3;Active=0;MenuSheetKey=SHEET_1_2;"
                                            "S1=2.50;S2=0.33;S3=1.00"));
}

// A pair that needs quoting is quoted as a whole, name included, and quotes inside it are doubled.
// So the value a "b" is written as "ShopKey=a ""b""".
TEST(ShopDailyDataText, QuotesPairsWithBlanksQuotesAndSemicolons) {
  TShopDailyData data;
  data.SetShopKey(QStringLiteral("a \"b\""));
  data.SetMenuSheetKey(QStringLiteral("x;y"));
  // Here the blank is a tab in the name, not in the value, which quoting the value alone would not
  // cover.
  data.StaffCounts().insert(QStringLiteral("S\t1"), 1);
  const QString text = data.AsString();
  EXPECT_EQ(text, QStringLiteral("ShopID=0;\"ShopKey=a \"\"b\"\"\";OpenTime=0;CloseTime=0;"
                                 "SalesRate=1.0;Active=1;\"MenuSheetKey=x;y\";\"S\t1=1.00\""));

  TShopDailyData back;
  back.SetAsString(text);
  EXPECT_EQ(back.ShopKey(), data.ShopKey());
  EXPECT_EQ(back.MenuSheetKey(), data.MenuSheetKey());
  EXPECT_EQ(back.StaffCounts(), data.StaffCounts());
}

TEST(ShopDailyDataText, ReadsBackWhatItWrites) {
  test::TPinnedClock clock(Saturday);
  TShopDailyData data;
  data.ApplyShopParam(12, QStringLiteral("1_12"));
  data.SetOpenTime(THMTime(9, 45));
  data.SetCloseTime(THMTime(21, 15));
  data.SetSalesRate(0.8);
  data.SetActive(false);
  data.SetMenuSheetKey(QStringLiteral("MENUSHEET_1_4"));
  data.StaffCounts().insert(QStringLiteral("SERVICE_1_1"), 1.5);
  data.StaffCounts().insert(QStringLiteral("SERVICE_1_2"), 0.333);

  TShopDailyData back;
  // A service that the text does not name. It must be gone afterwards, because the counts are
  // replaced as a whole and not merged.
  back.StaffCounts().insert(QStringLiteral("OLD"), 9);
  back.SetStaffCountType(sctFixed);
  back.SetIsDefault(false);
  back.SetCoinCount(mk100, 5);
  // A Monday differs from the pinned Saturday and turns the weekend flag off, so the last checks
  // can tell an untouched date and flag from fresh defaults.
  back.SetDate(EncodeDate(2024, 6, 17));
  back.SetAsString(data.AsString());

  EXPECT_EQ(back.ShopID(), 12);
  EXPECT_EQ(back.ShopKey(), QStringLiteral("1_12"));
  EXPECT_EQ(int(back.OpenTime()), 945);
  EXPECT_EQ(int(back.CloseTime()), 2115);
  // One decimal is all the text keeps of a rate, so 0.8 survives and can be compared exactly.
  EXPECT_EQ(back.SalesRate(), 0.8);
  EXPECT_FALSE(back.Active());
  EXPECT_EQ(back.MenuSheetKey(), QStringLiteral("MENUSHEET_1_4"));
  // The text keeps two decimals of a count.
  EXPECT_EQ(back.StaffCounts(), (TStaffCounts{{"SERVICE_1_1", 1.5}, {"SERVICE_1_2", 0.33}}));
  // What the text does not carry stays.
  EXPECT_EQ(back.StaffCountType(), sctFixed);
  EXPECT_FALSE(back.IsDefault());
  EXPECT_EQ(back.CoinCounts()[mk100], 5);
  EXPECT_TRUE(SameDate(back.Date(), EncodeDate(2024, 6, 17)));
  EXPECT_FALSE(back.IsWeekend());
}

TEST(ShopDailyDataText, MissingAndBrokenValues) {
  TShopDailyData data;
  data.ApplyShopParam(5, QStringLiteral("1_5"));
  data.SetOpenTime(THMTime(9, 0));
  data.SetCloseTime(THMTime(18, 0));
  // The rate and the active flag are moved off their defaults, so a reader that fell back to
  // defaults would be caught.
  data.SetSalesRate(1.2);
  data.SetActive(false);
  data.SetMenuSheetKey(QStringLiteral("M"));

  // Keys empty out when missing; numbers keep their value when missing or not numbers.
  data.SetAsString(QStringLiteral("OpenTime=abc;salesrate=1.x;ACTIVE=;S1=x;S2=.5;closetime=1730"));
  EXPECT_EQ(data.ShopID(), 5);
  EXPECT_EQ(data.ShopKey(), QString());
  EXPECT_EQ(int(data.OpenTime()), 900);
  EXPECT_EQ(int(data.CloseTime()), 1730);
  // 1.x is refused as a whole: the rate stays at 1.2 and does not become 1.
  EXPECT_EQ(data.SalesRate(), 1.2);
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(data.MenuSheetKey(), QString());
  // A service count has no older value to fall back on, so the unreadable x counts as 0 and the
  // service stays listed. A number may start with its decimal point.
  EXPECT_EQ(data.StaffCounts(), (TStaffCounts{{"S1", 0.0}, {"S2", 0.5}}));

  // Names ignore case; a known name in another case is no service; a stray word without
  // "=" is no service either.
  data.SetAsString(QStringLiteral("shopkey=2_1 stray;Active=7;S1=1"));
  // A blank ends a pair just as a semicolon does, so the key is 2_1 without the stray word. This
  // is also why the writer has to quote pairs that contain blanks.
  EXPECT_EQ(data.ShopKey(), QStringLiteral("2_1"));
  // 7 is read as true, although the writer puts 1 for an active day.
  EXPECT_TRUE(data.Active());
  EXPECT_EQ(data.StaffCounts(), (TStaffCounts{{"S1", 1.0}}));

  // An empty text acts like one in which every name is missing: the services go and the shop ID
  // stays.
  data.SetAsString(QString());
  EXPECT_TRUE(data.StaffCounts().isEmpty());
  EXPECT_EQ(data.ShopID(), 5);
}

// --- copy and compare --------------------------------------------------------------

class ShopDailyDataCopy : public ::testing::Test {
 protected:
  // Moves the day's own fields off their defaults, so that one forgotten by Assign or Equals shows
  // up. The date must be set before the weekend flag: 16 June is a Sunday, and SetDate would turn
  // the flag back to true.
  void SetUp() override {
    FSource.SetID(4);
    FSource.ApplyShopParam(2, QStringLiteral("A_2"));
    FSource.SetDate(EncodeDate(2024, 6, 16));
    FSource.SetIsWeekend(false);  // by hand: must be copied as it is
    FSource.SetOpenTime(THMTime(9, 30));
    FSource.SetCloseTime(THMTime(19, 0));
    FSource.SetSalesRate(1.1);
    FSource.SetActive(false);
    FSource.SetMenuSheetKey(QStringLiteral("MS"));
    FSource.SetStaffCountType(sctTimecard);
    FSource.StaffCounts().insert(QStringLiteral("S1"), 1.5);
    // One 10 yen coin, worth the same as the two 5 yen coins that the comparison test puts in its
    // place.
    FSource.SetCoinCount(mk10, 1);
    FSource.SetCoinCount(mk1000, 3);
    FSource.SetIsDefault(false);
  }
  TShopDailyData FSource;
};

TEST_F(ShopDailyDataCopy, AssignCopiesEveryField) {
  TShopDailyData copy;
  // Not in the source, so it must disappear: Assign replaces the counts and does not add to them.
  copy.StaffCounts().insert(QStringLiteral("OTHER"), 2);
  copy.Assign(&FSource);
  EXPECT_TRUE(copy.Equals(&FSource));
  // Comparing in both directions catches an Equals that looks only at the entries of one side.
  EXPECT_TRUE(FSource.Equals(&copy));
  EXPECT_EQ(copy.ID(), 4);
  // Sunday with the flag off: a copy that merely set the date would have worked out true.
  EXPECT_FALSE(copy.IsWeekend());
  EXPECT_EQ(copy.StaffCounts(), FSource.StaffCounts());
  EXPECT_EQ(copy.CoinCounts(), FSource.CoinCounts());
  EXPECT_EQ(copy.StaffCountType(), sctTimecard);
  EXPECT_FALSE(copy.IsDefault());

  auto clone = FSource.Clone();
  // The cast checks the real type of the clone, which must be a day record and not just its base
  // part.
  EXPECT_NE(dynamic_cast<TShopDailyData*>(clone.get()), nullptr);
  EXPECT_TRUE(clone->Equals(&FSource));
}

TEST_F(ShopDailyDataCopy, AssignFromOtherClasses) {
  TStringList list;
  TShopDailyData copy;
  // A string list is refused with an exception, while the plain TBaseObject below is accepted and
  // hands over its base fields.
  EXPECT_THROW(copy.Assign(&list), EAssignError);
  TBaseObject base;
  base.SetName(QStringLiteral("n"));
  copy.Assign(&base);
  EXPECT_EQ(copy.Name(), QStringLiteral("n"));
  // Equal base fields are not enough; the other object has to be a day record as well.
  EXPECT_FALSE(copy.Equals(&base));
}

TEST_F(ShopDailyDataCopy, EveryChangeMakesThemUnequal) {
  // Each entry changes one aspect, and its label names the culprit when a check fails. The Date
  // entry moves to a Monday, whose recomputed weekend flag is false as in the source, so the date
  // alone makes the difference.
  const std::vector<std::pair<const char*, std::function<void(TShopDailyData&)>>> changes = {
      {"ShopID", [](TShopDailyData& d) { d.SetShopID(3); }},
      {"ShopKey case", [](TShopDailyData& d) { d.SetShopKey(QStringLiteral("a_2")); }},
      {"Date", [](TShopDailyData& d) { d.SetDate(EncodeDate(2024, 6, 17)); }},
      {"OpenTime", [](TShopDailyData& d) { d.SetOpenTime(THMTime(9, 31)); }},
      {"CloseTime", [](TShopDailyData& d) { d.SetCloseTime(THMTime(19, 1)); }},
      {"SalesRate", [](TShopDailyData& d) { d.SetSalesRate(1.1000001); }},
      {"Active", [](TShopDailyData& d) { d.SetActive(true); }},
      {"IsWeekend", [](TShopDailyData& d) { d.SetIsWeekend(true); }},
      {"MenuSheetKey case", [](TShopDailyData& d) { d.SetMenuSheetKey(QStringLiteral("ms")); }},
      {"StaffCountType", [](TShopDailyData& d) { d.SetStaffCountType(sctFixed); }},
      {"staff added", [](TShopDailyData& d) { d.StaffCounts().insert(QStringLiteral("S2"), 1); }},
      {"staff count", [](TShopDailyData& d) { d.StaffCounts()[QStringLiteral("S1")] = 1.25; }},
      {"staff key",
       [](TShopDailyData& d) {
         // Swaps S1 for s1 with the same count, so only the case of the service key differs.
         d.StaffCounts().clear();
         d.StaffCounts().insert(QStringLiteral("s1"), 1.5);
       }},
      {"IsDefault", [](TShopDailyData& d) { d.SetIsDefault(true); }},
      // The same total (10 yen) in another mix of coins is a different register.
      {"coin mix",
       [](TShopDailyData& d) {
         d.SetCoinCount(mk10, 0);
         d.SetCoinCount(mk5, 2);
       }},
      {"base Name", [](TShopDailyData& d) { d.SetName(QStringLiteral("x")); }},
  };
  for (const auto& [what, change] : changes) {
    TShopDailyData copy;
    // Starts from the source on every pass; otherwise the first change would keep the copy unequal
    // and hide whatever Equals overlooks later.
    copy.Assign(&FSource);
    change(copy);
    EXPECT_FALSE(copy.Equals(&FSource)) << what;
  }

  // Same calendar day at another time, and bookkeeping, take no part.
  TShopDailyData copy;
  copy.Assign(&FSource);
  copy.SetDate(EncodeDateTime(2024, 6, 16, 12, 0, 0, 0));
  // SetDate may work the flag out anew, which gives true for this Sunday. Putting it back leaves
  // the time of day as the only difference in the date fields.
  copy.SetIsWeekend(false);
  copy.SetUpdateTime(0);
  EXPECT_TRUE(copy.Equals(&FSource));
}

// --- JSON --------------------------------------------------------------------------

TEST(ShopDailyDataJson, WritesKeysInTheStoredOrder) {
  // The register and update times come from the clock, so the exact text can be written down. The
  // pinned day differs from the record's date, which keeps the two apart.
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  TShopDailyData data;
  data.SetDate(EncodeDate(2024, 6, 15));
  data.ApplyShopParam(1, QStringLiteral("1_1"));
  data.SetOpenTime(THMTime(9, 30));
  data.SetCloseTime(THMTime(20, 0));
  data.SetSalesRate(1.5);
  data.SetStaffCountType(sctTimecard);
  data.SetMenuSheetKey(QStringLiteral("MS"));
  data.StaffCounts().insert(QStringLiteral("S1"), 1);
  data.StaffCounts().insert(QStringLiteral("S2"), 0.333);
  data.SetCoinCount(mk5, 2);
  data.SetCoinCount(mk10000, 1);
  // Comparing the whole text fixes the key order too: base fields, then StaffCounts, then the
  // day's own fields. Counts are strings with all their decimals, 0.333 where the text form has
  // 0.33, and the count source is written as its number.
  EXPECT_EQ(data.ToJsonString(),
            QStringLiteral(R"({"Class":"TShopDailyData","ID":0,"Key":"","InputKey":"","Name":"",)"
                           R"("ShortName":"","Deleted":false,"RegisterTime":"2024/05/06 07:08:09",)"
                           R"("UpdateTime":"2024/05/06 07:08:09","UpdateKey":"","Value":"",)"
                           R"("SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
                           R"("Color":16777215,"StaffCounts":{"S1":"1","S2":"0.333"},)"
                           R"("Date":"2024/06/15 00:00:00","ShopID":1,"ShopKey":"1_1",)"
                           R"("OpenTime":930,"CloseTime":2000,"SalesRate":1.5,"Active":true,)"
                           R"("IsDefault":true,"StaffCountType":1,"MenuSheetKey":"MS",)"
                           R"("CoinCounts":[0,2,0,0,0,0,0,0,0,1]})"));
}

TEST(ShopDailyDataJson, ReadsBack) {
  test::TPinnedClock clock(EncodeDate(2024, 6, 17));  // a Monday
  TShopDailyData data;
  // A Sunday sets this record's weekend flag, while the reader below starts with the flag off from
  // the pinned Monday.
  data.SetDate(EncodeDate(2024, 6, 16));
  data.ApplyShopParam(1, QStringLiteral("1_1"));
  data.SetSalesRate(0.9);
  data.SetActive(false);
  data.SetIsDefault(false);
  data.SetStaffCountType(sctFixed);
  data.SetMenuSheetKey(QStringLiteral("MS"));
  data.StaffCounts().insert(QStringLiteral("S1"), 0.333);
  data.SetCoinCount(mk500, 9);

  TShopDailyData back;
  ASSERT_TRUE(back.SetJsonString(data.ToJsonString()));
  // IsWeekend is not in the JSON: the reader keeps its own (Monday's) value.
  EXPECT_FALSE(back.IsWeekend());
  // With this one flag lined up, everything else has to match, including the count 0.333, which
  // the text form would have shortened.
  back.SetIsWeekend(true);
  EXPECT_TRUE(back.Equals(&data));
}

TEST(ShopDailyDataJson, PartialInput) {
  test::TPinnedClock clock(Saturday);
  TShopDailyData data;
  data.ApplyShopParam(7, QStringLiteral("1_7"));
  data.StaffCounts().insert(QStringLiteral("OLD"), 1);
  data.SetCoinCount(mk1, 1);
  // Date goes into the field: IsWeekend (not in the JSON) keeps its Saturday value.
  ASSERT_TRUE(
      data.SetJsonString(QStringLiteral(R"({"Date":"2024/06/17 00:00:00","CoinCounts":[1,2,3],)"
                                        R"("StaffCounts":{"S1":"0.5","S2":"x","S3":2}})")));
  EXPECT_TRUE(SameDate(data.Date(), EncodeDate(2024, 6, 17)));
  EXPECT_TRUE(data.IsWeekend());
  // A missing ShopKey keeps its value here, unlike in the text form, where it empties.
  EXPECT_EQ(data.ShopID(), 7);
  EXPECT_EQ(data.ShopKey(), QStringLiteral("1_7"));
  // A short list fills the slots from mk1 upwards, and the rest are set to 0.
  EXPECT_EQ(data.CoinCounts(), (TCoinCounts{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  // Counts may come as strings or as plain numbers; the unreadable x becomes 0 and its service
  // stays listed.
  EXPECT_EQ(data.StaffCounts(), (TStaffCounts{{"S1", 0.5}, {"S2", 0.0}, {"S3", 2.0}}));

  // Missing lists empty out; more than ten coin values are cut at ten.
  ASSERT_TRUE(data.SetJsonString(QStringLiteral(R"({"ShopID":8})")));
  EXPECT_EQ(data.CoinCounts(), ClearCoinCounts());
  EXPECT_TRUE(data.StaffCounts().isEmpty());
  ASSERT_TRUE(data.SetJsonString(QStringLiteral(R"({"CoinCounts":[1,1,1,1,1,1,1,1,1,1,1,1]})")));
  EXPECT_EQ(data.CoinCounts(), (TCoinCounts{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  // A staff-count source outside the enumeration keeps the current one.
  data.SetStaffCountType(sctTimecard);
  // The values run from 0 to 2, so these two lie just outside on either side. The read still
  // reports success.
  for (const char* text : {R"({"StaffCountType":3})", R"({"StaffCountType":-1})"}) {
    ASSERT_TRUE(data.SetJsonString(QString::fromUtf8(text)));
    EXPECT_EQ(data.StaffCountType(), sctTimecard) << text;
  }
  ASSERT_TRUE(data.SetJsonString(QStringLiteral(R"({"StaffCountType":2})")));
  EXPECT_EQ(data.StaffCountType(), sctFixed);
}

// --- defaults per kind of day ------------------------------------------------------

// Reports its destruction, to see which defaults the dictionary frees.
class TTracedDay : public TShopDailyData {
 public:
  explicit TTracedDay(int* ACounter) : FCounter(ACounter) {}
  // Records are handed out as TShopDailyData pointers, so this count relies on the virtual
  // destructor of the base.
  ~TTracedDay() override { ++*FCounter; }

 private:
  int* FCounter;
};

TEST(ShopDailyDataDefs, GetDefFallsBackToTheGeneralDefault) {
  TShopDailyDataDefs defs;
  for (int i = 0; i < ShopDailyTypeCount; ++i) {
    // Asking for the fallback does not help while the general default itself is missing.
    EXPECT_EQ(defs.GetDef(TShopDailyType(i), true), nullptr);
  }
  auto* general = new TShopDailyData;
  // The set takes over the raw pointer, so the test must not delete it.
  defs.SetDef(sdtGeneral, general);
  EXPECT_EQ(defs.GetDef(sdtMonday, true), general);
  EXPECT_EQ(defs.GetDef(sdtMonday, false), nullptr);
  auto monday = std::make_unique<TShopDailyData>();
  // The address has to be noted before the move, which leaves monday empty.
  TShopDailyData* mondayPtr = monday.get();
  defs.SetDef(sdtMonday, std::move(monday));
  EXPECT_EQ(defs.GetDef(sdtMonday, true), mondayPtr);
  EXPECT_EQ(defs.GetDef(sdtHoliday, true), general);
  // A kind out of range throws even though a general default is there to fall back on.
  EXPECT_THROW(defs.GetDef(TShopDailyType(9), true), EListError);
}

TEST(ShopDailyDataDefs, OwnsItsDefaults) {
  // Declared outside the block because the set's destructor still raises it when the block ends.
  int freed = 0;
  {
    TShopDailyDataDefs defs;
    auto* first = new TTracedDay(&freed);
    defs.SetDef(sdtSunday, first);
    // Freeing the old entry before storing the new one would leave the set with a dead pointer
    // here.
    defs.SetDef(sdtSunday, first);  // the same object: kept
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(defs.GetDef(sdtSunday, false), first);
    // The object of another kind cannot serve twice.
    EXPECT_THROW(defs.SetDef(sdtMonday, first), EListError);
    // The refused call left Monday empty. First is still alive under Sunday, as the count of
    // exactly 1 after the next replacement shows.
    EXPECT_EQ(defs.GetDef(sdtMonday, false), nullptr);

    defs.SetDef(sdtSunday, new TTracedDay(&freed));
    EXPECT_EQ(freed, 1);
    // Null removes the entry and frees its object, the second one so far.
    defs.SetDef(sdtSunday, nullptr);
    EXPECT_EQ(freed, 2);

    defs.SetDef(sdtGeneral, new TTracedDay(&freed));
    defs.SetDef(sdtSaturday, new TTracedDay(&freed));
    // Frees both records set just above, taking the count from 2 to 4. The fallback then finds
    // nothing, so the general default is gone too.
    defs.ClearDefs();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(defs.GetDef(sdtSaturday, true), nullptr);
    // Left in the set so that its destructor has one record to free, the fifth.
    defs.SetDef(sdtFriday, new TTracedDay(&freed));
  }
  EXPECT_EQ(freed, 5);
}

}  // namespace
}  // namespace pelok
