#include "ui/timecards/timecardregistration.h"

namespace pelok {

void RegisterTimeCardScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry&) {}

}  // namespace pelok
