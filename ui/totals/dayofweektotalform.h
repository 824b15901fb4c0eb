#pragma once
// The day-of-week totals: the paid slips of the term for each day of the week (days with
// slips, customers, sales, averages per day, share of customers), optionally summed for
// weekdays and for Saturday with Sunday, and a pie of the customers per day.

#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QCheckBox;
class QSplitter;

namespace pelok {

struct TCellParam;
class TTotalChart;

class TDayOfWeekTotalForm : public TCustomTotalizationForm {
 public:
  explicit TDayOfWeekTotalForm(QWidget* AParent = nullptr);
  ~TDayOfWeekTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  TTotalChart* ChartKind() const { return FChartKind; }
  QCheckBox* CBoxShowSummary() const { return FCBoxShowSummary; }

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  void RefreshData() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  // The measures down, a column per day of the week and the summaries (made from the data).
  TColumnTable<int> FColumns;
  QSplitter* FSplitter1 = nullptr;
  TTotalChart* FChartKind = nullptr;
  QCheckBox* FCBoxShowSummary = nullptr;
};

}  // namespace pelok
