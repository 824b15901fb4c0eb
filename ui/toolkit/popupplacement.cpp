#include "ui/toolkit/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

void KeepInsideScreen(QWidget& AWindow) {
  QScreen* screen = AWindow.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = AWindow.frameGeometry();
  // Before the window manager framed the window its frame is its client area; Qt's own
  // placement of dialogs counts the same title bar and border then.
  if (frame.size() == AWindow.size() && !(AWindow.windowFlags() & Qt::FramelessWindowHint))
    frame.adjust(0, 0, 10, 40);
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) AWindow.move(left, top);
}

}  // namespace pelok
