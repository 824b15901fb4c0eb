// The current stock of a shop's menus and a month of time cards, beside the same SELECTs
// sent bare, in the same run and against the same private server: LoadMenuStocks over a
// shop of 2,000 menus and 200,000 movements, and LoadTimeCard for every staff member and
// day of a month of 30 staff. The bare side turns every cell of every row into a number
// or a QString (TBenchServer::BareRun, TBarePrepared).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "bench/benchserver.h"
#include "databases/businessdatabase.h"
#include "lib/formats.h"
#include "lib/menus.h"
#include "lib/timecards.h"

namespace pelok {
namespace {

const int Menus = 2000;
const int Movements = 200000;
const int Staff = 30;
const int Days = 30;

struct TStockServer : TBenchServer {
  std::unique_ptr<TBusinessDatabase> Business;
  TSaleMenuList MenuList{true};

  TStockServer()
      : TBenchServer(
            {QStringLiteral("company_common.sql"), QStringLiteral("company_masters.sql")}) {
    // Shop 1_1's movements over its 2,000 menus: receipts, issues and every 50th a
    // stocktake; one row in seven switched off by a stocktake, one in 101 cancelled. A
    // second shop's rows are there to be left out.
    Layer->ExecSQL(
        QStringLiteral(
            "INSERT INTO stock(companyID,shopID,stockID,menuKey,shopKey,stockKey,kind,enabled,"
            "reason,count,menuName,date,deleted) SELECT 1,IF(seq<=%1,1,2),seq,"
            "CONCAT('MENU_1_',seq MOD %2+1),IF(seq<=%1,'1_1','1_2'),CONCAT('STOCK_1_1_',seq),"
            "IF(seq MOD 50=0,0,IF(seq MOD 3=0,-1,1)),seq MOD 7<>0,1,1+seq MOD 5,"
            "CONCAT('品',seq MOD %2+1),'2024-01-01'+INTERVAL seq MOD 365 DAY,seq MOD 101=0 FROM "
            "seq_1_to_%3")
            .arg(Movements)
            .arg(Menus)
            .arg(Movements + 50000));
    for (int i = 1; i <= Menus; ++i) {
      auto menu = std::make_unique<TSaleMenu>();
      menu->SetKey(QStringLiteral("MENU_1_%1").arg(i));
      MenuList.Add(std::move(menu));
    }
    // 30 staff members of shop 1 with a card on every day of May but each seventh (those
    // fall back to the plan), and another shop's cards of other staff.
    Layer->ExecSQL(QStringLiteral(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,attendanceCheckMode,deleted) "
        "SELECT 1,seq,CONCAT('STAFF_1_',seq),'1_1',seq MOD 2,0 FROM seq_1_to_60"));
    Layer->ExecSQL(QStringLiteral(
        "INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,shopKey,timecardKey,shift,"
        "status,attendance,y,m,ym,dayOfWeek,limitTime,untilTime,inTime,outTime,stayMinutes,"
        "workMinutes,breakMinutes,lockStatus,timeDetail,shopDetails,checkMode,isHalf,"
        "adjustedCount,tags,memo,deleted,updateKey,registerTime,updateTime) SELECT 1,"
        "IF(s.seq<=30,1,2),CONCAT('STAFF_1_',s.seq),'2024-05-01'+INTERVAL d.seq DAY,"
        "IF(s.seq<=30,'1_1','1_2'),'',0,3,1,2024,5,202405,1,1000,1900,955,1905,550,490,60,0,"
        "'0955-1200,1300-1905','1_1,1_1',0,0,0,'[END]','',0,'1_1',NOW(),NOW() FROM seq_1_to_60 "
        "s, seq_0_to_29 d WHERE (d.seq+1) MOD 7<>0"));
    Business = std::make_unique<TBusinessDatabase>(&Account, false);
  }
};

TStockServer& Server() {
  static TStockServer server;
  return server;
}

void BM_LoadMenuStocks_Layer(benchmark::State& AState) {
  TStockServer& server = Server();
  for (auto _ : AState) {
    const int stocked = server.Business->LoadMenuStocks(QStringLiteral("1_1"), server.MenuList);
    if (stocked == 0) AState.SkipWithError("no stock");
    benchmark::DoNotOptimize(stocked);
  }
}
BENCHMARK(BM_LoadMenuStocks_Layer)->Unit(benchmark::kMillisecond);

void BM_LoadMenuStocks_Bare(benchmark::State& AState) {
  TStockServer& server = Server();
  for (auto _ : AState)
    server.BareRun(
        "SELECT menuKey,SUM(IF(kind=0,count,0))+SUM(kind*count) AS cnt\r\n"
        "FROM stock FORCE INDEX (idx_stock_counts)\r\nWHERE enabled=1 AND deleted=0 AND "
        "shopKey='1_1'\r\nGROUP BY menuKey\r\n"
        "ORDER BY menuKey");
}
BENCHMARK(BM_LoadMenuStocks_Bare)->Unit(benchmark::kMillisecond);

TDate MayDay(int ADay) {
  return EncodeDate(2024, 5, 1) + ADay;
}

void BM_LoadTimeCardMonth_Layer(benchmark::State& AState) {
  TStockServer& server = Server();
  for (auto _ : AState) {
    int stored = 0;
    for (int s = 1; s <= Staff; ++s)
      for (int d = 0; d < Days; ++d)
        stored +=
            server.Business->LoadTimeCard(QStringLiteral("STAFF_1_%1").arg(s), 1, MayDay(d))->ID();
    if (stored != Staff * (Days - 4)) AState.SkipWithError("wrong card count");
  }
}
BENCHMARK(BM_LoadTimeCardMonth_Layer)->Unit(benchmark::kMillisecond);

void BM_LoadTimeCardMonth_Bare(benchmark::State& AState) {
  TStockServer& server = Server();
  for (auto _ : AState)
    for (int s = 1; s <= Staff; ++s)
      for (int d = 0; d < Days; ++d) {
        const QByteArray staff = "'STAFF_1_" + QByteArray::number(s) + "'";
        const QByteArray date =
            "'" + FormatDateTime(QStringLiteral("yyyy-mm-dd"), MayDay(d)).toUtf8() + "'";
        server.BareRun("SELECT attendanceCheckMode FROM staff WHERE staffKey=" + staff);
        server.BareRun("SELECT * FROM timecard_legacy WHERE companyID=1 AND staffKey=" + staff +
                       " AND date=" + date + " AND deleted=0 ORDER BY shopID<>1,shopID");
        if ((d + 1) % 7 == 0)
          server.BareRun("SELECT * FROM schedule_legacy WHERE sourceKey=" + staff +
                         " AND date=" + date + " AND deleted=0");
      }
}
BENCHMARK(BM_LoadTimeCardMonth_Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
