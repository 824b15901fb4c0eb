#pragma once
// The registration of the front desk' screens, widgets and dialogs. The program calls it once at
// its start (programs/pelok); nothing else of this folder is reachable from the shell.

#include "ui/shell/screenregistry.h"

namespace pelok {

void RegisterFrontScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                          TDialogRegistry& ADialogs);

}  // namespace pelok
