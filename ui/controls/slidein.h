#pragma once
// A tool window that slides in from the right edge of its place, as the notice pop-ups do.
// Windows move under X11 and XWayland; a Wayland session without XWayland shows the window
// at its place without the movement.

#include <QRect>

class QWidget;

namespace pelok {

// Shows the top-level AWidget with the geometry ATarget, moving it in from the right over
// AMs milliseconds, and activates it.
void SlideIn(QWidget* AWidget, const QRect& ATarget, int AMs = 500);
// The place of a window of ASize at the bottom right of the work area of the screen that
// holds AWidget (the primary screen when it has none).
QRect BottomRightPlace(const QWidget* AWidget, const QSize& ASize);

}  // namespace pelok
