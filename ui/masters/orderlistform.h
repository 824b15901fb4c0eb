#pragma once
// The purchase order list: the orders of one shop in a month with their dealer, state,
// payment and summary; new orders to a supplier, editing, deleting, and the booking of an
// ordered order's goods into stock.

#include <QVector>

#include "ui/common/customtotalizationform.h"

namespace pelok {

struct TCellParam;

class TOrderListForm : public TCustomTotalizationForm {
 public:
  explicit TOrderListForm(QWidget* AParent = nullptr);
  ~TOrderListForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionApply() const { return FActionApply; }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  // Books the selected order's goods: only an order still 発注済 when it is booked, so
  // one that another workstation booked meanwhile is only shown afresh.
  void ActionApplyExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshData() override;

 private:
  // The selected row's order state; 4 (cancelled) for a row without an order.
  int SelectedState() const;
  // The month menu reaches back to the shop's oldest order.
  void ReachFirstOrder();
  QString SelectedKey() const;
  void UpdateActions();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  // The state of each row's order, by row (index 0 is the header).
  QVector<int> FStates;
  int FOrderImageIndex = -1;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionApply = nullptr;
};

}  // namespace pelok
