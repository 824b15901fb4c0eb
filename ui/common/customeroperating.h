#pragma once
// The customer-operation dialog as screens outside the front desk reach it: the front
// folder registers its dialog in the dialog registry under CustomerOperationDlgClassName,
// and other folders run it through this interface without including that folder.

#include <QString>

#include "ui/common/customerselector.h"

namespace pelok {

class TCustomerOperating {
 public:
  virtual ~TCustomerOperating() = default;
  // The customer the dialog shows.
  virtual void SetCustomerKey(const QString& AValue) = 0;
  // Runs the dialog: the chosen result, csrCanceled for Cancel and a closed window.
  virtual TCustomerSelectResult ExecuteOperation() = 0;
};

inline QString CustomerOperationDlgClassName() {
  return QStringLiteral("TCustomerOperationDlg");
}

}  // namespace pelok
