#pragma once
// The sale menus: one tab per visit kind, a tree of the menu categories under the roots of
// the kinds the visit kind offers, and the grid of the selected category's menus read
// straight from the menu table. Categories are added and edited in the master item editor,
// menus in the registered menu editor; menus are deleted and restored, shown in the menu
// viewer, and given a new tax type or rate in bulk (after a backup of the tables).

#include <QString>
#include <vector>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "ui/controls/columntable.h"
#include "ui/toolkit/basechildform.h"

class QCheckBox;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelok {

class TDealer;
class TExGrid;
class TMenuCategory;
class TService;
class TShop;
struct TCellParam;

class TMenuListForm : public TBaseChildForm {
 public:
  explicit TMenuListForm(QWidget* AParent = nullptr);
  ~TMenuListForm() override;

  QTabBar* TabsService() const { return FTabsService; }
  QTreeWidget* TreeViewCategory() const { return FTreeViewCategory; }
  TExGrid* GridMenu() const { return FGridMenu; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QAction* ActionAddCategory() const { return FActionAddCategory; }
  QAction* ActionEditCategory() const { return FActionEditCategory; }
  QAction* ActionDelCategory() const { return FActionDelCategory; }
  QAction* ActionAddMenu() const { return FActionAddMenu; }
  QAction* ActionEditMenu() const { return FActionEditMenu; }
  QAction* ActionDelMenu() const { return FActionDelMenu; }
  QAction* ActionTaxChange() const { return FActionTaxChange; }
  QAction* ActionMenuDetail() const { return FActionMenuDetail; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }

  void RefreshForm() override;
  void BuildCategoryTree();
  void RefreshMenuGrid();
  // The first node whose category has the key (exact comparison); nullptr when none.
  QTreeWidgetItem* FindCategoryNode(const QString& AKey) const;
  // The category of the selected node; nullptr for a root or no selection.
  TMenuCategory* GetSelectedCategory() const;
  // The text of column 0 of the current row; empty when it is no data row.
  QString GetSelectedMenuKey() const;

  void TabsServiceChange(int AIndex);
  void TreeViewCategoryChange();
  void GridMenuFixedCellClick(int ACol);
  void GridMenuSelectCell(int ARow);
  void ActionAddCategoryExecute();
  void ActionEditCategoryExecute();
  void ActionAddMenuExecute();
  void ActionEditMenuExecute();
  void ActionDelMenuExecute();
  void ActionTaxChangeExecute();
  void ActionMenuDetailExecute();

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  bool AllowAction(QAction* AAction) override;
  void SaveOptions() override;

 private:
  // What a grid row keeps besides its texts.
  struct TMenuRow {
    QString Key;
    QString Name;
    bool Deleted = false;
    TTaxType TaxType = ttNone;
  };

  QTreeWidgetItem* GetRootNode() const;
  QTreeWidgetItem* AddCategoryNode(TMenuCategory* ACategory);
  QTreeWidgetItem* NewCategoryNode(TMenuCategory* ACategory);
  void SelectCategoryNode(const QString& AKey);
  void SetupColumns();
  void ApplyKindColumns();
  void GridMenuGetCellParam(int ACol, int ARow, TCellParam& AParam);
  const TMenuRow* RowAt(int ARow) const;
  // Edit and delete (or restore) follow the row ARow.
  void UpdateMenuActions(int ARow);
  QString DealerName(const QString& AKey) const;
  void Notice(const QString& AText);
  void ChangeTaxRate(double ASourceRate, double ADestRate);
  void ChangeTaxType(TTaxType ADestination);

  TMasterList FCategories{true};
  TMasterList FServices{true};
  TObjectList<TDealer> FDealers{true};
  TObjectList<TShop> FShops{true};
  TService* FCurrentService = nullptr;
  QTreeWidgetItem* FTechNode = nullptr;
  QTreeWidgetItem* FItemNode = nullptr;
  TMenuKind FCurrentMenuKind = mkTech;
  int FSortCol = -1;
  bool FSortDesc = false;
  std::vector<TMenuRow> FRows;
  // The category's menus as loaded and the grid's columns over them.
  TQueryResult FMenuRows;
  TColumnTable<int> FColumns;
  bool FControlsReady = false;
  int FSortUpIndex = -1;
  int FSortDownIndex = -1;

  QTabBar* FTabsService = nullptr;
  QTreeWidget* FTreeViewCategory = nullptr;
  TExGrid* FGridMenu = nullptr;
  QCheckBox* FCBoxShowDeleted = nullptr;
  QAction* FActionAddCategory = nullptr;
  QAction* FActionEditCategory = nullptr;
  QAction* FActionDelCategory = nullptr;
  QAction* FActionAddMenu = nullptr;
  QAction* FActionEditMenu = nullptr;
  QAction* FActionDelMenu = nullptr;
  QAction* FActionTaxChange = nullptr;
  QAction* FActionMenuDetail = nullptr;
};

}  // namespace pelok
