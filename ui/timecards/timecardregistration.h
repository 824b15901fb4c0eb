#pragma once
// The registration of the time cards' screens, widgets and dialogs. The program calls it once at
// its start (programs/pelok); nothing else of this folder is reachable from the shell.

#include "ui/shell/screenregistry.h"

namespace pelok {

void RegisterTimeCardScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                             TDialogRegistry& ADialogs);

}  // namespace pelok
