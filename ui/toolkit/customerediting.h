#pragma once
// Editing a customer from another folder: the customers' folder registers its editor in
// the dialog registry under "TCustomerEditor" (customereditdialog.h); a caller asks for
// CustomerEditor() and hands it the customer, without including the editor's header.

#include <QString>

namespace pelok {

class TCustomer;

class TCustomerEditing {
 public:
  virtual ~TCustomerEditing() = default;
  // Runs the editor on ACustomer; on OK ACustomer takes the edits. True on OK; AChanged
  // tells whether anything differs.
  virtual bool EditCustomer(TCustomer& ACustomer, bool& AChanged) = 0;
};

// "TCustomerEditor"
QString CustomerEditDlgName();
// The registered editor of the program's dialog registry; nullptr while none is.
TCustomerEditing* CustomerEditor();

}  // namespace pelok
