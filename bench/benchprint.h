#pragma once
// Printing in the screen benchmarks: an A4 PDF printer without margins standing for the
// one the user chose.

#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>

#include "ui/toolkit/printers.h"

namespace pelok {

inline std::unique_ptr<QPrinter> PdfPrinter(const QString& AFile) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(AFile);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  printer->setPageMargins(QMarginsF(0, 0, 0, 0));
  return printer;
}

// The PDF printer stands for the chosen one.
class TPdfPrinters : public TQtPrinters {
 public:
  explicit TPdfPrinters(QPrinter& APrinter) : FPrinter(APrinter) {}
  QPrinter& Printer() override { return FPrinter; }
  void JobDone() override {}

 private:
  QPrinter& FPrinter;
};

}  // namespace pelok
