#pragma once
// Label sheets: a grid of equal labels filled across and down. The layout is the section
// LabelPrint of the local settings (lengths in millimetres, font sizes in points); only
// the first sheet starts at the chosen column and row. The address and staff labels draw
// their own contents into the places this gives.

#include <QRect>

#include "databases/settings/labelprintsettings.h"

namespace pelok {

class TCustomIniFile;

// The stored section's fields, checked.
struct TLabelLayout : TLabelPrintSettings {
  // Reads the section; raises EApplicationError naming the key when the sheet cannot hold
  // a label (columns or rows below 1, a start outside the sheet).
  static TLabelLayout Read(const TCustomIniFile& ASetting);
  void Check() const;
};

// Millimetres to dots at ADpi, halves to even.
int MmToDots(int AMillimetres, int ADpi);

// The places of one print run: label width = (page width - 2 x MarginX) div Cols, height
// likewise; a new page starts only when another label follows a full sheet.
class TLabelSheet {
 public:
  // The resolution of the device and the page (its paint rectangle). Checks the layout.
  TLabelSheet(const TLabelLayout& ALayout, int ADpiX, int ADpiY, const QRect& ABounds);

  // The rectangle of the next label; ANewPage is asked to start a page when the sheet is
  // full.
  template <class F>
  QRect Next(F&& ANewPage) {
    if (FPageFull) {
      ANewPage();
      FPageFull = false;
    }
    const QRect place(FBounds.left() + FMarginX + FWidth * FCol,
                      FBounds.top() + FMarginY + FHeight * FRow, FWidth, FHeight);
    Advance();
    return place;
  }

  const TLabelLayout& Layout() const { return FLayout; }
  int LabelWidth() const { return FWidth; }
  int LabelHeight() const { return FHeight; }
  int PaddingX() const { return FPaddingX; }
  int PaddingY() const { return FPaddingY; }

 private:
  void Advance();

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
};

}  // namespace pelok
