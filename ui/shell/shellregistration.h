#pragma once
// The registration of the shell's own screens and dialogs (the option menu, online support,
// system information, logs, exports, the test bench), run by the program at its start with
// the feature folders' registrations.

#include "ui/shell/screenregistry.h"

namespace pelok {

void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                          TDialogRegistry& ADialogs);

}  // namespace pelok
