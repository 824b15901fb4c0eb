#pragma once
// The customer card as the toolkit's dialogs see it: the floating widget that shows one
// customer (the customer selector places it beside its list). The card itself belongs to
// the customers' folder; it derives from TCustomerCardWidget and registers under
// CustomerCardCaption() in the widget catalogue, so the toolkit makes it by caption and
// never includes a feature folder. Until such a widget is registered, nothing is made.

#include <QString>

#include "ui/toolkit/widgets.h"

namespace pelok {

class TCustomerCardWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;

  // The shop whose codes and visits the card shows.
  virtual QString ShopKey() const = 0;
  virtual void SetShopKey(const QString& AValue) = 0;
  // Setting another key loads and shows that customer.
  virtual QString CustomerKey() const = 0;
  virtual void SetCustomerKey(const QString& AValue) = 0;
  // While set, the card leaves the broadcast customer messages alone and shows only the
  // customer it is given.
  virtual bool IgnoreMessage() const = 0;
  virtual void SetIgnoreMessage(bool AValue) = 0;
  // False hides the card's tool button for good.
  virtual bool EnabledToolButton() const = 0;
  virtual void SetEnabledToolButton(bool AValue) = 0;
};

// "顧客情報"
QString CustomerCardCaption();
// A new card from the program's widget catalogue, owned by the catalogue's manager until
// the caller gives it a parent; nullptr when no card is registered under the caption.
TCustomerCardWidget* NewCustomerCard();
// The one card the whole program shows a customer on (the time line, the slip editor, the
// selector's 情報, the main window's search): a tool window of its own, made through
// NewCustomerCard at first use and kept by the widget manager; nullptr when no card is
// registered.
TCustomerCardWidget* SharedCustomerCard();

}  // namespace pelok
