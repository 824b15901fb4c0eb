/*
 * Builds the number display settings from an INI source by handing ReadSettingKeys the
 * NumberDisplay section and a table pairing each key name with a member of the settings type.
 */
#include "databases/numberdisplaysettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TNumberDisplaySettings> NumberDisplayKeys[] = {
    {"Enabled", &TNumberDisplaySettings::Enabled},
    {"Port", &TNumberDisplaySettings::Port},
    {"RetryCount", &TNumberDisplaySettings::RetryCount},
    {"TelNoFontSize", &TNumberDisplaySettings::TelNoFontSize},
};

}  // namespace

TNumberDisplaySettings ReadNumberDisplaySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("NumberDisplay"), NumberDisplayKeys);
}

}  // namespace pelok
