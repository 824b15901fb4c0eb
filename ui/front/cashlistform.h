#pragma once
// The cash book of one shop for one day ("入出金一覧"): every entry of the day, the opening
// amount (the morning change, or what was carried over), the day's in and out totals, what
// the drawer should hold (レジ金), the counted cash and the difference. Entries are added,
// edited and deleted through the cash item editor, the counted cash through the coin count
// editor. Any saved or deleted entry, from any screen or widget, reloads the list while the
// screen lives.

#include <memory>
#include <vector>

#include "lib/cashitems.h"
#include "lib/masteritems.h"
#include "lib/shopdays.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;

namespace pelok {

class TExGrid;
struct TCellParam;

enum TCashListSalesViewType : int { svtDetail, svtTogether, svtNone };
constexpr int CashListSalesViewTypeCount = 3;
QString SalesViewTypeToStr(TCashListSalesViewType AValue);

class TCashListForm : public TCustomTotalizationForm {
 public:
  explicit TCashListForm(QWidget* AParent = nullptr);
  ~TCashListForm() override;

  void RefreshData() override;
  void RefreshCashList();
  void RefreshTotals();

  TExGrid* CashGrid() const { return FCashGrid; }
  TExGrid* TotalGrid() const { return FTotalGrid; }
  QComboBox* ComboSalesViewType() const { return FComboSalesViewType; }
  QMenu* PopupCashIn() const { return FPopupCashIn; }
  QAction* ActionAddIn() const { return FActionAddIn; }
  QAction* ActionAddOut() const { return FActionAddOut; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionCashTotal() const { return FActionCashTotal; }
  qint64 Initial() const { return FInitial; }
  TCashKind InitialKind() const { return FInitialKind; }
  qint64 TotalIn() const { return FTotalIn; }
  qint64 TotalOut() const { return FTotalOut; }
  TCashListSalesViewType SalesViewType() const { return FSalesViewType; }

  // Tag 0 a morning change, 1 other income.
  void PopAddInClick(int ATag);
  void ActionAddOutExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionCashTotalExecute();
  // The counted cash of the day through the coin count editor.
  void TotalGridEditButtonClick();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;

 private:
  void ActionAddInExecute();
  // Edits AItem (a new one) and saves it on OK.
  void AddItem(TCashItem& AItem);
  // The entry of the selected row; nullptr for a row without one that loads.
  std::unique_ptr<TCashItem> SelectedItem();
  QString CashItemDescription(const TCashItem& AItem) const;
  QString CategoryName(const QString& AKey) const;
  void CashGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CashGridSaveToCSV(int ACol, int ARow, QString& AText);

  TExGrid* FCashGrid = nullptr;
  TExGrid* FTotalGrid = nullptr;
  QGroupBox* FGroupTotal = nullptr;
  QComboBox* FComboSalesViewType = nullptr;
  QMenu* FPopupCashIn = nullptr;
  QAction* FActionAddIn = nullptr;
  QAction* FActionAddOut = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionCashTotal = nullptr;
  std::unique_ptr<TShopDailyData> FShopData;
  TMasterList FCategories{true};
  // The direction of each listed row (+1 in, -1 out, 0 none), by grid row.
  std::vector<int> FRowDirections;
  qint64 FInitial = 0;
  TCashKind FInitialKind = ckInitial;
  qint64 FTotalIn = 0;
  qint64 FTotalOut = 0;
  TCashListSalesViewType FSalesViewType = svtDetail;
  bool FControlsMade = false;
};

}  // namespace pelok
