#pragma once
// The menu viewer as the screens of other folders see it: the floating widget that shows
// one sale menu with its stock movements and its sales per month. The viewer itself belongs
// to the front desk; it derives from TMenuViewerWidget and registers under
// MenuViewerCaption() in the widget catalogue, so a screen makes it by caption and never
// includes another feature folder. Until such a widget is registered, nothing is made and
// the screens keep their "情報表示" disabled.

#include <QString>

#include "lib/money.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

class TShop;
template <class T>
class TObjectList;

class TMenuViewerWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;

  // The amounts shown: with tax for ttInclude, else without. Set before Execute.
  virtual void SetTaxType(TTaxType AValue) = 0;
  // The shops the viewer offers (the caller's list, not owned; it must outlive the viewer's
  // use of it).
  virtual void SetShops(const TObjectList<TShop>* AShops) = 0;
  // Shows the menu of AMenuKey for the shop of AShopKey (empty: all shops), not modal.
  virtual bool Execute(const QString& AMenuKey, const QString& AShopKey) = 0;
};

// "メニュー詳細"
QString MenuViewerCaption();
// Whether a viewer is registered in the widget catalogue.
bool MenuViewerAvailable();
// The one viewer of the program: a tool window of its own, made from the widget catalogue at
// first use and kept by the widget manager; nullptr when no viewer is registered.
TMenuViewerWidget* SharedMenuViewer();

}  // namespace pelok
