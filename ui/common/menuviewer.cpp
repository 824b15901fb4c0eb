#include "ui/common/menuviewer.h"

#include <QPointer>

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

}  // namespace pelok
