/*
 * Reads the whole section through one key table but writes only the port, through a second table
 * of one row; both must name the same key.
 */
#include "databases/settings/numberdisplaysettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TNumberDisplaySettings> NumberDisplayKeys[] = {
    {"Enabled", &TNumberDisplaySettings::Enabled},
    {"Port", &TNumberDisplaySettings::Port},
    {"RetryCount", &TNumberDisplaySettings::RetryCount},
    {"TelNoFontSize", &TNumberDisplaySettings::TelNoFontSize},
    {"SyncTime", &TNumberDisplaySettings::SyncTime},
};
const TSettingKey<TNumberDisplaySettings> NumberDisplayPortKey[] = {
    {"Port", &TNumberDisplaySettings::Port},
};

}  // namespace

TNumberDisplaySettings ReadNumberDisplaySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("NumberDisplay"), NumberDisplayKeys);
}

void WriteNumberDisplayPort(TCustomIniFile& AIni, const QString& AValue) {
  // Holds defaults besides Port, so writing it with NumberDisplayKeys would put those over the
  // stored Enabled, RetryCount and the rest.
  TNumberDisplaySettings value;
  value.Port = AValue;
  WriteSettingKeys(AIni, QStringLiteral("NumberDisplay"), value, NumberDisplayPortKey);
}

}  // namespace pelok
