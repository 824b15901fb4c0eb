// The till and the shop days beside the same SELECTs sent bare, in the same run and against
// the same private server: the carried opening cash over a year of one shop's cash book and
// the stored days of all shops over a month. The bare side prepares each SELECT once, binds
// its values and turns every cell of every row into a number or a QString (TBarePrepared).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "bench/benchserver.h"
#include "databases/commondatabase.h"
#include "lib/cashitems.h"
#include "lib/shopdays.h"
#include "lib/shops.h"

namespace pelok {
namespace {

const int CashRows = 20000;
const int Shops = 20;

struct TDayMoneyServer : TBenchServer {
  TObjectList<TShop> ShopList;

  TDayMoneyServer()
      : TBenchServer(
            {QStringLiteral("company_common.sql"), QStringLiteral("company_masters.sql")}) {
    // A year of shop 1_1's cash book, 55 rows a day; a morning change every seventh day.
    Layer->ExecSQL(
        QStringLiteral(
            "INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,direction,cashKind,date,"
            "price,priceWithTax,deleted) SELECT 1,1,seq,'1_1',CONCAT('CASH_1_1_',seq),IF(seq MOD "
            "5=0 AND seq "
            "MOD 55<>0,-1,1),"
            "IF(seq MOD 55=0 AND (seq DIV 55) MOD 7=0,0,1),'2023-01-01'+INTERVAL seq DIV 55 DAY,"
            "1000+seq MOD 300,1000+seq MOD 300,seq MOD 97=0 FROM seq_1_to_%1")
            .arg(CashRows));
    // A month of 20 shops, the rows a day's save writes (two staff counts).
    Layer->ExecSQL(QStringLiteral(
        "INSERT INTO shop_daily(companyID,shopID,date,dataType,dataSubType,value,shopKey,param1,"
        "param2,param3,deleted,updateKey,registerTime,updateTime) SELECT 1,s.seq,"
        "'2024-05-01'+INTERVAL d.seq DAY,t.type,t.sub,t.value,CONCAT('1_',s.seq),t.p1,t.p2,t.p3,0,"
        "'1_1',NOW(),NOW() FROM seq_1_to_20 s, seq_0_to_30 d, (SELECT 'ISWEEKEND' type,'' sub,"
        "'0' value,'' p1,'' p2,'' p3 UNION ALL SELECT 'SALESRATE','','1.0','','','' UNION ALL "
        "SELECT 'OPENINFO','','','1','1000','2000' UNION ALL SELECT 'STAFFCOUNTTYPE','','0','','',"
        "'' UNION ALL SELECT 'STAFFCOUNT','STAFF_1_1','2.0','','','' UNION ALL SELECT "
        "'STAFFCOUNT','STAFF_1_2','1.5','','','' UNION ALL SELECT 'COINCOUNT','',"
        "'0,0,3,0,0,0,0,0,0,1','10030','','') t"));
    for (int i = 1; i <= Shops; ++i) {
      auto shop = std::make_unique<TShop>();
      shop->SetKey(QStringLiteral("1_%1").arg(i));
      auto def = std::make_unique<TShopDailyData>();
      def->SetOpenTime(THMTime(1000));
      def->SetCloseTime(THMTime(2000));
      shop->SetDailyDefs(sdtGeneral, std::move(def));
      ShopList.Add(shop.release());
    }
  }
};

TDayMoneyServer& Server() {
  static TDayMoneyServer server;
  return server;
}

const TDateTime CashDay = EncodeDate(2024, 1, 1);  // no morning change that day

void BM_CarriedInitialCash_Layer(benchmark::State& AState) {
  TDayMoneyServer& server = Server();
  for (auto _ : AState) {
    std::unique_ptr<TCashItem> item =
        server.Layer->GetInitialCash(QStringLiteral("1_1"), CashDay, false);
    if (item->Kind() != ckCarried) AState.SkipWithError("not carried");
    benchmark::DoNotOptimize(item->PriceValue());
  }
}
BENCHMARK(BM_CarriedInitialCash_Layer)->Unit(benchmark::kMicrosecond);

void BM_CarriedInitialCash_Bare(benchmark::State& AState) {
  TDayMoneyServer& server = Server();
  for (auto _ : AState) {
    server.BareRun(
        "SELECT SUM(cash.direction*cash.priceWithTax) AS total FROM cash WHERE cash.shopKey='1_1' "
        "AND "
        "cash.deleted=0 AND cash.date='2024-01-01' AND cash.cashKind=0");
    server.BareRun(
        "SELECT MAX(date) FROM cash WHERE cashKind=0 AND deleted=0 AND shopKey='1_1' AND "
        "date<'2024-01-01'");
    server.BareRun(
        "SELECT SUM(cash.direction*cash.priceWithTax) AS total FROM cash\r\nWHERE cash.deleted=0 "
        "AND "
        "cash.shopKey='1_1' AND cash.date>='2023-12-24' AND cash.date<'2024-01-01'");
  }
}
BENCHMARK(BM_CarriedInitialCash_Bare)->Unit(benchmark::kMicrosecond);

void BM_AllShopsDayList_Layer(benchmark::State& AState) {
  TDayMoneyServer& server = Server();
  TObjectList<TShopDailyData> list;
  for (auto _ : AState) {
    const int rows = server.Layer->LoadShopDailyDataList(
        EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), list, server.ShopList);
    if (list.Count() != Shops * 31) AState.SkipWithError("wrong day count");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_AllShopsDayList_Layer)->Unit(benchmark::kMicrosecond);

void BM_AllShopsDayList_Bare(benchmark::State& AState) {
  TDayMoneyServer& server = Server();
  for (auto _ : AState)
    server.BareRun(
        "SELECT shopID,CAST(date AS CHAR) AS date,dataType,dataSubType,value,shopKey,param1,"
        "param2,param3,updateKey,CAST(registerTime AS CHAR) AS registerTime,CAST(updateTime AS "
        "CHAR) AS updateTime FROM shop_daily WHERE date BETWEEN '2024-05-01' AND '2024-05-31' AND "
        "deleted=0 ORDER BY date,shopKey,dataType,dataSubType");
}
BENCHMARK(BM_AllShopsDayList_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
