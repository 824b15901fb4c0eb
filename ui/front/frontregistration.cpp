#include "ui/front/frontregistration.h"

#include "ui/front/customerregistdlg.h"
#include "ui/front/paydlg.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

void RegisterFrontScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry& ADialogs) {
  // Opened by other folders (customer history, time line) through the dialog registry.
  ADialogs.Register<TSlipEditor>(QStringLiteral("TSlipEditor"));
  ADialogs.Register<TPayDlg>(QStringLiteral("TPayDlg"));
  ADialogs.Register<TCustomerRegistDlg>(QStringLiteral("TCustomerRegistDlg"));
}

}  // namespace pelok
