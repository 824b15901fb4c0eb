// The comparison with last year, the technique totals and the target chart on the private
// server (scripts/bench starts one), offscreen, over the slips of the slip data generator
// (PELOK_BENCH_SLIPS, default 100,000; 1,000,000 is the size of twenty busy shops) spread
// over 20 shops by slip number. The slips run from January 2016 to February 2017.
//
// - 昨年対比: RefreshData over the twelve months ending with the data's last month, so
//   that this year and the year before together read every slip, for one shop and for
//   all shops.
// - 技術客集計表: the "メニュー別集計" tab for one shop's month.
// - 目標チャート: PaintChart into a QPicture and one replay of it at 100 %.
//
// Each case sits beside its bare side: the statements of one refresh, captured once with
// their values put in, sent over a plain Connector/C connection, and the grid's cells put
// into a plain QTableView; for the chart, the same figure drawn with plain QPainter calls
// into a QPicture and replayed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPolygon>
#include <QTabBar>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/gridcases.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "lib/datetime.h"
#include "lib/periods.h"
#include "lib/scores.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/comparelastyearform.h"
#include "ui/totals/targetchartform.h"
#include "ui/totals/techtotalform.h"

namespace pelok {
namespace {

const int TotalScreensShopCount = 20;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        // Shops by slip number; the generator's dates stay as they are.
        const QString shop = QStringLiteral("1+slipID MOD %1").arg(TotalScreensShopCount);
        for (const char* table : {"slip", "slip_service", "slip_item", "slip_itemstaff"})
          ALayer.ExecSQL(QStringLiteral("UPDATE %1 SET shopID=%2,shopKey=CONCAT('1_',%2)")
                             .arg(QLatin1String(table), shop));
        AddSlipShopsAndCategories(ALayer, TotalScreensShopCount);
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,slip_service,slip_item,slip_itemstaff"));
      });
  return server;
}

// After the data's last month: every month of the screens lies in the past.
TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 3, 10, 12, 0, 0, 0));
}

// The form made, set up and shown as the shell shows it, on ATerm and AShopKey.
template <class T>
std::unique_ptr<T> OpenTotalScreen(const TTermData& ATerm, const QString& AShopKey) {
  auto form = OpenTermScreen<T>(UI().Context, ATerm);
  form->SetShopKey(AShopKey);
  QApplication::processEvents();
  return form;
}

// The term of the months AStartYM to AEndYM.
void SetMonthRange(TTermData& ATerm, int AStartYM, int AEndYM) {
  ATerm.SetMode(tmMonthRange);
  ATerm.SetStartYM(AStartYM);
  ATerm.SetEndYM(AEndYM);
}

// The term of one month.
void SetMonth(TTermData& ATerm, int AYear, int AMonth) {
  ATerm.SetMode(tmMonth);
  ATerm.SetDateTerm(EncodeDate(AYear, AMonth, 1),
                    EncodeDate(AYear, AMonth, DaysInAMonth(AYear, AMonth)));
}

// A grid case of this program's server and context.
template <class T>
void AddGridCase(const std::string& AName, std::function<std::unique_ptr<T>()> AOpen) {
  TGridCase<T> gridCase;
  gridCase.Name = AName;
  gridCase.Server = Server;
  gridCase.UI = UI;
  gridCase.Open = std::move(AOpen);
  RegisterGridCase(gridCase);
}

// The chart's spoke lengths and labels, read once from the screen for the bare side.
struct TBareChart {
  QList<int> Lengths;
  QStringList Labels;
};

TBareChart& BareChart() {
  static TBareChart chart;
  return chart;
}

QPoint ChartPoint(int AIndex, int ALength) {
  // Item 1 at the top, then counter-clockwise in steps of 45 degrees.
  const double angle = M_PI / 2 + (AIndex - 1) * M_PI / 4;
  return {TTargetChartForm::ChartCenterX + int(std::lround(std::cos(angle) * ALength)),
          TTargetChartForm::ChartCenterY - int(std::lround(std::sin(angle) * ALength))};
}

// The same figure as the screen's chart with plain painter calls: the filled spokes, four
// axes, four rings and eight labels.
void PaintBareChart(QPainter& APainter, const TBareChart& AChart) {
  APainter.fillRect(QRect(0, 0, TTargetChartForm::ChartWidth, TTargetChartForm::ChartHeight),
                    Qt::white);
  QPolygon spokes;
  for (int k = 1; k <= 8; ++k) spokes << ChartPoint(k, AChart.Lengths.value(k - 1));
  APainter.setBrush(QColor(0x8E, 0xC7, 0xFF));
  APainter.drawPolygon(spokes);
  APainter.setBrush(Qt::NoBrush);
  APainter.setPen(QPen(Qt::black, 1));
  for (int k = 1; k <= 4; ++k)
    APainter.drawLine(ChartPoint(k, TTargetChartForm::ChartRadius),
                      ChartPoint(k + 4, TTargetChartForm::ChartRadius));
  APainter.setPen(QPen(Qt::gray, 1));
  for (int ring = 1; ring <= 4; ++ring) {
    QPolygon points;
    for (int k = 1; k <= 8; ++k) points << ChartPoint(k, 100 * ring);
    APainter.drawPolygon(points);
  }
  APainter.setPen(Qt::black);
  for (int k = 1; k <= AChart.Labels.size(); ++k) {
    const QPoint at = ChartPoint(k, TTargetChartForm::ChartRadius + 40);
    APainter.drawText(QRect(at.x() - 100, at.y() - 15, 200, 30),
                      Qt::AlignCenter | Qt::TextSingleLine, AChart.Labels[k - 1]);
  }
}

// Records APaint into a picture and replays it once at 100 % into AImage.
template <class TPaint>
void RecordAndReplay(QImage& AImage, TPaint APaint) {
  QPicture picture;
  {
    QPainter painter(&picture);
    APaint(painter);
  }
  picture.setBoundingRect(QRect(0, 0, TTargetChartForm::ChartWidth, TTargetChartForm::ChartHeight));
  QPainter replay(&AImage);
  replay.drawPicture(0, 0, picture);
}

// The chart of shop 1's June 2016 with a target for every item, so every spoke has a
// length; its spoke lengths and labels are kept for the bare side.
std::unique_ptr<TTargetChartForm> OpenChart() {
  TTarget target(QStringLiteral("1_1"), QString(), 201606);
  for (TScoreElement* item : target.Items()) item->SetValue(1000);
  UI().Database.SaveTarget(target);
  TTermData term;
  SetMonth(term, 2016, 6);
  auto form = OpenTotalScreen<TTargetChartForm>(term, QStringLiteral("1_1"));
  form->ButtonRefreshClick();
  TBareChart& bare = BareChart();
  bare.Lengths.clear();
  bare.Labels.clear();
  for (int k = 1; k <= 8; ++k) bare.Lengths << form->SpokeLength(k);
  for (int k = 1; k < form->Grid()->ColCount() && k <= 8; ++k)
    bare.Labels << form->Grid()->Cells(k, 0);
  return form;
}

void RegisterChartCase() {
  benchmark::RegisterBenchmark("TotalScreens/TargetChart/Screen", [](benchmark::State& AState) {
    auto form = OpenChart();
    const TBareChart& bare = BareChart();
    QImage image(TTargetChartForm::ChartWidth, TTargetChartForm::ChartHeight,
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
      RecordAndReplay(image, [&](QPainter& APainter) { form->PaintChart(APainter); });
      benchmark::DoNotOptimize(image.constBits());
    }
    AState.counters["spokes"] = double(bare.Labels.size());
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TotalScreens/TargetChart/Bare", [](benchmark::State& AState) {
    // Runs interleave: a bare side run first reads the chart from the screen.
    if (BareChart().Lengths.isEmpty()) OpenChart();
    const TBareChart& bare = BareChart();
    QImage image(TTargetChartForm::ChartWidth, TTargetChartForm::ChartHeight,
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
      RecordAndReplay(image, [&](QPainter& APainter) { PaintBareChart(APainter, bare); });
      benchmark::DoNotOptimize(image.constBits());
    }
  })->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  // The twelve months up to February 2017: the year before reaches back to March 2015, so
  // the two years read January 2016 to February 2017, every slip there is.
  for (const auto& [name, shopKey] :
       {std::pair<const char*, QString>{"Shop", QStringLiteral("1_1")},
        std::pair<const char*, QString>{"All", QString()}}) {
    const QString key = shopKey;
    AddGridCase<TCompareLastYearForm>(std::string("TotalScreens/CompareLastYear/") + name, [key] {
      TTermData term;
      SetMonthRange(term, 201603, 201702);
      return OpenTotalScreen<TCompareLastYearForm>(term, key);
    });
  }
  AddGridCase<TTechTotalForm>("TotalScreens/TechTotalMenus/ShopMonth", [] {
    TTermData term;
    SetMonth(term, 2016, 6);
    auto form = OpenTotalScreen<TTechTotalForm>(term, QStringLiteral("1_1"));
    for (int tab = 0; tab < form->TabsMain()->count(); ++tab)
      if (form->TabsMain()->tabText(tab) == QStringLiteral("メニュー別集計"))
        form->TabsMain()->setCurrentIndex(tab);
    QApplication::processEvents();
    return form;
  });
  RegisterChartCase();
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
