/*
 * Checks the conversions between text and dates, times, floats and integers in both directions,
 * mostly by looping over tables of input and expected result. The date and float pattern tables
 * stand at namespace level because two sets of tests share them: one runs them under the default
 * locale, the other under a German default, and the texts must be the same. The parsing tests
 * check both outcomes, a value for accepted text and refusal or the caller's default for the rest.
 * The last steps of the float and date-time parsing tests write values out and read them back.
 */
#include "lib/formats.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// 2024-03-05 was a Tuesday.
const TDateTime kAfternoon = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);

// One pattern, the moment it is applied to and the resulting text. Pattern and Expected are UTF-8,
// since the loop reads the one with fromUtf8 and compares the other with toStdString.
struct TDateCase {
  const char* Pattern;
  TDateTime Value;
  const char* Expected;
};

// Some rows differ only in a detail: zzz pads 45 milliseconds to 045 while z writes 45, and a
// quoted text between hh and mm does not stop mm from meaning minutes. An empty pattern works like
// "c", and both leave out the time of a value at midnight. Letters without a meaning, such as Q,
// are copied as they are.
const TDateCase kDateCases[] = {
    {"yyyy/MM/dd HH:nn:ss", kAfternoon, "2024/03/05 14:07:09"},
    // "mm" is the month after a year and minutes after an hour.
    {"yyyy-mm-dd hh:nn:ss", kAfternoon, "2024-03-05 14:07:09"},
    {"yyyy-mm-dd hh:mm:ss", kAfternoon, "2024-03-05 14:07:09"},
    {"HH:mm:ss", kAfternoon, "14:07:09"},
    {"h:m", kAfternoon, "14:7"},
    {"hh'時'mm'分' yyyy/mm", kAfternoon, "14時07分 2024/03"},
    {"ddd", kAfternoon, "火"},
    {"dddd", kAfternoon, "火曜日"},
    {"(ddd) d/m/yy", kAfternoon, "(火) 5/3/24"},
    {"yyyyMMdd_hhnnsszzz", kAfternoon, "20240305_140709045"},
    {"s.z", kAfternoon, "9.45"},
    {"yyyy年MM月dd日", kAfternoon, "2024年03月05日"},
    {"hh:nn", kAfternoon, "14:07"},
    {"yyyymm", kAfternoon, "202403"},
    {"mmm/mmmm", kAfternoon, "3月/3月"},
    {"ddddd", kAfternoon, "2024/03/05"},
    {"dddddd", kAfternoon, "2024年3月5日"},
    {"c", kAfternoon, "2024/03/05 14:07:09"},
    {"c", EncodeDate(2024, 3, 5), "2024/03/05"},
    {"", EncodeDate(2024, 3, 5), "2024/03/05"},
    // An am/pm specifier anywhere turns hours to the 12-hour clock.
    {"h:nn am/pm", kAfternoon, "2:07 pm"},
    {"AM/PM hh", kAfternoon, "PM 02"},
    {"ampm h時", kAfternoon, "午後 2時"},
    {"ampm h時", EncodeDateTime(2024, 3, 5, 0, 30, 0, 0), "午前 12時"},
    {"h a/p", EncodeDateTime(2024, 3, 5, 11, 0, 0, 0), "11 a"},
    {"'yyyy' \"hh\" yy", kAfternoon, "yyyy hh 24"},
    {"yyyy.MM.dd Q", kAfternoon, "2024.03.05 Q"},
    // Before 1899-12-30 the time still counts forward from midnight.
    {"yyyy/mm/dd hh:nn:ss.zzz", EncodeDateTime(1800, 5, 10, 23, 59, 59, 999),
     "1800/05/10 23:59:59.999"},
};

// One pattern, the number it is applied to and the resulting text; a row stands for one rounding,
// grouping, section or exponent rule.
struct TFloatCase {
  const char* Pattern;
  double Value;
  const char* Expected;
};

// The percent sign is plain text and does not scale: 12.345 gives 12.35%. The double nearest to
// 1.005 lies slightly below it, so rounding the binary value would give 1.00 where 1.01 is wanted.
// The section is chosen after rounding, so -0.2 takes the zero text, and an empty negative section
// falls back to the first one with a minus sign. In exponent form a round-up carries on: 99999
// becomes 1.0E+05, not 10.0E+04.
const TFloatCase kFloatCases[] = {
    {"0.000##", 1.5, "1.500"},
    {"0.000##", 1.23456, "1.23456"},
    {"0.000##", 1.234567, "1.23457"},
    {",0", 1234567, "1,234,567"},
    {",0", -1234567, "-1,234,567"},
    {",0", 999.5, "1,000"},
    {",0", 0, "0"},
    {"#,##0円", 1500, "1,500円"},
    {"#,##0", 123, "123"},
    {"0.0", 0.05, "0.1"},
    {"0.0", -0.05, "-0.1"},
    {"0.0", 2.25, "2.3"},
    {"0.#%", 10, "10%"},
    {"0.#%", 2.5, "2.5%"},
    {"0.#%", 0.5, "0.5%"},
    {".#%", 10, "10%"},
    {".#%", 0.5, ".5%"},
    {"0.00%", 12.345, "12.35%"},
    {"0.00%", 7, "7.00%"},
    {"0000", 930, "0930"},
    {"0000", 12345, "12345"},
    // Half away from zero on the decimal value, not on the binary one.
    {"0.00", 0.125, "0.13"},
    {"0.00", 1.005, "1.01"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 0.4, "0"},
    {"0", -0.4, "0"},
    {"0.00", 123456789012.345, "123456789012.35"},
    {"0;(0);ゼロ", 5, "5"},
    {"0;(0);ゼロ", -5, "(5)"},
    {"0;(0);ゼロ", 0, "ゼロ"},
    {"0;(0);ゼロ", -0.2, "ゼロ"},
    {"0;;ゼロ", -5, "-5"},
    {"'#'0\"%\"", 5, "#5%"},
    {"00-00", 1234, "12-34"},
    {"#", 0, ""},
    {"0.00E+00", 12345, "1.23E+04"},
    {"0.00E+00", 0.000123, "1.23E-04"},
    {"0.0E-0", 12345, "1.2E4"},
    {"0.0E+00", 99999, "1.0E+05"},
    {"00.0E+0", -12345, "-12.3E+3"},
    {"0.00E+00", 0, "0.00E+00"},
};

// Uses EXPECT, so one failing row does not hide the rows after it; the pattern is printed to tell
// which row failed.
void CheckDatePatterns() {
  for (const auto& c : kDateCases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Pattern), c.Value).toStdString(), c.Expected)
        << c.Pattern;
}

// Prints the value next to the pattern, because many rows share a pattern and the pattern alone
// would not identify the row.
void CheckFloatPatterns() {
  for (const auto& c : kFloatCases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Pattern), c.Value).toStdString(), c.Expected)
        << c.Pattern << " " << c.Value;
}

TEST(Formats, DatePatterns) {
  CheckDatePatterns();
}

TEST(Formats, FloatPatterns) {
  CheckFloatPatterns();
}

TEST(Formats, HugeValuesFallBackToGeneralForm) {
  // The pattern asks for two decimals, but 1e20 is too large for it and comes out in general form.
  // The table above shows that 123456789012.345 still follows the same pattern.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1e20), QStringLiteral("1E20"));
  // An empty pattern also means the general form, the same text that FloatToStr gives for 1234.5.
  EXPECT_EQ(FormatFloat(QString(), 1234.5), QStringLiteral("1234.5"));
  EXPECT_EQ(FormatFloat(QStringLiteral("0"), std::nan("")), QStringLiteral("NAN"));
}

// 1e12 days is some 2.7 billion years, far beyond year 9999. The brackets are literal characters
// that keep the short and the long month name apart in the result.
TEST(Formats, DateOutsideTheCalendarIsHeldToIt) {
  // Damaged values never look a month name up outside its table: they are held to the
  // last day of the calendar.
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy[mmm][mmmm]"), 1e12),
            QStringLiteral("9999[12月][12月]"));
}

TEST(Formats, StandardTexts) {
  EXPECT_EQ(DateToStr(kAfternoon), QStringLiteral("2024/03/05"));
  // The hour has no leading zero here, while minutes and seconds are padded to two digits.
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 3, 0)), QStringLiteral("9:05:03"));
  EXPECT_EQ(DateTimeToStr(kAfternoon), QStringLiteral("2024/03/05 14:07:09"));
  // A value at midnight is written without its time part, so the text equals that of DateToStr.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), QStringLiteral("2024/03/05"));
  // The day names start with Sunday at index 0.
  EXPECT_EQ(FormatSettings().LongDayNames[0], QStringLiteral("日曜日"));
}

// The sum 0.1 + 0.2 differs from 0.3 only beyond the fifteenth digit, so it prints as 0.3. Plain
// notation still holds for 123456789012345 and 0.0001, while 1e15 and 0.00001 switch to an
// exponent without plus sign or padding. Negative zero loses its sign.
TEST(Formats, FloatToStrIsShortestUpTo15Digits) {
  const struct {
    double Value;
    const char* Expected;
  } cases[] = {{1.0, "1"},
               {100, "100"},
               {1234.5, "1234.5"},
               {-0.001, "-0.001"},
               {0.1 + 0.2, "0.3"},
               {1.0 / 3, "0.333333333333333"},
               {123456789012345, "123456789012345"},
               {0.0001, "0.0001"},
               {0.00001, "1E-5"},
               {1.5e20, "1.5E20"},
               {1e15, "1E15"},
               {-0.0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value).toStdString(), c.Expected);
}

// Nothing follows the process locale: a German default (',' decimal point, '.' grouping,
// German day names) must not change a single text.
TEST(Formats, IgnoresDefaultLocale) {
  // A default-constructed QLocale is a copy of the current default, so it has to be taken before
  // setDefault replaces that default.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  // Puts the old default back when the test is left, also by an exception. The default locale
  // belongs to the whole process, so without this the tests that run later would get the German
  // one.
  struct TRestore {
    QLocale Locale;
    ~TRestore() { QLocale::setDefault(Locale); }
  } restore{saved};
  CheckDatePatterns();
  CheckFloatPatterns();
  EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234.5"));
  double f = 0;
  EXPECT_TRUE(TryStrToFloat(QStringLiteral("1.5"), f));
  EXPECT_EQ(f, 1.5);
  // Under German rules this would read as one and a half; here the comma is refused.
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,5"), f));
  EXPECT_EQ(StrToDate(QStringLiteral("2024/03/05")), EncodeDate(2024, 3, 5));
}

// Blanks are accepted before a number but not after it, and a sign goes before the hexadecimal
// prefix, as in -$10 for -16. The smallest int is written as -2147483647 - 1 because 2147483648
// itself does not fit an int literal.
TEST(Formats, IntegerParsingRules) {
  const struct {
    const char* Text;
    bool Ok;
    int Value;
  } cases[] = {
      {"12", true, 12},
      {"  12", true, 12},
      {"+12", true, 12},
      {"-12", true, -12},
      {"007", true, 7},
      {"$FF", true, 255},
      {"0x1f", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},  // hexadecimal fills all 32 bits
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"0x", false, 0},
      {"1a", false, 0},
      {"1.0", false, 0},
      {"--1", false, 0},
      {"1,000", false, 0},
      {"１２", false, 0},  // full-width digits are not numbers here
  };
  // Sends each text through both functions, which have to agree on what is a number. The default
  // -7 is the expected value of no accepted row, so it shows that the text was refused.
  for (const auto& c : cases) {
    int v = 99;
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
    EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.Text), -7), c.Ok ? c.Value : -7) << c.Text;
  }
  EXPECT_THROW(StrToInt(QStringLiteral("x")), EConvertError);
  qint64 v64 = 0;
  EXPECT_TRUE(TryStrToInt64(QStringLiteral("9223372036854775807"), v64));
  EXPECT_EQ(v64, std::numeric_limits<qint64>::max());
  EXPECT_TRUE(TryStrToInt64(QStringLiteral("-9223372036854775808"), v64));
  EXPECT_EQ(v64, std::numeric_limits<qint64>::min());
  EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), v64));
  // 4294967296 is 2 to the power of 32; cut to 32 bits it would become 0, which is also the
  // default given here, so the test would notice either.
  EXPECT_EQ(StrToInt64Def(QStringLiteral("4294967296"), 0), 4294967296LL);
  // Sixteen hexadecimal digits fill all 64 bits and give -1, as eight digits do for the 32-bit
  // function.
  EXPECT_EQ(StrToInt64Def(QStringLiteral("$FFFFFFFFFFFFFFFF"), 0), -1);
}

// Unlike integers, floats may have blanks on both sides. A bare point, an exponent without digits,
// hexadecimal text and a value too large for a double such as 1e400 are refused.
TEST(Formats, FloatParsing) {
  const struct {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {{"1.5", true, 1.5},  {" -2.5e3 ", true, -2500}, {".5", true, 0.5},
               {"5.", true, 5},     {"+3", true, 3},           {"1E-2", true, 0.01},
               {"", false, 0},      {".", false, 0},           {"1e", false, 0},
               {"1e400", false, 0}, {"abc", false, 0},         {"1.2.3", false, 0},
               {"0x10", false, 0}};
  for (const auto& c : cases) {
    double v = 99;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      // Compares exactly, so the parser has to arrive at the same double as the literal in the
      // table.
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 2.5), 2.5);
  // FloatToStr reads back to the same value.
  for (double d : {0.1, 1234.5678, -98765.4321, 1e-7, 3.0e21})
    EXPECT_EQ(StrToFloat(FloatToStr(d)), d) << d;
}

TEST(Formats, DateParsing) {
  // The century of a two-digit year depends on the current year, so the clock is pinned to 2024.
  // Without it the rows for 74 and 73, which sit on the two edges of the range, would change their
  // meaning as time passes.
  test::TPinnedClock clock(EncodeDate(2024, 6, 1));
  const struct {
    const char* Text;
    bool Ok;
    int Y, M, D;
  } cases[] = {
      {"2024/03/05", true, 2024, 3, 5},
      {"2024/3/5", true, 2024, 3, 5},
      {" 2024/3/5 ", true, 2024, 3, 5},
      {"1800/02/28", true, 1800, 2, 28},
      // Two-digit years fall into 1974..2073 in 2024.
      {"24/3/5", true, 2024, 3, 5},
      {"80/1/1", true, 1980, 1, 1},
      {"74/1/1", true, 1974, 1, 1},
      {"73/1/1", true, 2073, 1, 1},
      {"2024/02/30", false, 0, 0, 0},
      {"2024/13/01", false, 0, 0, 0},
      {"2024-03-05", false, 0, 0, 0},
      {"2024/3", false, 0, 0, 0},
      {"2024/3/5x", false, 0, 0, 0},
      {"2024/003/05", false, 0, 0, 0},
      {"2024/03/05 10:00", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starts from a value that no row expects, to show that a refused text leaves the variable
    // untouched.
    TDateTime v = -5;
    EXPECT_EQ(TryStrToDate(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    // EncodeDate runs only for accepted rows; the others carry zeros, which are no date.
    EXPECT_EQ(v, c.Ok ? EncodeDate(c.Y, c.M, c.D) : -5) << c.Text;
  }
  EXPECT_THROW(StrToDate(QStringLiteral("2024/02/30")), EConvertError);
  EXPECT_EQ(StrToDateDef(QStringLiteral("?"), 7), 7);
}

TEST(Formats, TimeAndDateTimeParsing) {
  TDateTime v = 0;
  EXPECT_TRUE(TryStrToTime(QStringLiteral("9:05"), v));
  EXPECT_TRUE(SameDateTime(v, EncodeTime(9, 5, 0, 0)));
  // The digits after the point are a count of milliseconds, not a decimal fraction: 07.5 is 7
  // seconds and 5 milliseconds, not 7.5 seconds.
  EXPECT_TRUE(TryStrToTime(QStringLiteral("09:05:07.5"), v));
  EXPECT_TRUE(SameDateTime(v, EncodeTime(9, 5, 7, 5)));
  // Covers the first hour and minute out of range, an hour without minutes, milliseconds after a
  // colon, an am/pm suffix and letters.
  for (const char* bad : {"24:00", "9:60", "9", "9:05:07:01", "9:05 pm", "a:b"})
    EXPECT_FALSE(TryStrToTime(QString::fromLatin1(bad), v)) << bad;

  // More than one blank may stand between date and time.
  EXPECT_TRUE(TryStrToDateTime(QStringLiteral("2024/03/05  14:07:09"), v));
  EXPECT_TRUE(SameDateTime(v, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)));
  // A date alone is accepted and means midnight, which is what lets the shortened text of
  // DateTimeToStr be read back. A time alone is refused below.
  EXPECT_TRUE(TryStrToDateTime(QStringLiteral("2024/03/05"), v));
  EXPECT_EQ(v, EncodeDate(2024, 3, 5));
  EXPECT_FALSE(TryStrToDateTime(QStringLiteral("2024/03/05 x"), v));
  EXPECT_FALSE(TryStrToDateTime(QStringLiteral("14:07"), v));
  EXPECT_THROW(StrToDateTime(QStringLiteral("2024/03/05 25:00")), EConvertError);
  EXPECT_EQ(StrToDateTimeDef(QString(), -1), -1);

  // The written forms read back, also before 1899-12-30 where values are negative.
  for (TDateTime d :
       {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), EncodeDate(2024, 3, 5),
        EncodeDateTime(1800, 5, 10, 6, 0, 1, 0), EncodeDateTime(1899, 12, 29, 23, 59, 59, 0)}) {
    EXPECT_TRUE(SameDateTime(StrToDateTime(DateTimeToStr(d)), d)) << DateTimeToStr(d).toStdString();
    // DateToStr drops the time, so what comes back is the day and not the full value.
    EXPECT_EQ(StrToDate(DateToStr(d)), DateOf(d));
  }
}

}  // namespace
}  // namespace pelok
