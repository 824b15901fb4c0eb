// The point rules and the calculation new slips start with.
#include "databases/settings/pointsettings.h"

#include <gtest/gtest.h>

#include "databases/settings/slipsettings.h"
#include "lib/slipcalc.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Each case holds a key, the text expected while the key is absent, the text then stored and the
// text expected back. The two may differ: a flag stored as 1 reads as true, and the reduction rate
// stored as x cannot be read as a number and gives its default of 1 again.
TEST(PointSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using TField = std::function<QString(const TCustomIniFile&)>;
  // Turns a pointer to an int member into a reader that loads the settings afresh from the ini and
  // gives that member as text. The explicit TField return type lets the cases hold these readers
  // and the handwritten lambdas alike.
  const auto point = [](int TPointSettings::*AField) -> TField {
    return
        [AField](const TCustomIniFile& A) { return QString::number(ReadPointSettings(A).*AField); };
  };
  const auto slip = [](int TSlipCalcSettings::*AField) -> TField {
    return [AField](const TCustomIniFile& A) {
      return QString::number(ReadSlipCalcSettings(A).*AField);
    };
  };
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Point",
       {"Enabled", "false", "1", "true",
        [](const TCustomIniFile& A) { return test::BoolText(ReadPointSettings(A).Enabled); }}},
      {"Point", {"Target", "1", "0", "0", point(&TPointSettings::Target)}},
      {"Point", {"CalcType", "0", "1", "1", point(&TPointSettings::CalcType)}},
      {"Point",
       {"Rate", "0.1", "0.05", "0.05",
        [](const TCustomIniFile& A) { return QString::number(ReadPointSettings(A).Rate); }}},
      {"Point", {"PerSales", "100", "200", "200", point(&TPointSettings::PerSales)}},
      {"Point", {"PointUnit", "1", "10", "10", point(&TPointSettings::PointUnit)}},
      {"Point", {"TaxType", "1", "2", "2", point(&TPointSettings::TaxType)}},
      {"Point", {"FractionType", "0", "2", "2", point(&TPointSettings::FractionType)}},
      {"Point", {"RoundType", "0", "1", "1", point(&TPointSettings::RoundType)}},
      {"Point",
       {"ReductionRate", "1", "x", "1",
        [](const TCustomIniFile& A) {
          return QString::number(ReadPointSettings(A).ReductionRate);
        }}},
      {"Slip", {"DefaultRoundType", "0", "2", "2", slip(&TSlipCalcSettings::DefaultRoundType)}},
      {"Slip",
       {"DefaultFractionType", "0", "1", "1", slip(&TSlipCalcSettings::DefaultFractionType)}},
      {"Slip",
       {"DefaultTaxCalcMethod", "1", "0", "0", slip(&TSlipCalcSettings::DefaultTaxCalcMethod)}},
  };
  // The section changes from case to case, so each case goes into a call of its own.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// Every field reaches the rules and comes back: values unlike the defaults and each other.
TEST(PointSettingsTest, TheRulesTakeEveryValueAndGiveItBack) {
  TPointSettings value;
  value.Enabled = true;
  value.Target = 0;
  value.CalcType = 1;
  value.Rate = 0.05;
  value.PerSales = 200;
  value.PointUnit = 10;
  value.TaxType = 2;
  value.FractionType = 1;
  value.RoundType = 2;
  value.ReductionRate = 1.5;
  TPointSystem rules;
  // The values cross two conversions, settings to rules and rules to settings, so a field
  // forgotten in either one comes back with something other than what was set above.
  ApplyPointSettings(rules, value);
  const TPointSettings back = PointSettingsOf(rules);
  EXPECT_EQ(back.Enabled, value.Enabled);
  EXPECT_EQ(back.Target, value.Target);
  EXPECT_EQ(back.CalcType, value.CalcType);
  // The comparison is exact, which holds because the rate is only carried over; passing 0.05
  // through a float on the way would already change it.
  EXPECT_EQ(back.Rate, value.Rate);
  EXPECT_EQ(back.PerSales, value.PerSales);
  EXPECT_EQ(back.PointUnit, value.PointUnit);
  EXPECT_EQ(back.TaxType, value.TaxType);
  EXPECT_EQ(back.FractionType, value.FractionType);
  EXPECT_EQ(back.RoundType, value.RoundType);
  EXPECT_EQ(back.ReductionRate, value.ReductionRate);
}

TEST(PointSettingsTest, TheRatesAreStoredAsDecimalTexts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The ini file lies in the temporary directory, which is declared first and so is removed only
  // after the ini object is gone.
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TPointSettings value;
  value.Rate = 0.05;
  value.ReductionRate = 0.5;
  WritePointSettings(ini, value);
  // The text must be the short form, not the digits of the nearest binary value, so that 0.05
  // stays readable in the file.
  EXPECT_EQ(ini.ReadString("Point", "Rate", ""), "0.05");
  EXPECT_EQ(ini.ReadString("Point", "ReductionRate", ""), "0.5");
  // PerSales was not set above: the write also stores fields still at their starting values, here
  // 100.
  EXPECT_EQ(ini.ReadString("Point", "PerSales", ""), "100");
}

}  // namespace
}  // namespace pelok
