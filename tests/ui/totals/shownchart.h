#pragma once
// What a totals screen's chart shows: the Qt Charts objects the chart module made, read
// through the Qt Charts library the module loaded (the tests link the same one).

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include "ui/totals/totalchart.h"

namespace pelok::test {

inline QChart* ShownChart(QWidget* AChart) {
  auto* view = AChart ? AChart->findChild<QChartView*>() : nullptr;
  return view ? view->chart() : nullptr;
}

// The chart's series named AName as TSeries; nullptr when there is none.
template <class TSeries>
TSeries* ShownSeries(QWidget* AChart, const char* AName = "Series1") {
  if (QChart* chart = ShownChart(AChart))
    for (QAbstractSeries* series : chart->series())
      if (series->objectName() == QLatin1String(AName)) return qobject_cast<TSeries*>(series);
  return nullptr;
}

inline QValueAxis* ShownAxis(QWidget* AChart, Qt::Orientation AOrientation) {
  QChart* chart = ShownChart(AChart);
  const QList<QAbstractAxis*> axes = chart ? chart->axes(AOrientation) : QList<QAbstractAxis*>();
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

}  // namespace pelok::test
