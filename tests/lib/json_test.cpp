#include "lib/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lib/menus.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Numbers keep the kind and value RapidJSON gives them; a zero with an exponent is zero
// (the library's full-precision path turned "0E44" into -1.5E-272).
TEST(JsonNumbers, KindAndValueOfEachForm) {
  enum TKind { kInt, kUint64, kInt64, kDouble };
  const struct {
    const char* Text;
    TKind Kind;
    double Value;
  } cases[] = {
      {"0", kInt, 0},
      {"-0", kInt, 0},
      {"123", kInt, 123},
      {"-2147483649", kInt64, -2147483649.0},
      {"18446744073709551615", kUint64, 18446744073709551615.0},
      {"18446744073709551616", kDouble, 18446744073709551616.0},
      {"0E44", kDouble, 0},
      {"-0e44", kDouble, 0},
      {"0.000e-400", kDouble, 0},
      {"0.1", kDouble, 0.1},
      {"1e-400", kDouble, 0},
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

}  // namespace
}  // namespace pelok
