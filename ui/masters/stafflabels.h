#pragma once
// Staff badges on label sheets: each label holds the staff member's name, centred on one
// line in the upper half, and under it the staff key as a CODE128 barcode that the clock-in
// screen reads. The sheet (columns, rows, start, paddings, margins) is the one the address
// labels use.

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QString>

#include "ui/common/labelsheet.h"

class QPainter;

namespace pelok {

class TStaff;

// Draws ACode as CODE128 (bar height 48 modules, no human-readable text) stretched into
// ARect. Raises EApplicationError with the encoder's message when the code cannot be
// encoded.
void DrawCode128(QPainter& APainter, const QRectF& ARect, const QByteArray& ACode);

class TStaffLabelPainter {
 public:
  // The name's and the barcode's rectangles inside a label placed at APlace: the name from
  // (x + PaddingX, y + PaddingY) to (x + width, y + PaddingY + height div 2), the barcode
  // under it, a third of the label high. The right edge has no padding.
  struct TParts {
    QRect Name;
    QRect Barcode;
  };

  // The resolution of the device and the page (its paint rectangle); checks the layout.
  TStaffLabelPainter(QPainter& APainter, const TLabelLayout& ALayout, int ADpiX, int ADpiY,
                     const QRect& ABounds);

  TParts Parts(const QRect& APlace) const;

  // Draws the next label; ANewPage is asked to start a page when the sheet is full.
  template <class F>
  void Print(const QString& AName, const QString& AKey, F&& ANewPage) {
    DrawLabel(FSheet.Next(ANewPage), AName, AKey);
  }

 private:
  void DrawLabel(const QRect& APlace, const QString& AName, const QString& AKey);

  QPainter& FPainter;
  TLabelSheet FSheet;
  QFont FNameFont;
};

}  // namespace pelok
