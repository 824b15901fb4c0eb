/*
 * Makes the customer screens, dialogs and widgets known to the program's registries, so that other
 * code can ask for them by a name or a caption instead of by class. One function hands each class
 * over as a template argument together with its key: the screens first, then the dialogs, then the
 * widget catalogue. It keeps no state of its own; the registries belong to the caller.
 */
#include "ui/customers/customerregistration.h"

#include "ui/common/customercard.h"
#include "ui/common/directmailediting.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/numberdisplay.h"
#include "ui/common/reservationnotices.h"
#include "ui/customers/calllogviewerform.h"
#include "ui/customers/contactlistform.h"
#include "ui/customers/customereditor.h"
#include "ui/customers/customerlistform.h"
#include "ui/customers/customersearchresultform.h"
#include "ui/customers/customersearchresultlistform.h"
#include "ui/customers/customerviewer.h"
#include "ui/customers/dmeditor.h"
#include "ui/customers/dmlistform.h"
#include "ui/customers/hotpepperwidget.h"
#include "ui/customers/maileditor.h"
#include "ui/customers/maillistform.h"
#include "ui/customers/numberdisplaywidget.h"
#include "ui/customers/specialmaillistform.h"
#include "ui/customers/veskscheduleform.h"
#include "ui/customers/vesksettingform.h"

namespace pelok {

// Has to run before one of these names is asked for, since a lookup can find only what was
// registered.
void RegisterCustomerScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                             TDialogRegistry& ADialogs) {
  // The key is a literal and does not follow from the template argument, so renaming a class
  // leaves the old key in force until it is changed here and wherever the name is used.
  AScreens.Register<TCustomerListForm>(QStringLiteral("TCustomerListForm"));
  AScreens.Register<TCustomerSearchResultListForm>(QStringLiteral("TCustomerSearchResultListForm"));
  AScreens.Register<TDMListForm>(QStringLiteral("TDMListForm"));
  AScreens.Register<TContactListForm>(QStringLiteral("TContactListForm"));
  AScreens.Register<TMailListForm>(QStringLiteral("TMailListForm"));
  // This key comes from a named constant, so the code that opens the screen can share its
  // spelling.
  AScreens.Register<TCustomerSearchResultForm>(QString::fromLatin1(CustomerSearchResultScreen));
  AScreens.Register<TCallLogViewerForm>(QStringLiteral("TCallLogViewerForm"));
  AScreens.Register<TSpecialMailListForm>(QStringLiteral("TSpecialMailListForm"));
  AScreens.Register<TVeskSettingForm>(QStringLiteral("TVeskSettingForm"));
  AScreens.Register<TVeskStaffScheduleForm>(QStringLiteral("TVeskStaffScheduleForm"));
  AScreens.Register<TVeskDateScheduleForm>(QStringLiteral("TVeskDateScheduleForm"));
  ADialogs.Register<TCustomerEditor>(QString::fromLatin1(CustomerEditorDialog));
  ADialogs.Register<TMailEditor>(MailComposerClassName());
  ADialogs.Register<TDMEditor>(DirectMailEditorClassName());
  // The customer card, also shown as the program's shared card (SharedCustomerCard).
  AWidgets.AddCatalog<TCustomerViewerWidget>(CustomerCardCaption());
  // The incoming-call pop-up; the main window makes its one at start.
  AWidgets.AddCatalog<TNumberDisplayWidget>(NumberDisplayCaption());
  // The outside reservation notices' cards; the main window makes its one at start.
  AWidgets.AddCatalog<THotpepperWidget>(HotpepperWidgetCaption());
}

}  // namespace pelok
