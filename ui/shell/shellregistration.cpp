/*
 * Ties the shell's screen and dialog classes to the names other code opens them by.
 */
#include "ui/shell/shellregistration.h"

#include "ui/shell/exportdialog.h"
#include "ui/shell/logviewerform.h"
#include "ui/shell/optionmenuform.h"
#include "ui/shell/reachdeskform.h"
#include "ui/shell/systeminfoform.h"
#include "ui/shell/testform.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

// The widget manager stays unnamed because the shell adds no widgets; the parameter keeps the
// signature fitting TFeatureRegistration.
void RegisterShellScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry& ADialogs) {
  // The compiler checks the type but not the string, which must equal the name callers pass.
  AScreens.Register<TOptionMenuForm>(QStringLiteral("TOptionMenuForm"));
  AScreens.Register<TReachDeskForm>(QStringLiteral("TReachDeskForm"));
  AScreens.Register<TLogViewerForm>(QStringLiteral("TLogViewerForm"));
  AScreens.Register<TSystemInfoForm>(QStringLiteral("TSystemInfoForm"));
  // The developer test bench: the navigation hides its button; the start probe opens it.
  AScreens.Register<TTestForm>(QStringLiteral("TTestForm"));
  ADialogs.Register<TExportDlg>(QStringLiteral("TExportDlg"));
}

}  // namespace pelok
