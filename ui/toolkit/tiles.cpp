/*
 * Draws the square generated icons: a colour swatch, an outlined text tile and a filled text tile.
 * Each starts as a white image, is painted in proportion to its size and is returned by value.
 * White counts as background for a later mask, which is why text edges stay hard.
 */
#include "ui/toolkit/tiles.h"

#include <QFont>
#include <QPainter>

#include "ui/toolkit/fonts.h"

namespace pelok {

namespace {

const QColor kNearBlack(0x11, 0x11, 0x11);

QImage WhiteImage(int ASize) {
  QImage image(ASize, ASize, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

QFont TileFont(int ASize, bool ABold) {
  QFont font(QStringLiteral("MS UI Gothic"));
  SetPointSizeAt96Dpi(font, ASize / 2);
  font.setBold(ABold);
  // Smoothed edges would blend into near-white pixels that the white mask keeps.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

// The lowest byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue. The top byte is dropped.
QColor ColorFromTColor(int AColor) {
  const auto value = static_cast<quint32>(AColor);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QImage DrawSwatch(int ASize, const QColor& AColor) {
  QImage image = WhiteImage(ASize);
  QPainter painter(&image);
  // Size 16 gives a margin of 2 and a 12 x 12 swatch; below 8 the margin is 0.
  const int margin = ASize / 8;
  painter.fillRect(QRect(margin, margin, ASize - 2 * margin, ASize - 2 * margin), AColor);
  return image;
}

QImage DrawOutlinedTile(int ASize, const QString& AText) {
  QImage image = WhiteImage(ASize);
  QPainter painter(&image);
  painter.setFont(TileFont(ASize, false));
  painter.setPen(kNearBlack);
  QRect textRect(0, 0, ASize, ASize);
  // Moves only the top edge, so the centred text sits slightly lower.
  textRect.setTop(ASize / 8);
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, AText);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kNearBlack, 1));
  const int corner = ASize / 3;
  // The outline reaches one pixel past the rectangle's size, hence ASize - 1.
  painter.drawRoundedRect(QRect(0, 0, ASize - 1, ASize - 1), corner / 2.0, corner / 2.0);
  return image;
}

QImage DrawFilledTile(int ASize, const QString& AText, const QColor& AColor) {
  QImage image = WhiteImage(ASize);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(AColor);
  // The white pen leaves a one-pixel border around the fill: 14 x 14 coloured pixels at size 16.
  painter.drawRect(QRect(0, 0, ASize - 1, ASize - 1));
  QRect textRect(0, 0, ASize, ASize);
  textRect.setTop(ASize / 8);
  textRect.setLeft(ASize / 10);
  painter.setFont(TileFont(ASize, true));
  painter.setPen(Qt::white);
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, AText);
  return image;
}

}  // namespace pelok
