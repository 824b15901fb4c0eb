/*
 * Paints staff badges with a QPainter: the name as text and the staff key as a barcode. The sheet
 * hands out a place, Parts splits it in two, and DrawCode128 has zint encode the key into vector
 * bars, which it scales into the lower part. The painter is only borrowed, so it must stay active
 * and outlive the label painter.
 */
#include "ui/masters/stafflabels.h"

#include <zint.h>

#include <QPainter>
#include <memory>

#include "lib/errors.h"

namespace pelok {

namespace {

struct TSymbolDeleter {
  void operator()(zint_symbol* ASymbol) const { ZBarcode_Delete(ASymbol); }
};

}  // namespace

void DrawCode128(QPainter& APainter, const QRectF& ARect, const QByteArray& ACode) {
  std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) throw EApplicationError(QStringLiteral("バーコードを作成できませんでした"));
  symbol->symbology = BARCODE_CODE128;
  symbol->height = 48;
  symbol->show_hrt = 0;
  const int error = ZBarcode_Encode_and_Buffer_Vector(
      symbol.get(), reinterpret_cast<const unsigned char*>(ACode.constData()), int(ACode.size()),
      0);
  // Results below ZINT_ERROR are warnings and still draw. The size test also protects the
  // divisions below from a zero width or height.
  if (error >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 ||
      symbol->vector->height <= 0)
    throw EApplicationError(QStringLiteral("バーコードを作成できませんでした: ") +
                            QString::fromLatin1(symbol->errtxt));
  const zint_vector& vector = *symbol->vector;
  // A 200 unit wide symbol in a 400 pixel rectangle gives sx = 2, so a bar at x 10 with width 3
  // starts 20 pixels in and is 6 wide.
  const qreal sx = ARect.width() / vector.width;
  const qreal sy = ARect.height() / vector.height;
  // Without save and restore the missing pen and black brush would carry over to the frame
  // DrawLabel draws around the next label.
  APainter.save();
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(Qt::black);
  for (const zint_vector_rect* bar = vector.rectangles; bar; bar = bar->next)
    APainter.drawRect(QRectF(ARect.left() + bar->x * sx, ARect.top() + bar->y * sy, bar->width * sx,
                             bar->height * sy));
  APainter.restore();
}

TStaffLabelPainter::TStaffLabelPainter(QPainter& APainter, const TLabelLayout& ALayout, int ADpiX,
                                       int ADpiY, const QRect& ABounds)
    : FPainter(APainter), FSheet(ALayout, ADpiX, ADpiY, ABounds) {
  FNameFont = FPainter.font();
  FNameFont.setPointSize(ALayout.NameFontSize);
}

// A 300 x 120 label at (0, 0) with paddings 10 and 6 gives the name (10, 6) 290 x 60 and the
// barcode (10, 66) 290 x 40.
TStaffLabelPainter::TParts TStaffLabelPainter::Parts(const QRect& APlace) const {
  const int x = APlace.left();
  const int y = APlace.top();
  const int width = APlace.width();
  const int height = APlace.height();
  const int top = y + FSheet.PaddingY();
  TParts parts;
  const int left = x + FSheet.PaddingX();
  parts.Name = QRect(left, top, x + width - left, height / 2);
  parts.Barcode = QRect(left, top + height / 2, x + width - left, height / 3);
  return parts;
}

void TStaffLabelPainter::DrawLabel(const QRect& APlace, const QString& AName, const QString& AKey) {
  if (FSheet.Layout().PrintRect) FPainter.drawRect(APlace);
  const TParts parts = Parts(APlace);
  FPainter.setFont(FNameFont);
  FPainter.drawText(parts.Name, Qt::AlignCenter | Qt::TextSingleLine, AName);
  // Staff keys are ASCII ("STAFF_1_5").
  DrawCode128(FPainter, parts.Barcode, AKey.toLatin1());
}

}  // namespace pelok
