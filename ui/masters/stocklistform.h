#pragma once
// The stock list: how many pieces of each stock-managed goods item a shop (or all shops)
// holds on a day and what they are worth, grouped by item category or by supplier, with
// goods in, goods out and stocktakes for the whole sheet (the stock editor) or for one
// item (the single-item dialog), printing by groups and a CSV export of every goods item.
// The figures come from one grouped count of the stock rows; the screen stores none.

#include <QHash>
#include <memory>

#include "databases/masterdatabase.h"
#include "databases/settings/stocksettings.h"
#include "lib/stocks.h"
#include "ui/common/commondialog.h"
#include "ui/common/customtotalizationform.h"
#include "ui/masters/stockgroups.h"

class QCheckBox;
class QTreeWidget;

namespace pelok {

struct TCellParam;

class TStockListForm : public TCustomTotalizationForm {
 public:
  explicit TStockListForm(QWidget* AParent = nullptr);
  ~TStockListForm() override;

  TExGrid* Grid() const { return FGrid; }
  // The page content while a print is prepared: unparented, never shown or exported.
  TExGrid* PrintSource() const { return FPrintGrid.get(); }
  QTreeWidget* TreeViewCategory() const { return FTree; }
  QCheckBox* CBoxExistsOnly() const { return FCBoxExistsOnly; }
  QAction* ActionIn() const { return FActionIn; }
  QAction* ActionOut() const { return FActionOut; }
  QAction* ActionInventory() const { return FActionInventory; }
  QAction* ActionMenuDetail() const { return FActionMenuDetail; }
  // The row popup's entries (the movement kind as data) and its history entry.
  const QList<QAction*>& PopupMovements() const { return FPopupMovements; }
  QAction* PopupDetail() const { return FPopupDetail; }
  TStockDisplayType DisplayType() const { return FDisplayType; }
  // The sheet in use with its menus and counts; nullptr when none could be loaded.
  TMenuSheet* MenuSheet() const { return FMenuSheet.get(); }
  const TStockListParam& OutputParam() const { return FOutputParam; }

  // The key of the sheet in use.
  QString GetMenuSheetKey() const;
  // A movement of every goods item of the sheet through the stock editor (+1 in, -1 out,
  // 0 stocktake), saved on OK with the receiving shop's side of a move.
  void AddStock(TStockKind AKind);
  // A movement of the current row's item through the single-item dialog.
  void PopupStockClick(TStockKind AKind);
  // The current row's item in the item-history viewer, beside its cell; while the viewer
  // shows, a clicked row's item replaces it.
  void ActionMenuDetailExecute();
  void GridCellClick(int ARow);
  // A header click: sorts the sheet's menus by the column (again: reversed).
  void SortMenus(int ACol);
  // Every goods item of every goods category as CSV (CP932, CR LF), whatever the display;
  // false, naming the file in one message, when it cannot be written.
  bool ExportToFile(const QString& AFileName) override;
  // Fills the print grid as the print options say.
  void BuildPrintGrid();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  bool CanPrint() override;
  void AfterPrint() override;
  void RefreshForm() override;
  void RefreshData() override;

  void SetDisplayType(TStockDisplayType AValue) { FDisplayType = AValue; }

 private:
  void RefreshCategories();
  void TreeViewCategoryChange();
  // Writes the rows of AGroupKey's goods (all with an empty key) into AGrid from AFirstRow;
  // the next free row.
  int FillMenuRows(const QString& AGroupKey, TExGrid* AGrid, int AFirstRow);
  void RefreshGrid();
  void GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam);
  // Saves the movement and, for a move to another shop, the other shop's side.
  void SaveMovement(TStockAdjustment& AStock);
  TSaleMenu* FindSheetMenu(const QString& AKey) const;
  TStockKind PopupKind(QAction* AAction) const;

  TMenuSheetList FMenuSheets{true};
  std::unique_ptr<TMenuSheet> FMenuSheet;
  TStockGroups FGroups;
  QString FCurrentCategoryKey;
  TStockDisplayType FDisplayType = sdtByCategory;
  TStockListParam FOutputParam;
  TStockListSettings FSettings;
  qint64 FTotalCount = 0;
  qint64 FTotalCost = 0;
  bool FRequireRefresh = false;
  int FSortCol = -1;
  bool FSortDesc = false;

  QTreeWidget* FTree = nullptr;
  TExGrid* FGrid = nullptr;
  std::unique_ptr<TExGrid> FPrintGrid;
  QCheckBox* FCBoxExistsOnly = nullptr;
  QAction* FActionIn = nullptr;
  QAction* FActionOut = nullptr;
  QAction* FActionInventory = nullptr;
  QAction* FActionMenuDetail = nullptr;
  QList<QAction*> FPopupMovements;
  QAction* FPopupDetail = nullptr;
};

// The same screen grouped by supplier.
class TStockListBySupplierForm : public TStockListForm {
 public:
  using TStockListForm::TStockListForm;

 protected:
  void InitControls() override;
};

}  // namespace pelok
