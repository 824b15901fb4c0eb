#pragma once
// The registration of the shell's own screens and dialogs (online support, system
// information, logs, exports, the test bench), opened by name from the option menu like
// any feature folder's.

#include "ui/shell/screenregistry.h"

namespace pelok {

void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                          TDialogRegistry& ADialogs);

}  // namespace pelok
