/*
 * Ties the keys of the ini section Support to the fields of TSupportSettings through tables, which
 * the shared setting routines walk to read the whole group or write the type alone.
 */
#include "databases/supportsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

// The download keys' letters as salons have them stored.
const TSettingKey<TSupportSettings> SupportKeys[] = {
    {"Type", &TSupportSettings::Type},
    {"TeamViewerDonloadUrl", &TSupportSettings::TeamViewerUrl},
    {"Module", &TSupportSettings::TeamViewerPath},
    {"ChromeRemoteDesktop", &TSupportSettings::ChromePage},
};
// Holds Type alone, so that WriteSupportType hands over no other key.
const TSettingKey<TSupportSettings> SupportTypeKey[] = {
    {"Type", &TSupportSettings::Type},
};

}  // namespace

TSupportSettings ReadSupportSettings(const TCustomIniFile& AIni,
                                     const TSupportSettings& ADefaults) {
  return ReadSettingKeys(AIni, QStringLiteral("Support"), SupportKeys, ADefaults);
}

// The remaining fields of value stay at their defaults; SupportTypeKey does not name them.
void WriteSupportType(TCustomIniFile& AIni, const QString& AValue) {
  TSupportSettings value;
  value.Type = AValue;
  WriteSettingKeys(AIni, QStringLiteral("Support"), value, SupportTypeKey);
}

}  // namespace pelok
