#pragma once
// What the totals' charts ask of Qt Charts, as the module that holds it offers it
// (libpelok_charts.so, opened by the first chart: a program that shows no chart never maps
// Qt Charts and the OpenGL libraries it links). The module links Qt only, so this header is
// all it shares with the program: every function here is pure or inline.

#include <QList>
#include <QPointF>
#include <QStringList>

class QFont;
class QPainter;
class QRectF;
class QString;
class QWidget;

namespace pelok {

// Raised with every change of this header that the module must follow.
inline constexpr int ChartModuleVersion = 1;
// The module's one exported function, extern "C".
inline constexpr char ChartModuleFactory[] = "PelokCreateChart";
// The module's file name, looked for beside the program.
inline constexpr char ChartModuleFileName[] = "libpelok_charts.so";

enum TChartKind {
  // A pie with its legend on the right.
  ckLegendPie,
  // A pie in the light theme without a legend, every slice labelled.
  ckLabelledPie,
  // Dots (series 0) and two dashed lines (series 1 and 2) over two value axes, titled
  // 日数 and 売上.
  ckCycle,
  // One bar a category, the category names turned upright when they do not fit side by side.
  ckCategoryBars,
  // A month's daily results as bars with the lines of the target and the forecast.
  ckDailyTarget,
};

class IChart {
 public:
  virtual ~IChart() = default;
  // The chart's widget: a child of the parent it was made for, which deletes it.
  virtual QWidget* Widget() = 0;
  // Draws the chart scaled into ATarget, keeping its proportions (printing).
  virtual void Render(QPainter& APainter, const QRectF& ATarget) = 0;
  virtual void SetTitle(const QString& ATitle) = 0;
  virtual void SetTitleFont(const QFont& AFont) = 0;
  // The pies: their slices, in order.
  virtual void SetSlices(const QStringList& ALabels, const QList<double>& AValues) = 0;
  // ckCycle: the points of series ASeries, and an axis's range.
  virtual void SetPoints(int ASeries, const QList<QPointF>& APoints) = 0;
  virtual void SetRange(Qt::Orientation AAxis, double AMin, double AMax) = 0;
  // ckCategoryBars: one set of bars named AName over ACategories; none without a name.
  virtual void SetBars(const QString& AName, const QStringList& ACategories,
                       const QList<double>& AValues) = 0;
  // ckDailyTarget: the result of every day of the month (the first is day 1) and the
  // points (day, amount) of the two lines.
  virtual void SetDaily(const QList<double>& AActual, const QList<QPointF>& ATarget,
                        const QList<QPointF>& AForecast) = 0;
};

// The factory's type: nullptr when AVersion is not the module's.
using TCreateChart = IChart* (*)(int AVersion, TChartKind AKind, QWidget* AParent);

}  // namespace pelok
