#pragma once
// Printing a screen page by page: each page is recorded into a QPicture of the size the
// screen draws on, then replayed scaled into its place on the printer page, so a screen
// draws the same way whatever printer and resolution the job goes to.

#include <QMarginsF>
#include <QRect>
#include <QSize>
#include <functional>

class QPainter;
class QPrinter;

namespace pelok {

// The size a screen draws a page on: as wide as the printable page shown on the screen,
// divided by the print ratio, with the printable page's proportions.
QSize PrintPictureSize(const QSize& APage, double AScreenDpi, double APrinterDpi, double ARatio);

// Where a page goes on a printable page of APage dots: the whole page without margins;
// else from the left and top margins (millimetres), keeping the page's proportions within
// what is left. Right and bottom margins are not used.
QRect PrintTargetRect(const QSize& APage, double ADpiX, double ADpiY, const QMarginsF& AMargins);

// Draws one page from index 0 up; true when it was the last.
using TPrintPageFunc = std::function<bool(QPainter& APainter, int APageIndex)>;

// One job on APrinter: the pages APrintPage draws on APictureSize, until it answers true.
// A failure ends the job and propagates. Returns the number of pages.
int PrintPages(QPrinter& APrinter, const QSize& APictureSize, const QMarginsF& AMargins,
               const TPrintPageFunc& APrintPage);

}  // namespace pelok
