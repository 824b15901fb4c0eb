// The customer analyses on the private server (scripts/bench starts one), offscreen, over
// the slips of the slip data generator: 50,000 customers of about ten visits each
// (PELOK_BENCH_SLIPS, default 500,000 here), January 2016 to February 2017.
//
// - 顧客ランキング, all shops, the twelve months up to February 2017: RefreshData (the
//   ranking table built and read, every customer's row put into the grid) until painted,
//   and a header click (the ranking read again in another order and the grid filled).
// - 顧客区分別集計表 by sex, all shops, June 2016: RefreshData until painted.
//
// Each case sits beside its bare side: the statements of the action, captured once with
// their values put in, sent over a plain Connector/C connection, and a plain QTableView of
// the grid's size filled and painted (bench/gridcases.h).

#include <QtGlobal>
#include <memory>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/gridcases.h"
#include "bench/slipdata.h"
#include "databases/pelokdatabase.h"
#include "lib/datetime.h"
#include "lib/periods.h"
#include "ui/totals/customerkindform.h"
#include "ui/totals/customerrankingform.h"

namespace pelok {
namespace {

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipDataReported(ALayer);
        AddSlipShopsAndCategories(ALayer, 1);
        // The customers are managed by the shop (the ranking names it) and two in three are
        // women.
        ALayer.ExecSQL(QStringLiteral(
            "UPDATE customer SET managedShopKey=shopKey,sexuality=IF(customerID MOD 3=0,0,1)"));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,slip_service,customer"));
      });
  return server;
}

// After the data's last month: every month of the screens lies in the past.
TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2017, 3, 10, 12, 0, 0, 0));
}

// The form made, set up and shown as the shell shows it, on ATerm, for all shops.
template <class T>
std::unique_ptr<T> OpenAnalysis(const TTermData& ATerm) {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  ShowExposed(*form);
  form->SetTerm(ATerm);
  form->RefreshDisplay();
  form->SetShopKey(QString());
  QApplication::processEvents();
  return form;
}

std::unique_ptr<TCustomerRankingForm> OpenRanking() {
  TTermData term;
  term.SetMode(tmMonthRange);
  term.SetStartYM(201603);
  term.SetEndYM(201702);
  return OpenAnalysis<TCustomerRankingForm>(term);
}

template <class T>
TGridCase<T> AnalysisCase(const std::string& AName, std::function<std::unique_ptr<T>()> AOpen) {
  TGridCase<T> gridCase;
  gridCase.Name = AName;
  gridCase.Server = Server;
  gridCase.UI = UI;
  gridCase.Open = std::move(AOpen);
  return gridCase;
}

void RegisterAll() {
  RegisterGridCase(AnalysisCase<TCustomerRankingForm>("CustomerAnalysis/Ranking/Refresh",
                                                      [] { return OpenRanking(); }));
  // The header of 来店回数: the ranking table of the refresh stays, it is read in another
  // order (each click turns the order round).
  TGridCase<TCustomerRankingForm> header = AnalysisCase<TCustomerRankingForm>(
      "CustomerAnalysis/Ranking/HeaderClick", [] { return OpenRanking(); });
  header.Prepare = [](TCustomerRankingForm& AForm) { AForm.ButtonRefreshClick(); };
  header.Action = [](TCustomerRankingForm& AForm) {
    const qsizetype visits = AForm.RankingFields().indexOf(QStringLiteral("来店回数=visitCount"));
    AForm.GridClick(visits > 0 ? int(visits) : 5, 0);
  };
  RegisterGridCase(header);
  RegisterGridCase(AnalysisCase<TCustomerKindTotalForm>("CustomerAnalysis/KindBySex/Month", [] {
    TTermData term;
    term.SetMode(tmMonth);
    term.SetYM(201606);
    auto form = OpenAnalysis<TCustomerKindTotalForm>(term);
    form->SetKind(ctkSexuality);
    return form;
  }));
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // The size the goals are set for, unless told otherwise.
  if (qEnvironmentVariableIsEmpty("PELOK_BENCH_SLIPS")) qputenv("PELOK_BENCH_SLIPS", "500000");
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
