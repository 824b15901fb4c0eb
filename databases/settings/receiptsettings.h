#pragma once
// The workstation's "Receipt" section: whether and how a receipt is printed after a payment,
// each key and its default written once.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TReceiptSettings {
  // Whether this workstation prints receipts at all (set with the devices).
  bool Enabled = false;
  QString PrinterName;
  QString Title = QStringLiteral("領　収　証");
  bool PrintCopy = false;
  // Kept while the copy is off, for the next time it is ticked.
  QString CopySuffix = QStringLiteral("(控え)");
  // The addressee of a slip without a customer.
  QString FreeName = QStringLiteral("上様");
  bool PrintPoint = true;
  int OffType = 0;
  // As stored: line breaks escaped (ReceiptMessageFromSetting).
  QString Message;
  bool PrintContact = true;
  bool PrintAddressMultiLine = false;
  bool PrintNextReserve = true;
  bool PrintInvoiceNo = true;
  // Whether the payment dialog starts with its receipt box ticked.
  bool DefaultPrint = true;
};

TReceiptSettings ReadReceiptSettings(const TCustomIniFile& AIni);
// The copy suffix, which the receipt page writes only while the copy is printed, and the
// payment dialog's first tick, as the main window's menu sets it.
void WriteReceiptCopySuffix(TCustomIniFile& AIni, const TReceiptSettings& ASettings);
void WriteReceiptDefaultPrint(TCustomIniFile& AIni, const TReceiptSettings& ASettings);

// Writes what the receipt page edits: not Enabled, the printer or the copy suffix, which
// their own controls write.
void WriteReceiptSettings(TCustomIniFile& AIni, const TReceiptSettings& ASettings);

// The printer chosen when a receipt was printed without one.
void WriteReceiptPrinterName(TCustomIniFile& AIni, const TReceiptSettings& ASettings);

}  // namespace pelok
