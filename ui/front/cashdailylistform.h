#pragma once
// The cash book per day ("現金日集計一覧"): for each day of a month or another term the
// morning change, cash sales, other income and payments out, the cash the drawer should
// hold, the counted cash and the difference, with a total row. One shop or all shops; it
// only reads.

#include "ui/common/customtotalizationform.h"

namespace pelok {

class TExGrid;
struct TCellParam;

class TCashDailyListForm : public TCustomTotalizationForm {
 public:
  explicit TCashDailyListForm(QWidget* AParent = nullptr);
  ~TCashDailyListForm() override;

  void RefreshData() override;

  TExGrid* Grid() const { return FGrid; }
  // The row of the date (stored as "yyyy/MM/dd"); the total row for a date of 10 or below
  // (the roll-up's); -1 for a date outside the rows.
  int FindDateRow(TDateTime ADate) const;

 protected:
  void InitControls() override;

 private:
  void DailyGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
};

}  // namespace pelok
