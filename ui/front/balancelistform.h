#pragma once
// The customers' open deferred payments of a month ("未払い金一覧表"), per customer or one by
// one, and their settling: a settled payment is marked paid and its money booked as cash
// sales of the payment's own shop, in one transaction.

#include "databases/queryresult.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QAction;
class QTabBar;

namespace pelok {

class TExGrid;
struct TCellParam;

class TBalanceListForm : public TCustomTotalizationForm {
 public:
  explicit TBalanceListForm(QWidget* AParent = nullptr);
  ~TBalanceListForm() override;

  void RefreshData() override;
  void ActionPayExecute();

  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QAction* ActionPay() const { return FActionPay; }

 protected:
  void InitControls() override;
  void AddActions() override;

 private:
  void ShowBalanceSummary();
  void ShowBalanceDetails();
  // A column's text: the field of the row, or the field as an amount.
  TColumnTable<int>::TTextFunc RowText(const QString& AField) const;
  TColumnTable<int>::TTextFunc RowAmount(const QString& AField) const;
  void BalanceGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  // The tab's rows as loaded and its columns over them.
  TQueryResult FRows;
  TColumnTable<int> FColumns;
  QTabBar* FTabsMain = nullptr;
  QAction* FActionPay = nullptr;
};

}  // namespace pelok
