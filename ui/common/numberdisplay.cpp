/*
 * Makes the widget registered under the caption and hands it out only if it is a TNumberDisplay.
 */
#include "ui/common/numberdisplay.h"

namespace pelok {

QString NumberDisplayCaption() {
  return QStringLiteral("電話着信");
}

TNumberDisplay* NewNumberDisplay() {
  TWidgetManager& manager = GetWidgetManager();
  if (!manager.Catalogs().contains(NumberDisplayCaption())) return nullptr;
  TCustomWidget* widget = manager.Add(NumberDisplayCaption());
  if (auto* display = dynamic_cast<TNumberDisplay*>(widget)) return display;
  // Else the rejected widget would stay alive with the manager.
  if (widget) widget->deleteLater();
  return nullptr;
}

}  // namespace pelok
