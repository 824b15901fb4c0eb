#include "lib/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lib/menus.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Numbers keep the kind and value RapidJSON gives them, also where the library's own
// full-precision conversion went wrong: a zero with an exponent is zero (it read "0E44" as
// -1.5E-272), a number beyond the largest double is an error (it stopped at an assertion).
TEST(JsonNumbers, KindAndValueOfEachForm) {
  enum TKind { kInt, kUint, kUint64, kInt64, kDouble };
  const struct {
    const char* Text;
    TKind Kind;
    double Value;
  } cases[] = {
      {"0", kInt, 0},
      {"-0", kInt, 0},
      {"123", kInt, 123},
      {"-2147483648", kInt, -2147483648.0},
      {"4294967295", kUint, 4294967295.0},
      {"-2147483649", kInt64, -2147483649.0},
      {"-9223372036854775808", kInt64, -9223372036854775808.0},
      {"-9223372036854775809", kDouble, -9223372036854775809.0},
      {"18446744073709551615", kUint64, 18446744073709551615.0},
      {"18446744073709551616", kDouble, 18446744073709551616.0},
      {"0E44", kDouble, 0},
      {"-0e44", kDouble, 0},
      {"0.000e-400", kDouble, 0},
      {"0.1", kDouble, 0.1},
      {"1e-400", kDouble, 0},
      {"-1e-400", kDouble, 0},
      {"4.9e-324", kDouble, 4.9e-324},
      {"123.456e-2", kDouble, 1.23456},
      {"1.7976931348623157e308", kDouble, 1.7976931348623157e308},
      {"2.2250738585072011e-308", kDouble, 2.2250738585072011e-308},
  };
  for (const auto& c : cases) {
    TJsonDocument document;
    ASSERT_TRUE(ParseJson(QStringLiteral("[%1]").arg(QLatin1String(c.Text)), document)) << c.Text;
    const TJsonValue& v = document[0];
    switch (c.Kind) {
      case kInt:
        EXPECT_TRUE(v.IsInt()) << c.Text;
        break;
      case kUint:
        EXPECT_TRUE(v.IsUint() && !v.IsInt()) << c.Text;
        break;
      case kUint64:
        EXPECT_TRUE(v.IsUint64() && !v.IsInt64()) << c.Text;
        break;
      case kInt64:
        EXPECT_TRUE(v.IsInt64() && !v.IsInt()) << c.Text;
        break;
      case kDouble:
        EXPECT_TRUE(v.IsDouble()) << c.Text;
        break;
    }
    EXPECT_EQ(v.GetDouble(), c.Value) << c.Text;
  }
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(QStringLiteral("-0.0"), document));
  EXPECT_TRUE(std::signbit(document.GetDouble()));
  EXPECT_FALSE(ParseJson(QStringLiteral("[1E400]"), document));
  EXPECT_FALSE(ParseJson(QStringLiteral("[5500000000307163e000000306]"), document));
  EXPECT_FALSE(ParseJson(QStringLiteral("[-%1]").arg(QString(400, QLatin1Char('9'))), document));
  EXPECT_FALSE(ParseJson(QStringLiteral("[01]"), document));
  EXPECT_FALSE(ParseJson(QStringLiteral(R"({"a":1)"), document));
}

// The input on which the fuzzer found it: a stored menu whose numbers are zeros written
// with exponents.
TEST(JsonNumbers, StoredMenuWithZeroExponents) {
  const QByteArray text = test::TestDataBytes(QStringLiteral("fuzz/menu_zero_exponent.json"));
  ASSERT_FALSE(text.isEmpty());
  TSaleMenu menu;
  ASSERT_TRUE(menu.SetJsonString(QString::fromUtf8(text)));
  EXPECT_EQ(menu.TaxRate(), 0.0);
  EXPECT_EQ(menu.Minutes(), 0);
}

// The input on which the fuzzer found the assertion: refused, not a stopped program.
TEST(JsonNumbers, NumberTooBigForADoubleIsRefused) {
  const QByteArray text = test::TestDataBytes(QStringLiteral("fuzz/workshop_number_too_big.json"));
  ASSERT_FALSE(text.isEmpty());
  TJsonDocument document;
  EXPECT_FALSE(ParseJson(QString::fromUtf8(text), document));
  EXPECT_FALSE(
      ParseJson(QStringLiteral("{\"Color\":") + QString::fromUtf8(text.left(26)) + u'}', document));
}

}  // namespace
}  // namespace pelok
