#include "ui/toolkit/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/messages.h"
#include "lib/textutils.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/statusmessage.h"

namespace pelok {

namespace {

// The sizes offered for the PDF file: the sheets a salon prints on.
const QList<QPageSize::PageSizeId> kPdfPageSizes = {
    QPageSize::A3, QPageSize::A4,     QPageSize::A5,    QPageSize::B4,
    QPageSize::B5, QPageSize::Letter, QPageSize::Legal, QPageSize::Postcard};

TPrinters* GInstalled = nullptr;

}  // namespace

TQtPrinters::TQtPrinters() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinters::~TQtPrinters() = default;

QString TQtPrinters::PdfPrinterName() {
  return QStringLiteral("PDFファイル");
}

QStringList TQtPrinters::PrinterNames() {
  QStringList result = QPrinterInfo::availablePrinterNames();
  result << PdfPrinterName();
  return result;
}

int TQtPrinters::PrinterIndex() {
  if (FPrinterIndex < 0) {
    // Nothing chosen yet: the system's default printer, else the PDF file.
    const QStringList names = PrinterNames();
    int index = names.indexOf(QPrinterInfo::defaultPrinterName());
    FPrinterIndex = index >= 0 ? index : int(names.size()) - 1;
    Load();
  }
  return FPrinterIndex;
}

void TQtPrinters::SetPrinterIndex(int AValue) {
  FPrinterIndex = AValue >= 0 && AValue < PrinterNames().size() ? AValue : -1;
  if (FPrinterIndex >= 0) Load();
}

bool TQtPrinters::IsPdf() {
  return PrinterNames().value(PrinterIndex()) == PdfPrinterName();
}

void TQtPrinters::Refresh() {
  PrinterIndex();
  Load();
}

void TQtPrinters::Load() {
  // A size chosen before stays chosen when the printer offers it.
  const int chosen = FPaperSizeIndex >= 0 && FPaperSizeIndex < FPageSizeIds.size()
                         ? FPageSizeIds[FPaperSizeIndex]
                         : -1;
  FPageSizeIds.clear();
  const QString name = PrinterNames().value(FPrinterIndex);
  QPageSize current;
  if (name == PdfPrinterName()) {
    FCapabilities = pcPaperSize | pcOrientation | pcColor | pcCopies;
    for (QPageSize::PageSizeId id : kPdfPageSizes) FPageSizeIds << int(id);
    current = FPrinter->outputFormat() == QPrinter::PdfFormat ? FPrinter->pageLayout().pageSize()
                                                              : QPageSize(QPageSize::A4);
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // Qt makes the copies itself where a driver cannot, so every printer takes copies.
    FCapabilities = pcOrientation | pcCopies;
    for (const QPageSize& size : info.supportedPageSizes())
      if (size.id() != QPageSize::Custom) FPageSizeIds << int(size.id());
    if (!FPageSizeIds.isEmpty()) FCapabilities |= pcPaperSize;
    if (info.supportedColorModes().contains(QPrinter::Color)) FCapabilities |= pcColor;
    current = info.defaultPageSize();
  }
  FPaperSizeIndex = FPageSizeIds.indexOf(chosen);
  if (FPaperSizeIndex < 0) FPaperSizeIndex = FPageSizeIds.indexOf(int(current.id()));
  if (FPaperSizeIndex < 0 && !FPageSizeIds.isEmpty()) FPaperSizeIndex = 0;
}

int TQtPrinters::Capabilities() {
  PrinterIndex();
  return FCapabilities;
}

QStringList TQtPrinters::PaperSizeNames() {
  PrinterIndex();
  QStringList result;
  for (int id : FPageSizeIds) result << QPageSize::name(QPageSize::PageSizeId(id));
  return result;
}

int TQtPrinters::PaperSizeIndex() {
  PrinterIndex();
  return FPaperSizeIndex;
}

void TQtPrinters::SetPaperSizeIndex(int AValue) {
  if (AValue >= 0 && AValue < FPageSizeIds.size()) FPaperSizeIndex = AValue;
}

void TQtPrinters::Apply() {
  const QString name = PrinterNames().value(PrinterIndex());
  if (name == PdfPrinterName()) {
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    // A fresh name in the program's temporary folder: a fixed one in the shared folder could
    // be someone else's file or link. The finished job is kept elsewhere (JobDone).
    FPrinter->setOutputFileName(GetTemporaryFileName(QStringLiteral(".pdf")));
  } else {
    FPrinter->setOutputFormat(QPrinter::NativeFormat);
    FPrinter->setPrinterName(name);
  }
  if (FPaperSizeIndex >= 0 && FPaperSizeIndex < FPageSizeIds.size())
    FPrinter->setPageSize(QPageSize(QPageSize::PageSizeId(FPageSizeIds[FPaperSizeIndex])));
  FPrinter->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
  FPrinter->setColorMode(FColor ? QPrinter::Color : QPrinter::GrayScale);
  FPrinter->setCopyCount(FCapabilities & pcCopies ? FCopies : 1);
}

bool TQtPrinters::ShowDetails(QWidget* AParent) {
  if (IsPdf()) return false;
  Apply();
  if (!FPrinter->isValid()) return false;
  // The print system's own dialog stands in for the driver's settings.
  QPrintDialog dialog(FPrinter.get(), AParent);
  if (RunModal(dialog) != mrOk) return false;
  FOrientation =
      FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  FColor = FPrinter->colorMode() == QPrinter::Color;
  FCopies = FPrinter->copyCount();
  int index = FPageSizeIds.indexOf(int(FPrinter->pageLayout().pageSize().id()));
  if (index >= 0) FPaperSizeIndex = index;
  return true;
}

QPrinter& TQtPrinters::Printer() {
  return *FPrinter;
}

QString TQtPrinters::PdfFolder() {
  return UserDataFolder() + QStringLiteral("印刷/");
}

void TQtPrinters::JobDone() {
  if (FPrinter->outputFormat() != QPrinter::PdfFormat) return;
  const QString written = FPrinter->outputFileName();
  if (!QFileInfo::exists(written)) return;
  // The temporary folder is emptied; what the salon printed (a receipt, a label sheet) is
  // kept where the user finds it again.
  const QString name = RemoveInvalidFileNameChars(FPrinter->docName()).trimmed();
  const bool chosen = !FPdfFileName.isEmpty();
  const QString kept =
      chosen ? FPdfFileName
             : DatedFileName(PdfFolder(), name.isEmpty() ? QStringLiteral("印刷") : name,
                             QStringLiteral(".pdf"));
  FPdfFileName.clear();
  const QString folder = QFileInfo(kept).absolutePath();
  // A next job without a new set-up writes a file of its own, never over the kept one.
  FPrinter->setOutputFileName(GetTemporaryFileName(QStringLiteral(".pdf")));
  // Receipts and label sheets name customers: the file is the user's only.
  QFile::setPermissions(written, QFileDevice::ReadUser | QFileDevice::WriteUser);
  // A file the user chose to write over goes first.
  if (chosen && QFileInfo::exists(kept)) QFile::remove(kept);
  if (!QDir().mkpath(folder) || !QFile::rename(written, kept)) {
    ProgramTemporaryFiles().Adopt(written);
    throw EInOutError(QStringLiteral("PDFファイルを「%1」に保存できません").arg(kept));
  }
  FLastPdfFileName = kept;
  TMessageManager::DefaultManager().SendMessage(
      static_cast<const void*>(this),
      TStatusTextMessage{QStringLiteral("PDFファイルを保存しました：") +
                         QDir::toNativeSeparators(kept)});
  ProcessLauncher().OpenDocument(kept);
}

std::optional<QString> ChooseReceiptPrinter(QWidget* AParent, const QString& AShown) {
  QPrinter printer;
  const bool native = printer.outputFormat() == QPrinter::NativeFormat;
  const QString systemPrinter = printer.printerName();
  // A PDF file name makes the printer a PDF one: the printer shown first is put back. The
  // dialog refuses a file whose folder does not exist: a workstation that never kept a PDF
  // has none yet.
  QDir().mkpath(TQtPrinters::PdfFolder());
  printer.setOutputFileName(TQtPrinters::PdfFolder() + QStringLiteral("領収証.pdf"));
  const QString shown = !AShown.isEmpty() ? AShown : native ? systemPrinter : QString();
  if (!shown.isEmpty() && shown != TQtPrinters::PdfPrinterName()) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(shown);
  }
  QPrintDialog dialog(&printer, AParent);
  dialog.setObjectName(QStringLiteral("ReceiptPrintDialog"));
  if (RunModal(dialog) != mrOk) return std::nullopt;
  return printer.outputFormat() == QPrinter::PdfFormat ? TQtPrinters::PdfPrinterName()
                                                       : printer.printerName();
}

TPrinters& Printers() {
  if (GInstalled) return *GInstalled;
  static TQtPrinters instance;
  return instance;
}

TPrinters* SetPrinters(TPrinters* AValue) {
  TPrinters* previous = GInstalled;
  GInstalled = AValue;
  return previous;
}

}  // namespace pelok
