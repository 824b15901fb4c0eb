#pragma once
// The QR code of a text (ISO/IEC 18004, byte mode, error correction M) as a picture with
// one pixel per module, black set modules on white, with the quiet zone of 4 modules on
// every side; and that picture saved for the user.

#include <QImage>
#include <QString>

namespace pelok {

// A null image for an empty text or one the code cannot hold.
QImage EncodeQRCode(const QString& AText);
// ABitmap stretched onto a 255 x 255 picture, written as PNG when AFileName ends in
// ".png" (any case), else as a Windows bitmap under that name. False when it cannot be
// written.
bool SaveQRCodeFile(const QImage& ABitmap, const QString& AFileName);

}  // namespace pelok
