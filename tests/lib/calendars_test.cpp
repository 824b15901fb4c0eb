/*
 * Checks repeat rules for holidays and the calendars that hold dated entries. A rule is a kind
 * plus one number, and the kind decides how the number is read when the rule is matched against a
 * date, turned into a caption or written as text. A calendar owns its entries: lookups hand out
 * pointers to the same objects in a list that must not own them, while Assign makes new objects.
 * Tests that depend on the current time pin the clock before creating an entry.
 */
#include "lib/calendars.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// One rule, one date and the expected answer. Data is month * 100 + day for rkNone and
// rkDayOfYear, the weekday for rkDayOfWeek (1 is Sunday, 7 is Saturday), week * 100 + weekday for
// rkDayOfWeekEx and the day for rkDayOfMonth.
struct THolidayCase {
  TRepeatKind Kind;
  int Data;
  int Year, Month, Day;
  bool Expected;
};

// June 2024 starts on a Saturday (Sundays 2, 9, 16, 23, 30); September 2024 on a Sunday
// (its 29th is the fifth Sunday); February 2024 has four Sundays and 29 days.
TEST(HolidayDef, IsHolidayTable) {
  // The week in rkDayOfWeekEx counts blocks of seven days, (day - 1) / 7 + 1 in whole numbers: day
  // 8 gives 2, day 23 gives 4, days 29 and 30 give 5. 29 February does not move to a neighbouring
  // day in common years. The last rkEndOfMonth row is the end of the calendar, where there is no
  // next day to look at. Kind 8 is no known kind and matches nothing.
  const std::vector<THolidayCase> cases = {
      {rkNone, 1231, 2023, 12, 31, true},
      {rkNone, 1231, 2024, 12, 31, true},
      {rkNone, 1231, 2024, 12, 30, false},
      {rkNone, 229, 2024, 2, 29, true},
      {rkNone, 229, 2023, 2, 28, false},
      {rkDayOfYear, 1231, 2025, 12, 31, true},
      {rkDayOfYear, 229, 2024, 2, 29, true},
      {rkDayOfYear, 229, 2023, 3, 1, false},
      {rkDayOfYear, 105, 2024, 5, 1, false},
      {rkDayOfWeek, 1, 2024, 6, 16, true},
      {rkDayOfWeek, 101, 2024, 6, 16, true},  // hi is ignored
      {rkDayOfWeek, 1, 2024, 6, 17, false},
      {rkDayOfWeek, 7, 2024, 6, 15, true},
      {rkDayOfWeek, 0, 2024, 6, 15, false},
      {rkDayOfWeekEx, 203, 2024, 6, 11, true},  // second Tuesday
      {rkDayOfWeekEx, 203, 2024, 6, 4, false},
      {rkDayOfWeekEx, 203, 2024, 6, 18, false},
      {rkDayOfWeekEx, 501, 2024, 6, 30, true},  // fifth Sunday, day 30
      {rkDayOfWeekEx, 501, 2024, 9, 29, true},  // fifth Sunday, day 29
      {rkDayOfWeekEx, 501, 2024, 6, 23, false},
      {rkDayOfWeekEx, 401, 2024, 6, 23, true},
      {rkDayOfWeekEx, 107, 2024, 6, 1, true},  // first Saturday, day 1
      {rkDayOfWeekEx, 207, 2024, 6, 8, true},  // day 8 is week 2
      {rkDayOfMonth, 15, 2024, 6, 15, true},
      {rkDayOfMonth, 15, 2024, 6, 16, false},
      {rkDayOfMonth, 31, 2024, 5, 31, true},
      {rkHoliday, 0, 2024, 1, 1, false},
      {rkHoliday, 101, 2024, 1, 1, false},
      {rkFirstOfMonth, 0, 2024, 7, 1, true},
      {rkFirstOfMonth, 0, 2024, 6, 30, false},
      {rkEndOfMonth, 0, 2023, 2, 28, true},
      {rkEndOfMonth, 0, 2024, 2, 28, false},
      {rkEndOfMonth, 0, 2024, 2, 29, true},
      {rkEndOfMonth, 0, 2024, 6, 30, true},
      {rkEndOfMonth, 0, 2024, 6, 29, false},
      {rkEndOfMonth, 0, 2024, 12, 31, true},
      {rkEndOfMonth, 0, 9999, 12, 31, true},
      {TRepeatKind(8), 0, 2024, 6, 30, false},
  };
  for (const auto& c : cases) {
    const THolidayDef def{c.Kind, c.Data};
    // Only the day counts, not the time of day.
    const TDateTime date = EncodeDateTime(c.Year, c.Month, c.Day, 23, 59, 0, 0);
    EXPECT_EQ(def.IsHoliday(date), c.Expected)
        << c.Kind << "," << c.Data << " " << c.Year << "-" << c.Month << "-" << c.Day;
  }
}

// Whole months in which a rule matches no day at all.
TEST(HolidayDef, RulesThatMissWholeMonths) {
  // Counts the matching days of one month. The loop ends at the month's real length, so EncodeDate
  // is not asked for a day that does not exist.
  auto matches = [](const THolidayDef& ADef, int AYear, int AMonth) {
    int count = 0;
    for (int d = 1; d <= DaysInAMonth(AYear, AMonth); ++d) {
      if (ADef.IsHoliday(EncodeDate(AYear, AMonth, d))) ++count;
    }
    return count;
  };
  EXPECT_EQ(matches({rkDayOfWeekEx, 501}, 2024, 2), 0);  // no fifth Sunday
  EXPECT_EQ(matches({rkDayOfWeekEx, 501}, 2024, 6), 1);
  // A rule for day 31 skips a 30-day month; it is not pulled back to the last day, which takes
  // rkEndOfMonth.
  EXPECT_EQ(matches({rkDayOfMonth, 31}, 2024, 4), 0);
  EXPECT_EQ(matches({rkNone, 229}, 2023, 2), 0);
  EXPECT_EQ(matches({rkEndOfMonth, 0}, 2024, 2), 1);
  EXPECT_EQ(matches({rkHoliday, 0}, 2024, 1), 0);
  EXPECT_EQ(matches({rkDayOfWeek, 2}, 2024, 6), 4);
}

TEST(HolidayDef, Captions) {
  // The answer to unusable data depends on the kind: rkDayOfWeek gives a half-width question mark,
  // rkDayOfMonth a full-width one, rkDayOfWeekEx and rkDayOfYear an empty string. Data 3 has no
  // week, 200 no weekday and 208 a weekday past 7; 31 has no month and 1200 no day. In 107 the
  // hundreds are ignored, leaving 7 for Saturday.
  const std::vector<std::tuple<TRepeatKind, int, QString>> cases = {
      {rkNone, 105, QStringLiteral("1月5日")},
      {rkNone, 1231, QStringLiteral("12月31日")},
      {rkDayOfWeek, 2, QStringLiteral("毎週月曜日")},
      {rkDayOfWeek, 1, QStringLiteral("毎週日曜日")},
      {rkDayOfWeek, 107, QStringLiteral("毎週土曜日")},
      {rkDayOfWeek, 0, QStringLiteral("?")},
      {rkDayOfWeek, 8, QStringLiteral("?")},
      {rkDayOfWeekEx, 203, QStringLiteral("第2火曜日")},
      {rkDayOfWeekEx, 501, QStringLiteral("第5日曜日")},
      {rkDayOfWeekEx, 3, QString()},
      {rkDayOfWeekEx, 200, QString()},
      {rkDayOfWeekEx, 208, QString()},
      {rkDayOfMonth, 15, QStringLiteral("毎月15日")},
      {rkDayOfMonth, 0, QStringLiteral("？")},
      {rkDayOfMonth, -5, QStringLiteral("？")},
      {rkDayOfYear, 1231, QStringLiteral("毎年12月31日")},
      {rkDayOfYear, 105, QStringLiteral("毎年1月5日")},
      {rkDayOfYear, 31, QString()},
      {rkDayOfYear, 1200, QString()},
      {rkHoliday, 0, QStringLiteral("祝日")},
      {rkFirstOfMonth, 0, QStringLiteral("月初")},
      {rkEndOfMonth, 0, QStringLiteral("月末")},
      {TRepeatKind(8), 0, QString()},
  };
  for (const auto& [kind, data, caption] : cases) {
    // The extra parentheses are needed: the preprocessor would take the comma between the braces
    // as a separator of macro arguments.
    EXPECT_EQ((THolidayDef{kind, data}.Caption()), caption) << kind << "," << data;
  }
}

TEST(HolidayDef, TextForm) {
  THolidayDef def{rkDayOfWeekEx, 203};
  // The text is the ordinal of the kind, a comma and the data. Reordering TRepeatKind would
  // therefore change the meaning of texts written earlier.
  EXPECT_EQ(def.ToString(), QStringLiteral("2,203"));
  THolidayDef back;
  EXPECT_TRUE(back.FromString(def.ToString()));
  EXPECT_EQ(back, def);
  EXPECT_FALSE(back != def);

  // Not exactly two parts: nothing changes.
  for (const char* text : {"1,2,3", "1", ""}) {
    EXPECT_FALSE(back.FromString(QString::fromUtf8(text))) << text;
    EXPECT_EQ(back, def) << text;
  }
  // Two parts that are no numbers read as 0.
  EXPECT_TRUE(back.FromString(QStringLiteral("x, 7")));
  // The x reads as 0, which is rkNone, and the blank before the 7 does no harm. A true result does
  // not prove that both parts were numbers.
  EXPECT_EQ(back, (THolidayDef{rkNone, 7}));
  EXPECT_TRUE(back.FromString(QStringLiteral("3,y")));
  EXPECT_EQ(back, (THolidayDef{rkDayOfMonth, 0}));
  EXPECT_NE((THolidayDef{rkDayOfMonth, 1}), (THolidayDef{rkDayOfWeek, 1}));
}

TEST(HolidayDef, ListText) {
  const THolidayDefs defs = {{rkDayOfWeek, 2}, {rkDayOfMonth, 15}, {rkEndOfMonth, 0}};
  EXPECT_EQ(HolidayDefsToString(defs, QStringLiteral(";")), QStringLiteral("1,2;3,15;7,0"));
  EXPECT_EQ(HolidayDefsToString({}, QStringLiteral(";")), QString());

  THolidayDefs back = {{rkHoliday, 0}};
  // The list starts with a rkHoliday rule that must be gone afterwards: reading replaces the
  // content and returns the number of rules read.
  EXPECT_EQ(StringToHolidayDefs(QStringLiteral("1,2;3,15;7,0"), back, QStringLiteral(";")), 3);
  EXPECT_EQ(back, defs);

  // Empty parts, here in the middle and at the end, are passed over and not counted.
  EXPECT_EQ(StringToHolidayDefs(QStringLiteral("1,2;;3,15;"), back, QStringLiteral(";")), 2);
  EXPECT_EQ(back, (THolidayDefs{{rkDayOfWeek, 2}, {rkDayOfMonth, 15}}));

  // A damaged part is skipped, not turned into a copy of the rule before it.
  EXPECT_EQ(StringToHolidayDefs(QStringLiteral("1,2;junk;3,15,1;3,15"), back, QStringLiteral(";")),
            2);
  EXPECT_EQ(back, (THolidayDefs{{rkDayOfWeek, 2}, {rkDayOfMonth, 15}}));

  EXPECT_EQ(StringToHolidayDefs(QString(), back, QStringLiteral(";")), 0);
  EXPECT_TRUE(back.isEmpty());

  EXPECT_EQ(StringToHolidayDefs(QStringLiteral("1,2|2,203"), back, QStringLiteral("|")), 2);
  EXPECT_EQ(HolidayDefsToString(back, QStringLiteral("|")), QStringLiteral("1,2|2,203"));
}

// --- calendar entries --------------------------------------------------------------

const TDate Day1 = EncodeDate(2024, 6, 10);
// The day after Day1. The range in the calendar tests runs from Day1 - 1 to this day and so spans
// Day1 as well.
const TDate Day2 = EncodeDate(2024, 6, 11);

TEST(CalendarItem, Constructors) {
  test::TPinnedClock clock(EncodeDateTime(2024, 6, 15, 9, 30, 0, 0));
  TCalendarItem item;
  EXPECT_TRUE(SameDateTime(item.Date(), EncodeDate(2024, 6, 15)));
  EXPECT_EQ(item.EndDate(), 0);
  EXPECT_EQ(item.Kind(), cikNormal);
  EXPECT_EQ(item.Importance(), 10);
  EXPECT_TRUE(item.IsAllday());
  EXPECT_EQ(item.RepeatKind(), rkNone);
  EXPECT_EQ(item.RepeatData(), 0);
  EXPECT_EQ(item.BackgroundColor(), 0xFFFFFF);
  EXPECT_EQ(int(item.Time()), 0);
  EXPECT_EQ(int(item.EndTime()), 0);

  TCalendarItem named(Day1, QStringLiteral("元日"));
  EXPECT_EQ(named.Date(), Day1);
  EXPECT_EQ(named.Name(), QStringLiteral("元日"));
  EXPECT_EQ(named.Kind(), cikNormal);
  TCalendarItem range(Day1, cikRange);
  EXPECT_EQ(range.Date(), Day1);
  EXPECT_EQ(range.Kind(), cikRange);
  EXPECT_EQ(TCalendarItem(Day2).Date(), Day2);
}

TEST(CalendarItem, AssignAndEquals) {
  // The fields set here get values other than their defaults, so one that Assign leaves out makes
  // the copy differ from the source.
  TCalendarItem source(Day1, QStringLiteral("研修"));
  source.SetEndDate(Day2);
  source.SetKind(cikRange);
  source.SetImportance(3);
  source.SetCalendarKey(QStringLiteral("CAL_1"));
  source.SetTime(THMTime(9, 0));
  source.SetEndTime(THMTime(17, 30));
  source.SetIsAllday(false);
  source.SetRepeatKind(rkDayOfWeekEx);
  source.SetRepeatData(203);
  source.SetImageName(QStringLiteral("star"));
  source.SetBackgroundColor(0x0000FF);
  source.SetPlace(QStringLiteral("本店"));

  TCalendarItem copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.Place(), QStringLiteral("本店"));
  EXPECT_EQ(copy.RepeatData(), 203);

  // Each change touches one field of a fresh copy, so a field missing in Equals is reported by
  // name. Two of them change nothing but upper and lower case: calendar key and image name are
  // compared exactly.
  const std::vector<std::pair<const char*, std::function<void(TCalendarItem&)>>> changes = {
      {"Date", [](TCalendarItem& i) { i.SetDate(Day2); }},
      {"EndDate", [](TCalendarItem& i) { i.SetEndDate(Day1); }},
      {"Kind", [](TCalendarItem& i) { i.SetKind(cikNormal); }},
      {"Importance", [](TCalendarItem& i) { i.SetImportance(4); }},
      {"CalendarKey case", [](TCalendarItem& i) { i.SetCalendarKey(QStringLiteral("cal_1")); }},
      {"Time", [](TCalendarItem& i) { i.SetTime(THMTime(9, 1)); }},
      {"EndTime", [](TCalendarItem& i) { i.SetEndTime(THMTime(17, 0)); }},
      {"IsAllday", [](TCalendarItem& i) { i.SetIsAllday(true); }},
      {"RepeatKind", [](TCalendarItem& i) { i.SetRepeatKind(rkDayOfWeek); }},
      {"RepeatData", [](TCalendarItem& i) { i.SetRepeatData(204); }},
      {"ImageName case", [](TCalendarItem& i) { i.SetImageName(QStringLiteral("Star")); }},
      {"BackgroundColor", [](TCalendarItem& i) { i.SetBackgroundColor(0x00FF00); }},
      {"Place", [](TCalendarItem& i) { i.SetPlace(QStringLiteral("支店")); }},
      {"base Name", [](TCalendarItem& i) { i.SetName(QStringLiteral("会議")); }},
  };
  for (const auto& [what, change] : changes) {
    TCalendarItem other;
    other.Assign(&source);
    change(other);
    EXPECT_FALSE(other.Equals(&source)) << what;
  }
  // Dates compare by calendar day.
  copy.SetDate(Day1 + 0.5);
  EXPECT_TRUE(copy.Equals(&source));

  TBaseObject base;
  EXPECT_FALSE(copy.Equals(&base));
}

TEST(CalendarItem, JsonHasOnlyTheBaseKeys) {
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  TCalendarItem item(Day1, QStringLiteral("N"));
  item.SetPlace(QStringLiteral("P"));
  item.SetImportance(1);
  // The whole text is compared, so the order of the keys counts too. Place and Importance were set
  // but do not appear: this JSON carries the base fields alone and cannot restore the rest. Both
  // times come from the pinned clock.
  EXPECT_EQ(item.ToJsonString(),
            QStringLiteral(R"({"Class":"TCalendarItem","ID":0,"Key":"","InputKey":"","Name":"N",)"
                           R"("ShortName":"","Deleted":false,"RegisterTime":"2024/05/06 07:08:09",)"
                           R"("UpdateTime":"2024/05/06 07:08:09","UpdateKey":"","Value":"",)"
                           R"("SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
                           R"("Color":16777215})"));
}

// --- calendars ---------------------------------------------------------------------

class CalendarTest : public ::testing::Test {
 protected:
  // The tests below address the entries by position: 0 is A on Day1, 1 the range, 2 is B at 18:00
  // on Day1 (0.75 of a day), 3 is C on Day2.
  void SetUp() override {
    FCalendar.Items().Add(std::make_unique<TCalendarItem>(Day1, QStringLiteral("A")));
    auto range = std::make_unique<TCalendarItem>(Day1 - 1, cikRange);
    range->SetEndDate(Day2);
    // The end date has to be set before this line; after the move the pointer is empty and the
    // list owns the entry.
    FCalendar.Items().Add(std::move(range));
    FCalendar.Items().Add(std::make_unique<TCalendarItem>(Day1 + 0.75, QStringLiteral("B")));
    FCalendar.Items().Add(std::make_unique<TCalendarItem>(Day2, QStringLiteral("C")));
  }
  TCalendar FCalendar;
};

TEST_F(CalendarTest, GetItemsFindsTheEntriesOfADay) {
  TCalendarItemList found(false);
  EXPECT_EQ(FCalendar.GetItems(Day1, found, true), 2);
  // Compares pointers: the list holds the calendar's own objects, in the calendar's order.
  EXPECT_EQ(found[0], FCalendar.Items()[0]);
  EXPECT_EQ(found[1], FCalendar.Items()[2]);

  // A range is found on its first day only; without clearing, the list grows.
  EXPECT_EQ(FCalendar.GetItems(Day2, found, false), 3);
  EXPECT_EQ(found[2], FCalendar.Items()[3]);
  // The return value is the length of the list, not the number of hits: no entry is on 1 July, yet
  // the three found before are counted.
  EXPECT_EQ(FCalendar.GetItems(EncodeDate(2024, 7, 1), found, false), 3);
  EXPECT_EQ(FCalendar.GetItems(EncodeDate(2024, 7, 1), found, true), 0);
  EXPECT_EQ(FCalendar.GetItems(Day1 - 1, found, true), 1);
  EXPECT_EQ(found[0], FCalendar.Items()[1]);

  // The calendar owns its entries: a list that would free them again is refused.
  TCalendarItemList owning(true);
  // The refusal comes before anything is added; an entry held by two owning lists would be freed
  // twice.
  EXPECT_THROW(FCalendar.GetItems(Day1, owning, true), EListError);
  EXPECT_EQ(owning.Count(), 0);
}

TEST_F(CalendarTest, AssignCopiesTheEntries) {
  TCalendar copy;
  // This entry must disappear: Assign replaces the content, giving 4 entries and not 5.
  copy.Items().Add(std::make_unique<TCalendarItem>(Day2));
  copy.Assign(&FCalendar);
  ASSERT_EQ(copy.Items().Count(), 4);
  EXPECT_NE(copy.Items()[0], FCalendar.Items()[0]);
  EXPECT_TRUE(copy.Items().OwnsObjects());
  EXPECT_TRUE(copy.Equals(&FCalendar));

  copy.Items()[3]->SetPlace(QStringLiteral("x"));
  EXPECT_FALSE(copy.Equals(&FCalendar));
  copy.Assign(&FCalendar);
  // Between the checks Assign restores equality, so a single difference is at work each time: an
  // entry's field, the number of entries, the calendar's name.
  copy.Items().Delete(3);
  EXPECT_FALSE(copy.Equals(&FCalendar));
  copy.Assign(&FCalendar);
  copy.SetName(QStringLiteral("祝日"));
  EXPECT_FALSE(copy.Equals(&FCalendar));

  TCalendarItem item;
  EXPECT_FALSE(FCalendar.Equals(&item));
  TStringList list;
  EXPECT_THROW(copy.Assign(&list), EAssignError);
}

}  // namespace
}  // namespace pelok
