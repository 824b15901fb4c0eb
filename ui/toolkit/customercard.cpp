#include "ui/toolkit/customercard.h"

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

}  // namespace pelok
