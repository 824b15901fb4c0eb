#pragma once
// A screen that totals the takings of one payment type (card or gift certificate). The shop
// data menu opens such a screen by class name through the screen registry and hands it the
// type through this interface, without the screen's own header.

#include "lib/money.h"

namespace pelok {

class IPaymentTypeScreen {
 public:
  virtual ~IPaymentTypeScreen() = default;
  virtual TPaymentType PaymentType() const = 0;
  virtual void SetPaymentType(TPaymentType AValue) = 0;
};

}  // namespace pelok
