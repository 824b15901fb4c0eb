/*
 * Ties key names to struct members in tables, one per struct, and leaves the reading and writing
 * to the shared helpers. ReturnRate and ICReader are sections of both the workstation's file and
 * the shared settings, so each has two tables holding different keys. Nothing in the signatures
 * tells the stores apart: the caller must pass the one that belongs to the struct, or the read
 * looks for keys the other store keeps.
 */
#include "databases/settings/programsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString ReturnRateSection = QStringLiteral("ReturnRate");
const QString ICReaderSection = QStringLiteral("ICReader");

const TSettingKey<TLocalReturnRateSettings> LocalReturnRateKeys[] = {
    {"BackYearsForChain", &TLocalReturnRateSettings::BackYearsForChain},
};
const TSettingKey<TReturnRateSettings> ReturnRateKeys[] = {
    {"AccumulateReturnCount", &TReturnRateSettings::AccumulateReturnCount},
    {"ConfirmedNow", &TReturnRateSettings::ConfirmedNow},
};
// Interval is stored in seconds and held in milliseconds, hence the factor 1000: a stored 60
// becomes 60000, and the upper limit 604800 (seven days) becomes 604800000. A value outside the
// limits leaves the default of 3600000 and is reported through the Problems member named last in
// the row.
const TSettingKey<TUpdateSettings> UpdateKeys[] = {
    {"Folder", &TUpdateSettings::Folder},
    {"Interval", &TUpdateSettings::IntervalMS, {1000, 0, 604800, "秒"}, &TUpdateSettings::Problems},
    {"IsLocal", &TUpdateSettings::IsLocal},
    {"LocalUpdateUrl", &TUpdateSettings::LocalUpdateUrl},
};
const TSettingKey<TUpdateFolderSettings> UpdateFolderKeys[] = {
    {"Temp", &TUpdateFolderSettings::Temp},
    {"Download", &TUpdateFolderSettings::Download},
};
const TSettingKey<TICReaderSettings> ICReaderKeys[] = {
    {"Enabled", &TICReaderSettings::Enabled},
};
const TSettingKey<TLocalICReaderSettings> LocalICReaderKeys[] = {
    {"ReaderName", &TLocalICReaderSettings::ReaderName},
    {"Interval", &TLocalICReaderSettings::Interval},
};

}  // namespace

TLocalReturnRateSettings ReadLocalReturnRateSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ReturnRateSection, LocalReturnRateKeys);
}

TReturnRateSettings ReadReturnRateSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ReturnRateSection, ReturnRateKeys);
}

TUpdateSettings ReadUpdateSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Update"), UpdateKeys);
}

TUpdateFolderSettings ReadUpdateFolderSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Folders"), UpdateFolderKeys);
}

TICReaderSettings ReadICReaderSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ICReaderSection, ICReaderKeys);
}

void WriteICReaderSettings(TCustomIniFile& AIni, const TICReaderSettings& AValue) {
  WriteSettingKeys(AIni, ICReaderSection, AValue, ICReaderKeys);
}

// A stored false counts as present and is kept, so calling this again at a later start does not
// undo a choice made since.
void WriteAbsentICReaderSettings(TCustomIniFile& AIni, const TICReaderSettings& AValue) {
  WriteAbsentSettingKeys(AIni, ICReaderSection, AValue, ICReaderKeys);
}

TLocalICReaderSettings ReadLocalICReaderSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ICReaderSection, LocalICReaderKeys);
}

void WriteLocalICReaderSettings(TCustomIniFile& AIni, const TLocalICReaderSettings& AValue) {
  WriteSettingKeys(AIni, ICReaderSection, AValue, LocalICReaderKeys);
}

}  // namespace pelok
