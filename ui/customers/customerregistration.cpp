#include "ui/customers/customerregistration.h"

#include "ui/customers/customereditor.h"
#include "ui/customers/maileditor.h"
#include "ui/toolkit/mailcomposer.h"

namespace pelok {

void RegisterCustomerScreens(TScreenRegistry&, TWidgetManager&, TDialogRegistry& ADialogs) {
  ADialogs.Register<TCustomerEditor>(QString::fromLatin1(CustomerEditorDialog));
  ADialogs.Register<TMailEditor>(MailComposerClassName());
}

}  // namespace pelok
