/*
 * Maps the fields of TReceiptSettings to keys of one ini section through tables that pair a key
 * name with a member pointer. Reading and the receipt page's write share the full table, while
 * each value with a control of its own has a one-entry table, so writing it leaves the other keys
 * of the section alone.
 */
#include "databases/receiptsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

// The entries marked true are read with the rest but skipped by WriteReceiptSettings. A new field
// needs a line here to be stored.
const TSettingKey<TReceiptSettings> ReceiptSettingKeys[] = {
    {"Enabled", &TReceiptSettings::Enabled, true},
    {"PrinterName", &TReceiptSettings::PrinterName, true},
    {"Title", &TReceiptSettings::Title},
    {"PrintCopy", &TReceiptSettings::PrintCopy},
    {"CopySuffix", &TReceiptSettings::CopySuffix, true},
    {"FreeName", &TReceiptSettings::FreeName},
    {"PrintPoint", &TReceiptSettings::PrintPoint},
    {"OffType", &TReceiptSettings::OffType},
    {"Message", &TReceiptSettings::Message},
    {"PrintContact", &TReceiptSettings::PrintContact},
    {"PrintAddressMultiLine", &TReceiptSettings::PrintAddressMultiLine},
    {"PrintNextReserve", &TReceiptSettings::PrintNextReserve},
    {"PrintInvoiceNo", &TReceiptSettings::PrintInvoiceNo},
    {"DefaultPrint", &TReceiptSettings::DefaultPrint},
};

const QString ReceiptSection = QStringLiteral("Receipt");

// The same key without the mark, so that WriteSettingKeys does write it.
const TSettingKey<TReceiptSettings> ReceiptCopySuffixKey[] = {
    {"CopySuffix", &TReceiptSettings::CopySuffix},
};
const TSettingKey<TReceiptSettings> ReceiptPrinterNameKey[] = {
    {"PrinterName", &TReceiptSettings::PrinterName},
};
const TSettingKey<TReceiptSettings> ReceiptDefaultPrintKey[] = {
    {"DefaultPrint", &TReceiptSettings::DefaultPrint},
};

}  // namespace

TReceiptSettings ReadReceiptSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ReceiptSection, ReceiptSettingKeys);
}

void WriteReceiptSettings(TCustomIniFile& AIni, const TReceiptSettings& ASettings) {
  WriteSettingKeys(AIni, ReceiptSection, ASettings, ReceiptSettingKeys);
}

// The other fields of the temporary hold defaults, which never reach the file because the table
// names only this key.
void WriteReceiptCopySuffix(TCustomIniFile& AIni, const QString& AValue) {
  TReceiptSettings value;
  value.CopySuffix = AValue;
  WriteSettingKeys(AIni, ReceiptSection, value, ReceiptCopySuffixKey);
}

void WriteReceiptPrinterName(TCustomIniFile& AIni, const QString& AValue) {
  TReceiptSettings value;
  value.PrinterName = AValue;
  WriteSettingKeys(AIni, ReceiptSection, value, ReceiptPrinterNameKey);
}

void WriteReceiptDefaultPrint(TCustomIniFile& AIni, bool AValue) {
  TReceiptSettings value;
  value.DefaultPrint = AValue;
  WriteSettingKeys(AIni, ReceiptSection, value, ReceiptDefaultPrintKey);
}

}  // namespace pelok
