#pragma once
// A screen that totals one payment type. The shop-data menu opens such a screen by class
// name through the screen registry and hands it the payment type through this interface,
// without the screen's own header. Also the image of each payment type.

#include <QString>

#include "lib/money.h"

namespace pelok {

// The image of a payment type, as the payment lists and the payment totals show it.
inline QString PaymentTypeImage(TPaymentType AType) {
  switch (AType) {
    case ptCash:
      return QStringLiteral("money10");
    case ptCredit:
      return QStringLiteral("card");
    case ptGift:
      return QStringLiteral("android-map");
    case ptElse:
      return QStringLiteral("social-yen");
    case ptBefore:
      return QStringLiteral("plus");
    case ptAfter:
      return QStringLiteral("document");
  }
  return QString();
}

class IPaymentTypeScreen {
 public:
  virtual ~IPaymentTypeScreen() = default;
  virtual TPaymentType PaymentType() const = 0;
  virtual void SetPaymentType(TPaymentType AValue) = 0;
};

}  // namespace pelok
