#pragma once
// The customers' folder's editor as a double for the folders that open it by name: it
// applies Edit to the customer it was handed and reports a change, as an OK would.

#include <functional>

#include "lib/customers.h"
#include "ui/common/customereditdialog.h"
#include "ui/toolkit/basedialog.h"

namespace pelok::test {

class TCustomerEditorDouble : public TBaseDialog, public TCustomerEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  void SetCustomer(TCustomer* ACustomer) override { FCustomer = ACustomer; }
  bool Execute() override {
    if (Edit) Edit(*FCustomer);
    SetModified(true);
    return true;
  }
  static inline std::function<void(TCustomer&)> Edit;

 private:
  TCustomer* FCustomer = nullptr;
};

}  // namespace pelok::test
