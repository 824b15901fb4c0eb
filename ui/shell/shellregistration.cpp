#include "ui/shell/shellregistration.h"

#include "ui/shell/optionmenuform.h"

namespace pelok {

void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TOptionMenuForm>(QStringLiteral("TOptionMenuForm"));
}

}  // namespace pelok
