#include "ui/toolkit/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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
  const QRect frame(AWindow.frameGeometry().topLeft(), AWindow.size() + FrameExtent(AWindow));
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  // Not framed yet, a window on the display (a dialog at its first show, placed by its own
  // show already) takes a move as the place of its client area: the manager would put the
  // title bar above that, past the screen's top for a dialog as tall as the screen. Its
  // frame's corner is placed instead, where the title bar then opens.
  QWindow* native = AWindow.windowHandle();
  const bool unframed = AWindow.frameGeometry().size() == AWindow.size() &&
                        !(AWindow.windowFlags() & Qt::FramelessWindowHint);
  if (unframed && native && native->handle()) {
    AWindow.move(left, top);
    native->setFramePosition(QPoint(left, top));
  } else if (left != frame.left() || top != frame.top()) {
    AWindow.move(left, top);
  }
}

}  // namespace pelok
