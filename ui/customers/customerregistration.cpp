#include "ui/customers/customerregistration.h"

#include "ui/customers/customerviewer.h"
#include "ui/toolkit/customercard.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry&, TWidgetManager& AWidgets, TDialogRegistry&) {
  // The customer card, also shown as the program's shared card (SharedCustomerCard).
  AWidgets.AddCatalog<TCustomerViewerWidget>(CustomerCardCaption());
}

}  // namespace pelok
