#pragma once
// The customer editor as other folders see it: the customers' folder registers its editor
// under CustomerEditDlgName() in the dialog registry, and the editor also derives from
// TCustomerEditing, so a caller hands it a customer without including its header.

#include <QString>

namespace pelok {

class TCustomer;

class TCustomerEditing {
 public:
  virtual ~TCustomerEditing() = default;
  // Edits a copy of ACustomer; on OK ACustomer takes the edits. True on OK; AChanged tells
  // whether anything differs.
  virtual bool EditCustomer(TCustomer& ACustomer, bool& AChanged) = 0;
};

// "TCustomerEditDlg"
QString CustomerEditDlgName();
// The registered editor of the program's dialog registry; nullptr while none is.
TCustomerEditing* CustomerEditor();

}  // namespace pelok
