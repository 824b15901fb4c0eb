/*
 * Looks its fixed caption up in the widget catalogue before asking the manager for it, so a
 * missing registration gives nullptr.
 */
#include "ui/common/reservationnotices.h"

#include "ui/toolkit/widgets.h"

namespace pelok {

QString HotpepperWidgetCaption() {
  return QStringLiteral("ホットペッパー");
}

TCustomWidget* NewHotpepperWidget() {
  TWidgetManager& manager = GetWidgetManager();
  if (!manager.Catalogs().contains(HotpepperWidgetCaption())) return nullptr;
  return manager.Add(HotpepperWidgetCaption());
}

}  // namespace pelok
