/*
 * Checks the conversions between dates and Japanese era years in both directions, and the era list
 * behind the pick lists and the text lookup. Tables of cases run through the calls in loops, with
 * the boundaries of eras and integers as the main inputs. The list runs from 明治 at 0 to 西暦 at 5,
 * and FindJpEra answers with these same positions.
 */
#include "lib/eras.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelok {
namespace {

// The time of day must not round a date up: the last millisecond of 1926-12-24 is still T 15.
// Dates before 1868-09-08 return false with era 'P' and year 0.
TEST(Eras, DateToJpEraSwitchesOnFirstDay) {
  const struct {
    TDateTime Date;
    char Era;
    int Year;
    bool Ok;
  } cases[] = {
      {EncodeDateTime(1926, 12, 24, 23, 59, 59, 999), 'T', 15, true},
      {EncodeDate(1926, 12, 25), 'S', 1, true},
      {EncodeDate(1850, 1, 1), 'P', 0, false},
      {EncodeDate(1868, 9, 7), 'P', 0, false},
      {EncodeDate(1868, 9, 8), 'M', 1, true},
      {EncodeDate(1912, 7, 29), 'M', 45, true},
      {EncodeDate(1912, 7, 30), 'T', 1, true},
      {EncodeDate(1989, 1, 7), 'S', 64, true},
      {EncodeDate(1989, 1, 8), 'H', 1, true},
      {EncodeDate(2019, 4, 30), 'H', 31, true},
      {EncodeDate(2019, 5, 1), 'R', 1, true},
      {EncodeDate(2024, 3, 5), 'R', 6, true},
  };
  for (const auto& c : cases) {
    QChar era;
    // Starts at -1 so that the year 0 expected on failure must have been written by the call.
    int year = -1;
    EXPECT_EQ(DateToJpEra(era, year, c.Date), c.Ok) << c.Date;
    EXPECT_EQ(era, QLatin1Char(c.Era)) << c.Date;
    EXPECT_EQ(year, c.Year) << c.Date;
  }
}

TEST(Eras, JpEraToYear) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    char Era;
    int Year, Western;
  } cases[] = {{'M', 1, 1868},
               {'T', 15, 1926},
               {'S', 50, 1975},
               {'H', 31, 2019},
               {'R', 6, 2024},
               {'A', 2024, 2024},
               {'s', 50, 0},
               {'P', 5, 0},
               // A Western year beyond the int range is no year.
               {'M', kMax - 1867, kMax},
               {'M', kMax - 1866, 0},
               {'R', kMax, 0},
               {'A', kMax, kMax}};
  // M 1 is 1868, so the Western year is the era year plus 1867; kMax - 1867 just fits and one more
  // gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(JpEraToYear(QLatin1Char(c.Era), c.Year), c.Western) << c.Era;
}

TEST(Eras, ListAndPickLists) {
  const TStringList& eras = JpEraList();
  ASSERT_EQ(eras.Count(), 6);
  EXPECT_EQ(eras.Strings(0), QStringLiteral("M=明治"));
  EXPECT_EQ(eras.Values(QStringLiteral("R")), QStringLiteral("令和"));
  EXPECT_EQ(eras.Strings(5), QStringLiteral("A=西暦"));

  TStringList list;
  // This entry must vanish: attaching replaces the contents, so the count is 6 and not 7.
  list.Add(QStringLiteral("old"));
  AttachJpEras(list, true);
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Strings(2), QStringLiteral("昭和"));
  AttachJpEras(list, false);
  ASSERT_EQ(list.Count(), 6);
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Strings(i), eras.Strings(i));
    EXPECT_EQ(list.Integers(i), i);
  }
}

TEST(Eras, FindJpEra) {
  const struct {
    const char* Text;
    int Index;
  } cases[] = {{"h", 3}, {"H", 3},    {"平成", 3}, {"昭", 2}, {"明治45年", 0},
               {"a", 5}, {"西暦", 5}, {"", -1},    {"Z", -1}, {"HH", -1}};
  for (const auto& c : cases) EXPECT_EQ(FindJpEra(QString::fromUtf8(c.Text)), c.Index) << c.Text;
}

}  // namespace
}  // namespace pelok
