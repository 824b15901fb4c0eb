// The cash book screens on the private server (scripts/bench starts one), offscreen, over
// 10 shops with three years of cash at 30 rows a day (about 330,000 rows) and coin counts on
// every day of every shop:
//  - CashDaily/OneShop and CashDaily/AllShops: RefreshData of the daily cash list for June
//    2024 until painted, with Cash/ManagedByDay off, beside the bare side: the statements
//    of one refresh, captured as sent, sent again over a plain Connector/C connection (a
//    bound one prepared once and run with its values, as the layer does), and as many cells
//    put into a plain QTableView (goal 1.5x, one shop 300 ms).
//  - Widget/RefreshCash: the cash register widget's figure with ManagedByDay off (20 ms).
//  - CostTotal/DayTab: the cost totals' per-day tab for June 2024.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>
#include <map>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "ui/controls/exgrid.h"
#include "ui/front/cashdailylistform.h"
#include "ui/front/cashregisterwidget.h"
#include "ui/front/costforms.h"

namespace pelok {
namespace {

const int CashShops = 10;
const int CashDays = 1095;  // 2022-01-01 on
const int CashRowsPerDay = 30;

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    ALayer.ExecSQL(
        QStringLiteral(
            "INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,deleted) SELECT 1,seq,"
            "CONCAT('1_',seq),CONCAT('店舗',seq),seq,1,0 FROM seq_1_to_%1")
            .arg(CashShops));
    ALayer.ExecSQL(QStringLiteral(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,sortIndex,deleted) "
        "SELECT 1,'CASHCATEGORY',seq,CONCAT('CASHCATEGORY_1_',seq),CONCAT('経費',seq),seq,0 "
        "FROM seq_1_to_6"));
    // Per shop and day: a morning change on Mondays, cash sales, other income, expenses of
    // six categories, a purchase now and then.
    ALayer.ExecSQL(
        QStringLiteral(
            "INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,direction,cashKind,date,"
            "time,price,priceWithoutTax,priceTax,priceWithTax,taxType,taxRate,categoryKey,y,m,"
            "ym,deleted) SELECT 1,k.shop,k.id,CONCAT('1_',k.shop),CONCAT('CASH_1_',k.shop,'_',"
            "k.id),IF(k.kind>=3,-1,1),k.kind,k.day,900+k.rn*20,k.price,ROUND(k.price/1.1),"
            "k.price-ROUND(k.price/1.1),k.price,2,0.1,IF(k.kind=3,CONCAT('CASHCATEGORY_1_',1+k.rn "
            "MOD 6),''),YEAR(k.day),MONTH(k.day),YEAR(k.day)*100+MONTH(k.day),0 FROM (SELECT "
            "x.shop,x.id,x.day,x.rn,IF(x.rn=0,IF(WEEKDAY(x.day)=0,0,1),IF(x.rn<18,1,IF(x.rn<20,2,"
            "IF(x.rn=29,4,3)))) AS kind,IF(x.rn=0 AND WEEKDAY(x.day)=0,50000,500+x.rn*37) AS price "
            "FROM (SELECT s.seq AS shop,d.seq*%3+r.seq AS id,'2022-01-01'+INTERVAL d.seq DAY AS "
            "day,r.seq AS rn FROM seq_1_to_%1 s, seq_0_to_%2 d, seq_0_to_%4 r) x) k")
            .arg(CashShops)
            .arg(CashDays - 1)
            .arg(CashRowsPerDay)
            .arg(CashRowsPerDay - 1));
    ALayer.ExecSQL(
        QStringLiteral(
            "INSERT INTO shop_daily(companyID,shopID,date,dataType,dataSubType,value,shopKey,"
            "deleted) SELECT 1,s.seq,'2022-01-01'+INTERVAL d.seq DAY,'COINCOUNT','',"
            "'0,0,3,0,0,0,0,0,0,5',CONCAT('1_',s.seq),0 FROM seq_1_to_%1 s, seq_0_to_%2 d")
            .arg(CashShops)
            .arg(CashDays - 1));
    ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE cash, shop_daily"));
  });
  return server;
}

TBenchUI& UI() {
  TBenchUI& ui = ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2024, 6, 14, 10, 0, 0, 0));
  ui.ApplicationSetting.WriteBool(QStringLiteral("Cash"), QStringLiteral("ManagedByDay"), false);
  return ui;
}

template <class T>
std::unique_ptr<T> Open(const QString& AShopKey) {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  form->RefreshDisplay();
  form->SendDateMessage(EncodeDate(2024, 6, 14));
  form->SetShopKey(AShopKey);
  QApplication::processEvents();
  return form;
}

struct TCashCaptured {
  std::vector<TCapturedStatement> Statements;
  int Rows = 0;
  int Cols = 0;
};

std::map<std::string, TCashCaptured>& Captured() {
  static std::map<std::string, TCashCaptured> captured;
  return captured;
}

// What one refresh of the screen sends and fills, kept under AName for the bare side.
void CaptureDaily(TCashDailyListForm& AForm, const std::string& AName) {
  TCashCaptured& captured = Captured()[AName];
  captured.Statements =
      CaptureStatements(UI().Database.Connection(), AName.c_str(), [&] { AForm.RefreshData(); });
  captured.Rows = AForm.Grid()->RowCount();
  captured.Cols = AForm.Grid()->ColCount();
}

void DailyScreen(benchmark::State& AState, const QString& AShopKey, const std::string& AName) {
  auto form = Open<TCashDailyListForm>(AShopKey);
  CaptureDaily(*form, AName);
  const TCashCaptured& captured = Captured()[AName];
  for (auto _ : AState) {
    form->RefreshData();
    form->Grid()->viewport()->repaint();
  }
  AState.counters["statements"] = double(captured.Statements.size());
}

void Bare(benchmark::State& AState, const QString& AShopKey, const std::string& AName) {
  TBenchServer& server = Server();
  // Runs may interleave: a bare side that runs first captures what its screen side sends, so
  // its first run neither sends nothing nor fixes its iterations on an empty round.
  if (Captured()[AName].Statements.empty())
    CaptureDaily(*Open<TCashDailyListForm>(AShopKey), AName);
  const TCashCaptured& captured = Captured()[AName];
  TBareStatements statements(server, captured.Statements);
  // The first run prepares the bound statements, outside the timing.
  statements.Run();
  TPlainTable table(1200, 800);
  for (auto _ : AState) {
    statements.Run();
    table.Fill(captured.Rows, captured.Cols, NumberCell);
    table.Paint();
  }
}

void WidgetRefreshCash(benchmark::State& AState) {
  TBenchUI& ui = UI();
  TCashRegisterWidget widget;
  widget.SetContext(&ui.Context);
  widget.Initialize();
  for (auto _ : AState) {
    widget.RefreshCash();
    benchmark::DoNotOptimize(widget.Cash());
  }
}

void CostDayTab(benchmark::State& AState) {
  auto form = Open<TCostTotalForm>(QStringLiteral("1_1"));
  form->TabsMain()->setCurrentIndex(2);
  for (auto _ : AState) {
    form->RefreshData();
    form->Grid()->viewport()->repaint();
  }
}

void RegisterAll() {
  for (const auto& [name, shop] : {std::pair{std::string("OneShop"), QStringLiteral("1_1")},
                                   std::pair{std::string("AllShops"), QString()}}) {
    benchmark::RegisterBenchmark(
        ("CashDaily/" + name + "/Screen").c_str(),
        [name, shop](benchmark::State& AState) { DailyScreen(AState, shop, name); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("CashDaily/" + name + "/Bare").c_str(),
        [name, shop](benchmark::State& AState) { Bare(AState, shop, name); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Widget/RefreshCash", WidgetRefreshCash)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CostTotal/DayTab", CostDayTab)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
