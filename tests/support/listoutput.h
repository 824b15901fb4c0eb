#pragma once
// What the list screens' tests check of their output: a file's bytes against a golden file
// of the folder's data, and the text of a job printed to a PDF file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <memory>

#include "tests/support/uidoubles.h"

namespace pelok::test {

inline QByteArray FileBytes(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing ") + AFileName.toUtf8() + ">";
  return file.readAll();
}

// AFileName holds exactly the bytes of AGoldenFile; when it does not, the bytes written are
// kept beside the temporary folder's other files for a person to compare.
inline void ExpectGoldenFile(const QString& AFileName, const QString& AGoldenFile) {
  const QByteArray actual = FileBytes(AFileName);
  const QByteArray golden = FileBytes(AGoldenFile);
  if (actual == golden) return;
  const QString kept = QDir::temp().filePath(QFileInfo(AGoldenFile).fileName() + ".actual");
  QFile out(kept);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(actual);
  ADD_FAILURE() << "bytes differ from " << AGoldenFile.toStdString()
                << "; written: " << kept.toStdString();
}

// Printers whose one printer is a PDF file; PrintedText reads the job back.
class TPdfPrinters : public TFakePrinters {
 public:
  explicit TPdfPrinters(const QString& AFileName) : FFileName(AFileName) {
    PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
    PdfPrinter->setOutputFileName(AFileName);
  }
  int Pages() const { return PdfPageCount(FFileName); }
  QString PrintedText() const {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {FFileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000)) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
  }

 private:
  QString FFileName;
};

}  // namespace pelok::test
