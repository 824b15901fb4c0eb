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
// Writes what the receipt page edits: not Enabled, the printer or the copy suffix, which
// their own controls write.
void WriteReceiptSettings(TCustomIniFile& AIni, const TReceiptSettings& ASettings);
// The keys their own controls write: the copy suffix (while the copy is printed), the
// printer (the page and the main window's printer choice) and whether the payment dialog
// starts ticked (the main window's menu).
void WriteReceiptCopySuffix(TCustomIniFile& AIni, const QString& AValue);
void WriteReceiptPrinterName(TCustomIniFile& AIni, const QString& AValue);
void WriteReceiptDefaultPrint(TCustomIniFile& AIni, bool AValue);

}  // namespace pelok
