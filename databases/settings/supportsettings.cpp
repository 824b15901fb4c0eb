/*
 * Ties the fields of one settings struct to the keys of one section through tables: a full table
 * for reading and three one-row tables for writing. A read lays the stored keys over the caller's
 * defaults. Each writer fills a single field of a fresh struct and hands over the one-row table
 * that names it, so the other fields of that struct stay out of the file.
 */
#include "databases/settings/supportsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// The download keys' letters as salons have them stored.
const TSettingKey<TSupportSettings> SupportKeys[] = {
    {"Type", &TSupportSettings::Type},
    {"TeamViewerDonloadUrl", &TSupportSettings::TeamViewerUrl},
    {"Module", &TSupportSettings::TeamViewerPath},
    {"AnyDeskDonloadUrl", &TSupportSettings::AnyDeskUrl},
    {"AnyDeskPath", &TSupportSettings::AnyDeskPath},
    {"ChromeRemoteDesktop", &TSupportSettings::ChromePage},
    {"QuickSupportOnly", &TSupportSettings::QuickSupportOnly},
};
// The key and field here must match the row in SupportKeys, or a written choice would not be read
// back.
const TSettingKey<TSupportSettings> SupportTypeKey[] = {
    {"Type", &TSupportSettings::Type},
};
const TSettingKey<TSupportSettings> SupportTeamViewerPathKey[] = {
    {"Module", &TSupportSettings::TeamViewerPath},
};
const TSettingKey<TSupportSettings> SupportAnyDeskPathKey[] = {
    {"AnyDeskPath", &TSupportSettings::AnyDeskPath},
};
const QString SupportSection = QStringLiteral("Support");

}  // namespace

TSupportSettings ReadSupportSettings(const TCustomIniFile& AIni,
                                     const TSupportSettings& ADefaults) {
  return ReadSettingKeys(AIni, SupportSection, SupportKeys, ADefaults);
}

void WriteSupportType(TCustomIniFile& AIni, const QString& AValue) {
  // The addresses and paths in this value are empty; the one-row table keeps them from replacing
  // stored ones.
  TSupportSettings value;
  value.Type = AValue;
  WriteSettingKeys(AIni, SupportSection, value, SupportTypeKey);
}

void WriteSupportTeamViewerPath(TCustomIniFile& AIni, const QString& AValue) {
  TSupportSettings value;
  value.TeamViewerPath = AValue;
  WriteSettingKeys(AIni, SupportSection, value, SupportTeamViewerPathKey);
}

void WriteSupportAnyDeskPath(TCustomIniFile& AIni, const QString& AValue) {
  TSupportSettings value;
  value.AnyDeskPath = AValue;
  WriteSettingKeys(AIni, SupportSection, value, SupportAnyDeskPathKey);
}

}  // namespace pelok
