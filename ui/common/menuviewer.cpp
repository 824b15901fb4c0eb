#include "ui/common/menuviewer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "ui/controls/exgrid.h"

namespace pelok {

QString MenuViewerCaption() {
  return QStringLiteral("商品在庫履歴");
}

bool MenuViewerAvailable() {
  return GetWidgetManager().Catalogs().contains(MenuViewerCaption());
}

TMenuViewerWidget* SharedMenuViewer() {
  // Freed with the widget manager; the next call then makes a new one.
  static QPointer<TMenuViewerWidget> shared;
  if (!shared) {
    TWidgetManager& manager = GetWidgetManager();
    if (!MenuViewerAvailable()) return nullptr;
    TCustomWidget* widget = manager.Add(MenuViewerCaption());
    shared = dynamic_cast<TMenuViewerWidget*>(widget);
    // Another kind of widget under the caption is no viewer.
    if (!shared) {
      if (widget) widget->deleteLater();
      return nullptr;
    }
    // A window of its own (the manager's owner is never shown).
    shared->setParent(shared->parentWidget(), Qt::Tool);
  }
  return shared.data();
}

namespace {

// Closes the viewer when the grid it was opened from goes out of sight (its screen gives
// way to the next one, or its window hides): the viewer's window stays above the program's.
// One grid at a time: the grid that opened the viewer last.
class TMenuViewerCloser : public QObject {
 public:
  explicit TMenuViewerCloser(TMenuViewerWidget* AViewer) : QObject(AViewer), FViewer(AViewer) {}
  void Watch(QWidget* AGrid) {
    if (FGrid == AGrid) return;
    if (FGrid) FGrid->removeEventFilter(this);
    FGrid = AGrid;
    AGrid->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FGrid && AEvent->type() == QEvent::Hide) FViewer->close();
    return false;
  }

 private:
  TMenuViewerWidget* FViewer;
  QPointer<QWidget> FGrid;
};

void CloseMenuViewerWithGrid(TMenuViewerWidget* AViewer, QWidget* AGrid) {
  // A child of the viewer: it goes with it.
  static QPointer<TMenuViewerCloser> closer;
  if (!closer || closer->parent() != AViewer) closer = new TMenuViewerCloser(AViewer);
  closer->Watch(AGrid);
}

}  // namespace

bool ShowMenuViewerAtCell(TExGrid* AGrid, const QString& AMenuKey, const QString& AShopKey,
                          TTaxType ATaxType, const TObjectList<TShop>* AShops) {
  TMenuViewerWidget* viewer = SharedMenuViewer();
  if (!viewer) return false;
  CloseMenuViewerWithGrid(viewer, AGrid);
  // A cell scrolled out of sight gives the grid's own top right corner.
  const QRect cell = AGrid->CellRect(AGrid->Col(), AGrid->Row());
  QPoint corner = AGrid->viewport()->mapToGlobal(
      cell.isEmpty() ? QPoint(AGrid->viewport()->width(), 0) : cell.topRight());
  if (QScreen* screen = QGuiApplication::screenAt(corner)) {
    const QRect area = screen->availableGeometry();
    corner.setX(std::min(corner.x(), area.right() - viewer->width()));
    corner.setY(std::min(corner.y(), area.bottom() - viewer->height()));
  }
  viewer->move(corner);
  viewer->SetTaxType(ATaxType);
  viewer->SetShops(AShops);
  return viewer->Execute(AMenuKey, AShopKey);
}

void FollowMenuViewer(const QString& AMenuKey) {
  if (AMenuKey.isEmpty() || !MenuViewerAvailable()) return;
  TMenuViewerWidget* viewer = SharedMenuViewer();
  if (viewer && viewer->isVisible()) viewer->Execute(AMenuKey);
}

}  // namespace pelok
