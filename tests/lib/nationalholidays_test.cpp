#include "lib/nationalholidays.h"

#include <gtest/gtest.h>

#include <QString>

namespace pelok {
namespace {

// The name of the holiday on a day, empty when the day is none.
QString HolidayName(int AYear, int AMonth, int ADay) {
  const TDateTime day = EncodeDate(AYear, AMonth, ADay);
  for (const TNationalHoliday& holiday : NationalHolidays(AYear)) {
    if (SameDate(holiday.Date, day)) {
      return holiday.Name;
    }
  }
  return QString();
}

TEST(NationalHolidays, KnownDays) {
  const struct {
    int Year, Month, Day;
    const char* Name;  // empty: not a holiday
  } cases[] = {
      // Substitute days: the 2007 rule skips named holidays, the Olympic 山の日 on a Sunday.
      {2024, 2, 12, "振替休日"},
      {2023, 1, 2, "振替休日"},
      {2026, 5, 6, "振替休日"},
      {2008, 5, 6, "振替休日"},
      {2021, 8, 9, "振替休日"},
      {1973, 4, 30, "振替休日"},  // the first one
      {1973, 2, 12, ""},          // Sunday 2/11 before the rule took effect
      {1992, 5, 4, "振替休日"},   // Monday after a Sunday 5/3, not a day between holidays
      // Days between two holidays.
      {2009, 9, 22, "国民の休日"},
      {2015, 9, 22, "国民の休日"},
      {2026, 9, 22, "国民の休日"},
      {2032, 9, 21, "国民の休日"},
      {1988, 5, 4, "国民の休日"},
      {1991, 5, 4, "国民の休日"},  // a Saturday counts
      {1986, 5, 4, ""},            // a Sunday does not
      {1985, 5, 4, ""},            // before the rule
      // 2019: the accession and the days around it.
      {2019, 4, 29, "昭和の日"},
      {2019, 4, 30, "国民の休日"},
      {2019, 5, 1, "天皇の即位の日"},
      {2019, 5, 2, "国民の休日"},
      {2019, 5, 6, "振替休日"},
      {2019, 10, 22, "即位礼正殿の儀"},
      {2019, 12, 23, ""},
      {2019, 2, 23, ""},
      // The emperor's birthday and 4/29 through the eras.
      {1988, 4, 29, "天皇誕生日"},
      {1989, 4, 29, "みどりの日"},
      {2006, 4, 29, "みどりの日"},
      {2007, 4, 29, "昭和の日"},
      {2007, 5, 4, "みどりの日"},
      {2018, 12, 23, "天皇誕生日"},
      {2020, 2, 23, "天皇誕生日"},
      // Equinox days.
      {2024, 3, 20, "春分の日"},
      {2025, 9, 23, "秋分の日"},
      {1979, 9, 24, "秋分の日"},
      {2024, 9, 22, "秋分の日"},
      // Happy Monday changes and the Olympic years.
      {1999, 1, 15, "成人の日"},
      {2000, 1, 10, "成人の日"},
      {2000, 1, 15, ""},
      {1995, 7, 20, ""},
      {1996, 7, 20, "海の日"},
      {2003, 7, 21, "海の日"},
      {2002, 9, 15, "敬老の日"},
      {2003, 9, 15, "敬老の日"},
      {1965, 9, 15, ""},
      {1999, 10, 10, "体育の日"},
      {2000, 10, 9, "体育の日"},
      {2019, 10, 14, "体育の日"},
      {2024, 10, 14, "スポーツの日"},
      {2020, 7, 23, "海の日"},
      {2020, 7, 24, "スポーツの日"},
      {2020, 8, 10, "山の日"},
      {2020, 8, 11, ""},
      {2020, 10, 12, ""},
      {2021, 7, 22, "海の日"},
      {2021, 7, 23, "スポーツの日"},
      {2021, 8, 8, "山の日"},
      {2015, 8, 11, ""},
      {2016, 8, 11, "山の日"},
      {1966, 2, 11, ""},
      {1967, 2, 11, "建国記念の日"},
      // Single days and the start of the act.
      {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
      {1989, 2, 24, "昭和天皇の大喪の礼"},
      {1990, 11, 12, "即位礼正殿の儀"},
      {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
      {1948, 5, 3, ""},
      {1948, 9, 23, "秋分の日"},
      {2024, 2, 13, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HolidayName(c.Year, c.Month, c.Day), QString::fromUtf8(c.Name))
        << c.Year << '-' << c.Month << '-' << c.Day;
  }
}

TEST(NationalHolidays, CountsOfYears) {
  const struct {
    int Year;
    size_t Count;
  } cases[] = {
      {1947, 0},  {1948, 3},  {1959, 10}, {1989, 17}, {2019, 22}, {2020, 18},
      {2021, 17}, {2024, 21}, {2025, 19}, {2026, 18}, {2150, 18}, {2151, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NationalHolidays(c.Year).size(), c.Count) << c.Year;
  }
}

TEST(NationalHolidays, EveryYearSortedUniqueNamedAndWithinTheYear) {
  for (int year = NationalHolidayFirstYear; year <= NationalHolidayLastYear; ++year) {
    const std::vector<TNationalHoliday> holidays = NationalHolidays(year);
    ASSERT_FALSE(holidays.empty()) << year;
    for (size_t i = 0; i < holidays.size(); ++i) {
      EXPECT_EQ(YearOf(holidays[i].Date), year);
      EXPECT_EQ(TimeOf(holidays[i].Date), 0.0) << year;
      EXPECT_FALSE(holidays[i].Name.isEmpty()) << year;
      if (i > 0) {
        EXPECT_LT(holidays[i - 1].Date, holidays[i].Date) << year;
      }
    }
  }
}

TEST(NationalHolidays, EquinoxDaysByPeriod) {
  const struct {
    int Year, Vernal, Autumnal;
  } cases[] = {
      {1899, 0, 0},   {1900, 21, 23}, {1960, 20, 23}, {1979, 21, 24},
      {1980, 20, 23}, {2012, 20, 22}, {2024, 20, 22}, {2025, 20, 23},
      {2099, 20, 23}, {2100, 20, 23}, {2151, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VernalEquinoxDay(c.Year), c.Vernal) << c.Year;
    EXPECT_EQ(AutumnalEquinoxDay(c.Year), c.Autumnal) << c.Year;
  }
}

}  // namespace
}  // namespace pelok
