/*
 * Fills a TScoreSettings from the ini section Score, using a table that pairs each key name with
 * its member.
 */
#include "databases/scoresettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TScoreSettings> Keys[] = {
    {"ReturnMonth", &TScoreSettings::ReturnMonth},
    {"ReturnCycle", &TScoreSettings::ReturnCycle},
};

}  // namespace

TScoreSettings ReadScoreSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Score"), Keys);
}

}  // namespace pelok
