#include "ui/toolkit/pageprinting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "lib/errors.h"
#include "tests/support/uidoubles.h"

namespace pelok {
namespace {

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
                            if (AIndex == 1) throw EInOutError(QStringLiteral("描画できません"));
                            return false;
                          }),
               EInOutError);
  EXPECT_FALSE(FPrinter.paintingActive());
  // The job was ended: the file is complete with what was drawn before.
  EXPECT_GE(PdfPages(), 1);
}

}  // namespace
}  // namespace pelok
