#include "ui/front/frontregistration.h"

namespace pelok {

void RegisterFrontScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry&) {}

}  // namespace pelok
