#pragma once
// The customers' folder's card as a double for the folders that show it through the widget
// catalogue: it only keeps what it is told.

#include <QString>

#include "ui/common/customercard.h"

namespace pelok::test {

class TCustomerCardDouble : public TCustomerCardWidget {
 public:
  using TCustomerCardWidget::TCustomerCardWidget;
  QString ShopKey() const override { return FShop; }
  void SetShopKey(const QString& AValue) override { FShop = AValue; }
  QString CustomerKey() const override { return FCustomer; }
  void SetCustomerKey(const QString& AValue) override { FCustomer = AValue; }
  bool IgnoreMessage() const override { return FIgnore; }
  void SetIgnoreMessage(bool AValue) override { FIgnore = AValue; }
  bool EnabledToolButton() const override { return FToolButton; }
  void SetEnabledToolButton(bool AValue) override { FToolButton = AValue; }

 private:
  QString FShop;
  QString FCustomer;
  bool FIgnore = false;
  bool FToolButton = true;
};

}  // namespace pelok::test
