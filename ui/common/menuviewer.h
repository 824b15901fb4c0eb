#pragma once
// The menu viewer as the other folders see it: the floating window that shows one sale
// menu's stock movements and monthly sales (the stock list, the menu list and the stock
// totals open it and move it along with their selection). The viewer belongs to the front
// desk's folder; it derives from TMenuViewerWidget and registers under
// MenuViewerCaption() in the widget catalogue, so callers make it by caption and never
// include a feature folder.

#include <QString>

#include "lib/money.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

class TExGrid;
class TShop;
template <class T>
class TObjectList;

class TMenuViewerWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;

  // The shops the shop choice offers (borrowed: the caller keeps the list alive while the
  // viewer shows it, or hands nullptr before it frees it).
  virtual const TObjectList<TShop>* Shops() const = 0;
  virtual void SetShops(const TObjectList<TShop>* AValue) = 0;
  // The amounts shown: with tax for ttInclude, else without tax.
  virtual TTaxType TaxType() const = 0;
  virtual void SetTaxType(TTaxType AValue) = 0;
  // Loads and shows the menu of AMenuKey for the shop AShopKey (empty: all shops), not
  // modal; true.
  virtual bool Execute(const QString& AMenuKey, const QString& AShopKey) = 0;
  // The menu for the shop shown now.
  virtual bool Execute(const QString& AMenuKey) = 0;
};

// "商品在庫履歴"
QString MenuViewerCaption();
// Whether a viewer is registered in the widget catalogue.
bool MenuViewerAvailable();
// The one viewer of the program: a tool window of its own, made from the widget catalogue
// at first use and kept by the widget manager; nullptr when no viewer is registered.
TMenuViewerWidget* SharedMenuViewer();
// Shows the shared viewer for AMenuKey and AShopKey with its top left corner at the right
// edge of AGrid's current cell, moved left or up to stay on the screen, with the amounts
// of ATaxType and the shop choice of AShops (borrowed, as for SetShops). False without a
// viewer.
bool ShowMenuViewerAtCell(TExGrid* AGrid, const QString& AMenuKey, const QString& AShopKey,
                          TTaxType ATaxType, const TObjectList<TShop>* AShops);
// While the shared viewer shows, it shows AMenuKey (for its shop); nothing otherwise.
void FollowMenuViewer(const QString& AMenuKey);

}  // namespace pelok
