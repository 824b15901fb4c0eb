/*
 * Moves the point rules between three forms: keys in a store, the plain TPointSettings and the
 * live TPointSystem. Reading and then applying carries stored values into the rules;
 * PointSettingsOf and then writing carries them back. A new field needs a place in each direction:
 * a table row or its own read and write, and a line in both ApplyPointSettings and
 * PointSettingsOf.
 */
#include "databases/settings/pointsettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"
#include "lib/slipcalc.h"

namespace pelok {

namespace {

const QString PointSection = QStringLiteral("Point");

const TSettingKey<TPointSettings> PointKeys[] = {
    {"Enabled", &TPointSettings::Enabled},           {"Target", &TPointSettings::Target},
    {"CalcType", &TPointSettings::CalcType},         {"PerSales", &TPointSettings::PerSales},
    {"PointUnit", &TPointSettings::PointUnit},       {"TaxType", &TPointSettings::TaxType},
    {"FractionType", &TPointSettings::FractionType}, {"RoundType", &TPointSettings::RoundType},
};
// The two rates are stored as decimal texts, beside the table.
const QString RateKey = QStringLiteral("Rate");
const QString ReductionRateKey = QStringLiteral("ReductionRate");

}  // namespace

TPointSettings ReadPointSettings(const TCustomIniFile& AIni) {
  TPointSettings result = ReadSettingKeys(AIni, PointSection, PointKeys);
  // The table does not name the rates, so result.Rate still holds the struct's default here (0.1)
  // and serves as the fallback; a missing ReductionRate likewise gives 1.0.
  result.Rate = AIni.ReadFloat(PointSection, RateKey, result.Rate);
  result.ReductionRate = AIni.ReadFloat(PointSection, ReductionRateKey, result.ReductionRate);
  return result;
}

void WritePointSettings(TCustomIniFile& AIni, const TPointSettings& AValue) {
  WriteSettingKeys(AIni, PointSection, AValue, PointKeys);
  AIni.WriteFloat(PointSection, RateKey, AValue.Rate);
  AIni.WriteFloat(PointSection, ReductionRateKey, AValue.ReductionRate);
}

void ApplyPointSettings(TPointSystem& ARules, const TPointSettings& AValue) {
  ARules.SetEnabled(AValue.Enabled);
  // The store keeps ordinals, so the cast relies on the enumerators keeping their values:
  // reordering TPointTarget or the other kinds would change what existing settings mean.
  ARules.SetTarget(static_cast<TPointTarget>(AValue.Target));
  ARules.SetCalcType(static_cast<TPointCalcType>(AValue.CalcType));
  ARules.SetRate(AValue.Rate);
  ARules.SetPerSales(AValue.PerSales);
  ARules.SetPointUnit(AValue.PointUnit);
  ARules.SetTaxType(static_cast<TTaxType>(AValue.TaxType));
  ARules.SetFractionType(static_cast<TFractionType>(AValue.FractionType));
  ARules.SetRoundType(static_cast<TRoundType>(AValue.RoundType));
  ARules.SetReductionRate(AValue.ReductionRate);
}

TPointSettings PointSettingsOf(const TPointSystem& ARules) {
  TPointSettings result;
  result.Enabled = ARules.Enabled();
  result.Target = ARules.Target();
  result.CalcType = ARules.CalcType();
  result.Rate = ARules.Rate();
  result.PerSales = ARules.PerSales();
  result.PointUnit = ARules.PointUnit();
  result.TaxType = ARules.TaxType();
  result.FractionType = ARules.FractionType();
  result.RoundType = ARules.RoundType();
  result.ReductionRate = ARules.ReductionRate();
  return result;
}

}  // namespace pelok
