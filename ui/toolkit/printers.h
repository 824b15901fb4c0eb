#pragma once
// The printer settings of the program: which printer the next job goes to, with its paper
// size, bin, orientation, colour and copies. One process-wide instance keeps the choice
// from one job to the next; tests install a fake with the capabilities they need.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace pelok {

enum TPrinterOrientation : int { poPortrait = 0, poLandscape = 1 };

// What the current printer lets the user choose, as a bit set.
enum TPrinterCapability : int {
  pcPaperSize = 0x1,
  pcBin = 0x2,
  pcOrientation = 0x4,
  pcColor = 0x8,
  pcCopies = 0x10
};

class TPrinters {
 public:
  virtual ~TPrinters() = default;

  virtual QStringList PrinterNames() = 0;
  virtual int PrinterIndex() = 0;
  // -1 leaves the choice to the layer (the default printer).
  virtual void SetPrinterIndex(int AValue) = 0;
  // Reads the current printer's settings and capabilities again.
  virtual void Refresh() = 0;
  virtual int Capabilities() = 0;

  virtual QStringList PaperSizeNames() = 0;
  virtual int PaperSizeIndex() = 0;
  virtual void SetPaperSizeIndex(int AValue) = 0;
  virtual QStringList BinNames() = 0;
  virtual int BinIndex() = 0;
  virtual void SetBinIndex(int AValue) = 0;
  virtual TPrinterOrientation Orientation() = 0;
  virtual void SetOrientation(TPrinterOrientation AValue) = 0;
  virtual bool Color() = 0;
  virtual void SetColor(bool AValue) = 0;
  virtual int Copies() = 0;
  virtual void SetCopies(int AValue) = 0;

  // Hands the chosen settings to the printer for the next job.
  virtual void Apply() = 0;
  // The printer's own settings dialog over AParent; true when the user confirmed.
  // False at once when the printer cannot be opened.
  virtual bool ShowDetails(QWidget* AParent) = 0;
  // The printer a job draws on, set up by the last Apply.
  virtual QPrinter& Printer() = 0;
  // After a finished job: a file written for the user is kept and opened.
  virtual void JobDone() {}
};

// Over QPrinterInfo and one QPrinter. Bins have no Qt interface, so no printer has the bin
// capability. "PDFファイル" always stands last in the list, so a workstation without
// printers can still print: a job is written to a fresh file in the temporary folder, and
// once done it is kept in PdfFolder under the job's name and time, named in the status bar
// and opened.
class TQtPrinters : public TPrinters {
 public:
  TQtPrinters();
  ~TQtPrinters() override;

  static QString PdfPrinterName();

  QStringList PrinterNames() override;
  int PrinterIndex() override;
  void SetPrinterIndex(int AValue) override;
  void Refresh() override;
  int Capabilities() override;
  QStringList PaperSizeNames() override;
  int PaperSizeIndex() override;
  void SetPaperSizeIndex(int AValue) override;
  QStringList BinNames() override { return {}; }
  int BinIndex() override { return -1; }
  void SetBinIndex(int) override {}
  TPrinterOrientation Orientation() override { return FOrientation; }
  void SetOrientation(TPrinterOrientation AValue) override { FOrientation = AValue; }
  bool Color() override { return FColor; }
  void SetColor(bool AValue) override { FColor = AValue; }
  int Copies() override { return FCopies; }
  void SetCopies(int AValue) override { FCopies = AValue; }
  void Apply() override;
  bool ShowDetails(QWidget* AParent) override;

  QPrinter& Printer() override;
  // A PDF job's file goes to DatedFileName(PdfFolder(), the job's document name, ".pdf")
  // (EInOutError when it cannot; the written file then goes at the program's end), the
  // status bar says where, and the desktop's viewer shows it. The printer gets a fresh
  // file name for a next job.
  void JobDone() override;
  bool IsPdf();
  // The file the next PDF job is kept as, in place of the dated name (a print dialog showed
  // it, or the user chose it there); used once.
  void SetPdfFileName(const QString& AValue) { FPdfFileName = AValue; }
  // Where PDF jobs are kept: "印刷" in the user's data folder, ending in "/".
  static QString PdfFolder();
  // The file the last PDF job was kept in; empty before one.
  const QString& LastPdfFileName() const { return FLastPdfFileName; }

 private:
  void Load();

  int FPrinterIndex = -1;
  int FCapabilities = 0;
  QList<int> FPageSizeIds;
  int FPaperSizeIndex = -1;
  TPrinterOrientation FOrientation = poPortrait;
  bool FColor = false;
  int FCopies = 1;
  std::unique_ptr<QPrinter> FPrinter;
  QString FLastPdfFileName;
  QString FPdfFileName;
};

// The receipt printer chosen in the print system's dialog, AShown (a printer's name, the PDF
// entry's, or empty for the system's default) shown first; its file output offers the folder
// receipts are kept in, not the home folder. The name chosen (the PDF entry's name for a
// file), or nothing when the user cancelled.
std::optional<QString> ChooseReceiptPrinter(QWidget* AParent, const QString& AShown);

// The current instance: a TQtPrinters made at first use unless something else was
// installed.
TPrinters& Printers();
// Installs AValue (not owned; nullptr puts the default back); returns the previous one.
TPrinters* SetPrinters(TPrinters* AValue);

}  // namespace pelok
