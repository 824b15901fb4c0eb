/*
 * Turns label print settings into places on a page, in dots. The layout is checked before its
 * column and row counts divide the page; label size, margins and padding are then fixed for the
 * whole run, while a zero-based cursor moves on with each label.
 */
#include "ui/common/labelsheet.h"

#include <cmath>

#include "lib/errors.h"

namespace pelok {

TLabelLayout TLabelLayout::Read(const TCustomIniFile& ASetting) {
  TLabelLayout layout;
  static_cast<TLabelPrintSettings&>(layout) = ReadLabelPrintSettings(ASetting);
  layout.Check();
  return layout;
}

void TLabelLayout::Check() const {
  auto refuse = [](const char* AKey, const QString& AWhat) {
    throw EApplicationError(
        QStringLiteral("ラベル印刷の設定「%1」は%2。ラベル設定を確認してください")
            .arg(QString::fromLatin1(AKey), AWhat));
  };
  if (Cols < 1) refuse("Cols", QStringLiteral("1以上にしてください"));
  if (Rows < 1) refuse("Rows", QStringLiteral("1以上にしてください"));
  if (StartCol < 1 || StartCol > Cols)
    refuse("StartCol", QStringLiteral("1から%1の間にしてください").arg(Cols));
  if (StartRow < 1 || StartRow > Rows)
    refuse("StartRow", QStringLiteral("1から%1の間にしてください").arg(Rows));
  if (AddressFontSize < 1) refuse("AddressFontSize", QStringLiteral("1以上にしてください"));
  if (NameFontSize < 1) refuse("NameFontSize", QStringLiteral("1以上にしてください"));
}

int MmToDots(int AMillimetres, int ADpi) {
  // 210 mm at 300 dpi: 210 * 300 / 25.4 = 2480.3, so 2480 dots.
  return int(std::nearbyint(double(AMillimetres) * ADpi / 25.4));
}

TLabelSheet::TLabelSheet(const TLabelLayout& ALayout, int ADpiX, int ADpiY, const QRect& ABounds)
    : FLayout(ALayout), FBounds(ABounds) {
  FLayout.Check();
  FPaddingX = MmToDots(FLayout.PaddingX, ADpiX);
  FPaddingY = MmToDots(FLayout.PaddingY, ADpiY);
  FMarginX = MmToDots(FLayout.MarginX, ADpiX);
  FMarginY = MmToDots(FLayout.MarginY, ADpiY);
  // Whole dots only: 2480 wide with margins of 100 and 7 columns gives 2280 / 7 = 325, leaving 5
  // dots unused at the right.
  FWidth = (FBounds.width() - 2 * FMarginX) / FLayout.Cols;
  FHeight = (FBounds.height() - 2 * FMarginY) / FLayout.Rows;
  FCol = FLayout.StartCol - 1;
  FRow = FLayout.StartRow - 1;
}

// On a 2 by 2 sheet, a cursor at column 1, row 0 goes to (0, 1), then (1, 1), then back to (0, 0)
// with the sheet marked full.
void TLabelSheet::Advance() {
  if (++FCol < FLayout.Cols) return;
  FCol = 0;
  if (++FRow < FLayout.Rows) return;
  FRow = 0;
  FPageFull = true;
}

}  // namespace pelok
