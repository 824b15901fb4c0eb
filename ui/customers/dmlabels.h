#pragma once
// Address labels on label sheets (ui/common/labelsheet.h places them): each label holds the
// postal code and the address and under them the name with "様".

#include <QFont>
#include <QRect>
#include <QString>

#include "ui/common/labelsheet.h"

class QPainter;

namespace pelok {

class TAddress;
// The address as the label shows it, lines joined by CR LF: "〒" and the postal code when
// there is one; the first line broken at each blank; every ideographic space of that text
// broken too; then the second line as it stands.
QString LabelAddressText(const TAddress& AAddress);

// One print run on a painter that is active on a printer or PDF device: labels go in turn
// into the next place of the sheet; a new page starts only when another label follows a
// full sheet.
class TLabelSheetPainter {
 public:
  // The resolution of the device the painter works on and the page (its paint rectangle).
  TLabelSheetPainter(QPainter& APainter, const TLabelLayout& ALayout, int ADpiX, int ADpiY,
                     const QRect& ABounds);

  // Draws one label; ANewPage is asked to start a page when the sheet is full.
  template <class F>
  void Print(const QString& AAddress, const QString& AName, F&& ANewPage) {
    DrawLabel(FSheet.Next(ANewPage), AAddress, AName);
  }

  int LabelWidth() const { return FSheet.LabelWidth(); }
  int LabelHeight() const { return FSheet.LabelHeight(); }

 private:
  void DrawLabel(const QRect& APlace, const QString& AAddress, const QString& AName);

  QPainter& FPainter;
  TLabelSheet FSheet;
  QFont FAddressFont;
  QFont FNameFont;
  // Measured once on the printer: the height of an address line and the name's ascent.
  int FAddressLineHeight = 0;
  int FNameAscent = 0;
};

}  // namespace pelok
