// Opening a slip (3 visit kinds, 20 lines of 3 staff each with their work steps, two of them
// retail goods kept in stock, approaches on lines and on the slip) of a customer with a
// history, against a company of 100,000 slips (PELOK_BENCH_SLIPS sets another size), beside
// the SELECTs of the same load captured once and sent bare: each prepared once on a plain
// connection and run with its values bound, one after the other, as the layer sends them,
// every cell of every row turned into a number or a QString (TBarePrepared; the slip's
// summary, longer than a first buffer, grows it and is read whole).
// Before the runs the number of statements of one load is printed; it does not grow with
// the number of lines.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/slipdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/slips.h"

namespace pelok {
namespace {

const int LineCount = 20;
const int ServiceCount = 3;
// The memo of the slip the runs open, by which a later run on a kept database finds it.
const QString SlipMemo = QStringLiteral("bench-load");

struct TSlipLoadServer : TBenchServer {
  std::unique_ptr<TSlipDatabase> Slips;
  QString SlipKey;
  std::vector<TBareStatement> Statements;

  // The masters live in the table every database has. A kept database (PELOK_BENCH_DATABASE)
  // holds the history and, unless its first run stopped before, the slip to open: it is
  // found by its memo, so a later run adds nothing.
  TSlipLoadServer()
      : TBenchServer(SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
                     [](TMasterDatabase& ALayer) { FillSlipDataReported(ALayer); }) {
    Slips = std::make_unique<TSlipDatabase>(&Account, false);
    const TMarkedSlip found = FindMarkedSlip(*Slips, SlipMemo);
    QString customerKey = found.CustomerKey;
    if (!found.Key.isEmpty()) {
      SlipKey = found.Key;
    } else {
      customerKey = MiddleSlipCustomer();
      auto slip = MakeSlip(customerKey);
      Slips->SaveSlip(*slip, true);
      SlipKey = slip->Key();
    }
    Capture(customerKey);
  }

  // The masters a slip names: visit kinds, a category, two work steps, 20 menus.
  std::unique_ptr<TSlip> MakeSlip(const QString& ACustomerKey) {
    QStringList services;
    for (int k = 0; k < ServiceCount; ++k) {
      TService service;
      service.SetName(QStringLiteral("サービス%1").arg(k + 1));
      Slips->SaveMaster(&service);
      services << service.Key();
    }
    TMenuCategory category;
    category.SetName(QStringLiteral("カット"));
    Slips->SaveMaster(&category);
    QStringList works;
    for (int w = 0; w < 2; ++w) {
      TWork work;
      work.SetName(QStringLiteral("工程%1").arg(w + 1));
      work.SetMinutes(10);
      Slips->SaveMaster(&work);
      works << work.Key();
    }
    TMasterList workMasters;
    Slips->LoadMasters(QStringLiteral("WORK"), workMasters, nullptr);
    TWorkList workList(false);
    for (TMasterItem* item : workMasters) workList.Add(dynamic_cast<TWork*>(item));

    auto slip = std::make_unique<TSlip>();
    slip->SetShopID(1);
    slip->SetDate(EncodeDate(2031, 1, 10));
    slip->SetStatus(ssPaid);
    slip->SetMemo(SlipMemo);
    slip->SetCustomer(*Slips->LoadCustomer(ACustomerKey));
    slip->ResetCustomerParams();
    slip->SetStaffKey(QStringLiteral("STAFF_1_1"));
    for (int k = 0; k < ServiceCount; ++k) {
      auto* service = new TSlipService();
      service->Assign(Slips->LoadMaster(services[k]).get());
      service->SetStaffKey(QStringLiteral("STAFF_1_%1").arg(k + 1));
      slip->Services().Add(service);
    }
    for (int i = 0; i < LineCount; ++i) {
      const bool retail = i >= LineCount - 2;
      TSaleMenu menu(retail ? mkItem : mkTech);
      menu.SetName(QStringLiteral("メニュー%1").arg(i + 1));
      menu.SetCategoryKey(category.Key());
      menu.SetServiceKey(services[i % ServiceCount]);
      menu.SetInherits(TMenuProps());
      menu.SetTaxType(ttExclude);
      menu.SetTaxRate(0.1);
      menu.SetPrice(TPrice(1000, 100, 1100));
      menu.SetManageStock(retail);
      if (!retail)
        for (const QString& work : works) menu.WorkKeys().Add(work);
      Slips->SaveSaleMenu(&menu);
      auto* item = new TSlipItem(slip.get());
      item->Assign(&menu);
      for (int s = 0; s < 3; ++s)
        item->StaffKeys().Add(QStringLiteral("STAFF_1_%1=%2").arg(s + 1).arg(s == 0 ? 1 : 0));
      item->RebuildWorks(workList);
      for (TSlipWork* work : item->Works()) work->SetStaffKey(QStringLiteral("STAFF_1_2"));
      if (i % 5 == 0) item->AddApproach()->SetStaffKey(QStringLiteral("STAFF_1_3"));
      slip->Items().Add(item);
    }
    auto* approach = new TApproach();
    approach->Assign(Slips->LoadSaleMenu(slip->Items()[0]->Key()).get());
    approach->SetStaffKey(QStringLiteral("STAFF_1_1"));
    slip->Approaches().Add(approach);
    slip->Calc();
    slip->SetCashPayment(slip->TotalSales().WithTax);
    slip->Calc();
    return slip;
  }

  // The SELECTs of one load as the layer sends them; each is prepared bare with the values
  // the layer binds. Only the customer's own statements and the point row's name their
  // key :KEY; the rest name what they bind.
  void Capture(const QString& ACustomerKey) {
    QStringList texts;
    Slips->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) texts << AEvent.Statement;
    });
    std::unique_ptr<TSlip> loaded = Slips->LoadSlip(SlipKey);
    Slips->Connection()->SetStatementHook(nullptr);
    QStringList menus;
    for (const TSlipItem* item : loaded->Items()) menus << item->Key();
    QStringList services;
    for (const TSlipService* service : loaded->Services()) services << service->Key();
    TSqlParams values{{QStringLiteral("SLIPKEY"), SlipKey},
                      {QStringLiteral("COMPANYID"), 1},
                      {QStringLiteral("TYPE"), QStringLiteral("WORK")}};
    KeyListMarkers(menus, QStringLiteral("MENU"), values);
    KeyListMarkers(services, QStringLiteral("MASTER"), values);
    for (const QString& text : texts)
      Statements.emplace_back(Bare, text, [&](const QString& AName) -> std::optional<QString> {
        if (AName.compare(QStringLiteral("KEY"), Qt::CaseInsensitive) == 0)
          return text.contains(QStringLiteral("customer_point")) ? SlipKey : ACustomerKey;
        if (const QVariant* found = FindSqlParam(values, AName)) return found->toString();
        return std::nullopt;
      });
    std::fprintf(stderr, "one load of a slip of %d lines sends %d statements\n", LineCount,
                 int(texts.size()));
  }
};

TSlipLoadServer& Server() {
  static TSlipLoadServer server;
  return server;
}

void BM_LoadSlip_Layer(benchmark::State& AState) {
  TSlipLoadServer& server = Server();
  for (auto _ : AState) benchmark::DoNotOptimize(server.Slips->LoadSlip(server.SlipKey));
}
BENCHMARK(BM_LoadSlip_Layer)->Unit(benchmark::kMicrosecond);

void BM_LoadSlip_Bare(benchmark::State& AState) {
  TSlipLoadServer& server = Server();
  for (auto _ : AState)
    for (TBareStatement& statement : server.Statements) statement.Run();
}
BENCHMARK(BM_LoadSlip_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
