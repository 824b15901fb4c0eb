#pragma once
// The short registration form of a new customer ("顧客の新規登録") as other folders reach
// it: made by class name through the dialog registry, told the registering shop, run
// modally; on OK it holds the new customer, which the caller copies and stores.

#include <QString>

namespace pelok {

class TCustomer;

inline constexpr char CustomerRegistDialog[] = "TCustomerRegistDlg";

class TCustomerRegistering {
 public:
  virtual ~TCustomerRegistering() = default;
  // The shop the customer is registered for (and gets a code of).
  virtual void SetShopKey(const QString& AValue) = 0;
  // The customer of the last run, owned by the dialog.
  virtual const TCustomer& Customer() const = 0;
};

}  // namespace pelok
