#include "ui/toolkit/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pelok {

void PlacePopup(QWidget& AWindow, const QPoint& APos) {
  QScreen* screen = QGuiApplication::screenAt(APos);
  if (!screen) screen = QGuiApplication::primaryScreen();
  int left = APos.x();
  int top = APos.y();
  if (screen) {
    const QRect area = screen->geometry();
    const QSize size = AWindow.frameGeometry().size();
    if (top + size.height() > area.bottom() + 1) top = area.bottom() + 1 - size.height();
    if (left + size.width() > area.right() + 1) left = area.right() + 1 - size.width();
  }
  AWindow.move(left, top);
}

}  // namespace pelok
