#pragma once
// The "Export" section of the workstation's settings file, each key and its default written
// once: how the totals screens write shop and staff IDs into their exported files.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TExportSettings {
  // The number formats of the shop and staff IDs ("0" as they are, "000" padded to three
  // digits).
  QString ShopIDFormat = QStringLiteral("0");
  QString StaffIDFormat = QStringLiteral("0");
};

TExportSettings ReadExportSettings(const TCustomIniFile& AIni);
void WriteExportSettings(TCustomIniFile& AIni, const TExportSettings& AValue);

}  // namespace pelok
