#include "ui/customers/customerregistration.h"

#include "ui/customers/customerlistform.h"
#include "ui/customers/customersearchresultlistform.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TCustomerListForm>(QStringLiteral("TCustomerListForm"));
  AScreens.Register<TCustomerSearchResultListForm>(QStringLiteral("TCustomerSearchResultListForm"));
}

}  // namespace pelok
