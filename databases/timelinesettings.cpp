/*
 * Loads and saves the time line settings through an ini file, with one table of key names and
 * fields driving both directions.
 */
#include "databases/timelinesettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("TimeLine");

// Reading and writing share this table, so renaming a key leaves values saved under the old name
// unread.
const TSettingKey<TTimeLineSettings> Keys[] = {
    {"Interval", &TTimeLineSettings::Interval},
    {"DaysDestination", &TTimeLineSettings::DaysDestination},
    {"SeparateTime", &TTimeLineSettings::SeparateTime},
    {"ShowMinutes", &TTimeLineSettings::ShowMinutes},
    {"TimeDirection", &TTimeLineSettings::TimeDirection, true},
};

}  // namespace

TTimeLineSettings ReadTimeLineSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, Section, Keys);
}

void WriteTimeLineSettings(TCustomIniFile& AIni, const TTimeLineSettings& AValue) {
  WriteSettingKeys(AIni, Section, AValue, Keys);
}

}  // namespace pelok
