/*
 * Keeps the export options in one section through a key table, and looks up a company's own export
 * statements in another. Start values are written only while the section has no staff ID format.
 */
#include "databases/settings/exportsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString ExportSection = QStringLiteral("Export");

const TSettingKey<TExportSettings> ExportKeys[] = {
    {"ShopIDFormat", &TExportSettings::ShopIDFormat},
    {"StaffIDFormat", &TExportSettings::StaffIDFormat},
    {"ExportDir", &TExportSettings::ExportDir},
    {"ExportFieldName", &TExportSettings::ExportFieldName},
};

}  // namespace

TExportSettings ReadExportSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ExportSection, ExportKeys);
}

void WriteExportSettings(TCustomIniFile& AIni, const TExportSettings& AValue) {
  WriteSettingKeys(AIni, ExportSection, AValue, ExportKeys);
}

void WriteExportSettingsUnlessStaffIDFormatStored(TCustomIniFile& AIni,
                                                  const TExportSettings& AValue) {
  // This one key decides for the whole section: a file holding only ExportDir still gets all four
  // keys written, and its ExportDir is replaced.
  if (!AIni.ValueExists(ExportSection, QStringLiteral("StaffIDFormat")))
    WriteExportSettings(AIni, AValue);
}

QString ReadExportStatement(const TCustomIniFile& AIni, const QString& AAlias,
                            const QString& ADefault) {
  // The alias becomes part of the key, so "Staff" looks up Export_Staff.
  return AIni.ReadString(QStringLiteral("SQL"), QStringLiteral("Export_") + AAlias, ADefault);
}

}  // namespace pelok
