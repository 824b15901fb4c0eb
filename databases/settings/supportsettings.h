#pragma once
// The "Support" section of the workstation's settings file as the online-support screen and
// the remote-support tool read it, each key written once: which remote-support client the
// screen offers, where the TeamViewer module and AnyDesk are and are downloaded from, and the
// Chrome Remote Desktop page. The addresses' and the programs' defaults depend on the
// machine: the caller gives them.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TSupportSettings {
  // "0" TeamViewer, "1" Chrome Remote Desktop (the screen's choice).
  QString Type = QStringLiteral("0");
  QString TeamViewerUrl;
  QString TeamViewerPath;
  QString AnyDeskUrl;
  QString AnyDeskPath;
  QString ChromePage;
  // The support module is the quick-support one: a full client running beside it is ended
  // before it starts.
  bool QuickSupportOnly = true;
};
TSupportSettings ReadSupportSettings(const TCustomIniFile& AIni, const TSupportSettings& ADefaults);
void WriteSupportType(TCustomIniFile& AIni, const QString& AValue);
// Where a downloaded client was put.
void WriteSupportTeamViewerPath(TCustomIniFile& AIni, const QString& AValue);
void WriteSupportAnyDeskPath(TCustomIniFile& AIni, const QString& AValue);

}  // namespace pelok
