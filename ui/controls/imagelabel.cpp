/*
 * Draws a label's text with an optional icon at its left. The setters ask the parent layout to
 * measure again and schedule a repaint; sizeHint and paintEvent both consult ShowsImage, so room
 * is reserved just when an icon is drawn.
 */
#include "ui/controls/imagelabel.h"

#include <QPainter>

#include "ui/toolkit/imagelist.h"

namespace pelok {

TImageLabel::TImageLabel(QWidget* AParent) : QLabel(AParent) {
  // Stored texts are shown as they are, never as markup.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TImageLabel::SetImages(TImageList* AValue) {
  // There is no test for an unchanged list, so setting the same one again still measures and
  // repaints.
  FImages = AValue;
  updateGeometry();
  update();
}

void TImageLabel::SetImageIndex(int AValue) {
  if (AValue == FImageIndex) return;
  FImageIndex = AValue;
  updateGeometry();
  update();
}

void TImageLabel::SetImageSpacing(int AValue) {
  if (AValue == FImageSpacing) return;
  FImageSpacing = AValue;
  updateGeometry();
  update();
}

bool TImageLabel::ShowsImage() const {
  return FImages && FImageIndex >= 0;
}

QSize TImageLabel::sizeHint() const {
  const QSize measured = fontMetrics().size(Qt::TextSingleLine, text());
  if (!ShowsImage()) return measured;
  // An icon 18 wide with spacing 4 adds 18 + 8 = 26 to the text's width.
  return QSize(measured.width() + FImages->Width() + 2 * FImageSpacing,
               FImages->Height() + 2 * FImageSpacing);
}

void TImageLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (autoFillBackground()) p.fillRect(rect(), palette().color(backgroundRole()));
  QRect textRect = contentsRect();
  if (ShowsImage()) {
    p.drawPixmap(textRect.topLeft(), FImages->Pixmap(FImageIndex));
    // The text begins one spacing after the icon: 22 pixels in for a width of 18 and spacing 4.
    textRect.setLeft(textRect.left() + FImages->Width() + FImageSpacing);
  }
  int flags = int(alignment());
  if (wordWrap()) flags |= Qt::TextWordWrap;
  flags |= Qt::TextExpandTabs;
  p.setPen(palette().color(foregroundRole()));
  p.drawText(textRect, flags, text());
}

}  // namespace pelok
