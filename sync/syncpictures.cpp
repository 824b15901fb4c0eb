/*
 * Paints the tool's small pictures at run time with QPainter, so no image files are loaded. Each
 * function starts from a transparent square, draws with antialiasing in shared blue and green, and
 * returns the result by value; nothing is cached, so every call paints anew.
 */
#include "sync/syncpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace pelok {

namespace {

const QColor SyncBlue(0x24, 0x71, 0xA3);
const QColor SyncGreen(0x1E, 0x84, 0x49);

// A new QPixmap has undefined contents; without the fill, stray pixels would show around the
// shapes.
QPixmap SyncCanvas(int ASize) {
  QPixmap pixmap(ASize, ASize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QList<QIcon> SyncTrayFrames() {
  QList<QIcon> frames;
  for (int frame = 0; frame < 8; ++frame) {
    QPixmap pixmap = SyncCanvas(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(SyncBlue);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // A white arc with its head, turned by an eighth per frame.
    painter.translate(8, 8);
    // Eight steps of 45 degrees make a full turn: frame 7 stands at 315, so going back to frame 0
    // continues the motion without a jump.
    painter.rotate(45.0 * frame);
    QPen pen(Qt::white, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arc runs from 30 to 300 degrees, and the head sits at its start.
    painter.drawArc(QRectF(-4.5, -4.5, 9, 9), 30 * 16, 270 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(3.0, -5.5), QPointF(6.5, -1.5), QPointF(1.5, -1.0)}));
    painter.end();
    frames.append(QIcon(pixmap));
  }
  return frames;
}

QPixmap SyncDatabasePicture(int ASize) {
  QPixmap pixmap = SyncCanvas(ASize);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal w = ASize - 2.0;
  const qreal h = ASize / 4.0;
  painter.setPen(QPen(SyncBlue.darker(130), 1.0));
  painter.setBrush(SyncBlue);
  painter.drawRect(QRectF(1, h / 2, w, ASize - h - 1));
  // Bottom ring first, so that the lighter lid lies over the rest. For 32 pixels h is 8 and the
  // rings start at 23, 12 and 1, the lowest ending at 31.
  for (int i = 2; i >= 0; --i) {
    const qreal top = 1 + i * (ASize - h - 2) / 2.0;
    painter.setBrush(i == 0 ? SyncBlue.lighter(150) : SyncBlue);
    painter.drawEllipse(QRectF(1, top, w, h));
  }
  return pixmap;
}

QPixmap SyncArrowsPicture(int ASize) {
  QPixmap pixmap = SyncCanvas(ASize);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const qreal s = ASize;
  painter.setBrush(SyncGreen);
  painter.drawPolygon(QPolygonF({QPointF(s * 0.30, s * 0.05), QPointF(s * 0.05, s * 0.45),
                                 QPointF(s * 0.22, s * 0.45), QPointF(s * 0.22, s * 0.95),
                                 QPointF(s * 0.38, s * 0.95), QPointF(s * 0.38, s * 0.45),
                                 QPointF(s * 0.55, s * 0.45)}));
  // The green arrow turned by 180 degrees about the centre: its tip (0.30, 0.05) becomes (0.70,
  // 0.95).
  painter.setBrush(SyncBlue);
  painter.drawPolygon(QPolygonF({QPointF(s * 0.70, s * 0.95), QPointF(s * 0.45, s * 0.55),
                                 QPointF(s * 0.62, s * 0.55), QPointF(s * 0.62, s * 0.05),
                                 QPointF(s * 0.78, s * 0.05), QPointF(s * 0.78, s * 0.55),
                                 QPointF(s * 0.95, s * 0.55)}));
  return pixmap;
}

QIcon SyncActionPicture(int AIndex) {
  QPixmap pixmap = SyncCanvas(16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  static const QColor colours[] = {QColor(0x7D, 0x3C, 0x98), SyncBlue, SyncGreen};
  static const char16_t initials[] = {u'設', u'版', u'表'};
  // Keeps the index inside both arrays: -1 gives 0, 7 gives 2.
  const int index = std::clamp(AIndex, 0, 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours[index]);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(initials[index])));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace pelok
