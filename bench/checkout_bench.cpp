// The counter's checkout on the private server (scripts/bench starts it), over the slip
// history of bench/slipdata.h (PELOK_BENCH_SLIPS sets its size, 500 visits per customer):
//  - Customer: what the slip editor reads when a customer with 500 visits is chosen (the
//    customer, its last parameters, the last visit with its service rows, the points, the
//    advance and unpaid money, the advance payments, the latest check), beside the same
//    statements captured once and sent bare on a plain connection (each prepared once and
//    run with its values, every cell turned into a number or a QString). Before the runs
//    the plans of the last-visit reads are printed (EXPLAIN: the key each table is read by).
//  - Receipt: DrawReceipt of a slip of 40 lines into a PDF file, offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/sqlmarkers.h"
#include "lib/cashitems.h"
#include "lib/slips.h"
#include "lib/stringlist.h"
#include "ui/front/slipeditor.h"

namespace pelok {
namespace {

const int VisitsPerCustomer = 500;
const int LineCount = 40;

struct TCheckoutServer : TBenchServer {
  std::unique_ptr<TPelokDatabase> Db;
  QString CustomerKey;
  TDateTime Date = 0;
  std::vector<TBareStatement> Statements;

  TCheckoutServer()
      : TBenchServer(SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql")) {
    TSlipDataSize size = SlipDataSizeFromEnvironment();
    size.VisitsPerCustomer = VisitsPerCustomer;
    if (!Reused) FillSlipData(*Layer, size);
    Db = std::make_unique<TPelokDatabase>(&Account, false);
    CustomerKey = QStringLiteral("CUSTOMER_1_1_%1").arg(size.Customers() / 2);
    // After the customer's last visit.
    Date = EncodeDate(2075, 1, 1);
    Capture();
    Explain();
  }

  // Everything the editor reads for a chosen customer.
  void ChooseCustomer() {
    benchmark::DoNotOptimize(Db->LoadCustomer(CustomerKey));
    TStringList params;
    Db->GetLastParams(CustomerKey, params, Date);
    TLastVisit visit;
    Db->LoadLastVisit(CustomerKey, Date, visit);
    benchmark::DoNotOptimize(Db->GetCustomerPoint(CustomerKey, 0));
    benchmark::DoNotOptimize(Db->GetStockPayment(CustomerKey, Date));
    benchmark::DoNotOptimize(Db->GetUnPaid(CustomerKey));
    TObjectList<TPayment> payments(true);
    Db->LoadCustomerPayments(CustomerKey, ptBefore, Date, payments);
    benchmark::DoNotOptimize(Db->ExistSlipAfter(CustomerKey, Date));
    if (visit.SlipKey.isEmpty()) std::fprintf(stderr, "the customer has no last visit\n");
  }

  QStringList Texts;
  QList<TSqlParams> Params;

  void Capture() {
    Db->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) Texts << AEvent.Statement;
    });
    ChooseCustomer();
    Db->Connection()->SetStatementHook(nullptr);
    const TSqlParams values{{QStringLiteral("KEY"), CustomerKey},
                            {QStringLiteral("DATE"), QStringLiteral("2075-01-01")},
                            {QStringLiteral("LIMIT"), QStringLiteral("2075-01-01")},
                            {QStringLiteral("TYPE"), 4}};
    for (const QString& text : Texts)
      Statements.emplace_back(Bare, text, [&](const QString& AName) -> std::optional<QString> {
        if (const QVariant* found = FindSqlParam(values, AName)) return found->toString();
        if (AName.startsWith(QStringLiteral("KEY"), Qt::CaseInsensitive)) return CustomerKey;
        return std::nullopt;
      });
    std::fprintf(stderr, "choosing a customer sends %d statements\n", int(Texts.size()));
  }

  void Explain() {
    const TSqlParams params{{QStringLiteral("KEY"), CustomerKey},
                            {QStringLiteral("DATE"), QStringLiteral("2075-01-01")}};
    for (const char* table : {"slip", "slip_service"}) {
      const QString sql =
          QStringLiteral(
              "EXPLAIN SELECT * FROM %1 WHERE customerKey=:KEY AND isValid=1 AND "
              "isPaid=1 AND isTech=1 AND deleted=0 AND date<:DATE ORDER BY date DESC "
              "LIMIT 30")
              .arg(QString::fromLatin1(table));
      const TQueryResult plan = Db->Select(sql, params);
      for (int row = 0; row < plan.RecordCount(); ++row)
        std::fprintf(stderr, "last visit from %s: key %s, rows %s\n", table,
                     plan.Value(row, QStringLiteral("key")).toString().toUtf8().constData(),
                     plan.Value(row, QStringLiteral("rows")).toString().toUtf8().constData());
    }
  }
};

TCheckoutServer& Server() {
  static TCheckoutServer server;
  return server;
}

void BM_ChooseCustomer_Layer(benchmark::State& AState) {
  TCheckoutServer& server = Server();
  for (auto _ : AState) server.ChooseCustomer();
}
BENCHMARK(BM_ChooseCustomer_Layer)->Unit(benchmark::kMicrosecond);

void BM_ChooseCustomer_Bare(benchmark::State& AState) {
  TCheckoutServer& server = Server();
  for (auto _ : AState)
    for (TBareStatement& statement : server.Statements) statement.Run();
}
BENCHMARK(BM_ChooseCustomer_Bare)->Unit(benchmark::kMicrosecond);

// The editor with a slip of 40 lines of the customer.
struct TReceiptSetup {
  TBenchUI UI{Server(), EncodeDateTime(2075, 1, 1, 14, 5, 0, 0)};
  TSlip Slip;
  QTemporaryDir Folder;

  TReceiptSetup() {
    Slip.SetShopID(1);
    Slip.SetShopKey(QStringLiteral("1_1"));
    Slip.SetDate(EncodeDate(2075, 1, 1));
    Slip.SetCustomer(*Server().Db->LoadCustomer(Server().CustomerKey));
    Slip.ResetCustomerParams();
    for (int i = 0; i < LineCount; ++i) {
      auto* item = new TSlipItem(&Slip);
      item->SetName(QStringLiteral("メニュー%1").arg(i + 1));
      item->SetTaxType(i % 3 == 0 ? ttInclude : ttExclude);
      item->SetCount(1 + i % 2);
      item->SetPrice(TPrice(1000, 100, 1100));
      Slip.Items().Add(item);
    }
    Slip.Calc();
    Slip.SetCashPayment(Slip.Payment());
    Slip.SetReceived(Slip.Payment() + 1000);
    Slip.PaymentTypes().Include(ptCash);
    UI.LocalSetting.WriteString(QStringLiteral("Receipt"), QStringLiteral("Message"),
                                QStringLiteral("ありがとうございました<BR>#顧客名# 様"));
    GetSlipEditor().SetSlip(&Slip);
  }
  // The editor goes before the slip it shows.
  ~TReceiptSetup() { DialogHolder().Clear(); }
};

void BM_DrawReceipt(benchmark::State& AState) {
  TReceiptSetup& setup = ScreenSetUp<TReceiptSetup>();
  const QString file = setup.Folder.filePath(QStringLiteral("receipt.pdf"));
  for (auto _ : AState) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    GetSlipEditor().DrawReceipt(painter, QStringLiteral("領　収　証"));
    painter.end();
  }
}
BENCHMARK(BM_DrawReceipt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
