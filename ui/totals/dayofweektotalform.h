#pragma once
// The day-of-week totals: the paid slips of the term for each day of the week (days with
// slips, customers, sales, averages per day, share of customers), optionally summed for
// weekdays and for Saturday with Sunday, and a pie of the customers per day.

#include "ui/common/customtotalizationform.h"

class QChartView;
class QCheckBox;
class QPieSeries;
class QSplitter;

namespace pelok {

struct TCellParam;

class TDayOfWeekTotalForm : public TCustomTotalizationForm {
 public:
  explicit TDayOfWeekTotalForm(QWidget* AParent = nullptr);
  ~TDayOfWeekTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QChartView* ChartKind() const { return FChartKind; }
  QPieSeries* Series1() const { return FSeries1; }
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
  QSplitter* FSplitter1 = nullptr;
  QChartView* FChartKind = nullptr;
  QPieSeries* FSeries1 = nullptr;
  QCheckBox* FCBoxShowSummary = nullptr;
};

}  // namespace pelok
