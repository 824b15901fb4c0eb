#include "ui/shell/shellregistration.h"

#include "ui/shell/reachdeskform.h"

namespace pelok {

void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TReachDeskForm>(QStringLiteral("TReachDeskForm"));
}

}  // namespace pelok
