// The customer card on the private server (scripts/bench starts one), offscreen:
// SetCustomerKey of a customer with 500 visits among the slip history (bench/slipdata.h,
// 100,000 slips by default) and direct mail campaigns of 5,000 customers each, one a month
// backwards from the pinned day, until the card is painted; beside the bare side: the
// statements of one showing, captured once with their values put in, sent over a plain
// Connector/C connection, and as many rows put into a plain QTableView and painted.
// PELOK_BENCH_CAMPAIGNS sets the number of campaigns (default 36, three years: all of them
// are listed; with more, the older ones lie before the card's three years).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerviewer.h"

namespace pelok {
namespace {

const QString Customer = QStringLiteral("CUSTOMER_1_1_1");
constexpr int CampaignCustomers = 5000;

int Campaigns() {
  const int count = qEnvironmentVariableIntValue("PELOK_BENCH_CAMPAIGNS");
  return count > 0 ? count : 36;
}

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        // Every 200th slip becomes a visit of the card's customer: 500 of 100,000.
        ALayer.ExecSQL(QStringLiteral("UPDATE slip SET customerKey='%1' WHERE slipID MOD 200=1")
                           .arg(Customer));
        // Campaigns one a month back from May 2017, each addressed to 5,000 customers; the
        // card's customer is in every other one.
        for (int campaign = 0; campaign < Campaigns(); ++campaign) {
          QString customers;
          const int first = campaign % 2 == 0 ? 1 : 2;
          for (int n = first; n < first + CampaignCustomers; ++n)
            customers += QStringLiteral("CUSTOMER_1_1_%1=1\r\n").arg(n);
          ALayer.ExecSQL(QStringLiteral("INSERT INTO dm(companyID,shopID,dmID,dmKey,shopKey,date,"
                                        "name,status,customers,deleted) VALUES (1,1,%1,'DM_1_1_%1',"
                                        "'1_1','2017-05-15'-INTERVAL %2 MONTH,'キャンペーン%1',3,"
                                        "'%3',0)")
                             .arg(campaign + 1)
                             .arg(campaign)
                             .arg(customers));
        }
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,dm,customer,customer_summary"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 6, 1, 10, 0, 0, 0));
}

std::unique_ptr<TCustomerViewerWidget> Open() {
  auto card = std::make_unique<TCustomerViewerWidget>();
  card->SetContext(&UI().Context);
  card->Initialize();
  card->SetShopKey(QStringLiteral("1_1"));
  card->resize(320, 720);
  card->show();
  QApplication::processEvents();
  return card;
}

// Shows the customer again (a forced reload) and paints the card.
void ShowOnce(TCustomerViewerWidget& ACard) {
  TMessageManager::DefaultManager().SendMessage(
      nullptr, TCustomerMessageData{QStringLiteral("1_1"), Customer, 1});
  ACard.grab();
}

std::vector<QByteArray>& Captured() {
  static std::vector<QByteArray> captured;
  return captured;
}
int& HistoryRows() {
  static int rows = 0;
  return rows;
}

void Capture(TCustomerViewerWidget& ACard) {
  // Each run of the screen's benchmark captures afresh: every statement of one showing,
  // with the very values the card bound to it, so the bare side reads the same rows.
  Captured().clear();
  TConnection* connection = UI().Database.Connection();
  qsizetype statements = 0;
  connection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    ++statements;
    try {
      Captured().push_back(
          (AEvent.Params ? ComposeSql(AEvent.Statement, *AEvent.Params) : AEvent.Statement)
              .toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "not sent bare (%s): %s\n", e.Message().toUtf8().constData(),
                   AEvent.Statement.simplified().left(200).toUtf8().constData());
    }
  });
  ShowOnce(ACard);
  connection->SetStatementHook(nullptr);
  std::fprintf(stderr, "card: %lld statements, %zu sent bare\n", static_cast<long long>(statements),
               Captured().size());
  if (qEnvironmentVariableIsSet("PELOK_BENCH_SHOW_STATEMENTS"))
    for (const QByteArray& statement : Captured())
      std::fprintf(stderr, "  %s\n", statement.simplified().left(300).constData());
}

void RegisterAll() {
  benchmark::RegisterBenchmark("CustomerCard/Screen", [](benchmark::State& AState) {
    auto card = Open();
    // The card keeps the names it has looked up: the statements are those of a showing
    // after the first, as each measured one is.
    ShowOnce(*card);
    Capture(*card);
    HistoryRows() = card->HistoryGrid()->RowCount();
    for (auto _ : AState) {
      ShowOnce(*card);
      benchmark::DoNotOptimize(card->HistoryGrid()->RowCount());
    }
    AState.counters["rows"] = card->HistoryGrid()->RowCount();
    AState.counters["statements"] = double(Captured().size());
    AState.counters["campaigns"] = Campaigns();
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CustomerCard/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    // Runs interleave: a bare side run first captures what its screen side sends.
    if (Captured().empty()) {
      auto card = Open();
      ShowOnce(*card);
      Capture(*card);
      HistoryRows() = card->HistoryGrid()->RowCount();
    }
    TBareTable table(320, 720);
    const int rows = HistoryRows();
    for (auto _ : AState) {
      for (const QByteArray& statement : Captured()) server.BareRun(statement);
      table.Fill(rows, 2, NumberCell);
      table.View.grab();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
