#pragma once
// The front desk's slip editor as a double for the tests that open it by name
// (SlipEditorClassName()): it keeps the slip it was handed and lets the script mark the
// run as an OK of the real editor would.

#include "lib/slips.h"
#include "ui/common/namededitors.h"
#include "ui/toolkit/basedialog.h"

namespace pelok::test {

class TSlipEditorDouble : public TBaseDialog, public TSlipEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  void SetSlip(TSlip* ASlip) override { Slip = ASlip; }
  bool CustomerModified() const override { return FCustomerChanged; }
  // The slip changed, and with ACustomer its customer too.
  void Mark(bool AModified = true, bool ACustomer = false) {
    SetModified(AModified);
    FCustomerChanged = ACustomer;
  }
  TSlip* Slip = nullptr;

 private:
  bool FCustomerChanged = false;
};

}  // namespace pelok::test
