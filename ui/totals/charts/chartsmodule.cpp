// Qt Charts behind the totals' charts (ui/totals/chartmodule.h), in a module of its own that
// the program opens on its first chart. It links Qt only.

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/totals/chartmodule.h"

namespace pelok {
namespace {

// One class serves every chart kind. The constructor makes only the series and axes its kind
// needs, and the setters use the members left null or empty to ignore calls meant for another
// kind. The view belongs to the parent widget and the chart to the view, while this object belongs
// to whoever called the factory. Deleting it leaves the view in place, and once the parent has
// deleted the view, the methods that use the view or the chart must no longer be called.
class TModuleChart : public IChart {
 public:
  TModuleChart(TChartKind AKind, QWidget* AParent) : FKind(AKind), FChart(new QChart()) {
    switch (AKind) {
      case ckLegendPie:
        FChart->legend()->setVisible(true);
        FChart->legend()->setAlignment(Qt::AlignRight);
        FPie = new QPieSeries(FChart);
        FPie->setObjectName(QStringLiteral("Series1"));
        FChart->addSeries(FPie);
        break;
      case ckLabelledPie:
        FChart->legend()->hide();
        FChart->setTheme(QChart::ChartThemeLight);
        FPie = new QPieSeries(FChart);
        FPie->setObjectName(QStringLiteral("Series1"));
        FChart->addSeries(FPie);
        break;
      case ckCycle:
        MakeCycle();
        break;
      case ckCategoryBars:
        FChart->legend()->hide();
        // These two axes are made once and kept in members, so that SetBars can refill them and
        // FitCategories can measure against them.
        FAxisX = new QBarCategoryAxis(FChart);
        FAxisY = new QValueAxis(FChart);
        FAxisY->setLabelFormat(QStringLiteral("%.0f"));
        FChart->addAxis(FAxisX, Qt::AlignBottom);
        FChart->addAxis(FAxisY, Qt::AlignLeft);
        // bare slot: the module holds no program code, and fitting the labels throws nothing.
        QObject::connect(FChart, &QChart::plotAreaChanged, &FReceiver, [this] { FitCategories(); });
        break;
      case ckDailyTarget:
        // Only the legend is placed here; SetDaily makes the series and axes anew with each call.
        FChart->legend()->setAlignment(Qt::AlignBottom);
        break;
    }
    // The view takes ownership of the chart, so FChart is not deleted separately.
    FView = new QChartView(FChart, AParent);
    FView->setRenderHint(QPainter::Antialiasing);
    if (AKind == ckCycle) FView->setRubberBand(QChartView::NoRubberBand);
  }

  QWidget* Widget() override { return FView; }
  void Render(QPainter& APainter, const QRectF& ATarget) override {
    FView->render(&APainter, ATarget);
  }
  void SetTitle(const QString& ATitle) override { FChart->setTitle(ATitle); }
  void SetTitleFont(const QFont& AFont) override { FChart->setTitleFont(AFont); }

  void SetSlices(const QStringList& ALabels, const QList<double>& AValues) override {
    if (!FPie) return;
    FPie->clear();
    // Stops at the shorter list: three labels with two values give two slices.
    for (qsizetype i = 0; i < ALabels.size() && i < AValues.size(); ++i) {
      QPieSlice* slice = FPie->append(ALabels[i], AValues[i]);
      if (FKind == ckLabelledPie) slice->setLabelVisible(true);
    }
  }

  void SetPoints(int ASeries, const QList<QPointF>& APoints) override {
    // FSeries is filled for ckCycle alone, so for the other kinds every index is out of range and
    // the call does nothing.
    if (ASeries >= 0 && ASeries < FSeries.size()) FSeries[ASeries]->replace(APoints);
  }

  void SetRange(Qt::Orientation AAxis, double AMin, double AMax) override {
    // FValueX exists for ckCycle only, FAxisY also for ckCategoryBars. SetDaily keeps its axes in
    // local variables, so a daily chart ignores this call.
    if (QValueAxis* axis = AAxis == Qt::Horizontal ? FValueX : FAxisY) axis->setRange(AMin, AMax);
  }

  void SetBars(const QString& AName, const QStringList& ACategories,
               const QList<double>& AValues) override {
    if (!FAxisX) return;
    // Also deletes the old bars, so repeated calls do not pile up sets.
    FChart->removeAllSeries();
    // The chart is then left without bars, and the axes keep their last categories and range.
    if (AName.isEmpty()) return;
    auto* bars = new QBarSeries();
    auto* set = new QBarSet(AName);
    set->setColor(QColor(0x8E, 0xC7, 0xFF));
    set->append(AValues);
    bars->append(set);
    FChart->addSeries(bars);
    // The axes stay on the chart; only their categories and range follow the figures.
    FAxisX->clear();
    FAxisX->append(ACategories);
    const double highest =
        AValues.isEmpty() ? 0 : *std::max_element(AValues.begin(), AValues.end());
    // At least 1, so that empty or all-zero figures still give the axis a height; applyNiceNumbers
    // then widens the range to round tick values.
    FAxisY->setRange(0, std::max<double>(1, highest));
    FAxisY->applyNiceNumbers();
    // An axis can be attached only once the series is in the chart, hence after addSeries.
    bars->attachAxis(FAxisX);
    bars->attachAxis(FAxisY);
    // New names may need another angle even when the plot area keeps its size and sends no signal.
    FitCategories();
  }

  void SetDaily(const QList<double>& AActual, const QList<QPointF>& ATarget,
                const QList<QPointF>& AForecast) override {
    // The series go first, so that no axis is removed while a series is still attached to it.
    FChart->removeAllSeries();
    for (QAbstractAxis* axis : FChart->axes()) {
      FChart->removeAxis(axis);
      // removeAxis hands the axis back to the caller, so it has to be deleted here or each call
      // would leave a set behind.
      delete axis;
    }
    const int days = int(AActual.size());
    auto* bars = new QBarSeries();
    auto* actual = new QBarSet(QStringLiteral("実績"));
    actual->setColor(QColor(30, 144, 255));
    actual->append(AActual);
    bars->append(actual);
    auto* target = new QLineSeries();
    target->setName(QStringLiteral("目標"));
    target->setColor(QColor(250, 128, 114));
    auto* forecast = new QLineSeries();
    forecast->setName(QStringLiteral("予測"));
    forecast->setColor(QColor(46, 139, 87));
    // On the category axis a line's x is the day's index.
    for (const QPointF& point : ATarget) target->append(point.x() - 1, point.y());
    for (const QPointF& point : AForecast) forecast->append(point.x() - 1, point.y());
    FChart->addSeries(bars);
    FChart->addSeries(target);
    FChart->addSeries(forecast);
    auto* x = new QBarCategoryAxis();
    QStringList labels;
    // One label for each result, starting at 1; the categories have to be distinct, which the day
    // numbers are.
    for (int day = 1; day <= days; ++day) labels << QString::number(day);
    x->append(labels);
    // A month of day labels does not fit: the day axis stays unlabelled and a value axis over
    // the same span names every fifth day.
    x->setLabelsVisible(false);
    x->setGridLineVisible(false);
    auto* dayScale = new QValueAxis();
    // Each day takes one unit centred on its number, like its bar on the category axis. For 31
    // days the scale runs from 0.5 to 31.5, and 5 lies under the middle of the fifth bar.
    dayScale->setRange(0.5, days + 0.5);
    // Ticks are counted from the anchor by the interval, giving 5, 10, 15 and so on. A fixed tick
    // count would divide the range from 0.5 and miss the whole days.
    dayScale->setTickType(QValueAxis::TicksDynamic);
    dayScale->setTickAnchor(5);
    dayScale->setTickInterval(5);
    dayScale->setLabelFormat(QStringLiteral("%d"));
    QFont small = dayScale->labelsFont();
    small.setPointSize(8);
    dayScale->setLabelsFont(small);
    auto* y = new QValueAxis();
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(small);
    FChart->addAxis(x, Qt::AlignBottom);
    FChart->addAxis(dayScale, Qt::AlignBottom);
    FChart->addAxis(y, Qt::AlignLeft);
    // The lines count as well as the bars, so a target above every result still fits into the
    // plot.
    double top = 0;
    for (const double value : AActual) top = std::max(top, value);
    for (const auto* list : {&ATarget, &AForecast})
      for (const QPointF& point : *list) top = std::max(top, point.y());
    // A tenth of headroom: a highest value of 200000 gives 220000 before rounding. Without a
    // positive value the axis runs from 0 to 1.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    // Only x and y are attached. The day scale carries labels alone, and its span has to be kept
    // equal to that of the category axis by hand.
    for (QAbstractSeries* series : FChart->series()) {
      series->attachAxis(x);
      series->attachAxis(y);
    }
  }

 private:
  void MakeCycle() {
    FChart->legend()->setVisible(false);
    auto* dots = new QScatterSeries(FChart);
    dots->setObjectName(QStringLiteral("Series1"));
    dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    dots->setMarkerSize(2);
    // An outline would add to the size of the two-pixel dots.
    dots->setPen(Qt::NoPen);
    QPen dashed(QColor(0x00, 0x80, 0x40));
    dashed.setStyle(Qt::DashLine);
    auto* days = new QLineSeries(FChart);
    days->setObjectName(QStringLiteral("Series2"));
    days->setPen(dashed);
    auto* sales = new QLineSeries(FChart);
    sales->setObjectName(QStringLiteral("Series3"));
    sales->setPen(dashed);
    FValueX = new QValueAxis(FChart);
    FValueX->setTitleText(QStringLiteral("日数"));
    FValueX->setLabelFormat(QStringLiteral("%d"));
    FAxisY = new QValueAxis(FChart);
    FAxisY->setTitleText(QStringLiteral("売上"));
    FAxisY->setLabelFormat(QStringLiteral("%d"));
    FChart->addAxis(FValueX, Qt::AlignBottom);
    FChart->addAxis(FAxisY, Qt::AlignLeft);
    // The order is what SetPoints takes as its series number: 0 the dots, 1 and 2 the dashed
    // lines.
    FSeries = {dots, days, sales};
    for (QXYSeries* series : FSeries) {
      FChart->addSeries(series);
      series->attachAxis(FValueX);
      series->attachAxis(FAxisY);
    }
  }

  // The category names turned upright when one of them does not fit its share of the plot.
  void FitCategories() {
    const QStringList categories = FAxisX->categories();
    const QRectF plot = FChart->plotArea();
    // Before the first layout the plot has no width to measure against, and without categories the
    // division below would be by zero.
    if (categories.isEmpty() || plot.width() <= 0) return;
    // Measured in the labels' own font. With 600 pixels for 12 names each has 50, so a widest name
    // of 45 plus 8 turns them upright; with 10 names each has 60 and they stay level.
    const QFontMetrics metrics(FAxisX->labelsFont());
    int widest = 0;
    for (const QString& category : categories)
      widest = std::max(widest, metrics.horizontalAdvance(category));
    // A little room on both sides, so that neighbouring labels never touch.
    const int angle = widest + 8 > plot.width() / categories.size() ? -90 : 0;
    // A new angle can change the plot area and so lead back here through plotAreaChanged; setting
    // it only when it differs lets that come to rest.
    if (FAxisX->labelsAngle() != angle) FAxisX->setLabelsAngle(angle);
  }

  TChartKind FKind;
  QChart* FChart;
  QChartView* FView = nullptr;
  QPieSeries* FPie = nullptr;
  QList<QXYSeries*> FSeries;
  QBarCategoryAxis* FAxisX = nullptr;
  QValueAxis* FValueX = nullptr;
  QValueAxis* FAxisY = nullptr;
  // Receives the chart's signals for this object: the view and the chart go with the view's
  // parent, possibly after this object.
  QObject FReceiver;
};

}  // namespace
}  // namespace pelok

// C linkage keeps the exported name equal to ChartModuleFactory, by which the program looks it up.
// The caller owns the returned object, while the chart's widget belongs to AParent.
extern "C" __attribute__((visibility("default"))) pelok::IChart* PelokCreateChart(
    int AVersion, pelok::TChartKind AKind, QWidget* AParent) {
  // Checked before anything else is used, since a program built with another version of the header
  // may number the kinds or lay out IChart differently.
  if (AVersion != pelok::ChartModuleVersion) return nullptr;
  return new pelok::TModuleChart(AKind, AParent);
}
