/*
 * Arranges child items in rows that wrap at the right margin. DoLayout walks the items once and
 * serves two callers: heightForWidth asks it only for the height a width would need, while
 * setGeometry has it move the items too, so the measured and the applied rows agree. The item
 * pointers in FItems are owned here until takeAt hands one out.
 */
#include "ui/controls/flowlayout.h"

#include <QWidget>

namespace pelok {

TFlowLayout::TFlowLayout(QWidget* AParent, int ASpacing) : QLayout(AParent) {
  setSpacing(ASpacing);
  setContentsMargins(ASpacing, ASpacing, ASpacing, ASpacing);
}

// takeAt(0) returns nullptr once the list is empty, which ends the loop.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* AItem) {
  FItems.append(AItem);
}

QLayoutItem* TFlowLayout::itemAt(int AIndex) const {
  return AIndex >= 0 && AIndex < FItems.size() ? FItems[AIndex] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int AIndex) {
  return AIndex >= 0 && AIndex < FItems.size() ? FItems.takeAt(AIndex) : nullptr;
}

int TFlowLayout::heightForWidth(int AWidth) const {
  return DoLayout(QRect(0, 0, AWidth, 0), false);
}

void TFlowLayout::setGeometry(const QRect& ARect) {
  QLayout::setGeometry(ARect);
  DoLayout(ARect, true);
}

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : FItems) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int TFlowLayout::DoLayout(const QRect& ARect, bool AApply) const {
  const QMargins m = contentsMargins();
  const QRect area = ARect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : FItems) {
    const QSize hint = item->sizeHint();
    // right() is the last pixel inside, hence the + 1. At width 100 with margins of 3, two items
    // of 50 would end at 106, past 97, so the second wraps. rowHeight > 0 keeps an item wider than
    // the area from wrapping out of an empty row.
    if (x + hint.width() > area.right() + 1 && rowHeight > 0) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    if (AApply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing();
    rowHeight = qMax(rowHeight, hint.height());
  }
  return y + rowHeight - ARect.y() + m.bottom();
}

}  // namespace pelok
