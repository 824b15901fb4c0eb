#pragma once
// The return-rate table: month by month over a range of months, how many technique
// customers of each kind (new, returning, fixed, all) visited and which share of them came
// back within each visit cycle; cells whose window has not passed yet are provisional. From
// a cell the customer search lists the visitors or the lost customers behind it.

#include <QList>
#include <QString>

#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"

class QMenu;
class QToolButton;

namespace pelok {

struct TCellParam;
struct TReturnRateFilter;
class TCycle;

class TReturnRateForm : public TCustomTotalizationForm {
 public:
  explicit TReturnRateForm(QWidget* AParent = nullptr);
  ~TReturnRateForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionCustomerList() const { return FActionCustomerList; }
  QAction* ActionLostCustomerList() const { return FActionLostCustomerList; }
  QMenu* PopupCustomerKind() const { return FPopupCustomerKind; }
  QToolButton* KindButton() const { return FKindBtn; }
  const QString& CustomerKindInfo() const { return FCustomerKindInfo; }

  // The row of kind AKind whose cycle has ACycleKey (its count row for an empty key); -1.
  int FindKindRow(int AKind, const QString& ACycleKey) const;
  // The count column of AYM; -1.
  int FindMonthCol(int AYM) const;
  // Whether the cell is provisional (its window has not fully passed).
  bool IsProvisional(int ACol, int ARow) const;
  // The filters of the customer-kind menu (sexuality -1/0/1, named type 0/1/2) and the
  // service; each change refreshes.
  void SetCustomerKind(int ASexuality, int ANamedType);
  void SetServiceKey(const QString& AKey);
  // Tag 0 the visitors, 1 the lost customers of the selected cell.
  void ActionCustomerListExecute(int ATag);
  void GridCellClick(int ACol, int ARow);

 protected:
  void InitControls() override;
  void AddActions() override;
  void UpdateCaption() override;
  void RefreshForm() override;
  void RefreshData() override;

 private:
  struct TRowInfo {
    int Kind = 0;
    int Cycle = -1;  // index into FCycles; -1 on the count row
  };
  void BuildGrid();
  void BuildServiceMenu();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  TReturnRateFilter Filter() const;
  const TCycle* CycleOf(int ARow) const;
  int MonthOf(int ACol) const;

  TExGrid* FGrid = nullptr;
  QAction* FActionCustomerList = nullptr;
  QAction* FActionLostCustomerList = nullptr;
  QMenu* FPopupCustomerKind = nullptr;
  QMenu* FServiceMenu = nullptr;
  QToolButton* FKindBtn = nullptr;
  TMasterList FCycles;
  TMasterList FServices;
  int FSexuality = -1;
  int FNamedType = 0;
  QString FServiceKey;
  QString FCustomerKindInfo;
  QList<TRowInfo> FRows;
  QList<int> FColYM;
  TDateTime FConfirmDate = 0;
};

}  // namespace pelok
