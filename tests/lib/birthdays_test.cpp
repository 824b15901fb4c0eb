/*
 * Checks the birthday value, which pairs a date with a type: full, year unknown or blank. The
 * constructor and SetDate work out the type from the date, while SetBirthdayType goes the other
 * way and may rewrite the date. Age, zodiac animal and star sign are read from that pair. An
 * unknown year is stored as the year 1800, so date and type can disagree, and several checks pin
 * what happens then.
 */
#include "lib/birthdays.h"

#include <gtest/gtest.h>

#include <limits>

#include "lib/defaults.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

TEST(Birthday, DateDerivesType) {
  const struct {
    TDateTime Date;
    TBirthdayType Type;
  } cases[] = {{EncodeDate(1800, 5, 10), btYearUnknown},
               {-1, btYearUnknown},
               {0, btBlank},
               {16, btBlank},  // up to 1900-01-15 counts as no birthday
               {16.5, btFull},
               {17, btFull},
               {EncodeDate(1990, 5, 10), btFull}};
  for (const auto& c : cases) {
    // Construction and SetDate must agree on the type. The limit includes the time of day: 16 is
    // midnight of 1900-01-15 and blank, 16.5 is noon of that day and already full.
    EXPECT_EQ(TBirthday(c.Date).BirthdayType(), c.Type) << c.Date;
    TBirthday b;
    b.SetDate(c.Date);
    EXPECT_EQ(b.BirthdayType(), c.Type) << c.Date;
  }
  // Setting the same date again does not derive the type.
  TBirthday b;
  // The date is still 0, which would derive btBlank. The type staying btFull shows that SetDate
  // skips the derivation for an unchanged date.
  b.SetBirthdayType(btFull);
  b.SetDate(0);
  EXPECT_EQ(b.BirthdayType(), btFull);

  EXPECT_EQ(TBirthday(QStringLiteral("1990/05/10")).Date(), EncodeDate(1990, 5, 10));
  EXPECT_EQ(TBirthday(QStringLiteral("1990/05/10")).BirthdayType(), btFull);
  EXPECT_EQ(TBirthday(QStringLiteral("不明")).BirthdayType(), btBlank);
}

TEST(Birthday, AgeCountsWholeYears) {
  const TBirthday may(EncodeDate(1990, 5, 10));
  EXPECT_EQ(may.Age(EncodeDate(2024, 5, 9)), 33);
  EXPECT_EQ(may.Age(EncodeDate(2024, 5, 10)), 34);
  // A 29 February birthday comes round on 1 March in common years.
  const TBirthday leap(EncodeDate(2000, 2, 29));
  // 2023 - 2000 is 23, less one because 1 March has not come yet.
  EXPECT_EQ(leap.Age(EncodeDate(2023, 2, 28)), 22);
  EXPECT_EQ(leap.Age(EncodeDate(2023, 3, 1)), 23);
  EXPECT_EQ(leap.Age(EncodeDate(2024, 2, 29)), 24);
  // No date means today.
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 10, 9, 0, 0, 0));
  EXPECT_EQ(may.Age(), 34);
  EXPECT_EQ(TBirthday(EncodeDate(1800, 5, 10)).Age(), -1);
  EXPECT_EQ(TBirthday().Age(), -1);
}

TEST(Birthday, AgeStringHidesUnknownAndVeryHighAges) {
  const TDateTime at = EncodeDate(2024, 6, 1);
  const QString def = QStringLiteral("-");
  EXPECT_EQ(TBirthday(EncodeDate(1925, 6, 2)).AgeString(at, def), QStringLiteral("98"));
  // The limit itself is already hidden: with the default of 100, age 99 is shown and age 100 gives
  // the default text.
  EXPECT_EQ(TBirthday(EncodeDate(1925, 6, 1)).AgeString(at, def), QStringLiteral("99"));
  EXPECT_EQ(TBirthday(EncodeDate(1924, 6, 1)).AgeString(at, def), def);
  EXPECT_EQ(TBirthday(EncodeDate(1800, 6, 1)).AgeString(at, def), def);
  EXPECT_EQ(TBirthday::GetAgeString(EncodeDate(1990, 5, 10), at, def), QStringLiteral("34"));
  EXPECT_EQ(TBirthday::GetAgeString(0, at, def), def);

  // The limit is static and would carry over into tests that run later in this process if
  // ResetProgramDefaults did not bring back 100.
  TBirthday::SetMaxAge(30);
  EXPECT_EQ(TBirthday::GetAgeString(EncodeDate(1990, 5, 10), at, def), def);
  ResetProgramDefaults();
  EXPECT_EQ(TBirthday::MaxAge(), 100);
}

TEST(Birthday, SwitchingType) {
  TBirthday b(EncodeDate(1990, 5, 10));
  b.SetBirthdayType(btYearUnknown);
  // Only the year is replaced. The animal needs a real year and goes empty; the star sign needs
  // just month and day and stays.
  EXPECT_EQ(b.Date(), EncodeDate(1800, 5, 10));
  EXPECT_EQ(b.Age(EncodeDate(2024, 1, 1)), -1);
  EXPECT_EQ(b.Eto(), QString());
  EXPECT_EQ(b.Constellation(), QStringLiteral("おうし座"));
  b.SetBirthdayType(btFull);  // keeps the date
  // The year 1990 is lost: going back to btFull leaves 1800 in the date.
  EXPECT_EQ(b.Date(), EncodeDate(1800, 5, 10));
  b.SetBirthdayType(btBlank);
  EXPECT_EQ(b.Date(), 0);
  EXPECT_EQ(b.Constellation(), QString());

  // The time of day goes along into the year 1800.
  TBirthday t(EncodeDateTime(1990, 4, 30, 23, 59, 59, 999));
  t.SetBirthdayType(btYearUnknown);
  EXPECT_TRUE(SameDateTime(t.Date(), EncodeDateTime(1800, 4, 30, 23, 59, 59, 999)));
}

TEST(Birthday, LeapDayCannotLoseItsYearAndStaysUnchanged) {
  const TDateTime leapDay = EncodeDateTime(2000, 2, 29, 10, 0, 0, 0);
  TBirthday b(leapDay);
  // 1800 is no leap year, so 29 February cannot be moved there. Type and date must change together
  // or not at all, hence the checks after the throw.
  EXPECT_THROW(b.SetBirthdayType(btYearUnknown), EInvalidDate);
  EXPECT_EQ(b.BirthdayType(), btFull);
  EXPECT_EQ(b.Date(), leapDay);
  EXPECT_EQ(b.Age(EncodeDate(2024, 3, 1)), 24);
}

TEST(Birthday, SettingParts) {
  TBirthday b(EncodeDate(1990, 4, 10));
  // April has 30 days, so day 31 is cut to the last moment of the month, which also overwrites the
  // time of day.
  b.SetDay(31);
  EXPECT_TRUE(SameDateTime(b.Date(), EncodeDateTime(1990, 4, 30, 23, 59, 59, 999)));
  EXPECT_EQ(b.YearMonth(), 199004);

  TBirthday leap(EncodeDate(2000, 2, 29));
  leap.SetYear(2001);
  EXPECT_TRUE(SameDateTime(leap.Date(), EncodeDateTime(2001, 2, 28, 23, 59, 59, 999)));
  TBirthday jan(EncodeDate(2001, 1, 31));
  jan.SetMonth(2);
  EXPECT_TRUE(SameDateTime(jan.Date(), EncodeDateTime(2001, 2, 28, 23, 59, 59, 999)));
  jan.SetMonth(12);  // the day is valid again: no clamping, the time stays
  EXPECT_TRUE(SameDateTime(jan.Date(), EncodeDateTime(2001, 12, 28, 23, 59, 59, 999)));

  // Year and month keep the type; only the day's clamping path derives it.
  TBirthday unknown(EncodeDate(1800, 5, 10));
  unknown.SetYear(1975);
  EXPECT_EQ(unknown.Date(), EncodeDate(1975, 5, 10));
  EXPECT_EQ(unknown.BirthdayType(), btYearUnknown);
  // The constructor derives btYearUnknown from 1800 and the next line overrides it. Day 20 keeps
  // the override; day 31 is cut to 30 April and the type is derived from 1800 again.
  TBirthday full(EncodeDate(1800, 4, 10));
  full.SetBirthdayType(btFull);
  full.SetDay(20);
  EXPECT_EQ(full.BirthdayType(), btFull);
  full.SetDay(31);
  EXPECT_EQ(full.BirthdayType(), btYearUnknown);

  TBirthday v(EncodeDate(1990, 4, 10));
  EXPECT_FALSE(v.SetValues(2023, 2, 29));
  EXPECT_EQ(v.Date(), EncodeDate(1990, 4, 10));
  EXPECT_TRUE(v.SetValues(1800, 2, 28));
  EXPECT_EQ(v.BirthdayType(), btYearUnknown);
}

TEST(Birthday, EtoAndConstellation) {
  // Many dates sit on the edge of a sign: 23 October is still てんびん座, 24 October is さそり座. やぎ座 runs
  // across the end of the year. The animal changes on 1 January, so 2020-01-01 is already ねずみ.
  const struct {
    int Y, M, D;
    const char* Eto;
    const char* Sign;
  } cases[] = {
      {2020, 1, 1, "ねずみ", "やぎ座"},    {2023, 1, 19, "うさぎ", "やぎ座"},
      {1990, 1, 20, "うま", "みずがめ座"}, {2019, 2, 18, "いのしし", "みずがめ座"},
      {2000, 2, 29, "たつ", "うお座"},     {2021, 3, 20, "うし", "うお座"},
      {2022, 3, 21, "とら", "おひつじ座"}, {1975, 4, 20, "うさぎ", "おうし座"},
      {1980, 8, 23, "さる", "おとめ座"},   {1981, 10, 23, "とり", "てんびん座"},
      {1982, 10, 24, "いぬ", "さそり座"},  {1983, 12, 21, "いのしし", "いて座"},
      {1984, 12, 22, "ねずみ", "やぎ座"},
  };
  for (const auto& c : cases) {
    const TBirthday b(EncodeDate(c.Y, c.M, c.D));
    EXPECT_EQ(b.Eto().toStdString(), c.Eto) << c.Y;
    EXPECT_EQ(b.Constellation().toStdString(), c.Sign) << c.M << "/" << c.D;
  }
  EXPECT_EQ(TBirthday().Eto(), QString());
}

TEST(Birthday, JapaneseEraYears) {
  TBirthday b(EncodeDate(1990, 5, 10));
  // 昭和 50 is 1925 + 50 = 1975, and H 2 below is 1988 + 2 = 1990. 西暦 takes the year as it is.
  EXPECT_TRUE(b.SetJpYear(QStringLiteral("昭和"), 50));
  EXPECT_EQ(b.Date(), EncodeDate(1975, 5, 10));
  QChar era;
  int year = 0;
  EXPECT_TRUE(b.GetJpYear(era, year));
  EXPECT_EQ(era, QLatin1Char('S'));
  EXPECT_EQ(year, 50);
  EXPECT_TRUE(b.SetJpYear(QStringLiteral("H"), 2));
  EXPECT_EQ(b.Year(), 1990);
  EXPECT_TRUE(b.SetJpYear(QStringLiteral("西暦"), 2001));
  EXPECT_EQ(b.Year(), 2001);
  for (const char* bad : {"X", "s", "", "A"}) {
    EXPECT_FALSE(b.SetJpYear(QString::fromLatin1(bad), bad[0] == 'A' ? 0 : 5)) << bad;
    EXPECT_EQ(b.Year(), 2001) << bad;
  }
}

TEST(Birthday, JapaneseEraYearsBeyondTheCalendarAnswerFalse) {
  const struct {
    const char* Era;
    int Year;
    bool Ok;
  } cases[] = {
      {"令和", 7981, true},  // 9999
      {"令和", 7982, false},
      {"西暦", 10000, false},
      {"R", std::numeric_limits<int>::max(), false},
      {"西暦", std::numeric_limits<int>::max(), false},
  };
  // 令和 7981 is 2018 + 7981 = 9999, the last year accepted. With the largest int that sum would
  // overflow, so the range has to be checked before adding.
  for (const auto& c : cases) {
    TBirthday b(EncodeDate(2001, 5, 10));
    EXPECT_EQ(b.SetJpYear(QString::fromUtf8(c.Era), c.Year), c.Ok) << c.Era << c.Year;
    EXPECT_EQ(b.Year(), c.Ok ? 9999 : 2001) << c.Era << c.Year;
  }
}

TEST(Birthday, AssignAndEquals) {
  TBirthday source(EncodeDate(1800, 5, 10));
  source.SetBirthdayType(btFull);
  TBirthday target;
  target.Assign(&source);
  EXPECT_EQ(target.Date(), source.Date());
  EXPECT_EQ(target.BirthdayType(), btYearUnknown);  // derived again from the date
  EXPECT_TRUE(target.Equals(&source));
  // Same date, different recorded type: still equal.
  TBirthday same(EncodeDate(1800, 5, 10));
  same.SetBirthdayType(btFull);
  // The dates are equal already, yet Assign derives the type again; it does not share the shortcut
  // SetDate has for an unchanged date.
  target.SetBirthdayType(btFull);
  target.Assign(&same);
  EXPECT_EQ(target.BirthdayType(), btYearUnknown);
  const TBirthday other(EncodeDate(1800, 5, 11));
  EXPECT_FALSE(target.Equals(&other));

  const TObject unrelated;
  EXPECT_FALSE(target.Equals(&unrelated));
  EXPECT_THROW(target.Assign(&unrelated), EAssignError);
  EXPECT_EQ(target.Date(), EncodeDate(1800, 5, 10));
}

}  // namespace
}  // namespace pelok
