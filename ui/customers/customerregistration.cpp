#include "ui/customers/customerregistration.h"

#include "ui/customers/dmeditor.h"
#include "ui/toolkit/directmailediting.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry& ADialogs) {
  ADialogs.Register<TDMEditor>(DirectMailEditorClassName());
}

}  // namespace pelok
