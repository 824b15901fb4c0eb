// The master storage beside the same SELECTs sent bare, in the same run and against the
// same private server (scripts/bench starts one): a staff list of 100 members with their
// contacts read afresh, a cached staff list that is still current, and a list of 300
// master rows read again into its objects after a row changed. The bare side turns every
// cell it fetches into a number or a QString (TBenchServer::BareRun, TBarePrepared).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "bench/benchserver.h"
#include "lib/masterkinds.h"
#include "lib/staffs.h"

namespace pelok {
namespace {

const int StaffCount = 100;
const int MasterCount = 300;

TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_masters.sql"),
       QStringLiteral("company_customers.sql")},
      [](TMasterDatabase& ALayer) {
        for (int i = 1; i <= StaffCount; ++i) {
          TStaff staff;
          staff.SetFamilyName(QStringLiteral("山田"));
          staff.SetFirstName(QStringLiteral("花子%1").arg(i));
          staff.SetShopKey(QStringLiteral("1_1"));
          staff.ServiceKeys().Add(QStringLiteral("SERVICE_1_1"));
          staff.AddContact(ckTel, QStringLiteral("090-0000-%1").arg(i, 4, 10, QLatin1Char('0')));
          staff.AddContact(ckEmail, QStringLiteral("staff%1@example.jp").arg(i));
          ALayer.SaveStaff(&staff);
        }
        for (int i = 1; i <= MasterCount; ++i) {
          TReason reason;
          reason.SetName(QStringLiteral("来店動機%1").arg(i));
          reason.SetSortIndex(i);
          ALayer.SaveMaster(&reason);
        }
      });
  return server;
}

// --- A staff list with contacts, read afresh: the freshness check, the staff rows and
// one contact read per member.

void BM_LoadStaffs_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    TStaffList list;
    benchmark::DoNotOptimize(server.Layer->LoadStaffs(QString(), list, true));
  }
}
BENCHMARK(BM_LoadStaffs_Layer)->Unit(benchmark::kMicrosecond);

void BM_LoadStaffs_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) {
    server.BareRun("SELECT MAX(updateTime) AS updateTime FROM staff");
    server.BareRun("SELECT * FROM staff WHERE ( staff.companyID=1 ) ORDER BY sortIndex,staffID");
    for (int i = 1; i <= StaffCount; ++i)
      server.BareRun(
          QStringLiteral("SELECT * FROM contact WHERE ( contact.sourceKey='STAFF_1_%1' ) "
                         "AND ( contact.deleted=0 ) ORDER BY contactID")
              .arg(i)
              .toUtf8());
  }
}
BENCHMARK(BM_LoadStaffs_Bare)->Unit(benchmark::kMicrosecond);

// --- A cached staff list that is still current costs the freshness check alone.

void BM_LoadStaffsCacheHit_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  TStaffList list;
  server.Layer->LoadStaffs(QString(), list, true);
  for (auto _ : AState) benchmark::DoNotOptimize(server.Layer->LoadStaffs(QString(), list, true));
}
BENCHMARK(BM_LoadStaffsCacheHit_Layer)->Unit(benchmark::kMicrosecond);

void BM_LoadStaffsCacheHit_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  for (auto _ : AState) server.BareRun("SELECT MAX(updateTime) AS updateTime FROM staff");
}
BENCHMARK(BM_LoadStaffsCacheHit_Bare)->Unit(benchmark::kMicrosecond);

// --- 300 master rows read again into the list's objects after one row got newer.

// Each call of a benchmark function starts a new list: the seconds keep growing across
// calls, so that every touch is newer than anything read before.
QByteArray TouchReason() {
  static int seconds = 0;
  return QStringLiteral(
             "UPDATE master SET updateTime=NOW() + INTERVAL %1 SECOND WHERE "
             "masterKey='REASON_1_1'")
      .arg(++seconds)
      .toUtf8();
}

void BM_LoadMastersReload_Layer(benchmark::State& AState) {
  TBenchServer& server = Server();
  TMasterList list;
  server.Layer->LoadMasters(QStringLiteral("REASON"), list, 0);
  qint64 rows = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    server.BareRun(TouchReason());
    AState.ResumeTiming();
    rows += server.Layer->LoadMasters(QStringLiteral("REASON"), list, 0);
  }
  // Every call read the rows again.
  AState.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadMastersReload_Layer)->Unit(benchmark::kMicrosecond);

void BM_LoadMastersReload_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  TBarePrepared masters(server.Bare,
                        "SELECT * FROM master WHERE ( companyID=0 OR companyID=? )  AND "
                        "deleted=? AND masterType=? ORDER BY sortIndex,masterID");
  for (auto _ : AState) {
    AState.PauseTiming();
    server.BareRun(TouchReason());
    AState.ResumeTiming();
    server.BareRun("SELECT MAX(updateTime) AS updateTime FROM master WHERE masterType='REASON'");
    masters.Run({"1", "0", "REASON"});
  }
}
BENCHMARK(BM_LoadMastersReload_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // Staff objects take today's date when made; while TZ is unset, glibc reads the zone
  // file again on every local-time conversion, which would be measured as storage time.
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", ":/etc/localtime");
  return pelok::RunBenchmarks(argc, argv);
}
