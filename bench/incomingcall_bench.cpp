// The incoming-call pop-up on the private server (scripts/bench starts one), offscreen:
// 50,000 customers with two telephone contacts each and 150,000 paid slips (three visits a
// customer, bench/slipdata.h). Measured: from ReceiveTel until the name, the kana name and
// the last visit are shown (the look-up on its thread and the queued steps; the clock stops
// when the last visit's list appears, so saving the call log afterwards is left out);
// beside the bare side: the look-up, the kana name and the last visit statements sent over
// a plain Connector/C connection with the same values.
// The call log screen's day list: three years of calls, 100 a day, and the list of one
// day (RefreshData with the grid painted) beside its statements sent bare and a plain table.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "lib/periods.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/calllogviewerform.h"
#include "ui/customers/numberdisplaywidget.h"

namespace pelok {
namespace {

constexpr int kCallBenchCustomers = 50000;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipData(ALayer, TSlipDataSize{150000, 3});
        ALayer.ExecSQL(
            QStringLiteral("UPDATE customer SET kanaFamilyName='コキャク',"
                           "kanaFirstName=CONCAT('メイ',customerID)"));
        for (const char* prefix : {"03", "090"})
          ALayer.ExecSQL(QStringLiteral("INSERT INTO contact(sourceKey,contactID,kind,sourceType,"
                                        "companyID,name,value,contactCode,deleted) SELECT "
                                        "CONCAT('CUSTOMER_1_1_',seq),%1,1,'CUSTOMER',1,"
                                        "CONCAT('顧客',seq),CONCAT('%2',LPAD(seq,8,'0')),"
                                        "CONCAT('%2',LPAD(seq,8,'0')),0 FROM seq_0_to_%3")
                             .arg(QLatin1String(prefix) == QLatin1String("03") ? 1 : 2)
                             .arg(QLatin1String(prefix))
                             .arg(kCallBenchCustomers - 1));
        // Every 864 s from June 2014 to the pinned day: 100 calls a day, one in ten of
        // them not answered.
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO call_log(companyID,shopID,logID,shopKey,logKey,time,sourceKey,"
            "sourceType,name,telNo,direction,response,deleted) SELECT 1,1,seq,'1_1',"
            "CONCAT('CALL_1_1_',seq),'2014-06-01'+INTERVAL seq*864 SECOND,CONCAT("
            "'CUSTOMER_1_1_',seq MOD 50000),'CUSTOMER',CONCAT('顧客',seq MOD 50000),CONCAT("
            "'03',LPAD(seq MOD 50000,8,'0')),0,IF(seq MOD 10=0,0,1),0 FROM seq_1_to_109600"));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,contact,customer,call_log"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 6, 1, 10, 0, 0, 0));
}

// Notes when the watched widget is shown: the pop-up shows the last visit's list last.
class TShownClock : public QObject {
 public:
  std::chrono::steady_clock::time_point Shown;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show) Shown = std::chrono::steady_clock::now();
    return QObject::eventFilter(AObject, AEvent);
  }
};

// Each call another customer's number, so that no call repeats the last one.
QString CallNumber(int ACall) {
  return QStringLiteral("03%1").arg((ACall * 7919) % kCallBenchCustomers, 8, 10, QLatin1Char('0'));
}

// The call log screen on 2017-05-31, a whole day of calls before the pinned day.
std::unique_ptr<TCallLogViewerForm> OpenCallLog() {
  auto form = std::make_unique<TCallLogViewerForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  ShowExposed(*form);
  form->Term().SetMode(tmDay);
  form->Term().SetDate(EncodeDate(2017, 5, 31));
  form->SetShopKey(QStringLiteral("1_1"));
  form->RefreshData();
  QApplication::processEvents();
  return form;
}

struct TBareCallLog {
  std::vector<QByteArray> Statements;
  int Rows = 0;
};

TBareCallLog& BareCallLog() {
  static TBareCallLog bare;
  return bare;
}

void CaptureCallLog(TCallLogViewerForm& AForm) {
  BareCallLog().Statements = CaptureComposedStatements(UI().Database.Connection(), "CallLog",
                                                       [&] { AForm.RefreshData(); });
  BareCallLog().Rows = AForm.Grid()->RowCount();
}

void RegisterAll() {
  benchmark::RegisterBenchmark(
      "IncomingCall/Screen",
      [](benchmark::State& AState) {
        TNumberDisplayWidget widget;
        widget.SetContext(&UI().Context);
        widget.Initialize();
        int call = 0;
        // What a call sends over the pop-up's own connection (the look-up's on its thread).
        std::atomic<int> statements = 0;
        widget.Db().Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
          if (AEvent.Point == spBeforeStatement) ++statements;
        });
        TShownClock clock;
        widget.Grid()->installEventFilter(&clock);
        for (auto _ : AState) {
          const auto start = std::chrono::steady_clock::now();
          widget.ReceiveTel(CallNumber(++call));
          while (widget.Loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
          benchmark::DoNotOptimize(widget.LabelNameSub()->text());
          AState.SetIterationTime(std::chrono::duration<double>(clock.Shown - start).count());
        }
        widget.Grid()->removeEventFilter(&clock);
        widget.Db().Connection()->SetStatementHook(nullptr);
        AState.counters["calls"] = call;
        AState.counters["statements/call"] = call > 0 ? double(statements) / call : 0;
      })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IncomingCall/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    TBarePrepared lookUp(server.Bare,
                         "SELECT sourceType, sourceKey, name FROM contact WHERE kind=1 AND "
                         "contactCode=? AND deleted=0 LIMIT 1");
    TBarePrepared kana(server.Bare,
                       "SELECT CONCAT(kanaFamilyName,' ',kanaFirstName) FROM customer\r\n"
                       "WHERE customerKey=?");
    TBarePrepared visit(server.Bare,
                        "SELECT slipKey,shopKey,date,staffKey,namedStaffKey,summary\r\n"
                        "FROM slip\r\n"
                        "WHERE customerKey=? AND deleted=0 AND isPaid=1\r\n"
                        "ORDER BY date DESC LIMIT 1");
    int call = 0;
    for (auto _ : AState) {
      const QString number = CallNumber(++call);
      const QByteArray key = ("CUSTOMER_1_1_" + QString::number(number.mid(2).toInt())).toUtf8();
      lookUp.Run({number.toUtf8()});
      kana.Run({key});
      visit.Run({key});
    }
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CallLog/Screen", [](benchmark::State& AState) {
    auto form = OpenCallLog();
    CaptureCallLog(*form);
    for (auto _ : AState) {
      form->RefreshData();
      form->Grid()->repaint();
      benchmark::DoNotOptimize(form->Grid()->RowCount());
    }
    AState.counters["rows"] = BareCallLog().Rows - 1;
    AState.counters["statements"] = double(BareCallLog().Statements.size());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CallLog/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    // Runs interleave: a bare side run first captures what its screen side sends.
    if (BareCallLog().Statements.empty()) CaptureCallLog(*OpenCallLog());
    TPlainTable table(1200, 800);
    for (auto _ : AState) {
      for (const QByteArray& statement : BareCallLog().Statements) server.BareRun(statement);
      table.Fill(BareCallLog().Rows, 6, NumberCell);
      table.Paint();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
