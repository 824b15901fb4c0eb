#pragma once
// The daily totals: for every day of the term the paid slips' customer counts, sales,
// discounts, tax, customer averages and payments, with a total row, for all shops, one shop
// or one staff member (whose own technique and retail sales then replace cash and credit).
// From a selected day it opens the slip list on that date.

#include <array>
#include <bitset>

#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

namespace pelok {

struct TCellParam;

class TDailyTotalForm : public TCustomTotalizationForm {
 public:
  explicit TDailyTotalForm(QWidget* AParent = nullptr);
  ~TDailyTotalForm() override;

  TExGrid* TotalGrid() const { return FTotalGrid; }
  QAction* ActionList() const { return FActionList; }

  // The first data row whose date is ADate; -1 when none.
  int FindDateRow(TDateTime ADate) const;
  // The date of the selected row; 0 on the header or the total row.
  TDateTime GetSelectedDate() const;
  void ActionListExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;
  void RefreshData() override;

 private:
  // One row of the grid: a day, or the total of the days. Values are by column; a column
  // not in Shown stays blank (a day without slips, a staff sale not made).
  struct TDailyLine {
    static constexpr int Columns = 19;
    TDateTime Date = 0;
    bool Total = false;
    std::array<qint64, Columns> Values{};
    std::bitset<Columns> Shown;
  };

  void BuildColumns();
  void GridTotalGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FTotalGrid = nullptr;
  TColumnTable<TDailyLine> FColumns;
  QAction* FActionList = nullptr;
};

}  // namespace pelok
