/*
 * Brings a window to its place by animating its position from one window width further right, and
 * works out a place in the bottom right corner of a screen.
 */
#include "ui/controls/slidein.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace pelok {

void SlideIn(QWidget* AWidget, const QRect& ATarget, int AMs) {
  if (!AWidget) return;
  // A slide still running from the last call ends where it is.
  for (auto* running : AWidget->findChildren<QPropertyAnimation*>(QStringLiteral("SlideIn"),
                                                                  Qt::FindDirectChildrenOnly))
    running->stop();
  AWidget->hide();
  AWidget->resize(ATarget.size());
  // A target at x 1000 and 300 wide starts at x 1300. The position is set before show so that the
  // window does not appear at its old place first.
  AWidget->move(ATarget.left() + ATarget.width(), ATarget.top());
  AWidget->show();
  auto* animation = new QPropertyAnimation(AWidget, "pos", AWidget);
  animation->setObjectName(QStringLiteral("SlideIn"));
  animation->setDuration(AMs);
  animation->setStartValue(AWidget->pos());
  animation->setEndValue(ATarget.topLeft());
  animation->setEasingCurve(QEasingCurve::OutCubic);
  // The animation deletes itself when it ends or is stopped; as a child of AWidget it also goes
  // with the window.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  AWidget->raise();
  AWidget->activateWindow();
}

QRect BottomRightPlace(const QWidget* AWidget, const QSize& ASize) {
  QScreen* screen = AWidget ? AWidget->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // right() and bottom() are the last pixels inside the area, hence + 1: an area from 0 to 1919
  // and a width of 300 give the left edge 1620.
  return QRect(area.right() + 1 - ASize.width(), area.bottom() + 1 - ASize.height(), ASize.width(),
               ASize.height());
}

}  // namespace pelok
