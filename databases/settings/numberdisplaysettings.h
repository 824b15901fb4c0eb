#pragma once
// The workstation's settings of the caller-ID adapter and its pop-up (section
// "NumberDisplay"), each key and its default written once.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TNumberDisplaySettings {
  bool Enabled = false;
  QString Port = QStringLiteral("COM1");
  // Extra open attempts after the first.
  int RetryCount = 5;
  // Points of the number, the unanswered note and the name.
  int TelNoFontSize = 14;
  // Whether the main window sets the adapter's clock once the port is open.
  bool SyncTime = true;
};

TNumberDisplaySettings ReadNumberDisplaySettings(const TCustomIniFile& AIni);
// The port, as the main window's port entry sets it.
void WriteNumberDisplayPort(TCustomIniFile& AIni, const QString& AValue);

}  // namespace pelok
