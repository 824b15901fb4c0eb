#pragma once
// The images the icon store draws itself: colour swatches and letter tiles. They are
// drawn on white, and white is the mask colour, so the white parts end up transparent.

#include <QColor>
#include <QImage>
#include <QString>

namespace pelok {

// A Windows colour value ($00BBGGRR) as a colour; the low three bytes count.
QColor ColorFromTColor(int AColor);

// ASize square, white, with the rectangle shrunk by ASize / 8 on every side in AColor.
QImage DrawSwatch(int ASize, const QColor& AColor);
// A near-black character centred below a top margin of ASize / 8, in a rounded outline.
QImage DrawOutlinedTile(int ASize, const QString& AText);
// A tile filled with AColor, its border and its bold character in white.
QImage DrawFilledTile(int ASize, const QString& AText, const QColor& AColor);

}  // namespace pelok
