#include "ui/customers/dmlabels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "lib/contacts.h"
#include "lib/errors.h"

namespace pelok {

QString LabelAddressText(const TAddress& AAddress) {
  const QString lineBreak = QStringLiteral("\r\n");
  QString text;
  const QString postNo = AAddress.PostNo();
  if (!postNo.isEmpty()) text = QStringLiteral("〒") + postNo + lineBreak;
  text += QString(AAddress.Address1()).replace(QLatin1Char(' '), lineBreak);
  text.replace(QChar(0x3000), lineBreak);
  if (!AAddress.Address2().isEmpty()) text += lineBreak + AAddress.Address2();
  return text;
}

TLabelSheetPainter::TLabelSheetPainter(QPainter& APainter, const TLabelLayout& ALayout, int ADpiX,
                                       int ADpiY, const QRect& ABounds)
    : FPainter(APainter), FSheet(ALayout, ADpiX, ADpiY, ABounds) {
  FAddressFont = FPainter.font();
  FAddressFont.setPointSize(ALayout.AddressFontSize);
  FNameFont = FPainter.font();
  FNameFont.setPointSize(ALayout.NameFontSize);
  const QFont font = FPainter.font();
  FPainter.setFont(FAddressFont);
  FAddressLineHeight = FPainter.fontMetrics().boundingRect(QStringLiteral("Wg")).height();
  FPainter.setFont(FNameFont);
  FNameAscent = FPainter.fontMetrics().ascent();
  FPainter.setFont(font);
}

void TLabelSheetPainter::DrawLabel(const QRect& APlace, const QString& AAddress,
                                   const QString& AName) {
  if (FSheet.Layout().PrintRect) FPainter.drawRect(APlace);
  const QRect text(APlace.topLeft() + QPoint(FSheet.PaddingX(), FSheet.PaddingY()),
                   APlace.bottomRight());
  // An over-long word breaks where it must, as an edit control breaks it. The text is laid
  // out once: its lines are drawn and their height says where the name goes.
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QString address = AAddress;
  address.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  FPainter.setFont(FAddressFont);
  QTextLayout layout(address, FAddressFont, FPainter.device());
  layout.setTextOption(option);
  // The glyphs shaped for the layout are kept for drawing, not shaped again.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal height = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(text.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  layout.draw(&FPainter, text.topLeft());
  const QRectF used(text.topLeft(), QSizeF(text.width(), address.isEmpty() ? 0 : height));
  FPainter.setFont(FNameFont);
  // One empty line of the address size between the address and the name.
  const int nameTop = text.top() + int(std::ceil(used.height())) + FAddressLineHeight;
  FPainter.drawText(text.left(), nameTop + FNameAscent, AName + QStringLiteral(" 様"));
}

}  // namespace pelok
