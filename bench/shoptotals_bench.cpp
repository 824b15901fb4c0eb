// The shop summary screens on the private server (scripts/bench starts one), offscreen:
// RefreshData of the day screen over one shop's day of 300 slips and of the term screen
// over one shop's month of 9,000 slips and all 20 shops' month of 180,000, beside the bare
// side: the statements of one refresh, captured once with their values put in, sent over a
// plain Connector/C connection, and the grid's cells put into a plain QTableView.
// PELOK_BENCH_SLIPS sets the month's slips (default 180,000, spread evenly over the shops
// and the 30 days of June 2016).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <set>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/shopbasictotalform.h"

namespace pelok {
namespace {

const int ShopCount = 20;
const int Days = 30;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        // Shops by slip number, every shop's slips evenly over the days of the month.
        const QString shop = QStringLiteral("1+slipID MOD %1").arg(ShopCount);
        for (const char* table : {"slip", "slip_service", "slip_item", "slip_itemstaff"})
          ALayer.ExecSQL(QStringLiteral("UPDATE %1 SET shopID=%2,shopKey=CONCAT('1_',%2),"
                                        "date='2016-06-01'+INTERVAL (slipID DIV %3) MOD %4 DAY,"
                                        "y=2016,m=6,ym=201606")
                             .arg(QLatin1String(table), shop)
                             .arg(ShopCount)
                             .arg(Days));
        AddSlipShopsAndCategories(ALayer, ShopCount);
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,slip_service,slip_item,slip_itemstaff"));
      });
  return server;
}

// The month lies in the past: the year before is a whole month too.
TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2016, 7, 1, 12, 0, 0, 0));
}

// A screen of one scope: the day screen of a shop's day or the term screen of a month.
struct TScope {
  const char* Name;
  bool Day;
  QString ShopKey;
};

const TScope Scopes[] = {{"ShopDay", true, QStringLiteral("1_1")},
                         {"ShopMonth", false, QStringLiteral("1_1")},
                         {"AllMonth", false, QString()}};

std::unique_ptr<TShopBasicTotalForm> Open(const TScope& AScope) {
  std::unique_ptr<TShopBasicTotalForm> form;
  if (AScope.Day)
    form = std::make_unique<TShopDayTotalForm>();
  else
    form = std::make_unique<TShopTermTotalForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  form->RefreshDisplay();
  if (AScope.Day)
    form->SendDateMessage(EncodeDate(2016, 6, 15));
  else
    form->MonthSelectorChange(form->MonthSelectors().front(), 2016, 6);
  form->SetShopKey(AScope.ShopKey);
  QApplication::processEvents();
  return form;
}

// The statements of one refresh with their values put in. A statement sent twice is the
// main figures, first of the year before and then of the term.
std::vector<QByteArray> Capture(TShopBasicTotalForm& AForm, const TScope& AScope) {
  QStringList statements;
  TConnection* connection = UI().Database.Connection();
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  AForm.ButtonRefreshClick();
  connection->SetStatementHook(nullptr);
  const QString start = AScope.Day ? QStringLiteral("2016-06-15") : QStringLiteral("2016-06-01");
  const QString end = AScope.Day ? QStringLiteral("2016-06-15") : QStringLiteral("2016-06-30");
  std::vector<QByteArray> composed;
  std::set<QString> seen;
  for (const QString& statement : statements) {
    const bool lastYear = statements.count(statement) > 1 && seen.insert(statement).second &&
                          statement.contains(QLatin1String(":START"));
    const QString year = lastYear ? QStringLiteral("2015") : QStringLiteral("2016");
    const TSqlParams values{{QStringLiteral("COMPANY"), 1},
                            {QStringLiteral("SHOP"), AScope.ShopKey},
                            {QStringLiteral("SHOPKEY"), AScope.ShopKey},
                            {QStringLiteral("SHOPID"), AScope.ShopKey.isEmpty() ? 0 : 1},
                            {QStringLiteral("STAFF"), QString()},
                            {QStringLiteral("SEX"), -1},
                            {QStringLiteral("DATE"), QStringLiteral("2016-06-15")},
                            {QStringLiteral("START"), year + start.mid(4)},
                            {QStringLiteral("END"), year + end.mid(4)},
                            {QStringLiteral("COMPANYID"), 1},
                            {QStringLiteral("DELETED"), 0},
                            {QStringLiteral("TYPE"), QStringLiteral("AGGREGATE")}};
    try {
      composed.push_back(ComposeSql(statement, values).toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: not sent bare (%s): %s\n", AScope.Name,
                   e.Message().toUtf8().constData(), statement.simplified().toUtf8().constData());
    }
  }
  std::fprintf(stderr, "%s: %lld statements, %zu sent bare\n", AScope.Name,
               static_cast<long long>(statements.size()), composed.size());
  return composed;
}

std::map<std::string, std::vector<QByteArray>>& Captured() {
  static std::map<std::string, std::vector<QByteArray>> captured;
  return captured;
}
std::map<std::string, int>& RowCounts() {
  static std::map<std::string, int> counts;
  return counts;
}

void RegisterAll() {
  for (const TScope& scope : Scopes) {
    const std::string name = std::string("ShopTotals/") + scope.Name;
    benchmark::RegisterBenchmark((name + "/Screen").c_str(), [&scope,
                                                              name](benchmark::State& AState) {
      auto form = Open(scope);
      Captured()[name] = Capture(*form, scope);
      RowCounts()[name] = form->Grid()->RowCount();
      for (auto _ : AState) {
        form->ButtonRefreshClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->Grid()->RowCount());
      }
      AState.counters["rows"] = form->Grid()->RowCount();
      AState.counters["statements"] = double(Captured()[name].size());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/Bare").c_str(), [name](benchmark::State& AState) {
      TBenchServer& server = Server();
      TBareTable table(1200, 800);
      const int rows = RowCounts()[name];
      for (auto _ : AState) {
        for (const QByteArray& statement : Captured()[name]) server.BareRun(statement);
        table.Fill(rows, 5, NumberCell);
        QApplication::processEvents();
      }
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
