// The menu viewer on the private server (scripts/bench starts one), offscreen: 300,000
// paid slips of three years with two lines each (600,000 slip lines, bench/slipdata.h), the
// second line of every slip the retail item viewed (MENU_1_2), and 1,000 stock movements of
// that item.
// Measured: Execute of the item for all shops (its name, its movements and its sales per
// month of the last year) until both grids are painted; beside the bare side: the
// statements of one showing, captured as sent, sent again over a plain Connector/C
// connection (a bound one prepared once and run with its values, as the layer does), and as
// many rows put into two plain tables and painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <utility>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/masterdatabase.h"
#include "lib/datetime.h"
#include "lib/menus.h"
#include "ui/controls/exgrid.h"
#include "ui/front/menuviewerwidget.h"

namespace pelok {
namespace {

const QString ViewedItem = QStringLiteral("MENU_1_2");

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        // 27 visits 40 days apart: January 2016 to November 2018.
        FillSlipData(ALayer, TSlipDataSize{300000, 27});
        // The first menu saved is MENU_1_1, the technique of every slip's first line; the
        // second MENU_1_2, the item of the second.
        TMenuCategory category;
        category.SetName(QStringLiteral("物販"));
        ALayer.SaveMaster(&category);
        for (auto [kind, name] : {std::pair{mkTech, "カット"}, std::pair{mkItem, "シャンプー"}}) {
          TSaleMenu menu(kind);
          menu.SetName(QString::fromUtf8(name));
          menu.SetCategoryKey(category.Key());
          ALayer.SaveSaleMenu(&menu);
        }
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO stock(companyID,shopID,stockID,menuKey,"
                           "shopKey,kind,enabled,count,caption,date) SELECT 1,1,"
                           "seq,'MENU_1_2','1_1',seq MOD 3,1,10,CONCAT('入荷',seq),"
                           "'2016-01-01'+INTERVAL seq DAY FROM seq_1_to_1000"));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip_item,stock"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2018, 12, 1, 10, 0, 0, 0));
}

// Shows the item (a full reload) and paints both grids.
void ShowOnce(TMenuViewer& AViewer) {
  AViewer.Execute(ViewedItem, QString());
  AViewer.Grid()->repaint();
  AViewer.SummaryGrid()->repaint();
}

struct TBareViewer {
  std::vector<TCapturedStatement> Statements;
  int HistoryRows = 0;
  int SummaryRows = 0;
};

TBareViewer& Bare() {
  static TBareViewer bare;
  return bare;
}

std::unique_ptr<TMenuViewer> Open() {
  auto viewer = std::make_unique<TMenuViewer>();
  viewer->SetContext(&UI().Context);
  viewer->Initialize();
  viewer->resize(480, 640);
  ShowOnce(*viewer);
  QApplication::processEvents();
  return viewer;
}

void Capture(TMenuViewer& AViewer) {
  Bare().Statements =
      CaptureStatements(UI().Database.Connection(), "MenuViewer", [&] { ShowOnce(AViewer); });
  Bare().HistoryRows = AViewer.Grid()->RowCount();
  Bare().SummaryRows = AViewer.SummaryGrid()->RowCount();
}

void RegisterAll() {
  benchmark::RegisterBenchmark("MenuViewer/Screen", [](benchmark::State& AState) {
    auto viewer = Open();
    Capture(*viewer);
    for (auto _ : AState) {
      ShowOnce(*viewer);
      benchmark::DoNotOptimize(viewer->SummaryGrid()->RowCount());
    }
    AState.counters["history"] = Bare().HistoryRows;
    AState.counters["months"] = Bare().SummaryRows - 1;
    AState.counters["statements"] = double(Bare().Statements.size());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MenuViewer/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    // Runs interleave: a bare side run first captures what its screen side sends.
    if (Bare().Statements.empty()) Capture(*Open());
    TBareStatements statements(server, Bare().Statements);
    // The first run prepares the bound statements, outside the timing.
    statements.Run();
    TPlainTable history(480, 560);
    TPlainTable summary(480, 560);
    for (auto _ : AState) {
      statements.Run();
      history.Fill(Bare().HistoryRows, 5, NumberCell);
      history.Paint();
      summary.Fill(Bare().SummaryRows, 4, NumberCell);
      summary.Paint();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
