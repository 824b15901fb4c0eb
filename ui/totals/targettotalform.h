#pragma once
// The target totals: every item of one month's target of a shop or a staff member with the
// monthly target, the target due so far (spread over the days by the shop's sales
// weights), the actual, and the achievement so far and for the month, coloured by
// achievement. The target can be entered from the screen.

#include <QList>

#include "ui/common/customtotalizationform.h"

class QLabel;

namespace pelok {

struct TCellParam;

class TTargetTotalForm : public TCustomTotalizationForm {
 public:
  explicit TTargetTotalForm(QWidget* AParent = nullptr);
  ~TTargetTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QLabel* LabelWarning() const { return FLabelWarning; }
  QAction* ActionTargetEdit() const { return FActionTargetEdit; }
  // The share of the month's target due by today (0 outside the running month).
  double ElapsedShare() const { return FElapsedShare; }
  // The highlighted rate column (5 so far, or 6 for the month).
  int HighlightCol() const { return FHighlightCol; }
  // The rounded achievement of data row ARow that colours it.
  int RowRate(int ARow) const;

  void ActionTargetEditExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;
  void RefreshData() override;

 private:
  double ComputeElapsedShare();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QLabel* FLabelWarning = nullptr;
  QAction* FActionTargetEdit = nullptr;
  double FElapsedShare = 0;
  int FHighlightCol = 6;
  QList<int> FRowRates;
};

}  // namespace pelok
