/*
 * Moves receipt settings between a TReceiptSettings and the "Receipt" section through key tables.
 * One table covers the whole section for reading, while three one-key tables let single values be
 * written alone. A row marked true in the full table is read but passed over on writing, so saving
 * the page cannot overwrite a value that another control owns.
 */
#include "databases/settings/receiptsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// WriteReceiptSettings leaves the rows marked true as stored. A new field needs a row here to be
// read at all.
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
// The keys their own controls write alone.
const TSettingKey<TReceiptSettings> ReceiptCopySuffixKey[] = {
    {"CopySuffix", &TReceiptSettings::CopySuffix},
};
const TSettingKey<TReceiptSettings> ReceiptDefaultPrintKey[] = {
    {"DefaultPrint", &TReceiptSettings::DefaultPrint},
};

const QString ReceiptSection = QStringLiteral("Receipt");

// Same field as in the full table but without the mark, so this row does write.
const TSettingKey<TReceiptSettings> ReceiptPrinterKeys[] = {
    {"PrinterName", &TReceiptSettings::PrinterName},
};

}  // namespace

// A missing key keeps the struct's initial value: without PrintPoint the result holds true.
TReceiptSettings ReadReceiptSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ReceiptSection, ReceiptSettingKeys);
}

void WriteReceiptCopySuffix(TCustomIniFile& AIni, const TReceiptSettings& ASettings) {
  WriteSettingKeys(AIni, ReceiptSection, ASettings, ReceiptCopySuffixKey);
}

void WriteReceiptDefaultPrint(TCustomIniFile& AIni, const TReceiptSettings& ASettings) {
  WriteSettingKeys(AIni, ReceiptSection, ASettings, ReceiptDefaultPrintKey);
}

void WriteReceiptSettings(TCustomIniFile& AIni, const TReceiptSettings& ASettings) {
  WriteSettingKeys(AIni, ReceiptSection, ASettings, ReceiptSettingKeys);
}

void WriteReceiptPrinterName(TCustomIniFile& AIni, const TReceiptSettings& ASettings) {
  WriteSettingKeys(AIni, ReceiptSection, ASettings, ReceiptPrinterKeys);
}

}  // namespace pelok
