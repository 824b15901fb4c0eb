#pragma once
// Where the small pop-up windows (number pad, selector) open: at the point given, moved
// back inside the screen when they would pass its right or bottom edge. Placing a window
// works under X11 and XWayland; a Wayland compositor places windows itself.

class QPoint;
class QSize;
class QWidget;

namespace pelok {

// Moves the window's frame to APos, then keeps it inside the screen that holds APos.
void PlacePopup(QWidget& AWindow, const QPoint& APos);
// How much the window's frame adds to its client area; before the window manager framed the
// window, a usual title bar and border.
QSize FrameExtent(const QWidget& AWindow);
// Moves a window that passes an edge of the available area of its screen (without the
// panels of the desktop) back inside it: up when it is taller than the room left below its
// top, left when wider than the room on the right; a window larger than the area starts at
// its top left. A window not framed yet counts a usual title bar and border. A window
// that fits stays where it is.
void KeepInsideScreen(QWidget& AWindow);

}  // namespace pelok
