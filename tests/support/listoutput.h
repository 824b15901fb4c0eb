#pragma once
// What the list screens' tests check of their output: a file's bytes against a golden file
// of the folder's data, and the text of a job printed to a PDF file, also word by word with
// each word's place and height.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"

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

// A word of a PDF file: its page (from 0), its top-left corner and its height in points.
struct TPdfWord {
  int Page;
  double X;
  double Y;
  double Height;
  QString Text;
};

// The words of a PDF file, page by page (pdftotext -bbox).
inline std::vector<TPdfWord> PdfWords(const QString& AFileName) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), AFileName, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(30000));
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  std::vector<TPdfWord> words;
  int page = -1;
  static const QRegularExpression token(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto match = token.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    const double top = m.captured(2).toDouble();
    words.push_back(
        {page, m.captured(1).toDouble(), top, m.captured(3).toDouble() - top, m.captured(4)});
  }
  return words;
}

// The first word that reads AText; nullptr when there is none.
inline const TPdfWord* FindPdfWord(const std::vector<TPdfWord>& AWords, const QString& AText) {
  for (const TPdfWord& word : AWords)
    if (word.Text == AText) return &word;
  return nullptr;
}

// AGrid's CSV file (with its header row), written to AFileName, holds exactly the bytes of the
// golden file AGoldenName of the folder's data.
inline void ExpectGridCsvGolden(TExGrid& AGrid, const QString& AFileName,
                                const QString& AGoldenName) {
  ASSERT_TRUE(AGrid.SaveToCSVFile(AFileName, true));
  ExpectGoldenFile(AFileName, TestDataDir() + QLatin1Char('/') + AGoldenName);
}

// AScreen's list printed through its print dialog (confirmed with OK) to the PDF file
// APdfFile: one job whose text holds each of AWords.
template <class TScreen>
void ExpectListPrints(TScreen& AScreen, TScriptedModalRunner& AModals, const QString& APdfFile,
                      std::initializer_list<const char*> AWords) {
  TPdfPrinters printers(APdfFile);
  AModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  AScreen.PrintContents();
  EXPECT_EQ(printers.Jobs, 1);
  const QString text = printers.PrintedText();
  for (const char* word : AWords) EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

}  // namespace pelok::test
