/*
 * Ties each time line option to its ini key in one table, so that reading and writing share the
 * same key names and fields.
 */
#include "databases/settings/timelinesettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString TimeLineSection = QStringLiteral("TimeLine");

// The true on TimeDirection marks a key that is read but left out of writing, so a value set by
// hand survives a save.
const TSettingKey<TTimeLineSettings> TimeLineKeys[] = {
    {"Interval", &TTimeLineSettings::Interval},
    {"DaysDestination", &TTimeLineSettings::DaysDestination},
    {"SeparateTime", &TTimeLineSettings::SeparateTime},
    {"ShowMinutes", &TTimeLineSettings::ShowMinutes},
    {"TimeDirection", &TTimeLineSettings::TimeDirection, true},
};

}  // namespace

TTimeLineSettings ReadTimeLineSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeLineSection, TimeLineKeys);
}

void WriteTimeLineSettings(TCustomIniFile& AIni, const TTimeLineSettings& AValue) {
  WriteSettingKeys(AIni, TimeLineSection, AValue, TimeLineKeys);
}

}  // namespace pelok
