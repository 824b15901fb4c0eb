#include "ui/masters/masterregistration.h"

#include "ui/masters/masterlistform.h"

namespace pelok {

void RegisterMasterScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TMasterListForm>(QStringLiteral("TMasterListForm"));
}

}  // namespace pelok
