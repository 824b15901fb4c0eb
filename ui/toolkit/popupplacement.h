#pragma once
// Where the small pop-up windows (number pad, selector) open: at the point given, moved
// back inside the screen when they would pass its right or bottom edge. Placing a window
// works under X11 and XWayland; a Wayland compositor places windows itself.

class QPoint;
class QWidget;

namespace pelok {

// Moves the window's frame to APos, then keeps it inside the screen that holds APos.
void PlacePopup(QWidget& AWindow, const QPoint& APos);

}  // namespace pelok
