#pragma once
// The member card reader-writer's sections, each key and its default written once: the
// workstation's device (CardReader, settings file) and the lines printed on a card
// (CardSystem, shared settings).

#include <QString>

namespace pelok {

class TCustomIniFile;

// The section whose name=value lines the reader's driver also reads as its own settings.
QString CardReaderSection();

// CardReader/…
struct TCardReaderSettings {
  // Written by the device switches, never by the card page.
  bool Enabled = false;
  // The reader type by its registered name.
  QString Type = QStringLiteral("NATEC");
  QString Port;
  // Writes without asking first.
  bool HideConfirm = false;
  // 1 prints across, 2 or 3 along the card (3 is what the settings page writes).
  int PrintStyle = 1;
  int PrintPosX = 0;
  int PrintPosY = 0;
};
TCardReaderSettings ReadCardReaderSettings(const TCustomIniFile& AIni);
void WriteCardReaderSettings(TCustomIniFile& AIni, const TCardReaderSettings& AValue);
// The one key the write confirmation sets by itself.
void WriteCardReaderHideConfirm(TCustomIniFile& AIni, bool AValue);

// CardSystem/…: the lines printed on a card, with the card's placeholders; every line ends
// with CR LF.
struct TCardSystemSettings {
  QString PrintLines;
};
TCardSystemSettings ReadCardSystemSettings(const TCustomIniFile& AIni);
void WriteCardSystemSettings(TCustomIniFile& AIni, const TCardSystemSettings& AValue);

}  // namespace pelok
