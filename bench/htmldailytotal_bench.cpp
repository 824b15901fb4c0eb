// The HTML daily totals page on the private server (scripts/bench starts one), offscreen:
// BuildHtml of one shop's month (9,000 slips of 180,000 over 20 shops) beside the bare
// side: the page's statements, captured once with their values put in, sent over a plain
// Connector/C connection, and the same bytes written to a file the way the screen writes
// its page (whole or not at all: a temporary file synced to disk, then renamed). The page
// load that follows a refresh is reported on its own. PELOK_BENCH_SLIPS sets the month's
// slips.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "ui/common/webview.h"
#include "ui/toolkit/webenginesetup.h"
#include "ui/totals/htmldailytotalform.h"

namespace pelok {
namespace {

const int ShopCount = 20;
const int Days = 30;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        const QString shop = QStringLiteral("1+slipID MOD %1").arg(ShopCount);
        for (const char* table : {"slip", "slip_itemstaff"})
          ALayer.ExecSQL(QStringLiteral("UPDATE %1 SET shopID=%2,shopKey=CONCAT('1_',%2),"
                                        "date='2016-06-01'+INTERVAL (slipID DIV %3) "
                                        "MOD %4 DAY,y=2016,m=6,ym=201606")
                             .arg(QLatin1String(table), shop)
                             .arg(ShopCount)
                             .arg(Days));
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,"
                           "deleted) SELECT 1,seq,CONCAT('1_',seq),CONCAT('店舗',seq),seq,1,"
                           "0 FROM seq_1_to_20"));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,slip_itemstaff"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2016, 7, 1, 12, 0, 0, 0));
}

std::unique_ptr<THtmlDailyTotalForm> Open() {
  auto form = std::make_unique<THtmlDailyTotalForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  form->RefreshDisplay();
  form->MonthSelectorChange(form->MonthSelectors().front(), 2016, 6);
  form->SetShopKey(QStringLiteral("1_1"));
  QApplication::processEvents();
  return form;
}

std::vector<QByteArray>& Captured() {
  static std::vector<QByteArray> captured;
  return captured;
}
QByteArray& PageBytes() {
  static QByteArray bytes;
  return bytes;
}

void Capture(THtmlDailyTotalForm& AForm) {
  // Each statement with the values it was sent with: the day rows and the one setting read.
  int statements = 0;
  Captured().clear();
  TConnection* connection = UI().Database.Connection();
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    ++statements;
    try {
      Captured().push_back(
          (AEvent.Params ? ComposeSql(AEvent.Statement, *AEvent.Params) : AEvent.Statement)
              .toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "not sent bare (%s): %s\n", e.Message().toUtf8().constData(),
                   AEvent.Statement.simplified().toUtf8().constData());
    }
  });
  AForm.BuildHtml();
  connection->SetStatementHook(nullptr);
  QFile page(AForm.DistFileName());
  if (page.open(QIODevice::ReadOnly)) PageBytes() = page.readAll();
  std::fprintf(stderr, "%d statements, %zu sent bare, page %lld bytes\n", statements,
               Captured().size(), static_cast<long long>(PageBytes().size()));
}

void RegisterAll() {
  benchmark::RegisterBenchmark("HtmlDailyTotal/ShopMonth/BuildHtml",
                               [](benchmark::State& AState) {
                                 auto form = Open();
                                 Capture(*form);
                                 for (auto _ : AState) benchmark::DoNotOptimize(form->BuildHtml());
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(
      "HtmlDailyTotal/ShopMonth/Bare",
      [](benchmark::State& AState) {
        TBenchServer& server = Server();
        // Runs interleave: a bare side run first captures what its screen side sends (the
        // first run of a case fixes its iterations, so it must not run with nothing to send).
        if (Captured().empty()) Capture(*Open());
        const QString fileName = QDir::temp().filePath(QStringLiteral("pelok_bench_daily.html"));
        for (auto _ : AState) {
          for (const QByteArray& statement : Captured()) server.BareRun(statement);
          QSaveFile file(fileName);
          if (file.open(QIODevice::WriteOnly)) {
            file.write(PageBytes());
            file.commit();
          }
        }
        QFile::remove(fileName);
      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // The page load after a refresh: the engine parses the page and runs its scripts.
  benchmark::RegisterBenchmark(
      "HtmlDailyTotal/ShopMonth/Load",
      [](benchmark::State& AState) {
        auto form = Open();
        for (auto _ : AState) {
          const int loads = form->LoadCount();
          form->ButtonRefreshClick();
          if (!QTest::qWaitFor(
                  [&] { return form->LoadCount() > loads && !form->WBMain()->IsLoading(); },
                  30000)) {
            AState.SkipWithError("the page did not load");
            break;
          }
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  if (pelok::PrepareWebEngine()) std::fprintf(stderr, "web engine sandbox off (root)\n");
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
