#pragma once
// What the stock screens share: the groups goods are listed by (item categories under
// their services, or the suppliers), the tree that shows them, which sheet menus are
// stock goods, and the sheet a shop's stock is kept by.

#include <QString>
#include <functional>
#include <vector>

#include "databases/masterdatabase.h"
#include "lib/masteritems.h"
#include "lib/menus.h"
#include "lib/stocks.h"
#include "ui/toolkit/basechildform.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace pelok {

class TBaseObject;
class TPelokDatabase;

enum TStockDisplayType : int { sdtByCategory, sdtBySupplier };

// The services, the goods categories and the suppliers, none deleted.
struct TStockGroups {
  TMasterList Services{true};
  TMasterList Categories{true};
  TDealerList Suppliers{true};

  void Load(TPelokDatabase& ADatabase);
  // The display name of the category or supplier of the key; empty when unknown.
  QString CategoryName(const QString& AKey) const;
  QString SupplierName(const QString& AKey) const;
};

// A menu the stock screens list: used somewhere and stock-managed.
bool IsStockGoods(const TSaleMenu& AMenu);
// The key a menu is grouped by in the display.
const QString& StockGroupKey(const TSaleMenu& AMenu, TStockDisplayType AType);

// Rebuilds ATree (24-pixel icons): one root "仕入先" with the suppliers, or the services
// with their categories, a category with a parent moved under its parent's node. Fully
// expanded; the first node holding a category or a supplier becomes current (the tree's
// selection signals run). The number of group nodes.
int BuildStockGroupTree(QTreeWidget* ATree, const TStockGroups& AGroups, TStockDisplayType AType);
// The business object a node holds (service, category or supplier); nullptr for the root
// "仕入先" and without a node.
TBaseObject* StockGroupObject(const QTreeWidgetItem* AItem);
// Whether the node holds a category or a supplier.
bool IsStockGroupNode(const QTreeWidgetItem* AItem);

// The sheet the stock screens use for the shop: the slip's sheet of the shared settings,
// else the first of ASheets, else "MENUSHEET_" + shop key + "_1".
QString StockMenuSheetKey(const QString& ASettingKey, const TMenuSheetList& ASheets,
                          const QString& AShopKey);

// The 入庫, 出庫 and 棚卸し rows of a stock screen's actions, in that order: each lands in its
// member and runs AAddStock with its movement's kind (1, -1, 0).
std::vector<TBaseChildForm::TActionRow> StockMovementRows(
    QAction** AIn, QAction** AOut, QAction** AInventory,
    const std::function<void(TStockKind)>& AAddStock);

// The icon of a resource image at ASize (null without resources).
// The index of an 18-pixel image in the resource image list; -1 without resources.
int StockImage18(const QString& AName);

}  // namespace pelok
