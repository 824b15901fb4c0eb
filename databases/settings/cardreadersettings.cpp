/*
 * Maps two settings sections to structs through key tables: the workstation's card reader device
 * and the lines printed on a card. Each table ties a key name to a struct member, and the same
 * table serves the section's reader and writer, so the two cannot drift apart on a name.
 */
#include "databases/settings/cardreadersettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// Enabled is the entry marked true: the device switches store it, not the writer that saves this
// table for the card page.
const TSettingKey<TCardReaderSettings> CardReaderKeys[] = {
    {"Enabled", &TCardReaderSettings::Enabled, true},
    {"Type", &TCardReaderSettings::Type},
    {"Port", &TCardReaderSettings::Port},
    {"HideConfirm", &TCardReaderSettings::HideConfirm},
    {"PrintStyle", &TCardReaderSettings::PrintStyle},
    {"PrintPosX", &TCardReaderSettings::PrintPosX},
    {"PrintPosY", &TCardReaderSettings::PrintPosY},
};
const TSettingKey<TCardReaderSettings> CardReaderHideConfirmKey[] = {
    {"HideConfirm", &TCardReaderSettings::HideConfirm},
};
const TSettingKey<TCardSystemSettings> CardSystemKeys[] = {
    {"PrintLines", &TCardSystemSettings::PrintLines},
};

}  // namespace

QString CardReaderSection() {
  return QStringLiteral("CardReader");
}

TCardReaderSettings ReadCardReaderSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, CardReaderSection(), CardReaderKeys);
}

void WriteCardReaderSettings(TCustomIniFile& AIni, const TCardReaderSettings& AValue) {
  WriteSettingKeys(AIni, CardReaderSection(), AValue, CardReaderKeys);
}

void WriteCardReaderHideConfirm(TCustomIniFile& AIni, bool AValue) {
  // The other fields hold plain defaults here, not the stored values. That is harmless because the
  // one-key table names HideConfirm alone; with CardReaderKeys these defaults would overwrite the
  // port and print settings.
  TCardReaderSettings value;
  value.HideConfirm = AValue;
  WriteSettingKeys(AIni, CardReaderSection(), value, CardReaderHideConfirmKey);
}

TCardSystemSettings ReadCardSystemSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CardSystem"), CardSystemKeys);
}

void WriteCardSystemSettings(TCustomIniFile& AIni, const TCardSystemSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("CardSystem"), AValue, CardSystemKeys);
}

}  // namespace pelok
