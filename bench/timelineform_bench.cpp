// The reservation time line on the private server (scripts/bench starts one), offscreen:
// RefreshDataAt of a day of 300 slips for 40 staff until the chart is painted, beside the
// bare side: the statements of one reload, captured once with their values put in, sent
// over a plain Connector/C connection, and 300 rows put into a plain QTableView and
// painted. Then one scroll step of the chart (every bar moved and repainted).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "ui/controls/timetable.h"
#include "ui/front/timelineform.h"

namespace pelok {
namespace {

// Staff numbers run from 1 to 40, and slip seq goes to staff 1 + seq*7 MOD 40: slip 300 gives 2100
// MOD 40 = 20, so STAFF_1_21. As 7 and 40 share no factor, the 300 slips reach every member, 7 or
// 8 each.
constexpr int Staff = 40;
// Also the row count of the bare table, so both sides show as many records. Slip times are stored
// as hour*100+minute: slip 1 has t = 540+30 = 570 and l = 60, hence visitTime 930 and leaveTime
// 1030.
constexpr int Slips = 300;

// The server is started and filled on the first call, and later calls return the same one, so the
// benchmarks share its rows.
TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        // The key 1_1 ties the data together: the staff and slips below carry it, and Capture puts
        // it in for the shop markers.
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,shortName,"
                           "visible,sortIndex,kind,deleted,updateTime) VALUES (1,1,'1_1',"
                           "'本店','本',1,1,0,0,NOW())"));
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                           "familyName,firstName,shortName,sortIndex,isStylist,suspended,"
                           "displayShopKeys,deleted,updateTime) SELECT 1,seq,CONCAT("
                           "'STAFF_1_',seq),'1_1',CONCAT('姓',seq),'名','S',seq,1,0,'1_1',"
                           "0,NOW() FROM seq_1_to_%1")
                .arg(Staff));
        // Bars of 30 to 120 minutes between 9:00 and 21:00, some overlapping.
        ALayer.ExecSQL(
            QStringLiteral(
                "INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,customerKey,"
                "customerCode,customerName,customerShopID,date,visitTime,leaveTime,status,"
                "staffKey,aggregates,memo,deleted) SELECT 1,1,'1_1',seq,CONCAT('1_1_',seq),"
                "CONCAT('CUSTOMER_1_1_',seq),seq,CONCAT('顧客',seq,'様'),1,'2017-06-01',"
                "(t DIV 60)*100+t MOD 60,((t+l) DIV 60)*100+(t+l) MOD 60,seq MOD 5,"
                "CONCAT('STAFF_1_',1+seq*7 MOD %1),1<<(seq MOD 5),'',0 FROM (SELECT seq,"
                "540+(seq*37 MOD 660) DIV 15*15 AS t,30+(seq MOD 4)*30 AS l FROM "
                "seq_1_to_%2) s")
                .arg(Staff)
                .arg(Slips));
        // Runs after the inserts so that the optimizer's statistics describe the filled tables.
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,staff"));
      });
  return server;
}

TBenchUI& UI() {
  // The day given here must stay the date of the inserted slips and of the values in Capture.
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 6, 1, 12, 0, 0, 0));
}

std::unique_ptr<TTimeLineForm> Open() {
  auto form = std::make_unique<TTimeLineForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1280, 800);
  form->show();
  form->RefreshDisplay();
  // Handles the events left pending by show and the refresh, so that they don't fall into the
  // first timed iteration.
  QApplication::processEvents();
  return form;
}

// Filled by Capture in the Screen benchmark and read by Bare. Until Screen has run in this process
// the list is empty, and Bare then times the table alone.
std::vector<QByteArray>& Captured() {
  static std::vector<QByteArray> captured;
  return captured;
}

void Capture(TTimeLineForm& AForm) {
  // Each run of the screen's benchmark captures afresh.
  Captured().clear();
  QStringList statements;
  TConnection* connection = UI().Database.Connection();
  // The hook writes to a local list by reference, so it must be taken off before this function
  // returns; that also keeps its cost out of the timed reloads.
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  AForm.RefreshDataAt(-1);
  connection->SetStatementHook(nullptr);
  const TSqlParams values{{QStringLiteral("SHOPKEY"), QStringLiteral("1_1")},
                          {QStringLiteral("SHOP"), QStringLiteral("1_1")},
                          {QStringLiteral("DATE"), QStringLiteral("2017-06-01")},
                          {QStringLiteral("START"), QStringLiteral("2017-06-01")},
                          {QStringLiteral("END"), QStringLiteral("2017-06-01")},
                          {QStringLiteral("TYPE"), QStringLiteral("AGGREGATE")},
                          {QStringLiteral("COMPANYID"), 1},
                          {QStringLiteral("DELETED"), 0}};
  for (const QString& statement : statements) {
    try {
      // A statement that cannot be composed from these values is reported and left out, so the two
      // counts printed at the end may differ.
      Captured().push_back(ComposeSql(statement, values).toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "not sent bare (%s): %s\n", e.Message().toUtf8().constData(),
                   statement.simplified().left(200).toUtf8().constData());
    }
  }
  std::fprintf(stderr, "time line: %lld statements, %zu sent bare\n",
               static_cast<long long>(statements.size()), Captured().size());
}

void RegisterAll() {
  benchmark::RegisterBenchmark("TimeLine/Reload/Screen", [](benchmark::State& AState) {
    auto form = Open();
    Capture(*form);
    for (auto _ : AState) {
      form->RefreshDataAt(-1);
      // Grabbing renders the chart at once, which puts the painting inside the timed iteration
      // instead of leaving it to the event loop.
      form->TimeTable()->grab();
    }
    int bars = 0;
    for (const auto& track : form->TimeTable()->Tracks()) bars += int(track->Lines().size());
    AState.counters["tracks"] = double(form->TimeTable()->Tracks().size());
    AState.counters["bars"] = bars;
    // Counts the statements kept for the bare side, not all those the screen sent.
    AState.counters["statements"] = double(Captured().size());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("TimeLine/Reload/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    TBareTable table(1280, 800);
    for (auto _ : AState) {
      for (const QByteArray& statement : Captured()) server.BareRun(statement);
      table.Fill(Slips, 3, NumberCell);
      table.View.grab();
    }
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("TimeLine/ScrollStep", [](benchmark::State& AState) {
    auto form = Open();
    TTimeTable& table = *form->TimeTable();
    table.SetLeftCol(1);
    int step = 0;
    for (auto _ : AState) {
      // Steps 0 to 19 add one column and steps 20 to 39 take one away, so the chart moves from 1
      // to 21 and back, and each iteration asks for a column other than the current one.
      table.SetLeftCol(table.LeftCol() + ((step++ / 20) % 2 == 0 ? 1 : -1));
      table.grab();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // Only registers the benchmarks; the server and the screen are first built when a benchmark body
  // asks for them.
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
