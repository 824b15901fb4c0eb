/*
 * Prints, previews and sets up the page of a web view. PrintWebView and the preview both render
 * through PrintWebViewOn, except that a PDF printer has the engine write its file. Jobs and the
 * page set-up use the shared printer from Printers(), while the preview makes its own at screen
 * resolution.
 */
#include "ui/totals/webprinting.h"

#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "ui/common/webview.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/seams.h"

namespace pelok {

bool PrintWebViewOn(TWebView* AView, QPrinter& APrinter) {
  return AView && AView->Print(APrinter);
}

void PrintWebView(TWebView* AView, const QString& ADocName) {
  if (!AView || !AView->IsAvailable()) return;
  TPrinters& printers = Printers();
  QPrinter& printer = printers.Printer();
  printer.setDocName(ADocName);
  if (auto* qtPrinters = dynamic_cast<TQtPrinters*>(&printers); qtPrinters && qtPrinters->IsPdf()) {
    // A file needs no engine round through the printer: the engine writes it directly.
    AView->PrintToPdf(printer.outputFileName(), printer.pageLayout());
  } else if (!PrintWebViewOn(AView, printer)) {
    // JobDone is reached only after a successful print or the PDF branch.
    return;
  }
  printers.JobDone();
}

void PreviewWebView(TWebView* AView, QWidget* AParent) {
  if (!AView) return;
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewDialog dialog(&printer, AParent);
  // The dialog may ask for painting repeatedly; each request prints the page again.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   Guarded([AView](QPrinter* APrinter) { PrintWebViewOn(AView, *APrinter); }));
  RunModal(dialog);
}

void WebPageSetting(QWidget* AParent) {
  QPageSetupDialog dialog(&Printers().Printer(), AParent);
  RunModal(dialog);
}

}  // namespace pelok
