/*
 * Checks the date functions on TDateTime, a count of days since 1899-12-30 with the time of day as
 * the fraction. Fixed values are encoded, decoded, converted to and from Qt types, stepped by
 * months and years and compared to the millisecond, with special attention to dates before day
 * zero and to the calendar limits, years 1 and 9999. The last test instead compares the running
 * system clock with Qt's.
 */
#include "lib/datetime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <array>
#include <functional>
#include <limits>

#include "lib/clock.h"
#include "lib/errors.h"

namespace pelok {
namespace {

// The cases lie on both sides of day zero and at both ends of the calendar. Times such as
// 23:59:59.999 would show a rounding error as a carry into the next day.
TEST(DateTime, EncodeDecodeRoundTripsMilliseconds) {
  struct Case {
    int y, m, d, h, n, s, ms;
  } cases[] = {{1899, 12, 30, 0, 0, 0, 0},      {2024, 2, 29, 23, 59, 59, 999},
               {1800, 5, 10, 23, 59, 59, 999},  {1899, 12, 29, 6, 0, 0, 0},
               {9999, 12, 31, 12, 34, 56, 789}, {1, 1, 1, 0, 0, 0, 1}};
  for (const auto& c : cases) {
    const TDateTime v = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{c.y, c.m, c.d, c.h, c.n, c.s, c.ms}))
        << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(DateTime, NegativeValuesKeepDayInIntegerPart) {
  // 1899-12-29 06:00 is -1.25: the day is -1 and the time a quarter day.
  const TDateTime v = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  EXPECT_DOUBLE_EQ(v, -1.25);
  EXPECT_EQ(DayNumberOf(v), -1);
  // The fraction counts by its size, whatever the sign: 0.25 of a day is 6 hours. Before day zero
  // a later time is therefore a smaller number, and -1.25 comes after -1.0 within the same day.
  EXPECT_EQ(HourOf(v), 6);
  // Adding hours crosses the zero day correctly.
  EXPECT_TRUE(SameDateTime(IncHour(v, 24), EncodeDateTime(1899, 12, 30, 6, 0, 0, 0)));
}

TEST(DateTime, QtConversions) {
  const QDateTime qdt(QDate(2024, 5, 1), QTime(9, 5, 3, 120));
  const TDateTime v = FromQDateTime(qdt);
  EXPECT_EQ(ToQDateTime(v), qdt);
  EXPECT_EQ(ToQDate(0.0), QDate(1899, 12, 30));
  EXPECT_DOUBLE_EQ(FromQDate(QDate(2019, 10, 1)), 43739.0);
}

TEST(DateTime, MonthArithmeticClampsDay) {
  EXPECT_TRUE(SameDate(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29)));
  EXPECT_TRUE(SameDate(IncMonth(EncodeDate(2019, 12, 15), 1), EncodeDate(2020, 1, 15)));
  EXPECT_TRUE(SameDate(IncYear(EncodeDate(2024, 2, 29), 1), EncodeDate(2025, 2, 28)));
}

// Counts near the int range land far outside the calendar; they must not wrap back into it.
TEST(DateTime, MonthArithmeticBeyondTheCalendarRaises) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const TDateTime leapDay = EncodeDateTime(2024, 2, 29, 10, 0, 0, 0);
  // The steps are stored as callables so that they run inside EXPECT_THROW; calling them while the
  // table is built would throw outside the check.
  const struct {
    const char* Name;
    std::function<TDateTime()> Step;
  } cases[] = {
      {"IncMonth max", [&] { return IncMonth(leapDay, kMax); }},
      {"IncMonth min", [&] { return IncMonth(leapDay, kMin); }},
      {"IncMonth past 9999", [] { return IncMonth(EncodeDate(9999, 12, 1), 1); }},
      {"IncMonth before 1", [] { return IncMonth(EncodeDate(1, 1, 31), -1); }},
      // 12 times these counts is a multiple of 2^32 plus 12 or 0.
      {"IncYear 2^30+1", [&] { return IncYear(leapDay, (1 << 30) + 1); }},
      {"IncYear min", [&] { return IncYear(leapDay, kMin); }},
      {"IncYear max", [&] { return IncYear(leapDay, kMax); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.Step(), EInvalidDate) << c.Name;
  // The last months of the calendar are still reached.
  EXPECT_TRUE(
      SameDateTime(IncMonth(EncodeDate(1, 1, 31), 9999 * 12 - 1), EncodeDate(9999, 12, 31)));
  // 2024 - 2023 is year 1, which is no leap year, so February 29 becomes 28 while the time of
  // 10:00 stays.
  EXPECT_TRUE(SameDateTime(IncYear(leapDay, -2023), EncodeDateTime(1, 2, 28, 10, 0, 0, 0)));
}

TEST(DateTime, InvalidDatesRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EInvalidDate);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EInvalidDate);
  EXPECT_THROW(EncodeTime(24, 0, 0, 1), EInvalidDate);
  // A marker value: a failed TryEncodeDate must leave its output untouched. 1800 is divisible by
  // 100 but not by 400, so it has no February 29.
  TDateTime r = 7;
  EXPECT_FALSE(TryEncodeDate(1800, 2, 29, r));
  EXPECT_EQ(r, 7);
}

// Conversion to a calendar date never raises for these values: not a number gives day zero, and
// values too large or too small stop at the ends of the calendar.
TEST(DateTime, ValuesOutsideTheCalendarAreHeldToIt) {
  EXPECT_EQ(ToQDate(std::numeric_limits<double>::quiet_NaN()), QDate(1899, 12, 30));
  EXPECT_EQ(ToQDate(1e300).year(), 9999);
  EXPECT_EQ(ToQDate(-1e300), QDate(1, 1, 1));
}

TEST(DateTime, ComparisonsToTheMillisecond) {
  const TDateTime a = EncodeDateTime(2024, 1, 1, 10, 0, 0, 0);
  // A difference of 0.4 ms rounds away and still counts as the same moment; a full millisecond
  // does not.
  EXPECT_TRUE(SameDateTime(a, a + 0.4 / double(MSecsPerDay)));
  EXPECT_FALSE(SameDateTime(a, a + 1.0 / double(MSecsPerDay)));
  EXPECT_EQ(CompareDateTime(a, IncMilliSecond(a)), -1);
  // Only whole minutes count, so 119 seconds are 1 minute.
  EXPECT_EQ(MinutesBetween(a, IncSecond(a, 119)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 5)), 1);  // a Sunday
  EXPECT_TRUE(SameDateTime(EndOfTheMonth(EncodeDate(2024, 2, 10)),
                           EncodeDateTime(2024, 2, 29, 23, 59, 59, 999)));
}

// The system clock reads local time to the millisecond, as QDateTime does, over more than
// a second (the clock keeps each second's parts and day).
TEST(DateTime, SystemClockReadsLocalTimeToTheMillisecond) {
  ResetClock();
  TDateTime previous = 0;
  QElapsedTimer timer;
  timer.start();
  // Running for more than 1000 ms makes sure that at least one change of second falls inside the
  // loop.
  for (int i = 0; timer.elapsed() < 1100; ++i) {
    // Now() must lie between two Qt readings taken around it, so the check needs no tolerance.
    const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
    const TDateTime now = Now();
    const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
    ASSERT_LE(CompareDateTime(before, now), 0) << i;
    ASSERT_LE(CompareDateTime(now, after), 0) << i;
    // The clock must not step back between readings. The first round passes easily, as previous
    // starts at day zero.
    ASSERT_LE(CompareDateTime(previous, now), 0) << i;
    previous = now;
  }
}

}  // namespace
}  // namespace pelok
