/*
 * Loads the groups that stock goods are sorted into and shows them as a tree, either suppliers
 * under one root or categories under their services. Each node stores a pointer to its master
 * object and a flag that marks it as a group; StockGroupObject and IsStockGroupNode read them
 * back. The nodes do not own the objects, so the TStockGroups passed to the builder must outlive
 * the tree's use of them. The remaining functions settle small questions shared by stock screens,
 * such as which goods count and which menu sheet applies.
 */
#include "ui/masters/stockgroups.h"

#include <QIcon>
#include <QTreeWidget>

#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/companies.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// ObjectRole holds the object's address as a number, and GroupRole tells a category or supplier
// from a service or the root.
constexpr int ObjectRole = Qt::UserRole + 1;
constexpr int GroupRole = Qt::UserRole + 2;

// The node comes back without a parent; the caller must add it to the tree or to another node,
// which then owns it.
QTreeWidgetItem* NewNode(const QString& AText, const QString& AImage, TBaseObject* AObject,
                         bool AGroup) {
  auto* item = new QTreeWidgetItem(QStringList{AText});
  item->setIcon(0, NamedIcon(AImage, 24));
  item->setData(0, ObjectRole, QVariant::fromValue<quintptr>(quintptr(AObject)));
  item->setData(0, GroupRole, AGroup);
  return item;
}

QTreeWidgetItem* FindNodeOfKey(QTreeWidget* ATree, const QString& AKey) {
  for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
    const TBaseObject* object = StockGroupObject(*it);
    if (object && object->Key() == AKey) return *it;
  }
  return nullptr;
}

}  // namespace

void TStockGroups::Load(TPelokDatabase& ADatabase) {
  ADatabase.LoadMasters(QStringLiteral("SERVICE"), Services, 0);
  // Only undeleted categories for items are kept, so a menu of another category finds no node in
  // the tree.
  ADatabase.LoadMasters(QStringLiteral("CATEGORY"), Categories, [](TMasterItem* AItem) {
    const auto* category = dynamic_cast<const TMenuCategory*>(AItem);
    return category && !category->Deleted() && category->MenuKind() == mkItem;
  });
  ADatabase.LoadDealers(TDealerKinds{dkSupplier}, Suppliers, 0);
}

QString TStockGroups::CategoryName(const QString& AKey) const {
  return TBaseList<TMasterItem>::FindName(Categories, AKey, true);
}

QString TStockGroups::SupplierName(const QString& AKey) const {
  return TBaseList<TDealer>::FindName(Suppliers, AKey, true);
}

bool IsStockGoods(const TSaleMenu& AMenu) {
  return !AMenu.Usages().Empty() && AMenu.ManageStock();
}

// The result refers to a key rather than copying it, so it should not be kept longer than AMenu.
const QString& StockGroupKey(const TSaleMenu& AMenu, TStockDisplayType AType) {
  return AType == sdtBySupplier ? AMenu.SupplierKey() : AMenu.CategoryKey();
}

// Returns the number of category or supplier nodes, not counting services or the root. A category
// whose service is not loaded gets no node and is not counted.
int BuildStockGroupTree(QTreeWidget* ATree, const TStockGroups& AGroups, TStockDisplayType AType) {
  ATree->setUpdatesEnabled(false);
  ATree->clear();
  ATree->setIconSize(QSize(24, 24));
  int groups = 0;
  if (AType == sdtBySupplier) {
    QTreeWidgetItem* root =
        NewNode(QStringLiteral("仕入先"), QStringLiteral("person"), nullptr, false);
    ATree->addTopLevelItem(root);
    for (TDealer* supplier : AGroups.Suppliers) {
      root->addChild(
          NewNode(supplier->DisplayName(), QStringLiteral("android-cart"), supplier, true));
      ++groups;
    }
  } else {
    for (TMasterItem* service : AGroups.Services) {
      QTreeWidgetItem* node =
          NewNode(service->DisplayName(), QStringLiteral("android-apps"), service, false);
      ATree->addTopLevelItem(node);
      for (TMasterItem* item : AGroups.Categories) {
        auto* category = dynamic_cast<TMenuCategory*>(item);
        if (!category || category->ServiceKey() != service->Key()) continue;
        node->addChild(
            NewNode(category->DisplayName(), QStringLiteral("folder66"), category, true));
        ++groups;
      }
    }
    // A category with a parent goes last under its parent's node.
    QList<QTreeWidgetItem*> nodes;
    // The nodes are collected first because moving them while the iterator walks the tree would
    // upset the walk.
    for (QTreeWidgetItemIterator it(ATree); *it; ++it) nodes.append(*it);
    for (QTreeWidgetItem* node : nodes) {
      const auto* category = dynamic_cast<const TMasterItem*>(StockGroupObject(node));
      if (!category || !IsStockGroupNode(node) || category->ParentKey().isEmpty()) continue;
      QTreeWidgetItem* parent = FindNodeOfKey(ATree, category->ParentKey());
      if (!parent || parent == node) continue;
      // Never under its own descendant.
      bool cycle = false;
      // Climbs from the new parent to the top. If A and B name each other as parent, A is moved
      // under B first; for B the climb from A then meets B, and B stays where it is.
      for (QTreeWidgetItem* up = parent; up; up = up->parent()) cycle = cycle || up == node;
      if (cycle) continue;
      QTreeWidgetItem* holder = node->parent();
      // Qt ignores addChild for an item that still has a parent, so the node is detached first.
      // Its own children move with it.
      QTreeWidgetItem* taken = holder ? holder->takeChild(holder->indexOfChild(node))
                                      : ATree->takeTopLevelItem(ATree->indexOfTopLevelItem(node));
      parent->addChild(taken);
    }
  }
  ATree->expandAll();
  ATree->setUpdatesEnabled(true);
  // Selects the first real group, so that a list of goods can be shown at once instead of a bare
  // service or root node.
  for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
    if (!IsStockGroupNode(*it)) continue;
    ATree->setCurrentItem(*it);
    ATree->scrollToItem(*it);
    break;
  }
  return groups;
}

TBaseObject* StockGroupObject(const QTreeWidgetItem* AItem) {
  return AItem ? reinterpret_cast<TBaseObject*>(AItem->data(0, ObjectRole).value<quintptr>())
               : nullptr;
}

bool IsStockGroupNode(const QTreeWidgetItem* AItem) {
  return AItem && AItem->data(0, GroupRole).toBool();
}

// Prefers the configured key, then the first sheet of the list, then a key built from the shop:
// shop "S01" gives "MENUSHEET_S01_1".
QString StockMenuSheetKey(const QString& ASettingKey, const TMenuSheetList& ASheets,
                          const QString& AShopKey) {
  if (!ASettingKey.isEmpty()) return ASettingKey;
  if (ASheets.Count() > 0) return ASheets[0]->Key();
  return QStringLiteral("%1_%2_%3").arg(QStringLiteral("MENUSHEET"), AShopKey).arg(1);
}

// Gives -1 as the image index when there is no resource module.
int StockImage18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

// Each action passes its kind: 1 for goods in, -1 for goods out, 0 for a stocktake. The lambdas
// copy the callback, because they run after the referenced argument may be gone.
std::vector<TBaseChildForm::TActionRow> StockMovementRows(
    QAction** AIn, QAction** AOut, QAction** AInventory,
    const std::function<void(TStockKind)>& AAddStock) {
  return {{AIn, QStringLiteral("ActionIn"), QStringLiteral("入庫"), [AAddStock] { AAddStock(1); },
           QStringLiteral("在庫の入庫処理を行います")},
          {AOut, QStringLiteral("ActionOut"), QStringLiteral("出庫"),
           [AAddStock] { AAddStock(-1); }, QStringLiteral("在庫の出庫処理を行います")},
          {AInventory, QStringLiteral("ActionInventory"), QStringLiteral("棚卸し"),
           [AAddStock] { AAddStock(0); }, QStringLiteral("棚卸し処理を行います")}};
}

}  // namespace pelok
