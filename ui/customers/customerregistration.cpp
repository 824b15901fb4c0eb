#include "ui/customers/customerregistration.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry&) {}

}  // namespace pelok
