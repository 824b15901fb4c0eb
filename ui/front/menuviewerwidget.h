#pragma once
// The menu viewer (title "メニュー詳細"): one sale menu's name, for a retail item its stock
// movements and the current stock, and for every menu its paid sales per month over the
// last year, of one shop or of all shops. One floating window serves the program
// (SharedMenuViewer in ui/common/menuviewer.h); callers set TaxType and Shops, then call
// Execute.

#include <QVector>
#include <memory>

#include "ui/common/menuviewer.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace pelok {

class TExGrid;
class TSaleMenu;
struct TCellParam;

class TMenuViewer : public TMenuViewerWidget {
 public:
  explicit TMenuViewer(QWidget* AParent = nullptr);
  ~TMenuViewer() override;

  const TObjectList<TShop>* Shops() const override { return FShops; }
  // Fills the shop choice with "全店舗" and the shops, and selects the current shop again.
  void SetShops(const TObjectList<TShop>* AValue) override;
  TTaxType TaxType() const override { return FTaxType; }
  void SetTaxType(TTaxType AValue) override { FTaxType = AValue; }
  bool Execute(const QString& AMenuKey, const QString& AShopKey) override;
  bool Execute(const QString& AMenuKey) override;

  const QString& ShopKey() const { return FShopKey; }
  // Each reloads what it changes when the value differs.
  void SetShopKey(const QString& AValue);
  const QString& MenuKey() const { return FMenuKey; }
  void SetMenuKey(const QString& AValue);
  bool OnlyEnabledHistory() const { return FOnlyEnabledHistory; }
  void SetOnlyEnabledHistory(bool AValue);

  QLabel* LabelMenuName() const { return FLabelMenuName; }
  QLabel* LabelStockCount() const { return FLabelStockCount; }
  QComboBox* ComboShop() const { return FComboShop; }
  QTabWidget* PageMain() const { return FPageMain; }
  QWidget* SheetHistory() const { return FSheetHistory; }
  QWidget* SheetSummary() const { return FSheetSummary; }
  TExGrid* Grid() const { return FGrid; }
  TExGrid* SummaryGrid() const { return FSummaryGrid; }
  QPushButton* ButtonClose() const { return FButtonClose; }

 protected:
  void FormCreate() override;
  void InitControls() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void LoadMenu();
  void LoadHistory();
  // The history's columns within the grid's width: the description takes what the others
  // leave.
  void FitHistoryColumns();
  void LoadSummary();
  void HistoryCellParam(int ACol, int ARow, TCellParam& AParam) const;
  void SummaryCellParam(int ACol, int ARow, TCellParam& AParam) const;

  QString FMenuKey;
  QString FShopKey;
  bool FOnlyEnabledHistory = true;
  std::unique_ptr<TSaleMenu> FMenu;
  const TObjectList<TShop>* FShops = nullptr;
  TTaxType FTaxType = ttInclude;
  // The enabled value of each movement row, by grid row - 1.
  QVector<int> FRowEnabled;

  QLabel* FLabelMenuName;
  QLabel* FLabelStockCount;
  QComboBox* FComboShop;
  QTabWidget* FPageMain;
  QWidget* FSheetHistory;
  QWidget* FSheetSummary;
  TExGrid* FGrid;
  TExGrid* FSummaryGrid;
  QPushButton* FButtonClose;
};

}  // namespace pelok
