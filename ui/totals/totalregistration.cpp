#include "ui/totals/totalregistration.h"

namespace pelok {

void RegisterTotalScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry&) {}

}  // namespace pelok
