/*
 * Reads and writes the "Score" section through one key table, so both directions use the same key
 * names.
 */
#include "databases/settings/scoresettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TScoreSettings> ScoreKeys[] = {
    {"ReturnMonth", &TScoreSettings::ReturnMonth},
    {"ReturnCycle", &TScoreSettings::ReturnCycle},
};

}  // namespace

// With neither key stored the result is 3 months and 90 days.
TScoreSettings ReadScoreSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Score"), ScoreKeys);
}

void WriteScoreSettings(TCustomIniFile& AIni, const TScoreSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Score"), AValue, ScoreKeys);
}

}  // namespace pelok
