/*
 * Reads and writes the on/off switches of three devices, which share the key name "Enabled" and
 * differ only in their section. Each device therefore has its own one-entry table, and both
 * functions go through the sections one after another.
 */
#include "databases/settings/deviceswitchsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// One key of its own section per device.
const TSettingKey<TDeviceSwitchSettings> ReceiptSwitchKey[] = {
    {"Enabled", &TDeviceSwitchSettings::ReceiptPrinter},
};
const TSettingKey<TDeviceSwitchSettings> NumberDisplaySwitchKey[] = {
    {"Enabled", &TDeviceSwitchSettings::NumberDisplay},
};
const TSettingKey<TDeviceSwitchSettings> CardReaderSwitchKey[] = {
    {"Enabled", &TDeviceSwitchSettings::CardReader},
};

}  // namespace

TDeviceSwitchSettings ReadDeviceSwitchSettings(const TCustomIniFile& AIni) {
  TDeviceSwitchSettings result;
  // Passing result back in as the defaults carries the earlier switches along. With Receipt on and
  // the other sections empty, ReceiptPrinter stays true to the end; without it, the next read
  // would start again from false.
  result = ReadSettingKeys(AIni, QStringLiteral("Receipt"), ReceiptSwitchKey, result);
  result = ReadSettingKeys(AIni, QStringLiteral("NumberDisplay"), NumberDisplaySwitchKey, result);
  return ReadSettingKeys(AIni, QStringLiteral("CardReader"), CardReaderSwitchKey, result);
}

void WriteDeviceSwitchSettings(TCustomIniFile& AIni, const TDeviceSwitchSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Receipt"), AValue, ReceiptSwitchKey);
  WriteSettingKeys(AIni, QStringLiteral("NumberDisplay"), AValue, NumberDisplaySwitchKey);
  WriteSettingKeys(AIni, QStringLiteral("CardReader"), AValue, CardReaderSwitchKey);
}

}  // namespace pelok
