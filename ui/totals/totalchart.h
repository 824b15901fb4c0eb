#pragma once
// A chart of the totals' screens: Qt Charts behind it lives in a module of its own
// (ui/totals/chartmodule.h) that the first chart opens, so a program that shows no chart
// never loads it. When the module cannot be opened the chart shows why, in words, where the
// chart would be, and every call does nothing.

#include <QWidget>
#include <memory>

#include "ui/totals/chartmodule.h"

namespace pelok {

class TTotalChart : public QWidget {
  Q_OBJECT

 public:
  TTotalChart(TChartKind AKind, QWidget* AParent);
  ~TTotalChart() override;

  // Why the module could not be opened; empty when it was.
  const QString& Message() const { return FMessage; }

  // Draws the chart scaled into ATarget, keeping its proportions (printing).
  void Render(QPainter& APainter, const QRectF& ATarget);
  void SetTitle(const QString& ATitle);
  void SetTitleFont(const QFont& AFont);
  void SetSlices(const QStringList& ALabels, const QList<double>& AValues);
  void SetPoints(int ASeries, const QList<QPointF>& APoints);
  void SetRange(Qt::Orientation AAxis, double AMin, double AMax);
  void SetBars(const QString& AName, const QStringList& ACategories, const QList<double>& AValues);
  void SetDaily(const QList<double>& AActual, const QList<QPointF>& ATarget,
                const QList<QPointF>& AForecast);

  // The module's path: beside the program.
  static QString ModuleFileName();

 private:
  std::unique_ptr<IChart> FChart;
  QString FMessage;
};

}  // namespace pelok
