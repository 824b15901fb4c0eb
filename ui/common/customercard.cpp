#include "ui/common/customercard.h"

#include <QPointer>

namespace pelok {

QString CustomerCardCaption() {
  return QStringLiteral("顧客情報");
}

TCustomerCardWidget* NewCustomerCard() {
  TWidgetManager& manager = GetWidgetManager();
  if (!manager.Catalogs().contains(CustomerCardCaption())) return nullptr;
  TCustomWidget* widget = manager.Add(CustomerCardCaption());
  if (auto* card = dynamic_cast<TCustomerCardWidget*>(widget)) return card;
  // Another kind of widget under the caption is no card.
  if (widget) widget->deleteLater();
  return nullptr;
}

TCustomerCardWidget* SharedCustomerCard() {
  // Freed with the widget manager; the next call then makes a new one.
  static QPointer<TCustomerCardWidget> shared;
  if (!shared) {
    shared = NewCustomerCard();
    // A window of its own (the manager's owner is never shown).
    if (shared) shared->setParent(shared->parentWidget(), Qt::Tool);
  }
  return shared.data();
}

}  // namespace pelok
