#include "ui/totals/webprinting.h"

#include <QEventLoop>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/seams.h"

namespace pelok {

bool PrintWebViewOn(QWebEngineView* AView, QPrinter& APrinter) {
  if (!AView) return false;
  bool done = false;
  bool success = false;
  QEventLoop loop;
  const QMetaObject::Connection connection =
      QObject::connect(AView, &QWebEngineView::printFinished, &loop, Guarded([&](bool AOk) {
                         done = true;
                         success = AOk;
                         loop.quit();
                       }));
  AView->print(&APrinter);
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  QObject::disconnect(connection);
  return success;
}

void PrintWebView(QWebEngineView* AView, const QString& ADocName) {
  if (!AView) return;
  TPrinters& printers = Printers();
  QPrinter& printer = printers.Printer();
  printer.setDocName(ADocName);
  if (auto* qtPrinters = dynamic_cast<TQtPrinters*>(&printers); qtPrinters && qtPrinters->IsPdf()) {
    // A file needs no engine round through the printer: the engine writes it directly.
    bool done = false;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(AView->page(), &QWebEnginePage::pdfPrintingFinished, &loop,
                         Guarded([&](const QString&, bool) {
                           done = true;
                           loop.quit();
                         }));
    AView->page()->printToPdf(printer.outputFileName(), printer.pageLayout());
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(connection);
  } else if (!PrintWebViewOn(AView, printer)) {
    return;
  }
  printers.JobDone();
}

void PreviewWebView(QWebEngineView* AView, QWidget* AParent) {
  if (!AView) return;
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewDialog dialog(&printer, AParent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   Guarded([AView](QPrinter* APrinter) { PrintWebViewOn(AView, *APrinter); }));
  RunModal(dialog);
}

void WebPageSetting(QWidget* AParent) {
  QPageSetupDialog dialog(&Printers().Printer(), AParent);
  RunModal(dialog);
}

}  // namespace pelok
