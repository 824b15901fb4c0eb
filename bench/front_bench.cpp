// The front desk's day screens on the private server (scripts/bench starts one), offscreen,
// over a shop with 5 visit kinds and a day of 300 slips (paid, each naming a staff member
// for every visit kind in its summary):
//  - Front: RefreshData of the front screen until painted, beside the bare side: the
//    statements of one refresh, captured once with their values put in, sent over a plain
//    Connector/C connection, and as many cells put into a plain QTableView over a plain
//    model (one string a cell).
//  - SlipList: the same for the slip list sorted by 技術売上 (the server sorts).
//  - FrontHeaderClick: a header click re-sorting the front screen's 300 rows (goal 30 ms).
//  - PaidSlipList: the same for the paid slip list of the day (one shop; the screen shows
//    one day), its list, day totals and payment details painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/errors.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontform.h"
#include "ui/front/paidsliplistform.h"
#include "ui/front/sliplistform.h"

namespace pelok {
namespace {

const int SlipCount = 300;
const int ServiceCount = 5;

// Built on the first call and kept for the whole process, so the inserts run once and the cases
// share the same rows.
TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    // SERVICE_1_1 to SERVICE_1_5. The same keys go into the shop's serviceKeys, into master
    // through CONCAT and into each slip's summary, so the three spellings have to change together.
    QStringList keys;
    for (int i = 1; i <= ServiceCount; ++i) keys << QStringLiteral("SERVICE_1_%1").arg(i);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,"
                                  "kind,serviceKeys,deleted) VALUES (1,1,'1_1','本店',1,1,'%1',0)")
                       .arg(keys.join(QLatin1Char(','))));
    ALayer.ExecSQL(QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,"
                                  "name,sortIndex,deleted) SELECT 1,'SERVICE',seq,CONCAT("
                                  "'SERVICE_1_',seq),CONCAT('技術',seq),seq,0 FROM seq_1_to_%1")
                       .arg(ServiceCount));
    // Twenty staff, because the slips below pick theirs with 1+seq MOD 20, which yields 1 to 20.
    // With fewer rows here some slips would name a key that has no staff row.
    ALayer.ExecSQL(QStringLiteral(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,sortIndex,"
        "deleted) SELECT 1,seq,CONCAT('STAFF_1_',seq),'1_1',CONCAT('姓',seq),'名',seq,0 FROM "
        "seq_1_to_20"));
    QString summary;
    // The text is spliced into CONCAT('%1') below: the quote after STAFF_1_ ends the SQL literal,
    // the number becomes an argument of its own, and the next quote opens a new literal. Slip 25
    // gets STAFF_1_6 for all five keys. The doubled backslashes leave \r\n for the server to turn
    // into line ends.
    for (const QString& key : keys)
      summary += key + QStringLiteral(".StaffKey=STAFF_1_',1+seq MOD 20,'\\r\\n") + key +
                 QStringLiteral(".CustomerType=2\\r\\n");
    summary += QStringLiteral("MenuCount=2\\r\\nItems[0].Name=カット\\r\\nItems[1].Name=カラー");
    // The amounts have to add up: slip 300 has 300*37 = 11100 of technical sales without tax, and
    // with 1000 of items and 100 of tax its total is 12200. The summary must hold no %2 of its
    // own, since the second arg call also searches the text put in by the first.
    ALayer.ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,date,status,deleted,"
            "customerKey,customerShopID,customerCode,customerName,visitTime,leaveTime,"
            "techSalesWithoutTax,techSalesTax,techSalesWithTax,itemSalesWithoutTax,"
            "itemSalesTax,itemSalesWithTax,totalSalesWithoutTax,totalSalesTax,"
            "totalSalesWithTax,paymentTypes,summary) SELECT 1,1,'1_1',seq,CONCAT('1_1_',seq),"
            "'2016-06-15',4,0,CONCAT('CUSTOMER_1_1_',seq),1,seq,CONCAT('顧客',seq),900+seq MOD "
            "900,1000+seq MOD 900,(seq*37) MOD 20000,0,(seq*37) MOD 20000,1000,100,1100,"
            "(seq*37) MOD 20000+1000,100,(seq*37) MOD 20000+1100,1,CONCAT('%1') FROM "
            "seq_1_to_%2")
            .arg(summary)
            .arg(SlipCount));
    // Renews the table statistics after the bulk insert, so that the server plans its queries by
    // the rows now there.
    ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip"));
  });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2016, 6, 15, 12, 0, 0, 0));
}

// Works for any form with these methods. The date and the shop key must be those of the inserted
// slips, and the size that of the plain table in Bare, or the two sides no longer compare.
template <class T>
std::unique_ptr<T> Open() {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  form->RefreshDisplay();
  form->SendDateMessage(EncodeDate(2016, 6, 15));
  form->SetShopKey(QStringLiteral("1_1"));
  // Handles the events queued by showing and setting up the form now, so that they don't fall into
  // the caller's first timed round.
  QApplication::processEvents();
  return form;
}

// The statements of one refresh with their values put in.
std::vector<QByteArray> Capture(const char* AName, const std::function<void()>& ARefresh) {
  QStringList statements;
  TConnection* connection = UI().Database.Connection();
  // The hook writes to the local list by reference, so it is taken off again below before this
  // function returns.
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  ARefresh();
  connection->SetStatementHook(nullptr);
  // One value per marker name serves all statements of a refresh. They are fixed here, not read
  // from the event, so they have to follow what Open selects: shop 1_1, with DATE, START and END
  // all on the same day.
  const TSqlParams values{{QStringLiteral("COMPANYID"), 1},
                          {QStringLiteral("COMPANY"), 1},
                          {QStringLiteral("SHOPKEY"), QStringLiteral("1_1")},
                          {QStringLiteral("DATE"), QStringLiteral("2016-06-15")},
                          {QStringLiteral("START"), QStringLiteral("2016-06-15")},
                          {QStringLiteral("END"), QStringLiteral("2016-06-15")},
                          {QStringLiteral("DELETED"), 0},
                          {QStringLiteral("KEY"), QStringLiteral("CALENDAR_0_0_10")},
                          {QStringLiteral("TYPE"), QStringLiteral("SERVICE")}};
  std::vector<QByteArray> composed;
  for (const QString& statement : statements) {
    // A statement that can't be composed is reported and left out, and the rest still go. The bare
    // side then does less work than the screen, which shows when the two numbers printed below
    // differ.
    try {
      composed.push_back(ComposeSql(statement, values).toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: not sent bare (%s): %s\n", AName, e.Message().toUtf8().constData(),
                   statement.simplified().toUtf8().constData());
    }
  }
  std::fprintf(stderr, "%s: %lld statements, %zu sent bare\n", AName,
               static_cast<long long>(statements.size()), composed.size());
  return composed;
}

struct TCaptured {
  std::vector<QByteArray> Statements;
  int Rows = 0;
  int Cols = 0;
};
// Keyed by case name. A std::map keeps its elements in place when others are added, so the
// references held by the benchmarks stay valid.
std::map<std::string, TCaptured>& Captured() {
  static std::map<std::string, TCaptured> captured;
  return captured;
}

// The screen benchmark of the same name must have run before in this process, as it stores what is
// repeated here. For a name not yet stored the map makes an entry without statements and with 0
// rows and columns.
void Bare(benchmark::State& AState, const std::string& AName) {
  TBenchServer& server = Server();
  const TCaptured& captured = Captured()[AName];
  TPlainTable table(1200, 800);
  for (auto _ : AState) {
    for (const QByteArray& statement : captured.Statements) server.BareRun(statement);
    table.Fill(captured.Rows, captured.Cols, NumberCell);
    table.Paint();
  }
}

void FrontScreen(benchmark::State& AState) {
  auto form = Open<TFrontForm>();
  TCaptured& captured = Captured()["Front"];
  // Capturing runs one whole refresh before the timing starts.
  captured.Statements = Capture("Front", [&] { form->RefreshData(); });
  captured.Rows = form->PaidGrid()->RowCount() + form->VisitedGrid()->RowCount();
  // A column index used as a count: if the key column were 12, the plain table would get 12
  // columns, standing for 0 to 11.
  captured.Cols = form->ColCustomerKey();
  for (auto _ : AState) {
    form->RefreshData();
    // repaint draws at once, whereas update would only queue the painting and leave it out of the
    // measured time.
    form->PaidGrid()->viewport()->repaint();
    form->VisitedGrid()->viewport()->repaint();
  }
  AState.counters["rows"] = form->PaidList().Count() + form->VisitedList().Count();
  AState.counters["statements"] = double(captured.Statements.size());
}

void SlipListScreen(benchmark::State& AState) {
  auto form = Open<TSlipListForm>();
  // Clicked before the capture, so that the captured statements already carry the sort order.
  form->GridFixedClick(form->ColSales(), 0);
  TCaptured& captured = Captured()["SlipList"];
  captured.Statements = Capture("SlipList", [&] { form->RefreshData(); });
  captured.Rows = form->SlipGrid()->RowCount();
  captured.Cols = form->ColCustomerKey();
  for (auto _ : AState) {
    form->RefreshData();
    form->SlipGrid()->viewport()->repaint();
  }
  AState.counters["rows"] = form->Rows().Count();
  AState.counters["statements"] = double(captured.Statements.size());
}

void PaidSlipListScreen(benchmark::State& AState) {
  auto form = Open<TPaidSlipListForm>();
  TCaptured& captured = Captured()["PaidSlipList"];
  captured.Statements = Capture("PaidSlipList", [&] { form->RefreshData(); });
  // The rows of the three grids are added up into one plain table, all with the column number
  // taken from the slip list.
  captured.Rows = form->SlipGrid()->RowCount() + form->TotalGrid()->RowCount() +
                  form->PayDetailGrid()->RowCount();
  captured.Cols = form->ColCustomerKey();
  for (auto _ : AState) {
    form->RefreshData();
    form->SlipGrid()->viewport()->repaint();
    form->TotalGrid()->viewport()->repaint();
    form->PayDetailGrid()->viewport()->repaint();
  }
  AState.counters["rows"] = form->Rows().Count();
  AState.counters["statements"] = double(captured.Statements.size());
}

// Times only the click and the repaint, without calling RefreshData, so it captures nothing and
// has no bare side.
void FrontHeaderClick(benchmark::State& AState) {
  auto form = Open<TFrontForm>();
  TExGrid* grid = form->PaidGrid();
  for (auto _ : AState) {
    form->GridFixedClick(grid, form->ColSales(), 0);
    grid->viewport()->repaint();
  }
  AState.counters["rows"] = form->PaidList().Count();
}

// The name given to Bare must match the key its screen function stores under, letter for letter.
// The lambdas are there to pass that name, as a benchmark function gets only the state.
void RegisterAll() {
  benchmark::RegisterBenchmark("Front/Screen", FrontScreen)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Front/Bare", [](benchmark::State& AState) {
    Bare(AState, "Front");
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SlipList/Screen", SlipListScreen)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SlipList/Bare", [](benchmark::State& AState) {
    Bare(AState, "SlipList");
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PaidSlipList/Screen", PaidSlipListScreen)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PaidSlipList/Bare", [](benchmark::State& AState) {
    Bare(AState, "PaidSlipList");
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FrontHeaderClick", FrontHeaderClick)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // Registering only records the functions; the server and the forms are first asked for when a
  // benchmark runs.
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
