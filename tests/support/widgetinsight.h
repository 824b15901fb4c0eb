#pragma once
// Whether a control is wholly in sight: a screen's layout can leave a button outside the part
// of its window that is shown, where no user can reach it.

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace pelok::test {

// Whether AWidget lies wholly inside the rectangle of AArea that is on the screen (its
// visible part, a scroll area's viewport for a scrolled screen), both in AWindow's terms.
inline bool WhollyInside(const QWidget& AWidget, const QWidget& AArea, const QWidget& AWindow) {
  const QRect widget(AWidget.mapTo(&AWindow, QPoint(0, 0)), AWidget.size());
  const QRect area(AArea.mapTo(&AWindow, QPoint(0, 0)), AArea.size());
  return AWidget.isVisible() && area.contains(widget);
}

}  // namespace pelok::test
