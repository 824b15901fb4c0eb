#pragma once
// The front screen: the reception desk of one shop for one day. The upper list holds the
// day's slips of customers still in the shop (reserved to in treatment), the lower one the
// paid slips, and a one-row bar sums the paid slips. From here a visit or a claim visit is
// registered, a slip is edited and paid in the slip editor, a visit is cancelled, the
// slip's customer is edited, a slip moves to the visited or in-treatment state, and the
// slip list opens on the same day. Selecting a row tells the other screens which slip and
// customer are current (slip and customer messages).
//
// The screen follows slip messages of other screens for its own shop and day while it is
// the active screen; the subscription ends with the screen.

#include <QMap>
#include <memory>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/sliptimeline.h"
#include "lib/staffs.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/exgrid.h"
#include "ui/front/sliprowparts.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QSplitter;

namespace pelok {

class TSlip;
class TSlipEditor;

class TFrontForm : public TCustomTotalizationForm {
 public:
  explicit TFrontForm(QWidget* AParent = nullptr);
  ~TFrontForm() override;

  TExGrid* VisitedGrid() const { return FVisitedGrid; }
  TExGrid* PaidGrid() const { return FPaidGrid; }
  TExGrid* TotalGrid() const { return FTotalGrid; }
  TExGrid* CurrentGrid() const { return FCurrentGrid; }
  const TObjectList<TSlipListData>& VisitedList() const { return FVisitedList; }
  const TObjectList<TSlipListData>& PaidList() const { return FPaidList; }
  const TMasterList& Services() const { return FServices; }
  int ColSales() const { return FColSales; }
  int ColCustomerKey() const { return FColCustomerKey; }
  bool ServiceChanged() const { return FServiceChanged; }

  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionCancel() const { return FActionCancel; }
  QAction* ActionCustomerEdit() const { return FActionCustomerEdit; }
  QAction* ActionList() const { return FActionList; }
  QMenu* PopupSlipTool() const { return FPopupSlipTool; }
  QMenu* PopupAddSlip() const { return FPopupAddSlip; }
  QAction* StateMenuItem(TSlipState AState) const;
  QCheckBox* CBoxShowTotal() const { return FCBoxShowTotal; }
  QCheckBox* CBoxShowReason() const { return FCBoxShowReason; }
  QCheckBox* CBoxShowCustomerViewer() const { return FOptions.ShowCustomerViewer; }
  QCheckBox* CBoxStoreGridColumnWidths() const { return FOptions.StoreGridColumnWidths; }
  QPushButton* ButtonClaimColor() const { return FOptions.ClaimColor; }
  QPushButton* ButtonCreditColor() const { return FOptions.CreditColor; }
  QPushButton* ButtonShowTotalDetail() const { return FButtonShowTotalDetail; }
  QWidget* PanelVisited() const { return FPanelVisited; }
  QWidget* PanelTotal() const { return FPanelTotal; }

  // The handlers of the actions and menus.
  void ActionAddExecute();
  void PopClaimClick();
  void ActionEditExecute();
  void ActionCancelExecute();
  void ActionCustomerEditExecute();
  void ActionListExecute();
  void ButtonShowTotalDetailClick();
  void StateMenuClick(TSlipState AState);

  QString GetSelectedSlipKey() const;
  QString GetSelectedCustomerKey() const;
  void SetCurrentGrid(TExGrid* AGrid);
  static int FindSlipRow(const TExGrid* AGrid, const QString& ASlipKey);
  // Makes the slip's row current (visited list first) and runs the row selection with
  // AMode as its column: 1 a plain selection, -1 with a forced reload of the customer viewer.
  void SelectSlip(const QString& ASlipKey, int AMode);
  void GridCellClick(TExGrid* AGrid, int ACol, int ARow);
  void GridFixedClick(TExGrid* AGrid, int ACol, int ARow);
  // The comparison of two rows by the grid's sort state: negative, 0 or positive.
  int CompareRows(const TExGrid* AGrid, const TSlipListData& A, const TSlipListData& B) const;
  void SortList(TObjectList<TSlipListData>& AList);
  void FillSlipGrid(TExGrid* AGrid);
  void FillTotalGrid();
  void FitTotalColumns();
  bool ConfirmVisitDate(TSlip& ASlip);
  bool ConfirmDuplicateVisit(const TSlip& ASlip);
  void RefreshData() override;
  // The row data behind a grid row (the grid is filled in list order); nullptr for the
  // empty row.
  TSlipListData* RowData(const TExGrid* AGrid, int ARow) const;

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void TimerRefresh() override;
  void RefreshForm() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TExGrid* NewSlipGrid(QWidget* AParent, const QString& AName, int ASortCol, bool AShowSelected);
  void BuildGridHeader(TExGrid* AGrid);
  void GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam);
  void TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void EnableStateMenus(bool AEnabled);
  // A visit (normal editor) or a claim visit (claim editor) of the screen's day.
  void RegisterVisit(bool AClaim);
  TObjectList<TSlipListData>& ListOf(const TExGrid* AGrid);
  void StoreColumnWidths();

  TExGrid* FVisitedGrid = nullptr;
  TExGrid* FPaidGrid = nullptr;
  TExGrid* FTotalGrid = nullptr;
  TExGrid* FCurrentGrid = nullptr;
  TObjectList<TSlipListData> FVisitedList{true};
  TObjectList<TSlipListData> FPaidList{true};
  TMasterList FServices{true};
  TMasterList FCredits{true};
  TObjectList<TStaff> FStaffList{true};
  QMap<int, TAlignment> FColAligns;
  int FColSales = 7;
  int FColCustomerKey = 13;
  bool FFirstLoad = true;
  bool FServiceChanged = true;
  bool FControlsMade = false;
  TColor FClaimColor = 0;
  TColor FCreditColor = 0;

  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionCancel = nullptr;
  QAction* FActionCustomerEdit = nullptr;
  QAction* FActionList = nullptr;
  QMenu* FPopupSlipTool = nullptr;
  QMenu* FPopupAddSlip = nullptr;
  QAction* FStateItems[3] = {nullptr, nullptr, nullptr};
  QSplitter* FSplitter = nullptr;
  QWidget* FPanelVisited = nullptr;
  QWidget* FPanelPaid = nullptr;
  QWidget* FPanelTotal = nullptr;
  QPushButton* FButtonShowTotalDetail = nullptr;
  QCheckBox* FCBoxShowTotal = nullptr;
  QCheckBox* FCBoxShowReason = nullptr;
  TSlipListOptions FOptions;
};

}  // namespace pelok
