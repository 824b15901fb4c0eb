#include "ui/masters/masterregistration.h"

namespace pelok {

void RegisterMasterScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry&) {}

}  // namespace pelok
