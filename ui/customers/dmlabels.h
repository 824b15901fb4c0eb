#pragma once
// Address labels on label sheets: a grid of equal labels filled across and down, each with
// the postal code and the address and under them the name with "様". The sheet layout is
// the section LabelPrint of the local settings (lengths in millimetres, font sizes in
// points); only the first sheet starts at the chosen column and row.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace pelok {

class TAddress;
class TCustomIniFile;

struct TLabelLayout {
  int Cols = 3;
  int Rows = 8;
  int StartCol = 1;
  int StartRow = 1;
  int PaddingX = 5;
  int PaddingY = 5;
  int MarginX = 0;
  int MarginY = 0;
  int AddressFontSize = 10;
  int NameFontSize = 12;
  bool PrintRect = false;

  // Reads the section; raises EApplicationError naming the key when the sheet cannot hold
  // a label (columns or rows below 1, a start outside the sheet).
  static TLabelLayout Read(const TCustomIniFile& ASetting);
  void Check() const;
};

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
    if (FPageFull) {
      ANewPage();
      FPageFull = false;
    }
    DrawLabel(AAddress, AName);
    Advance();
  }

  int LabelWidth() const { return FWidth; }
  int LabelHeight() const { return FHeight; }
  // Millimetres to dots at ADpi, halves to even.
  static int MmToDots(int AMillimetres, int ADpi);

 private:
  void DrawLabel(const QString& AAddress, const QString& AName);
  void Advance();

  QPainter& FPainter;
  TLabelLayout FLayout;
  QRect FBounds;
  int FPaddingX;
  int FPaddingY;
  int FMarginX;
  int FMarginY;
  int FWidth;
  int FHeight;
  int FCol;
  int FRow;
  bool FPageFull = false;
  QFont FAddressFont;
  QFont FNameFont;
  // Measured once on the printer: the height of an address line and the name's ascent.
  int FAddressLineHeight = 0;
  int FNameAscent = 0;
};

}  // namespace pelok
