#pragma once
// The target transition: one score of one month day by day against the month's target for
// a shop or a staff member: the target spread over the days by their sales weights, the
// actual per day and cumulated, the differences, and a forecast of the remaining days from
// the pace so far; a summary and a chart of the cumulative target, actual and forecast.

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <memory>

#include "lib/scores.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;

namespace pelok {

class TTotalChart;

struct TCellParam;

class TTargetTransitionForm : public TCustomTotalizationForm {
 public:
  explicit TTargetTransitionForm(QWidget* AParent = nullptr);
  ~TTargetTransitionForm() override;

  TExGrid* Grid() const { return FGrid; }
  TExGrid* TotalGrid() const { return FTotalGrid; }
  TExGrid* PrintGridCopy() const { return FPrintGrid; }
  TTotalChart* ChartTarget() const { return FChart; }
  QLabel* LabelWarning() const { return FLabelWarning; }
  QCheckBox* CBoxVertical() const { return FCBoxVertical; }
  QComboBox* ComboTargetItem() const { return FComboTargetItem; }
  QAction* ActionTargetInput() const { return FActionTargetInput; }
  const QString& ScoreKey() const { return FScoreKey; }
  bool IsVertical() const { return FIsVertical; }
  // The chart's points: (day, value).
  const QList<QPointF>& TargetPoints() const { return FTargetPoints; }
  const QList<QPointF>& ActualPoints() const { return FActualPoints; }
  const QList<QPointF>& ForecastPoints() const { return FForecastPoints; }

  // With a staff member: a planned normal day, or without a plan a day the shop sells.
  bool IsWorkingDay(TDate ADate);
  void ActionTargetInputExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void RefreshData() override;
  bool CanPrint() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;

 private:
  void BuildDayGrid(int ADays, int AYear, int AMonth);
  // The cell of line ALine (0 the date, 1 the weekday, 2.. the values) of day ADay.
  void SetDayCell(int ADay, int ALine, const QString& AText, bool ANegative = false);
  void UpdateChart();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  TExGrid* FTotalGrid = nullptr;
  TExGrid* FPrintGrid = nullptr;
  TTotalChart* FChart = nullptr;
  QSplitter* FSplitter = nullptr;
  QLabel* FLabelWarning = nullptr;
  QCheckBox* FCBoxVertical = nullptr;
  QComboBox* FComboTargetItem = nullptr;
  QAction* FActionTargetInput = nullptr;
  std::unique_ptr<TTarget> FTarget;
  QString FScoreKey = QStringLiteral("totalSales");
  bool FIsVertical = false;
  int FTodayDay = 0;
  QSet<QPair<int, int>> FNegativeCells;
  QList<QPointF> FTargetPoints;
  QList<QPointF> FActualPoints;
  QList<QPointF> FForecastPoints;
};

}  // namespace pelok
