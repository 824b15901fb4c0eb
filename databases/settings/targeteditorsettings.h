#pragma once
// The "TargetEditor" section of the workstation's settings file, each key and its default
// written once: which target items are derived while typing and which are shown.

#include <QString>

namespace pelok {

class TCustomIniFile;

// How the counts of the count/rate pairs are entered: counts typed and rates derived, rates
// typed and counts derived, or both typed.
enum TTechRateInputType : int { itCount, itRate, itBoth };

struct TTargetEditorSettings {
  int NameFontSize = 14;
  // Averages are computed, not typed.
  bool AvgIsAuto = true;
  // The total sales are computed, not typed.
  bool TotalIsAuto = true;
  TTechRateInputType TechRateInputType = itRate;
  // Comma lists of the item names shown for a shop and for a staff target; empty for all.
  QString ShopUsage;
  QString StaffUsage;
};

TTargetEditorSettings ReadTargetEditorSettings(const TCustomIniFile& AIni);
// What the target page of the settings edits: all but the name's font size.
void WriteTargetEditorSettings(TCustomIniFile& AIni, const TTargetEditorSettings& AValue);

}  // namespace pelok
