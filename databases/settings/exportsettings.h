#pragma once
// The "Export" section of the workstation's settings file, each key and its default written
// once: how the totals screens write shop and staff IDs into their exported files, and where
// the data exports write and whether their files start with the column names.

#include <QStandardPaths>
#include <QString>

namespace pelok {

class TCustomIniFile;

struct TExportSettings {
  // The number formats of the shop and staff IDs ("0" as they are, "000" padded to three
  // digits).
  QString ShopIDFormat = QStringLiteral("0");
  QString StaffIDFormat = QStringLiteral("0");
  QString ExportDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  bool ExportFieldName = true;
};

TExportSettings ReadExportSettings(const TCustomIniFile& AIni);
void WriteExportSettings(TCustomIniFile& AIni, const TExportSettings& AValue);
// Stores the whole section unless a staff ID format is stored (a company's own start values).
void WriteExportSettingsUnlessStaffIDFormatStored(TCustomIniFile& AIni,
                                                  const TExportSettings& AValue);

// SQL/Export_<alias> of the company's shared settings: the company's own statement of a data
// export (set in the store by hand), ADefault when it has none.
QString ReadExportStatement(const TCustomIniFile& AIni, const QString& AAlias,
                            const QString& ADefault);

}  // namespace pelok
