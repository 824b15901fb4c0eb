#pragma once
// The "Point" section of the company's shared settings, each key and its default written
// once: the point rules (the point page of the settings writes them; the program reads them
// into the rules at start).

namespace pelok {

class TCustomIniFile;
class TPointSystem;

// The ordinals of the rules' kinds (TPointTarget, TPointCalcType, TTaxType, TFractionType,
// TRoundType) as stored.
struct TPointSettings {
  bool Enabled = false;
  int Target = 1;
  int CalcType = 0;
  // Points per yen as a fraction (0.1: ten percent).
  double Rate = 0.1;
  // A point per PerSales yen, given in steps of PointUnit.
  int PerSales = 100;
  int PointUnit = 1;
  int TaxType = 1;
  int FractionType = 0;
  int RoundType = 0;
  double ReductionRate = 1.0;
};
TPointSettings ReadPointSettings(const TCustomIniFile& AIni);
void WritePointSettings(TCustomIniFile& AIni, const TPointSettings& AValue);
// Puts the values into the rules, and reads the rules' values back in the stored terms.
void ApplyPointSettings(TPointSystem& ARules, const TPointSettings& AValue);
TPointSettings PointSettingsOf(const TPointSystem& ARules);

}  // namespace pelok
