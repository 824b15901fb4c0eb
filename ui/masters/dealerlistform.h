#pragma once
// The screen that lists the business partners of one kind (suppliers, makers or general
// partners) and adds, edits, deletes and restores them through the dealer editor. Whether
// master data may be changed is the company-wide setting AccessControl/AllowMasterEdit;
// without it the screen only browses.

#include "lib/companies.h"
#include "lib/objectlist.h"
#include "ui/common/dealerkindscreen.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QCheckBox;

namespace pelok {

struct TCellParam;

class TDealerListForm : public TGridListForm, public IDealerKindScreen {
 public:
  explicit TDealerListForm(QWidget* AParent = nullptr);
  ~TDealerListForm() override;

  TDealerKind DealerKind() const override { return FDealerKind; }
  // The title, caption and action hints follow the kind.
  void SetDealerKind(TDealerKind AValue) override;

  TExGrid* GridDealer() const { return FGridDealer; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  bool AllowMasterEdit() const { return FAllowEdit; }
  // The dealer of the current row; nullptr for an empty row.
  TDealer* SelectedDealer() const;

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void RefreshForm() override;

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void ApplyAccessControl() override;
  void SaveOptions() override;

 private:
  void SetupDealerGrid();
  void RefreshDealerRow(int ARow, TDealer* ADealer);
  void GridDealerGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridDealerSelectCell(int ARow);

  TDealerKind FDealerKind = dkSupplier;
  TObjectList<TDealer> FDealers{true};
  bool FAllowEdit = true;
  bool FControlsReady = false;
  int FImageIndex = -1;
  TExGrid* FGridDealer = nullptr;
  TColumnTable<TDealer> FColumns;
  QCheckBox* FCBoxShowDeleted = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
};

}  // namespace pelok
