#pragma once
// How the front desk's screens reach what other folders make: another screen by class name
// through the main window they are shown in, the customer editor through the dialog
// registry.

#include <QString>

#include "ui/toolkit/basechildform.h"

namespace pelok {

class TCustomer;
class TLog;
class TPelokDatabase;

// Whether the main window of AForm can open AClassName.
bool CanOpenFrontScreen(const QWidget* AForm, const QString& AClassName);
// Opens AClassName in AForm's main window (ABefore runs before its refresh); nullptr when
// there is no main window or nobody registered the class.
TBaseChildForm* OpenFrontScreen(const QWidget* AForm, const QString& AClassName,
                                const TBaseChildForm::TFormEvent& ABefore = {});
// Loads the customer of AKey, runs the customer editor on it and on OK stores it, puts it
// into the slip of ASlipKey when that slip is the customer's (with the customer's current
// classification; both in one transaction) and writes "顧客データが変更されました" to
// ALog. True when the editor changed and stored it. EApplicationError for a key that no
// longer resolves.
bool EditSlipCustomer(TPelokDatabase& ADb, const QString& AKey, const QString& ASlipKey,
                      TLog* ALog);

}  // namespace pelok
