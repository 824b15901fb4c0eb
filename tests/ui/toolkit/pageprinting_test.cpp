/*
 * Checks how a page is fitted onto paper and how a print job runs from its first page to its end.
 * The first two tests are plain arithmetic on rectangles and sizes. The fixture tests print real
 * PDF files into a temporary folder and judge the job by the finished file: by its page count, or
 * by the place where pdftotext finds a word.
 */
#include "ui/toolkit/pageprinting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "lib/errors.h"
#include "tests/support/uidoubles.h"

namespace pelok {
namespace {

// The left and top margins move the origin, and the page then shrinks in proportion to fit what
// remains. With left 10 and top 15 on 2000 x 2800, 1900 x 2650 dots remain; the full width would
// need 2800 * 1900 / 2000 = 2660 rows, so the height decides and the width becomes 2000 * 2650 /
// 2800 = 1893.
TEST(PagePrintingTest, TargetRectangle) {
  struct TCase {
    const char* Name;
    QSize Page;
    QMarginsF Margins;
    QRect Expected;
  };
  // 254 dots per inch: 10 mm are 100 dots.
  const TCase cases[] = {
      {"no margins: the whole page", {2000, 2800}, {0, 0, 0, 0}, {0, 0, 2000, 2800}},
      {"right and bottom unused", {2000, 2800}, {0, 0, 30, 30}, {0, 0, 2000, 2800}},
      {"left 10, top 5: the width bounds", {2000, 2800}, {10, 5, 0, 0}, {100, 50, 1900, 2660}},
      {"left 10, top 15: the height bounds", {2000, 2800}, {10, 15, 0, 0}, {100, 150, 1893, 2650}},
      {"a tall page's height bounds", {2000, 2100}, {10, 15, 0, 0}, {100, 150, 1857, 1950}},
  };
  for (const TCase& item : cases)
    EXPECT_EQ(PrintTargetRect(item.Page, 254, 254, item.Margins), item.Expected) << item.Name;
}

TEST(PagePrintingTest, PictureSizeKeepsThePageProportions) {
  // An A4 page at 600 dpi drawn at 96 dpi, full size and at 80 %.
  EXPECT_EQ(PrintPictureSize({4960, 7016}, 96, 600, 1.0), QSize(794, 1123));
  // The ratio divides the unrounded size: 7016 * 96 / 600 = 1122.56, and 1122.56 / 0.8 = 1403.2
  // gives 1403, where the rounded 1123 would give 1404. A smaller print thus means a larger
  // picture on the same sheet.
  EXPECT_EQ(PrintPictureSize({4960, 7016}, 96, 600, 0.8), QSize(992, 1403));
  EXPECT_EQ(PrintPictureSize({}, 96, 600, 1.0), QSize());
}

class PdfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setOutputFileName(FDir.filePath("job.pdf"));
    FPrinter.setPageSize(QPageSize(QPageSize::A4));
  }
  int PdfPages() const { return test::PdfPageCount(FDir.filePath("job.pdf")); }

  QTemporaryDir FDir;
  QPrinter FPrinter{QPrinter::HighResolution};
};

TEST_F(PdfPrintTest, PagesUntilThePageSaysItWasTheLast) {
  for (int lastIndex : {0, 2}) {
    std::vector<int> indexes;
    const int pages = PrintPages(FPrinter, {794, 1123}, {}, [&](QPainter& APainter, int AIndex) {
      indexes.push_back(AIndex);
      APainter.drawText(10, 20, QString::number(AIndex));
      return AIndex == lastIndex;
    });
    EXPECT_EQ(pages, lastIndex + 1);
    EXPECT_EQ(int(indexes.size()), lastIndex + 1);
    EXPECT_EQ(PdfPages(), lastIndex + 1);
  }
}

TEST_F(PdfPrintTest, AFailingPageEndsTheJobAndReachesTheCaller) {
  EXPECT_THROW(PrintPages(FPrinter, {794, 1123}, {},
                          [](QPainter&, int AIndex) -> bool {
                            // Page 0 has answered false, so the job is already under way with one
                            // page drawn when this is thrown.
                            if (AIndex == 1) throw EInOutError(QStringLiteral("描画できません"));
                            return false;
                          }),
               EInOutError);
  EXPECT_FALSE(FPrinter.paintingActive());
  // The job was ended: the file is complete with what was drawn before.
  EXPECT_GE(PdfPages(), 1);
}

// The page drawn on the picture size fills the printable page once: a mark at the picture's
// middle lands in the middle of the sheet, whatever the printer's resolution.
TEST_F(PdfPrintTest, ThePictureIsScaledOntoThePageOnce) {
  for (QPrinter::PrinterMode mode : {QPrinter::HighResolution, QPrinter::ScreenResolution}) {
    QPrinter printer(mode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FDir.filePath("scale.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With the full page in use, the printable area is the whole sheet, so the middle can be
    // computed from the A4 size alone.
    printer.setFullPage(true);
    PrintPages(printer, {794, 1123}, {}, [](QPainter& APainter, int) {
      APainter.drawText(397, 561, QStringLiteral("MIDDLE"));
      return true;
    });
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), FDir.filePath("scale.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // drawText places the left end of the baseline at the given point, so the word's left edge and
    // its lower edge are compared with the middle, not the centre of its box.
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" "
                                          "yMax=\"([0-9.]+)\">MIDDLE<"))
            .match(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    ASSERT_TRUE(word.hasMatch());
    // A4 is 595 x 842 points.
    EXPECT_NEAR(word.captured(1).toDouble(), 595.0 / 2, 3);
    EXPECT_NEAR(word.captured(2).toDouble(), 842.0 / 2, 4);
  }
}

}  // namespace
}  // namespace pelok
