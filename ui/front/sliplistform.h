#pragma once
// The slip list: every sales slip of one shop and one day in one grid, with a state filter,
// sorting by the server, deleted slips on request, and the front screen's editing: add,
// edit and pay, delete or restore, customer edit, state changes, and a claim visit today
// for a listed slip's customer. The front screen opens it on its own day. A list of paid
// slips derives from it and presets its states before InitControls.

#include <QMap>

#include "databases/slipdatabase.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/sliptimeline.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/front/sliprowparts.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace pelok {

class TSlip;

class TSlipListForm : public TCustomTotalizationForm {
 public:
  explicit TSlipListForm(QWidget* AParent = nullptr);
  ~TSlipListForm() override;

  TSlipStates VisibleStates() const { return FVisibleStates; }
  // Stores the states and reloads.
  void SetVisibleStates(TSlipStates AValue);
  TSlipStates SelectableStates() const { return FSelectableStates; }

  TExGrid* SlipGrid() const { return FSlipGrid; }
  const TObjectList<TSlipListData>& Rows() const { return FRows; }
  const TMasterList& Services() const { return FServices; }
  int ColSales() const { return FColSales; }
  int ColSlipOff() const { return FColSlipOff; }
  int ColCustomerKey() const { return FColCustomerKey; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionCustomerEdit() const { return FActionCustomerEdit; }
  QMenu* PopupSlipTool() const { return FPopupSlipTool; }
  QAction* PopClaimVisit() const { return FPopClaimVisit; }
  QToolButton* StateButton(TSlipState AState) const;
  QCheckBox* CBoxShowCustomerViewer() const { return FOptions.ShowCustomerViewer; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QCheckBox* CBoxStoreGridColumnWidths() const { return FOptions.StoreGridColumnWidths; }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionCustomerEditExecute();
  void PopClaimVisitClick();
  void StateMenuClick(TSlipState AState);
  void StateButtonClick(QToolButton* AButton);
  void PopupSlipToolPopup();

  // The current row's slip key and whether its slip is deleted.
  QString GetSelectedSlipKey(bool* ADeleted = nullptr) const;
  bool SelectSlip(const QString& ASlipKey, int AMode);
  void GridCellClick(int ACol, int ARow);
  void GridFixedClick(int ACol, int ARow);
  // The server's order for the grid's sort column.
  TSlipListOrder SortOrder() const;
  void LoadSlipList();
  void RefreshData() override;
  TSlipListData* RowData(int ARow) const;

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void TimerRefresh() override;

  // A descendant presets these before InitControls runs.
  void SetSelectableStates(TSlipStates AValue) { FSelectableStates = AValue; }
  void PresetVisibleStates(TSlipStates AValue) { FVisibleStates = AValue; }

 private:
  // The columns of the shop's visit kinds between the leading and the sales columns.
  void BuildColumns();
  void BuildGridHeader();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void SlipGridSaveToCSV(int ACol, int ARow, QString& AText);
  void ApplyColors();
  // A new slip of the list's shop (the workstation's shop among the screen's shops).
  void SetSlipShop(TSlip& ASlip) const;

  TExGrid* FSlipGrid = nullptr;
  TObjectList<TSlipListData> FRows{true};
  TMasterList FServices{true};
  TMasterList FCredits{true};
  TColumnTable<TSlipListData> FColumns;
  int FColSales = 7;
  int FColSlipOff = 9;
  int FColCustomerKey = 14;
  TSlipStates FSelectableStates{ssReserve, ssVisited, ssWorking, ssPaid};
  TSlipStates FVisibleStates = TSlipStates::FromBits(0x3F);
  bool FServiceChanged = true;
  bool FControlsMade = false;
  TColor FClaimColor = 0;
  TColor FCreditColor = 0;

  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionCustomerEdit = nullptr;
  QMenu* FPopupSlipTool = nullptr;
  QAction* FPopClaimVisit = nullptr;
  QAction* FStateItems[3] = {nullptr, nullptr, nullptr};
  QWidget* FStatusSelector = nullptr;
  QList<QToolButton*> FStateButtons;
  QCheckBox* FCBoxShowDeleted = nullptr;
  TSlipListOptions FOptions;
};

}  // namespace pelok
