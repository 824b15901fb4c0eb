/*
 * Reads and writes the point settings in one section of an ini store, most fields through a shared
 * table of keys and members, the two rates by separate calls.
 */
#include "databases/pointsettings.h"

#include "databases/inifiles.h"
#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString PointSection = QStringLiteral("Point");

// Reading and writing both walk this table, so a field added here is covered in both directions.
// Changing a key text makes values stored under the old one go unread.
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
  // The rate already in result is passed as the default for the read.
  result.Rate = AIni.ReadFloat(PointSection, RateKey, result.Rate);
  result.ReductionRate = AIni.ReadFloat(PointSection, ReductionRateKey, result.ReductionRate);
  return result;
}

void WritePointSettings(TCustomIniFile& AIni, const TPointSettings& AValue) {
  WriteSettingKeys(AIni, PointSection, AValue, PointKeys);
  AIni.WriteFloat(PointSection, RateKey, AValue.Rate);
  AIni.WriteFloat(PointSection, ReductionRateKey, AValue.ReductionRate);
}

}  // namespace pelok
