#include "ui/customers/dmlabels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "databases/inifiles.h"
#include "lib/contacts.h"
#include "lib/errors.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("LabelPrint");

}  // namespace

TLabelLayout TLabelLayout::Read(const TCustomIniFile& ASetting) {
  TLabelLayout layout;
  auto read = [&](const char* AKey, int ADefault) {
    return ASetting.ReadInteger(Section, QString::fromLatin1(AKey), ADefault);
  };
  layout.Cols = read("Cols", 3);
  layout.Rows = read("Rows", 8);
  layout.StartCol = read("StartCol", 1);
  layout.StartRow = read("StartRow", 1);
  layout.PaddingX = read("PaddingX", 5);
  layout.PaddingY = read("PaddingY", 5);
  layout.MarginX = read("MarginX", 0);
  layout.MarginY = read("MarginY", 0);
  layout.AddressFontSize = read("AddressFontSize", 10);
  layout.NameFontSize = read("NameFontSize", 12);
  layout.PrintRect = ASetting.ReadBool(Section, QStringLiteral("PrintRect"), false);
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

int TLabelSheetPainter::MmToDots(int AMillimetres, int ADpi) {
  return int(std::nearbyint(double(AMillimetres) * ADpi / 25.4));
}

TLabelSheetPainter::TLabelSheetPainter(QPainter& APainter, const TLabelLayout& ALayout, int ADpiX,
                                       int ADpiY, const QRect& ABounds)
    : FPainter(APainter), FLayout(ALayout), FBounds(ABounds) {
  FLayout.Check();
  FPaddingX = MmToDots(FLayout.PaddingX, ADpiX);
  FPaddingY = MmToDots(FLayout.PaddingY, ADpiY);
  FMarginX = MmToDots(FLayout.MarginX, ADpiX);
  FMarginY = MmToDots(FLayout.MarginY, ADpiY);
  FWidth = (FBounds.width() - 2 * FMarginX) / FLayout.Cols;
  FHeight = (FBounds.height() - 2 * FMarginY) / FLayout.Rows;
  FCol = FLayout.StartCol - 1;
  FRow = FLayout.StartRow - 1;
  FAddressFont = FPainter.font();
  FAddressFont.setPointSize(FLayout.AddressFontSize);
  FNameFont = FPainter.font();
  FNameFont.setPointSize(FLayout.NameFontSize);
  const QFont font = FPainter.font();
  FPainter.setFont(FAddressFont);
  FAddressLineHeight = FPainter.fontMetrics().boundingRect(QStringLiteral("Wg")).height();
  FPainter.setFont(FNameFont);
  FNameAscent = FPainter.fontMetrics().ascent();
  FPainter.setFont(font);
}

void TLabelSheetPainter::DrawLabel(const QString& AAddress, const QString& AName) {
  const int x = FBounds.left() + FMarginX + FWidth * FCol;
  const int y = FBounds.top() + FMarginY + FHeight * FRow;
  if (FLayout.PrintRect) FPainter.drawRect(QRect(x, y, FWidth, FHeight));
  const QRect text(QPoint(x + FPaddingX, y + FPaddingY), QPoint(x + FWidth - 1, y + FHeight - 1));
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

void TLabelSheetPainter::Advance() {
  if (++FCol < FLayout.Cols) return;
  FCol = 0;
  if (++FRow < FLayout.Rows) return;
  FRow = 0;
  FPageFull = true;
}

}  // namespace pelok
