#pragma once
// The registration of the shell's own screens (the option menu). The program runs it with
// the feature folders' registrations at its start.

#include "ui/shell/screenregistry.h"

namespace pelok {

void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                          TDialogRegistry& ADialogs);

}  // namespace pelok
