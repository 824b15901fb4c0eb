#pragma once
// The "Score" section of the company's shared settings, each key and its default written
// once, so the totals and the captions that explain them count return rates alike.

namespace pelok {

class TCustomIniFile;

// A visit of the return month (ReturnMonth months before the period's end) counts as
// returned when its next visit came within ReturnCycle days.
struct TScoreSettings {
  int ReturnMonth = 3;
  int ReturnCycle = 90;
};

TScoreSettings ReadScoreSettings(const TCustomIniFile& AIni);
void WriteScoreSettings(TCustomIniFile& AIni, const TScoreSettings& AValue);

}  // namespace pelok
