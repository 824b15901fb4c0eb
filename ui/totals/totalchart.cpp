/*
 * Shows a chart that a separately loaded module creates. The constructor fetches the module's
 * factory, creates the chart and puts its widget in the layout, or puts a label with the reason
 * there. The other instance methods pass their arguments on to FChart, which is set only in the
 * constructor, so a widget that starts without a chart stays without one.
 */
#include "ui/totals/totalchart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/modulefunction.h"

namespace pelok {

// Starts from the program's own directory, so the working directory does not matter; the
// QCoreApplication must already exist.
QString TTotalChart::ModuleFileName() {
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QString::fromLatin1(ChartModuleFileName));
}

TTotalChart::TTotalChart(TChartKind AKind, QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString fileName = ModuleFileName();
  QString error;
  // The cast is unchecked: the exported factory must really have the signature of TCreateChart.
  if (auto factory =
          reinterpret_cast<TCreateChart>(ModuleFunction(fileName, ChartModuleFactory, error))) {
    FChart.reset(factory(ChartModuleVersion, AKind, this));
    // The function was found but returned no chart, which is reported as a version mismatch.
    if (!FChart) error = QStringLiteral("版が合いません");
  }
  if (FChart) {
    layout->addWidget(FChart->Widget());
    return;
  }
  // Set only on failure; an empty FMessage means the chart is there.
  FMessage = QStringLiteral("グラフを表示する部品を読み込めませんでした。\n") + fileName +
             QStringLiteral("\n(") + error + QLatin1Char(')');
  auto* label = new QLabel(FMessage, this);
  label->setObjectName(QStringLiteral("LabelMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
}

TTotalChart::~TTotalChart() = default;

void TTotalChart::Render(QPainter& APainter, const QRectF& ATarget) {
  // Without a chart nothing is drawn and the painter is left untouched.
  if (FChart) FChart->Render(APainter, ATarget);
}

void TTotalChart::SetTitle(const QString& ATitle) {
  if (FChart) FChart->SetTitle(ATitle);
}

void TTotalChart::SetTitleFont(const QFont& AFont) {
  if (FChart) FChart->SetTitleFont(AFont);
}

void TTotalChart::SetSlices(const QStringList& ALabels, const QList<double>& AValues) {
  if (FChart) FChart->SetSlices(ALabels, AValues);
}

void TTotalChart::SetPoints(int ASeries, const QList<QPointF>& APoints) {
  if (FChart) FChart->SetPoints(ASeries, APoints);
}

void TTotalChart::SetRange(Qt::Orientation AAxis, double AMin, double AMax) {
  if (FChart) FChart->SetRange(AAxis, AMin, AMax);
}

void TTotalChart::SetBars(const QString& AName, const QStringList& ACategories,
                          const QList<double>& AValues) {
  if (FChart) FChart->SetBars(AName, ACategories, AValues);
}

void TTotalChart::SetDaily(const QList<double>& AActual, const QList<QPointF>& ATarget,
                           const QList<QPointF>& AForecast) {
  if (FChart) FChart->SetDaily(AActual, ATarget, AForecast);
}

}  // namespace pelok
