/*
 * Prints pages by recording each into a QPicture and replaying it into one target rectangle,
 * worked out once for the job. PrintPictureSize computes a size to record at and PrintTargetRect
 * the place on the paper; PrintPages takes the picture size from its caller and loops until the
 * callback reports the last page.
 */
#include "ui/toolkit/pageprinting.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <cmath>

namespace pelok {

QSize PrintPictureSize(const QSize& APage, double AScreenDpi, double APrinterDpi, double ARatio) {
  if (APage.isEmpty() || APrinterDpi <= 0 || ARatio <= 0) return {};
  // A page of 4960 x 7016 dots at 600 dpi, for a 96 dpi screen and ratio 1, gives 793.6, so 794
  // wide and 1123 high. The height follows the rounded width to keep the proportions.
  const int width = int(std::lround(APage.width() * (AScreenDpi / APrinterDpi) / ARatio));
  const int height = int(std::lround(double(width) * APage.height() / APage.width()));
  return {width, height};
}

QRect PrintTargetRect(const QSize& APage, double ADpiX, double ADpiY, const QMarginsF& AMargins) {
  const int left = int(std::lround(AMargins.left() * ADpiX / 25.4));
  const int top = int(std::lround(AMargins.top() * ADpiY / 25.4));
  if ((left == 0 && top == 0) || APage.isEmpty()) return QRect(QPoint(0, 0), APage);
  const int pageWidth = APage.width();
  const int pageHeight = APage.height();
  int width = pageWidth - left;
  int height = int(std::lround(double(pageWidth - left) * pageHeight / pageWidth));
  // On a page of 1000 x 2000 with left 100 and top 300, the width 900 asks for a height of 1800,
  // which passes the bottom; the height then becomes 1700 and the width 850.
  if (top + height > pageHeight) {
    height = pageHeight - top;
    width = int(std::lround(double(pageHeight - top) * pageWidth / pageHeight));
  }
  return {left, top, width, height};
}

int PrintPages(QPrinter& APrinter, const QSize& APictureSize, const QMarginsF& AMargins,
               const TPrintPageFunc& APrintPage) {
  QPainter painter;
  if (!painter.begin(&APrinter)) return 0;
  const QRect target = PrintTargetRect(APrinter.pageRect(QPrinter::DevicePixel).size().toSize(),
                                       APrinter.logicalDpiX(), APrinter.logicalDpiY(), AMargins);
  int pages = 0;
  try {
    for (int index = 0;; ++index) {
      QPicture picture;
      bool last;
      {
        // The inner block destroys the recorder, which completes the picture before it is played.
        QPainter recorder(&picture);
        recorder.setClipRect(QRect(QPoint(0, 0), APictureSize));
        last = APrintPage(recorder, index);
      }
      painter.save();
      painter.translate(target.topLeft());
      // A picture replays at the device's resolution by itself (its pixels become the
      // printer's dots of the same length); only what is left of the fit is scaled here.
      if (!APictureSize.isEmpty())
        painter.scale(double(target.width()) / APictureSize.width() * picture.logicalDpiX() /
                          APrinter.logicalDpiX(),
                      double(target.height()) / APictureSize.height() * picture.logicalDpiY() /
                          APrinter.logicalDpiY());
      picture.play(&painter);
      painter.restore();
      ++pages;
      if (last) break;
      // Called only between pages, so the job does not end with an empty sheet.
      APrinter.newPage();
    }
  } catch (...) {
    painter.end();
    throw;
  }
  painter.end();
  return pages;
}

}  // namespace pelok
