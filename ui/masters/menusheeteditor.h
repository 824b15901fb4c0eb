#pragma once
// The dialog that edits one menu sheet, a shop's price list: its name, the properties it
// keeps per menu (which override columns it shows) and, category by category, its menus
// in a grid where the shop's own name, usages, price, cost, supplier, stock handling and
// minutes are edited. The dialog works on a draft and copies it back on OK; Modified says
// whether anything changed. The caller saves.
//
// Calling order: GetMenuSheetEditor, SetMenuSheet, Execute.

#include <memory>

#include "lib/companies.h"
#include "lib/menus.h"
#include "lib/stringlist.h"
#include "ui/toolkit/basedialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace pelok {

class TCategoryPanelGroup;
class TExGrid;
class TMenuCategory;
class TMenuCategorySelector;
struct TCellParam;

class TMenuSheetEditor : public TBaseDialog {
 public:
  explicit TMenuSheetEditor(QWidget* AParent = nullptr);
  ~TMenuSheetEditor() override;

  // On OK the sheet takes the draft.
  void CommitTarget() override;

  TMenuSheet* MenuSheet() const { return FMenuSheet; }
  // Keeps AValue as the target (nullptr is refused), sorts its menus, copies it into the
  // draft and fills the dialog.
  void SetMenuSheet(TMenuSheet* AValue);
  TMenuSheet* Draft() const { return FDraft.get(); }

  TExGrid* GridMenu() const { return FGridMenu; }
  TMenuCategorySelector* CategorySelector() const { return FCategorySelector; }
  QMenu* PopupSelect() const { return FPopupSelect; }
  QMenu* PopupManages() const { return FPopupManages; }
  QAction* ShowDontUse() const { return FShowDontUse; }
  QAction* ShowDontUsePrice() const { return FShowDontUsePrice; }
  // The selector's selection: shows the menus of the category.
  void CategorySelected(const QString& ACategoryKey);
  // The menu of a grid row; nullptr for the header and empty rows.
  TSaleMenu* RowMenu(int ARow) const;

 protected:
  void CreateControls() override;
  void InitControls() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshMenuSheet();
  void SetupMenuGrid();
  void SetupMenuColumns();
  void RefreshMenuGrid();
  void RefreshMenuRow(int ARow, TSaleMenu* AMenu);
  void RenumberMenus();
  void SetAllMenuUsages(int ATag);
  void SetCategoryMenuUsages(int ATag);
  void ManageItemClick(QAction* AItem);
  void GridMenuGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridMenuSetEditText(int ACol, int ARow, const QString& AValue);
  void PopupSelectClick(int ATag);
  // The menu's master (nullptr when the master was deleted).
  static TSaleMenu* Master(const TSaleMenu* AMenu);
  void QueueRefresh();

  TMenuSheet* FMenuSheet = nullptr;
  std::unique_ptr<TMenuSheet> FDraft;
  TSaleMenuList FMasterMenus{true};
  TObjectList<TDealer> FSuppliers{true};
  TStringList FSupplierPickList;
  QString FCurrentCategoryKey;
  TMenuKind FCurrentMenuKind = mkElse;
  int FKindImages[4] = {-1, -1, -1, -1};
  bool FRefreshQueued = false;
  // The menu whose price is being edited and whether it followed its master's price when
  // the edit began.
  const TSaleMenu* FPriceEditMenu = nullptr;
  bool FPriceEditFollowedMaster = false;

  QLabel* FImageIcon = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QToolButton* FButtonSelect = nullptr;
  QToolButton* FButtonManages = nullptr;
  QToolButton* FButtonOption = nullptr;
  QMenu* FPopupSelect = nullptr;
  QMenu* FPopupManages = nullptr;
  QMenu* FPopupOption = nullptr;
  QAction* FShowDontUse = nullptr;
  QAction* FShowDontUsePrice = nullptr;
  QTabWidget* FTabsMain = nullptr;
  TCategoryPanelGroup* FPanelGroupCategory = nullptr;
  TMenuCategorySelector* FCategorySelector = nullptr;
  QLabel* FLabelCategoryName = nullptr;
  TExGrid* FGridMenu = nullptr;
  QLabel* FLabelShop = nullptr;
};

TMenuSheetEditor& GetMenuSheetEditor();

}  // namespace pelok
