#pragma once
// The stock editor: one movement of one shop (goods in, goods out or a stocktake) for many
// goods at once. The goods of the menu sheet are picked by category, by supplier or by a
// name search, and a quantity (and a cost) is typed per item; OK turns every typed quantity
// into a line of the movement. The dialog works on a draft; the caller saves.
//
// Calling order: GetStockEditor, SetMenuSheetKey (or SetMenuSheet), SetStock,
// SetDisplayType, Execute.

#include <memory>

#include "databases/masterdatabase.h"
#include "lib/stocks.h"
#include "ui/masters/stockgroups.h"
#include "ui/masters/stockmovementfields.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace pelok {

class TExGrid;
struct TCellParam;

class TStockEditor : public TBaseDialog {
 public:
  explicit TStockEditor(QWidget* AParent = nullptr);
  ~TStockEditor() override;

  // On OK the movement takes the draft.
  void CommitTarget() override;

  const QString& MenuSheetKey() const { return FMenuSheetKey; }
  // Loads the sheet with its menus; EApplicationError "メニュー表が適用されていません" when the
  // key has no sheet.
  void SetMenuSheetKey(const QString& AValue);
  TMenuSheet* MenuSheet() const { return FMenuSheet.get(); }
  // Copies the sheet with its menus.
  void SetMenuSheet(const TMenuSheet* AValue);
  TStockAdjustment* Stock() const { return FStock; }
  // Keeps AValue as the target and edits a copy.
  void SetStock(TStockAdjustment* AValue);
  TStockAdjustment* Draft() const { return FDraft.get(); }
  TStockDisplayType DisplayType() const { return FDisplayType; }
  void SetDisplayType(TStockDisplayType AValue) { FDisplayType = AValue; }
  TTaxType TaxType() const { return FTaxType; }

  TExGrid* MenuGrid() const { return FMenuGrid; }
  TExGrid* SearchGrid() const { return FSearchGrid; }
  QTreeWidget* TreeViewCategory() const { return FTree; }
  QTabWidget* PageMain() const { return FPageMain; }
  QLabel* LabelTitle() const { return FFields->LabelTitle(); }
  QLabel* LabelCategoryInfo() const { return FLabelCategoryInfo; }
  QLabel* LabelSearchResult() const { return FLabelSearchResult; }
  QLabel* LabelShopSub() const { return FFields->LabelShopSub(); }
  QComboBox* ComboReason() const { return FFields->ComboReason(); }
  QComboBox* ComboShop() const { return FFields->ComboShop(); }
  QComboBox* ComboStaff() const { return FFields->ComboStaff(); }
  QComboBox* ComboTaxType() const { return FComboTaxType; }
  QRadioButton* RadioByCategory() const { return FRadioByCategory; }
  QRadioButton* RadioBySupplier() const { return FRadioBySupplier; }
  QDateEdit* DBoxDate() const { return FFields->DBoxDate(); }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  QLineEdit* EBoxSearch() const { return FEBoxSearch; }
  QProgressBar* ProgressBar() const { return FProgressBar; }

  // Lists the goods whose name holds AText (kana forms alike) on the search page; the
  // number found.
  int SearchMenus(const QString& AText);
  // The sheet's menu of a grid row; nullptr for the header and empty rows.
  TSaleMenu* RowMenu(const TExGrid* AGrid, int ARow) const;

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshCategories();
  void TreeViewCategoryChange();
  void RefreshMenuGrid();
  void RefreshStock();
  void WriteMenuRow(TExGrid* AGrid, int ARow, TSaleMenu* AMenu);
  void SetupGrid(TExGrid* AGrid);
  void ShowGroupColumns(TExGrid* AGrid);
  void GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam);
  void GridSetEditText(TExGrid* AGrid, int ACol, int ARow, const QString& AValue);

  QString FMenuSheetKey;
  std::unique_ptr<TMenuSheet> FMenuSheet;
  TStockAdjustment* FStock = nullptr;
  std::unique_ptr<TStockAdjustment> FDraft;
  TStockDisplayType FDisplayType = sdtByCategory;
  TTaxType FTaxType = ttExclude;
  QString FCurrentCategoryKey;
  TStockGroups FGroups;

  std::unique_ptr<TStockMovementFields> FFields;
  QLineEdit* FEBoxMemo = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FPanelTree = nullptr;
  QTreeWidget* FTree = nullptr;
  QRadioButton* FRadioByCategory = nullptr;
  QRadioButton* FRadioBySupplier = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QLabel* FLabelCategoryInfo = nullptr;
  TExGrid* FMenuGrid = nullptr;
  QLineEdit* FEBoxSearch = nullptr;
  QPushButton* FButtonSearch = nullptr;
  QLabel* FLabelSearchResult = nullptr;
  QProgressBar* FProgressBar = nullptr;
  TExGrid* FSearchGrid = nullptr;
};

TStockEditor& GetStockEditor();

// Reads the tax type the stock screens show costs by ("Total" section): ttExclude or
// ttInclude.
TTaxType ReadStockTaxType(const TCustomIniFile& AIni);

}  // namespace pelok
