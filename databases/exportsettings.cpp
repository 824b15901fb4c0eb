/*
 * Reads and writes the Export section through one section name and one key table, so a key added
 * to the table is both loaded and saved.
 */
#include "databases/exportsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("Export");

const TSettingKey<TExportSettings> Keys[] = {
    {"ShopIDFormat", &TExportSettings::ShopIDFormat},
    {"StaffIDFormat", &TExportSettings::StaffIDFormat},
};

}  // namespace

TExportSettings ReadExportSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, Section, Keys);
}

void WriteExportSettings(TCustomIniFile& AIni, const TExportSettings& AValue) {
  WriteSettingKeys(AIni, Section, AValue, Keys);
}

}  // namespace pelok
