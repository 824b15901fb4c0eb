// The incoming-call pop-up on the private server (scripts/bench starts one), offscreen:
// 50,000 customers with two telephone contacts each and 150,000 paid slips (three visits a
// customer, bench/slipdata.h). Measured: from ReceiveTel until the name, the kana name and
// the last visit are shown (the look-up on its thread, the queued steps, the call log
// saved); beside the bare side: the look-up, the kana name and the last visit statements
// sent over a plain Connector/C connection with the same values.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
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
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,contact,customer"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 6, 1, 10, 0, 0, 0));
}

// Each call another customer's number, so that no call repeats the last one.
QString CallNumber(int ACall) {
  return QStringLiteral("03%1").arg((ACall * 7919) % kCallBenchCustomers, 8, 10, QLatin1Char('0'));
}

void RegisterAll() {
  benchmark::RegisterBenchmark("IncomingCall/Screen", [](benchmark::State& AState) {
    TNumberDisplayWidget widget;
    widget.SetContext(&UI().Context);
    widget.Initialize();
    int call = 0;
    for (auto _ : AState) {
      widget.ReceiveTel(CallNumber(++call));
      while (widget.Loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      benchmark::DoNotOptimize(widget.LabelNameSub()->text());
    }
    AState.counters["calls"] = call;
  })->Unit(benchmark::kMillisecond);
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
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
