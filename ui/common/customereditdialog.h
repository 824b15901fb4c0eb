#pragma once
// The customer editor as other folders reach it: made by class name through the dialog
// registry ("TCustomerEditor"), handed the customer to edit, run modally; on OK the customer
// holds the edited values and the dialog's Modified flag tells whether anything changed.

#include "lib/customers.h"

namespace pelok {

inline constexpr char CustomerEditorDialog[] = "TCustomerEditor";

class TCustomerEditorDialog {
 public:
  virtual ~TCustomerEditorDialog() = default;
  // ACustomer stays the caller's; the editor writes its values into it on OK.
  virtual void SetCustomer(TCustomer* ACustomer) = 0;
};

}  // namespace pelok
