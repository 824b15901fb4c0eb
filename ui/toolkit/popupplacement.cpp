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

QSize FrameExtent(const QWidget& AWindow) {
  const QSize frame = AWindow.frameGeometry().size();
  // Before the window manager framed the window its frame is its client area; Qt's own
  // placement of dialogs counts the same title bar and border then.
  if (frame == AWindow.size() && !(AWindow.windowFlags() & Qt::FramelessWindowHint))
    return QSize(10, 40);
  return frame - AWindow.size();
}

void KeepInsideScreen(QWidget& AWindow) {
  QScreen* screen = AWindow.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize extent = FrameExtent(AWindow);
  // Where the client area lies within the frame. Before the window manager framed the
  // window, a usual border and title bar: the client's place is all a window shown already
  // has, and the frame is put around it, so a client at the area's top had its title bar
  // above the screen.
  const bool framed = AWindow.frameGeometry().size() != AWindow.size() ||
                      (AWindow.windowFlags() & Qt::FramelessWindowHint);
  const QPoint offset = framed ? AWindow.geometry().topLeft() - AWindow.frameGeometry().topLeft()
                               : QPoint(extent.width() / 2, extent.height() - extent.width() / 2);
  const QRect frame(AWindow.geometry().topLeft() - offset, AWindow.size() + extent);
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top())
    AWindow.setGeometry(QRect(QPoint(left, top) + offset, AWindow.size()));
}

}  // namespace pelok
