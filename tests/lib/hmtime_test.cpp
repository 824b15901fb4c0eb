/*
 * Checks a time of day kept as an hour and a minute field: its normalizing, its arithmetic around
 * midnight and its conversions to and from minutes, date-times, integers and text. Integers stand
 * for times in hhmm form, so 930 is 9:30 and 30 is 0:30. Two kinds of comparison are kept apart:
 * HasFields looks at the stored fields, while the type's own operators go by the normalized time.
 * The difference matters for times read from text, which keep fields such as 25:75.
 */
#include "lib/hmtime.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pelok {

// Field by field, so that a time that is not normalized shows as it is stored.
void PrintTo(const THMTime& ATime, std::ostream* os) {
  *os << ATime.Hour << ":" << ATime.Minutes;
}

namespace {

// Compares the stored fields, not the normalized integer.
::testing::AssertionResult HasFields(const THMTime& ATime, int AHour, int AMinutes) {
  if (ATime.Hour == AHour && ATime.Minutes == AMinutes) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "fields " << ATime.Hour << ":" << ATime.Minutes
                                       << ", expected " << AHour << ":" << AMinutes;
}

TEST(HMTime, ConstructionNormalizes) {
  // Surplus minutes carry into the hour before the hour wraps at 24: 47 hours and 120 minutes make
  // 49 hours, which is 1:00.
  EXPECT_TRUE(HasFields(THMTime(9, 75), 10, 15));
  EXPECT_TRUE(HasFields(THMTime(24, 30), 0, 30));
  EXPECT_TRUE(HasFields(THMTime(47, 120), 1, 0));
  // The integer is split into hours and minutes first and normalized then: 1575 is 15 hours and 75
  // minutes, so 16:15, and 99 is 0 hours and 99 minutes, so 1:39. A negative integer gives 0:00.
  struct Case {
    int hhmm, h, m;
  } cases[] = {{905, 9, 5}, {1575, 16, 15}, {2400, 0, 0}, {2359, 23, 59},
               {0, 0, 0},   {99, 1, 39},    {-100, 0, 0}};
  for (const auto& c : cases) EXPECT_TRUE(HasFields(THMTime(c.hhmm), c.h, c.m)) << c.hhmm;
  // Seconds are cut off, not rounded: 10:07:45.900 stays 10:07.
  EXPECT_TRUE(HasFields(THMTime(EncodeDateTime(2024, 5, 1, 10, 7, 45, 900)), 10, 7));
  EXPECT_EQ(int(THMTime(9, 5)), 905);
}

// Both operands and both results are hhmm values, not minute counts. So 2330 and 100 add up to
// 0:30, written 30, and 0:30 less 1:00 is 23:30 of the day before.
TEST(HMTime, ArithmeticWrapsAtMidnightBothWays) {
  struct Case {
    int a, b, sum, difference;
  } cases[] = {
      {2330, 100, 30, 2230}, {30, 100, 130, 2330}, {100, 2300, 0, 200},
      {1015, 30, 1045, 945}, {0, 0, 0, 0},         {2359, 1, 0, 2358},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(THMTime(c.a) + THMTime(c.b), THMTime(c.sum)) << c.a << "+" << c.b;
    EXPECT_EQ(THMTime(c.a) - THMTime(c.b), THMTime(c.difference)) << c.a << "-" << c.b;
  }
  // Integers convert implicitly on the right-hand side as well.
  EXPECT_EQ(THMTime(2330) + 100, THMTime(30));
}

// Here the amount is a plain number of minutes, so -90 from 0:30 leads to 23:00. Whole days drop
// out: 65535 minutes are 45 days and 735 minutes, and 10:00 plus 735 minutes is 22:15.
TEST(HMTime, AddMinutesWrapsAtMidnightBothWays) {
  struct Case {
    int start, minutes, expected;
  } cases[] = {{30, -90, 2300},     {900, 1440, 900}, {2350, 20, 10},    {0, -1, 2359},
               {1200, -1441, 1159}, {900, 0, 900},    {0, -1440 * 7, 0}, {1000, 65535, 2215}};
  for (const auto& c : cases) {
    THMTime t(c.start);
    t.AddMinutes(c.minutes);
    EXPECT_EQ(t, THMTime(c.expected)) << c.start << " + " << c.minutes;
    // Looks at the stored hour, because the comparison above normalizes and would accept an hour
    // of 24 as 0.
    EXPECT_LT(t.Hour, 24);
  }
}

TEST(HMTime, MinutesAndDateTimeViews) {
  THMTime t;
  t.SetAsMinutes(1500);
  EXPECT_TRUE(HasFields(t, 1, 0));
  t.SetAsMinutes(1440);
  EXPECT_TRUE(HasFields(t, 0, 0));
  t.SetAsMinutes(-30);
  EXPECT_TRUE(HasFields(t, 23, 30));
  EXPECT_EQ(THMTime(1015).AsMinutes(), 615);

  // A time read as written is compared and converted by its normalized form.
  THMTime raw;
  ASSERT_TRUE(TryStrToHMTime(QStringLiteral("25:75"), raw));
  // AsMinutes counts from the stored fields without wrapping, so it gives 1575 and not the 135
  // minutes of 2:15.
  EXPECT_EQ(raw.AsMinutes(), 25 * 60 + 75);
  // 25:75 carries to 26:15 and wraps to 2:15, hence 215.
  EXPECT_EQ(int(raw), 215);
  EXPECT_EQ(raw, THMTime(215));
  EXPECT_GT(raw, THMTime(214));
  EXPECT_LT(raw, 216);

  EXPECT_DOUBLE_EQ(static_cast<TDateTime>(THMTime(9, 5)), EncodeTime(9, 5, 0, 0));
  EXPECT_DOUBLE_EQ(raw.AsTime(), EncodeTime(2, 15, 0, 0));
  // The date is ignored, and the seconds are cut off even one millisecond before the next minute.
  t.SetAsTime(EncodeDateTime(2024, 1, 2, 18, 30, 59, 999));
  EXPECT_TRUE(HasFields(t, 18, 30));
  EXPECT_EQ(THMTime(905).ToString(QStringLiteral("hh:nn")), QStringLiteral("09:05"));
}

// The two parsers part ways on five digits: 12345 is 12:34 to TryStrToHMTime, which ignores the
// last digit, but 123:45 to StrToHMTimeDef. Neither normalizes, so 25:75 keeps its fields.
TEST(HMTime, TextParsers) {
  struct Case {
    const char* text;
    bool ok;
    int h, m;        // TryStrToHMTime: first two digits are the hour
    int defH, defM;  // StrToHMTimeDef: last two digits are the minutes
  } cases[] = {
      {"9:30", true, 9, 30, 9, 30},    {"930", true, 9, 30, 9, 30},
      {"25:75", true, 25, 75, 25, 75}, {"12345", true, 12, 34, 123, 45},
      {"0", true, 0, 0, 0, 0},         {"abc", false, 0, 0, 0, 0},
      {"-930", false, 0, 0, 0, 0},     {"", false, 0, 0, 0, 0},
      {"1:2:3", false, 0, 0, 0, 0},  // only the first ':' is dropped
  };
  // No row expects 7:07, so finding it afterwards proves that a refused text left the variable
  // alone and that the default was returned.
  const THMTime keep(7, 7);
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    THMTime t = keep;
    EXPECT_EQ(TryStrToHMTime(text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(HasFields(t, c.h, c.m)) << c.text;
      EXPECT_TRUE(HasFields(StrToHMTimeDef(text, keep), c.defH, c.defM)) << c.text;
    } else {
      EXPECT_TRUE(HasFields(t, 7, 7)) << c.text;
      EXPECT_TRUE(HasFields(StrToHMTimeDef(text, keep), 7, 7)) << c.text;
    }
  }
}

// Both texts drop the sign, and hours do not wrap at 24: 6000 minutes are 100 hours. The duration
// leaves out a part that is zero, except that zero minutes in all still give a text.
TEST(HMTime, MinuteTexts) {
  struct Case {
    int minutes;
    const char* clock;
    const char* duration;
  } cases[] = {
      {75, "01:15", "1時間15分"},  {6000, "100:00", "100時間"}, {-90, "01:30", "1時間30分"},
      {60, "01:00", "1時間"},      {5, "00:05", "5分"},         {0, "00:00", "0分"},
      {-75, "01:15", "1時間15分"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MinutesToTimeText(c.minutes), QString::fromUtf8(c.clock)) << c.minutes;
    EXPECT_EQ(MinutesToJpDurationText(c.minutes), QString::fromUtf8(c.duration)) << c.minutes;
  }
}

// The working day runs from 4:00 into the next morning: an early-hours time comes after
// the evening, a time from 4:00 on is of the day itself.
TEST(HMTime, WorkingDayMinutesPutTheEarlyHoursAfterTheEvening) {
  // The rows stand on both sides of the limit: 3:59 is 239 minutes plus the 1440 of a day, so
  // 1679, while 4:00 stays at 240.
  const struct {
    THMTime Time;
    int Expected;
  } cases[] = {{THMTime(4, 0), 240},   {THMTime(23, 30), 1410}, {THMTime(0, 0), 1440},
               {THMTime(0, 30), 1470}, {THMTime(3, 59), 1679},  {THMTime(10, 0), 600}};
  for (const auto& c : cases) EXPECT_EQ(WorkingDayMinutes(c.Time), c.Expected) << int(c.Time);
  EXPECT_GT(WorkingDayMinutes(THMTime(0, 30)), WorkingDayMinutes(THMTime(23, 30)));
}

// Without a colon the last two digits are minutes, so 130 is 90 minutes and 45 is 45. Minutes
// above 59 are counted as they are, as in 0:90. Negative texts are refused, so the default -1
// cannot be mistaken for a result.
TEST(HMTime, TimeTextToMinutes) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"1:30", 90},  {"130", 90},  {"45", 45},   {"0:90", 90},  {"5", 5},
               {"1230", 750}, {"", -1},     {"a:10", -1}, {"1:", -1},    {"1:30:00", -1},
               {"-1:30", -1}, {"1:-5", -1}, {"ab", -1},   {"10:00", 600}};
  for (const auto& c : cases) {
    EXPECT_EQ(TimeTextToMinutesDef(QString::fromUtf8(c.text), -1), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace pelok
