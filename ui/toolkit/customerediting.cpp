/*
 * Finds the customer editor by name through the dialog registry.
 */
#include "ui/toolkit/customerediting.h"

#include "ui/toolkit/dialogregistry.h"

namespace pelok {

QString CustomerEditDlgName() {
  return QStringLiteral("TCustomerEditDlg");
}

TCustomerEditing* CustomerEditor() {
  // Dialog raises for an unregistered name, so check first.
  if (!DialogRegistry().IsRegistered(CustomerEditDlgName())) return nullptr;
  return dynamic_cast<TCustomerEditing*>(&DialogRegistry().Dialog(CustomerEditDlgName()));
}

}  // namespace pelok
