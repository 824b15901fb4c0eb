#pragma once
// How much of each staff member's monthly attendance data is protected (locked), for the
// staff of one shop over a range of pay months, and the protection or release of one
// staff member's month. A protected card is not written back by the time card editor.

#include <QList>
#include <QString>
#include <vector>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "ui/common/customtotalizationform.h"

class QAction;

namespace pelok {

class TExGrid;
class TStaff;
struct TCellParam;

class TTimeCardLockListForm : public TCustomTotalizationForm {
 public:
  explicit TTimeCardLockListForm(QWidget* AParent = nullptr);
  ~TTimeCardLockListForm() override;

  // ALock: protect the current cell's staff member and month, else release it.
  void ActionLockExecute(bool ALock);
  void RefreshData() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionLock() const { return FActionLock; }
  QAction* ActionUnlock() const { return FActionUnlock; }
  // The pay month of a month column (year*100+month); 0 for another column.
  int MonthOfCol(int ACol) const;

 protected:
  void AddActions() override;
  void InitControls() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  QColor GetStaffRankColor(const TStaff* AStaff) const;
  // The first and last day of the pay month AYM by the term's cut-off day.
  void MonthPeriod(int AYM, TDateTime& AStart, TDateTime& AEnd) const;

  TExGrid* FGrid = nullptr;
  QAction* FActionLock = nullptr;
  QAction* FActionUnlock = nullptr;
  TMasterList FStaffRanks{true};
  std::vector<int> FMonths;
  // The staff member of each data row (borrowed from the staff list); the totals row has
  // none.
  std::vector<const TStaff*> FRowStaffs;
  // Per data row and month: the unlocked count of a partly protected month, else 0.
  std::vector<std::vector<int>> FUnlocked;
  bool FShowRankColor = false;
  int FPersonImage = -1;
};

}  // namespace pelok
