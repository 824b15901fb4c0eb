#pragma once
// The switches of the workstation's devices, each the "Enabled" key of its device's section
// in the settings file, written once: the devices page of the settings sets them, and they
// take effect at the next start. (The IC card reader's switch is a shared setting:
// TICReaderSettings.)

namespace pelok {

class TCustomIniFile;

struct TDeviceSwitchSettings {
  // Receipt/Enabled, NumberDisplay/Enabled, CardReader/Enabled.
  bool ReceiptPrinter = false;
  bool NumberDisplay = false;
  bool CardReader = false;
};
TDeviceSwitchSettings ReadDeviceSwitchSettings(const TCustomIniFile& AIni);
void WriteDeviceSwitchSettings(TCustomIniFile& AIni, const TDeviceSwitchSettings& AValue);

}  // namespace pelok
