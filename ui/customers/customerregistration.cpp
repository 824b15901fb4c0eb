#include "ui/customers/customerregistration.h"

#include "ui/customers/customereditor.h"
#include "ui/customers/customerlistform.h"
#include "ui/customers/customersearchresultlistform.h"
#include "ui/customers/maileditor.h"
#include "ui/toolkit/mailcomposer.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry& AScreens, TWidgetManager&,
                             TDialogRegistry& ADialogs) {
  AScreens.Register<TCustomerListForm>(QStringLiteral("TCustomerListForm"));
  AScreens.Register<TCustomerSearchResultListForm>(QStringLiteral("TCustomerSearchResultListForm"));
  ADialogs.Register<TCustomerEditor>(QString::fromLatin1(CustomerEditorDialog));
  ADialogs.Register<TMailEditor>(MailComposerClassName());
}

}  // namespace pelok
