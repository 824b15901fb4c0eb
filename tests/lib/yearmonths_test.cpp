/*
 * Checks arithmetic on months held as one number, year * 100 + month, so March 2024 is 202403. Bad
 * input is handled in three ways: the encoders return a given default, DecodeYM returns false, and
 * IncYM and YMToDateRange raise.
 */
#include "lib/yearmonths.h"

#include <gtest/gtest.h>

#include <limits>

#include "lib/errors.h"

namespace pelok {
namespace {

TEST(YearMonths, EncodeDecode) {
  EXPECT_EQ(DateToYM(EncodeDateTime(2024, 3, 5, 23, 0, 0, 0), -1), 202403);
  // Date 0 is 30 December 1899. DateToYM accepts it, although DecodeYM refuses years before 1900.
  EXPECT_EQ(DateToYM(0, -1), 189912);
  EXPECT_EQ(EncodeYM(2024, 3, -1), 202403);
  EXPECT_EQ(EncodeYM(2024, 13, -1), -1);
  EXPECT_EQ(EncodeYM(0, 1, -1), -1);

  const struct {
    int YM;
    bool Ok;
    int Y, M;
  } cases[] = {{202403, true, 2024, 3},   {190001, true, 1900, 1},  {189912, false, 1899, 12},
               {202413, false, 2024, 13}, {202400, false, 2024, 0}, {-202403, false, -2024, -3}};
  for (const auto& c : cases) {
    int y = 0, m = 0;
    // The parts are filled in even when the answer is false. Division truncates towards zero, so
    // -202403 splits into -2024 and -3.
    EXPECT_EQ(DecodeYM(c.YM, y, m), c.Ok) << c.YM;
    EXPECT_EQ(y, c.Y) << c.YM;
    EXPECT_EQ(m, c.M) << c.YM;
  }
}

TEST(YearMonths, IncYM) {
  EXPECT_EQ(IncYM(201912, 1), 202001);
  EXPECT_EQ(IncYM(202003, -3), 201912);
  EXPECT_EQ(IncYM(202403, 0), 202403);
  // 25 months are two years and one month: 2024-03 becomes 2026-04.
  EXPECT_EQ(IncYM(202403, 25), 202604);
  EXPECT_EQ(IncYM(189912, 1), 190001);  // any real month steps
  EXPECT_THROW(IncYM(202413, 1), EInvalidDate);
  EXPECT_THROW(IncYM(202400, 1), EInvalidDate);
  // Steps beyond the calendar raise as well, however large.
  EXPECT_EQ(IncYM(202403, (9999 - 2024) * 12 + 9), 999912);
  EXPECT_THROW(IncYM(999912, 1), EInvalidDate);
  // Adding this to a month count would overflow an int, so it must raise and not wrap to some
  // valid month.
  EXPECT_THROW(IncYM(202403, std::numeric_limits<int>::max()), EInvalidDate);
  EXPECT_THROW(IncYM(202403, std::numeric_limits<int>::min()), EInvalidDate);
}

TEST(YearMonths, DateRangeWithCutOffDay) {
  const struct {
    int YM, CutOff;
    TDateTime Start, End;
  } cases[] = {
      {202403, 0, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31)},
      {202402, -1, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
      {202403, 20, EncodeDate(2024, 2, 21), EncodeDate(2024, 3, 20)},
      // Day 30 of March stepped back is 29 February.
      {202403, 30, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 30)},
      {202403, 31, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31)},
      {202401, 25, EncodeDate(2023, 12, 26), EncodeDate(2024, 1, 25)},
      {202405, 31, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)},
  };
  // With a cut-off day, the range runs from the day after it in the previous month: 20 gives 21
  // February to 20 March. Zero or less means the whole month.
  for (const auto& c : cases) {
    TDateTime start = -1, end = -1;
    YMToDateRange(c.YM, start, end, c.CutOff);
    EXPECT_EQ(start, c.Start) << c.YM << " c=" << c.CutOff;
    EXPECT_EQ(end, c.End) << c.YM << " c=" << c.CutOff;
  }
  TDateTime start = -1, end = -1;
  // February has no day 30 and April no day 31; the cut-off is not pulled back to the month's end.
  EXPECT_THROW(YMToDateRange(202402, start, end, 30), EInvalidDate);
  EXPECT_THROW(YMToDateRange(202404, start, end, 31), EInvalidDate);
  EXPECT_THROW(YMToDateRange(202413, start, end), EInvalidDate);
  // The outputs keep their starting values when the call raises.
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

TEST(YearMonths, FormatYM) {
  EXPECT_EQ(FormatYM(QStringLiteral("yyyy年m月"), 202403), QStringLiteral("2024年3月"));
  // The month is formatted as its first day, hence 01.
  EXPECT_EQ(FormatYM(QStringLiteral("yyyy/mm/dd"), 202412), QStringLiteral("2024/12/01"));
  EXPECT_EQ(FormatYM(QStringLiteral("yyyy/mm"), 189912), QString());
  EXPECT_EQ(FormatYM(QStringLiteral("yyyy/mm"), 202413), QString());
}

}  // namespace
}  // namespace pelok
