/*
 * Encodes text as a QR picture and writes such a picture to a file at a fixed size.
 */
#include "ui/customers/veskqrcode.h"

#include <qrencode.h>

#include <QFileInfo>
#include <QPainter>
#include <memory>

namespace pelok {

namespace {

constexpr int QuietZone = 4;

struct TQRcodeFree {
  void operator()(QRcode* ACode) const { QRcode_free(ACode); }
};

}  // namespace

QImage EncodeQRCode(const QString& AText) {
  if (AText.isEmpty()) return QImage();
  // Byte mode over ISO-8859-1, which an address is.
  const QByteArray bytes = AText.toLatin1();
  // Version 0 lets the library choose the smallest symbol that fits; the deleter frees it on every
  // return.
  const std::unique_ptr<QRcode, TQRcodeFree> code(
      QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
  if (!code) return QImage();
  // A symbol of 21 modules gives 21 + 8 = 29 pixels a side.
  const int side = code->width + 2 * QuietZone;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Only the lowest bit of a module's byte is its colour.
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      if (code->data[y * code->width + x] & 1)
        image.setPixel(x + QuietZone, y + QuietZone, qRgb(0, 0, 0));
  return image;
}

bool SaveQRCodeFile(const QImage& ABitmap, const QString& AFileName) {
  QImage picture(255, 255, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // A null picture still gives a file, a plain white one.
  if (!ABitmap.isNull()) {
    QPainter painter(&picture);
    painter.drawImage(picture.rect(), ABitmap);
  }
  const bool png = QFileInfo(AFileName).suffix().toUpper() == QStringLiteral("PNG");
  return picture.save(AFileName, png ? "PNG" : "BMP");
}

}  // namespace pelok
