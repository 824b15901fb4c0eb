// The totals builds (staff and shop score tables with five categories, the shop summary,
// the shop summary screens' statements, the customer ranking, the return-rate table and
// the target score) over a year of slips from the slip data generator (PELOK_BENCH_SLIPS
// slips, default 100,000; 1,000,000 is the size of twenty busy shops), spread over 20 shops
// of 10 staff each, with approach and work rows and staff counts.
//
// Each build runs for one shop's month, one shop's year and all shops' year, through the
// layer beside the same statements captured once and sent bare. Before the runs every
// statement of every build is timed alone and printed with its plan (EXPLAIN: the table,
// the key and "Using index" where the key alone serves it). The bare side turns every cell
// of every result into a number or a QString (TBenchServer::BareRun).

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/dashboardstorage.h"
#include "databases/returnratestorage.h"
#include "databases/shopsummarytotals.h"
#include "databases/slipdatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/staffrankingstorage.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/scores.h"
#include "lib/stringlist.h"

namespace pelok {
namespace {

const int ShopCount = 20;
const int StaffPerShop = 10;

// A period of the builds.
struct TScope {
  const char* Name;
  QString ShopKey;
  TDateTime Start;
  TDateTime End;
};

struct TTotalsServer : TBenchServer {
  std::unique_ptr<TSlipDatabase> Slips;
  std::vector<std::unique_ptr<TAggregateCategory>> Categories;

  TTotalsServer()
      : TBenchServer(SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql")) {
    if (!Reused) {
      FillSlipDataReported(*Layer);
      QElapsedTimer timer;
      timer.start();
      Spread();
      std::fprintf(stderr, "spread over %d shops in %.1f s\n", ShopCount,
                   double(timer.elapsed()) / 1000);
    }
    Slips = std::make_unique<TSlipDatabase>(&Account, false);
    // The visit cycles of the return-rate table.
    Layer->ExecSQL(QStringLiteral(
        "INSERT IGNORE INTO master(companyID,masterType,masterID,masterKey,name,param1,param2,"
        "deleted) VALUES (1,'CYCLE',1,'CYCLE_1_1','30日以内','1','30',0),"
        "(1,'CYCLE',2,'CYCLE_1_2','60日以内','1','60',0),(0,'CYCLE',3,'CYCLE_0_3','90日以内',"
        "'1','90',0)"));
    for (int i = 0; i < 5; ++i) {
      auto category = std::make_unique<TAggregateCategory>();
      category->SetKey(QStringLiteral("AGGREGATE_1_%1").arg(i + 1));
      category->SetMenuKind(mkTech);
      category->SetValue(QString::number(1 << i));
      Categories.push_back(std::move(category));
    }
  }

  // Shops and staff by slip number, sexes, next reservations and category bits, approach
  // and work rows, the shops, staff, categories and staff counts.
  void Spread() {
    const QString shop = QStringLiteral("1+slipID MOD %1").arg(ShopCount);
    const QString staff =
        QStringLiteral("CONCAT('STAFF_1_',(slipID MOD %1)*%2+slipID DIV %1 MOD %2)")
            .arg(ShopCount)
            .arg(StaffPerShop);
    for (const char* table : {"slip", "slip_service", "slip_item", "slip_itemstaff"})
      Layer->ExecSQL(QStringLiteral("UPDATE %1 SET shopID=%2,shopKey=CONCAT('1_',%2),staffKey=%3")
                         .arg(QLatin1String(table), shop, staff));
    Layer->ExecSQL(
        QStringLiteral("UPDATE slip SET sexuality=slipID MOD 3-1,isNextReserved=slipID "
                       "MOD 4=0,aggregates=1<<(slipID MOD 5),introducedStaffKey=''"));
    Layer->ExecSQL(QStringLiteral("UPDATE slip_item SET aggregates=1<<(slipID MOD 5)"));
    Layer->ExecSQL(QStringLiteral(
        "INSERT INTO slip_ap(companyID,shopID,slipID,shopKey,slipKey,approachKey,staffKey,menuKind,"
        "count,salesWithoutTax,salesWithTax,success,isPaid,customerKey,date,ym,deleted) SELECT "
        "companyID,shopID,slipID,shopKey,slipKey,slipKey,staffKey,slipID MOD 2,1,1000,1100,1,1,"
        "customerKey,date,ym,0 FROM slip"));
    Layer->ExecSQL(QStringLiteral(
        "INSERT INTO "
        "slip_work(companyID,shopID,slipID,shopKey,slipKey,slipWorkKey,staffKey,minutes,"
        "point,priceWithoutTax,priceWithTax,isPaid,customerKey,date,ym,deleted) SELECT "
        "companyID,shopID,slipID,shopKey,slipKey,slipKey,staffKey,30,1.5,1000,1100,1,customerKey,"
        "date,ym,0 FROM slip"));
    Layer->ExecSQL(QStringLiteral("UPDATE customer SET managedShopKey=CONCAT('1_',1+customerID MOD "
                                  "%1),sexuality=customerID MOD 3-1")
                       .arg(ShopCount));
    Layer->ExecSQL(
        QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,deleted) "
                       "SELECT 1,seq,CONCAT('1_',seq),CONCAT('店舗',seq),seq,0 FROM "
                       "seq_1_to_%1")
            .arg(ShopCount));
    Layer->ExecSQL(
        QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,"
                       "firstName,sortIndex,deleted) SELECT 1,seq,CONCAT('STAFF_1_',seq),"
                       "CONCAT('1_',1+seq DIV %1),'姓',CONCAT('名',seq),seq,0 FROM "
                       "seq_0_to_%2")
            .arg(StaffPerShop)
            .arg(ShopCount * StaffPerShop - 1));
    Layer->ExecSQL(
        QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,name,"
                       "param1,deleted) SELECT 1,'AGGREGATE',seq,CONCAT('AGGREGATE_1_',"
                       "seq),CONCAT('分類',seq),1<<(seq-1),0 FROM seq_1_to_5"));
    Layer->ExecSQL(QStringLiteral("INSERT INTO shop_daily(companyID,shopID,date,dataType,value,"
                                  "shopKey,deleted) SELECT 1,s.seq,'2016-01-01'+INTERVAL d.seq DAY,"
                                  "'STAFFCOUNT','5',CONCAT('1_',s.seq),0 FROM seq_1_to_%1 s,"
                                  "seq_0_to_365 d")
                       .arg(ShopCount));
    Layer->ExecSQL(
        QStringLiteral("ANALYZE TABLE slip,slip_service,slip_item,slip_itemstaff,"
                       "slip_ap,slip_work"));
  }

  QList<TAggregateCategory*> CategoryList() const {
    QList<TAggregateCategory*> list;
    for (const auto& category : Categories) list << category.get();
    return list;
  }
};

TTotalsServer& Server() {
  static TTotalsServer server;
  return server;
}

const TScope Scopes[] = {
    {"ShopMonth", QStringLiteral("1_1"), EncodeDate(2016, 6, 1), EncodeDate(2016, 6, 30)},
    {"ShopYear", QStringLiteral("1_1"), EncodeDate(2016, 1, 1), EncodeDate(2016, 12, 31)},
    {"AllYear", QString(), EncodeDate(2016, 1, 1), EncodeDate(2016, 12, 31)}};

int YM(TDateTime ADate) {
  return YearOf(ADate) * 100 + MonthOf(ADate);
}

// One build of a scope; empty when the build has no such scope.
using TBuild = std::function<void(TTotalsServer&, const TScope&)>;
struct TBuildDef {
  const char* Name;
  TBuild Run;
  bool NeedsShop;
};

const std::vector<TBuildDef>& Builds() {
  static const std::vector<TBuildDef> builds{
      {"StaffScore",
       [](TTotalsServer& AServer, const TScope& AScope) {
         AServer.Slips->CreateStaffScoreTable(AScope.ShopKey, AScope.Start, AScope.End,
                                              AServer.CategoryList(), QString());
       },
       false},
      {"ShopScore",
       [](TTotalsServer& AServer, const TScope& AScope) {
         AServer.Slips->CreateShopScoreTable(AScope.Start, AScope.End, ttInclude,
                                             AServer.CategoryList(), QString());
       },
       false},
      {"ShopSummary",
       [](TTotalsServer& AServer, const TScope& AScope) {
         TStringList data;
         AServer.Slips->GetShopSummary(AScope.ShopKey, AScope.Start, AScope.End, ttInclude, data,
                                       true);
       },
       false},
      {"ShopBasicTotals",
       [](TTotalsServer& AServer, const TScope& AScope) {
         // The statements of a shop summary refresh, in its order (shop view, five
         // aggregate categories, no visit kinds since one service).
         TShopTotalsFilter filter;
         filter.StartDate = AScope.Start;
         filter.EndDate = AScope.End;
         filter.ShopKey = AScope.ShopKey;
         filter.TaxType = ttInclude;
         TSlipDatabase& db = *AServer.Slips;
         LoadShopCategoryTotals(db, filter);
         TShopTotalsFilter last = filter;
         last.StartDate = IncMonth(filter.StartDate, -12);
         last.EndDate = IncMonth(filter.EndDate, -12);
         LoadShopMainTotals(db, last);
         LoadShopMenuKindTotals(db, filter);
         LoadShopCardTotals(db, filter, false);
         LoadShopCardTotals(db, filter, true);
         LoadShopMainTotals(db, filter);
         LoadShopTaxDetails(db, filter);
         LoadShopApproachTotals(db, filter);
       },
       false},
      {"CustomerRanking",
       [](TTotalsServer& AServer, const TScope& AScope) {
         AServer.Slips->CreateCustomerRankingTable(AScope.ShopKey, QString(), AScope.Start,
                                                   AScope.End);
       },
       false},
      {"ReturnRate",
       [](TTotalsServer& AServer, const TScope& AScope) {
         AServer.Slips->CreateReturnRateTable(AScope.ShopKey, YM(AScope.Start), YM(AScope.End),
                                              QString());
       },
       true},
      {"TargetScore",
       [](TTotalsServer& AServer, const TScope& AScope) {
         // A target is of one month: the year's scopes build each month of it.
         for (int ym = YM(AScope.Start); ym <= YM(AScope.End);
              ym = ym % 100 == 12 ? ym + 89 : ym + 1) {
           TTarget target(AScope.ShopKey, QString(), ym);
           AServer.Slips->BuildScoreWithTarget(AScope.ShopKey, QString(), target);
         }
       },
       false},
      {"Dashboard",
       // The home page's six statements for the scope's first month as "today".
       [](TTotalsServer& AServer, const TScope& AScope) {
         TSlipDatabase& db = *AServer.Slips;
         const int ym = YM(AScope.Start);
         LoadDaySalesFigures(db, AScope.ShopKey, ttExclude, AScope.Start);
         LoadMonthSalesFigures(db, AScope.ShopKey, ttExclude, ym);
         LoadMonthSalesFigures(db, AScope.ShopKey, ttExclude, ym);
         LoadYearSalesAndSexes(db, AScope.ShopKey, ttExclude, YearOf(AScope.Start) - 1, ym - 100);
         LoadGenerationComposition(db, AScope.ShopKey, ym - 100);
         LoadDailyTotalSales(db, AScope.ShopKey, ttExclude, ym);
       },
       true},
      {"StaffRanking",
       // Every shop's staff over the scope, as the ranking screen builds and reads them.
       [](TTotalsServer& AServer, const TScope& AScope) {
         const QString table = AServer.Slips->CreateStaffScoreTable(
             QString(), AScope.Start, AScope.End, AServer.CategoryList(), QString());
         LoadStaffRanking(*AServer.Slips,
                          {table, false, {}, QStringLiteral("totalSalesWithoutTax"), true});
       },
       false},
      {"StaffRankingSort",
       // A header click: the table of the last build read in another order.
       [](TTotalsServer& AServer, const TScope&) {
         LoadStaffRanking(*AServer.Slips, {QStringLiteral("temp_score_staff"),
                                           false,
                                           {},
                                           QStringLiteral("customerCount"),
                                           false});
       },
       false},
      {"ReturnRateTable",
       // The return-rate screen's two statements over the scope's months.
       [](TTotalsServer& AServer, const TScope& AScope) {
         const TReturnRateFilter filter{
             YM(AScope.Start), YM(AScope.End), AScope.ShopKey, QString(), -1, 0, QString()};
         LoadReturnRateCounts(*AServer.Slips, filter);
         LoadReturnRateReturns(*AServer.Slips, filter,
                               {QStringLiteral("CYCLE_1_1"), QStringLiteral("CYCLE_1_2"),
                                QStringLiteral("CYCLE_0_3")},
                               true);
       },
       true}};
  return builds;
}

// The values the builds bind, by marker name, for composing their statements bare.
TSqlParams KnownValues(const TScope& AScope) {
  return {{QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AScope.Start)},
          {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AScope.End)},
          {QStringLiteral("SHOP"), AScope.ShopKey},
          {QStringLiteral("SHOPKEY"), AScope.ShopKey},
          {QStringLiteral("STAFFKEY"), QString()},
          {QStringLiteral("COMPANY"), 1},
          {QStringLiteral("TODAY"), QStringLiteral("2017-01-01")},
          {QStringLiteral("DATE"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AScope.Start)},
          {QStringLiteral("YM"), YM(AScope.Start)},
          {QStringLiteral("YEAR"), YearOf(AScope.Start) - 1},
          {QStringLiteral("STARTYM"), YM(AScope.Start)},
          {QStringLiteral("ENDYM"), YM(AScope.End)},
          {QStringLiteral("CYCLE0"), QStringLiteral("CYCLE_1_1")},
          {QStringLiteral("CYCLE1"), QStringLiteral("CYCLE_1_2")},
          {QStringLiteral("CYCLE2"), QStringLiteral("CYCLE_0_3")}};
}

// The plan of a statement in short: "table:key[ index]" per row of EXPLAIN.
QString Plan(TDatabase& ADatabase, const QString& AStatement) {
  QString text = AStatement;
  if (text.startsWith(QLatin1String("CREATE")))
    text = text.mid(text.indexOf(QLatin1String(" SELECT ")));
  if (!text.trimmed().startsWith(QLatin1String("SELECT")) &&
      !text.startsWith(QLatin1String("UPDATE")) && !text.startsWith(QLatin1String("DELETE")) &&
      !text.startsWith(QLatin1String("INSERT")))
    return QString();
  try {
    // Select runs only texts that begin with SELECT or SHOW as queries.
    const QList<TQueryResult> results = ADatabase.SelectAll(QStringLiteral("EXPLAIN ") + text);
    if (results.isEmpty()) return QString();
    const TQueryResult& rows = results.first();
    QStringList parts;
    for (int row = 0; row < rows.RecordCount(); ++row) {
      const QString extra = rows.Text(row, rows.FieldIndex(QStringLiteral("Extra")));
      parts << rows.Text(row, rows.FieldIndex(QStringLiteral("table"))) + QLatin1Char(':') +
                   rows.Text(row, rows.FieldIndex(QStringLiteral("type"))) + QLatin1Char(':') +
                   rows.Text(row, rows.FieldIndex(QStringLiteral("key"))) +
                   (extra.contains(QLatin1String("Using index")) &&
                            !extra.contains(QLatin1String("Using index condition"))
                        ? QStringLiteral("(covering)")
                        : QString());
    }
    return parts.join(QLatin1Char(' '));
  } catch (const Exception& e) {
    return QStringLiteral("(no plan: ") + e.Message().left(60) + QLatin1Char(')');
  }
}

// Statements captured from one layer run of a build, composed for the bare connection.
std::vector<QByteArray>& Captured(const QString& AName) {
  static std::map<QString, std::vector<QByteArray>> captured;
  return captured[AName];
}

// Runs every build of every scope once with each statement timed alone, prints the times
// and plans, and keeps the composed statements for the bare runs.
// PELOK_BENCH_RUNS (default 1) runs each build that many times and shows each statement's
// fastest and slowest time, as the figures vary with the machine's load; PELOK_BENCH_BUILDS
// (names separated by commas) reports only those builds.
void Report(TTotalsServer& AServer) {
  const int runs = std::max(1, qEnvironmentVariableIntValue("PELOK_BENCH_RUNS"));
  const QStringList only =
      qEnvironmentVariable("PELOK_BENCH_BUILDS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const TBuildDef& build : Builds()) {
    if (!only.isEmpty() && !only.contains(QLatin1String(build.Name))) continue;
    for (const TScope& scope : Scopes) {
      if (build.NeedsShop && scope.ShopKey.isEmpty()) continue;
      const QString name =
          QString::fromLatin1(build.Name) + QLatin1Char('/') + QLatin1String(scope.Name);
      struct TTimed {
        QString Statement;
        TSqlParams Params;  // the values the build bound, composed into the bare statement
        qint64 Nanoseconds;
        qint64 Slowest;
      };
      std::vector<TTimed> timed;
      QElapsedTimer timer;
      for (int run = 0; run < runs; ++run) {
        size_t index = 0;
        AServer.Slips->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
          if (AEvent.Point == spBeforeStatement) timer.start();
          if (AEvent.Point != spAfterStatement) return;
          const qint64 elapsed = timer.nsecsElapsed();
          if (run == 0)
            timed.push_back({AEvent.Statement, AEvent.Params ? *AEvent.Params : TSqlParams(),
                             elapsed, elapsed});
          else if (index < timed.size()) {
            timed[index].Nanoseconds = std::min(timed[index].Nanoseconds, elapsed);
            timed[index].Slowest = std::max(timed[index].Slowest, elapsed);
          }
          ++index;
        });
        build.Run(AServer, scope);
        AServer.Slips->Connection()->SetStatementHook(nullptr);
      }
      std::vector<QByteArray>& bare = Captured(name);
      bare.clear();
      double worst = 0;
      // The shop table binds each category's key, one statement per category in list order.
      int category = 0;
      for (const TTimed& statement : timed) {
        QString composed;
        // The values bound come first: a build may bind a marker with another value than
        // the scope's (the composition reads a year back from the month).
        TSqlParams known = statement.Params;
        known.append(KnownValues(scope));
        if (statement.Statement.contains(QLatin1String(":CATEGORY")) &&
            category < int(AServer.Categories.size()))
          known.append({QStringLiteral("CATEGORY"), AServer.Categories[category++]->Key()});
        try {
          composed = ComposeSql(statement.Statement, known);
          bare.push_back(composed.toUtf8());
        } catch (const Exception&) {
          composed = statement.Statement;  // a target's own values: not sent bare
        }
        const double ms = double(statement.Nanoseconds) / 1e6;
        worst = std::max(worst, ms);
        const QString plan = composed.contains(QLatin1String("slip")) ||
                                     composed.contains(QLatin1String("shop_daily"))
                                 ? Plan(*AServer.Slips, composed)
                                 : QString();
        const QString range =
            runs > 1 ? QStringLiteral("-%1").arg(double(statement.Slowest) / 1e6, 0, 'f', 2)
                     : QString();
        std::fprintf(stderr, "%-26s %9.2f%-9s ms  %-60.60s  %s\n", name.toUtf8().constData(), ms,
                     range.toUtf8().constData(), composed.simplified().toUtf8().constData(),
                     plan.toUtf8().constData());
      }
      std::fprintf(stderr, "%-26s %zu statements, slowest %.2f ms\n\n", name.toUtf8().constData(),
                   timed.size(), worst);
    }
  }
}

void RegisterAll() {
  for (const TBuildDef& build : Builds()) {
    for (const TScope& scope : Scopes) {
      if (build.NeedsShop && scope.ShopKey.isEmpty()) continue;
      const std::string name = std::string(build.Name) + "/" + scope.Name;
      benchmark::RegisterBenchmark((name + "/Layer").c_str(), [&build,
                                                               &scope](benchmark::State& AState) {
        TTotalsServer& server = Server();
        for (auto _ : AState) build.Run(server, scope);
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((name + "/Bare").c_str(), [name](benchmark::State& AState) {
        TTotalsServer& server = Server();
        for (auto _ : AState)
          for (const QByteArray& statement : Captured(QString::fromStdString(name)))
            server.BareRun(statement);
      })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  pelok::Report(pelok::Server());
  pelok::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
