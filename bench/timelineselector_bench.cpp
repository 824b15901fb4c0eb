// The time-line selector's loads of one day (the staff, the aggregate categories, the day's
// schedules and slips placed under their staff), as the selector reloads at every change
// of day or shop, against a company of 100,000 slips (PELOK_BENCH_SLIPS sets another size)
// with 60 staff and 300 slips on the day shown; beside the same statements captured once
// and sent bare: each prepared once on a plain connection and run with its values bound,
// every cell of every row turned into a number or a QString (TBarePrepared).
// Before the runs the number of statements of one reload is printed.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/menumasters.h"
#include "lib/sliptimeline.h"
#include "lib/staffs.h"
#include "lib/timecards.h"

namespace pelok {
namespace {

const int StaffCount = 60;
const int DaySlips = 300;
const int AggregateCount = 8;
const char* const Day = "2030-01-15";

// The selector's lists, kept between reloads as the dialog keeps them.
struct TSelectorLists {
  TStaffList Staffs{true};
  TMasterList Aggregates{true};
  TObjectList<TLegacySchedule> Schedules{true};
};

struct TSelectorServer : TBenchServer {
  std::unique_ptr<TPelokDatabase> Db;
  TSelectorLists Lists;
  std::vector<TBareStatement> Statements;

  TSelectorServer()
      : TBenchServer(SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql")) {
    // A kept database (PELOK_BENCH_DATABASE) holds the history and the day already.
    if (!Reused) FillSlipDataReported(*Layer);
    Db = std::make_unique<TPelokDatabase>(&Account, false);
    if (!Reused) FillDay();
    Reload(Lists);
    Capture();
  }

  // 60 staff of shop 1_1, aggregate categories, a plan for every fourth member, and 300
  // slips of 30 to 120 minutes between 9:00 and 21:00 with their summaries.
  void FillDay() {
    for (int a = 0; a < AggregateCount; ++a) {
      TAggregateCategory category;
      category.SetName(QStringLiteral("集計%1").arg(a + 1));
      category.SetValue(QString::number(1 << a));
      category.SetColor(0x102030 * (a + 1));
      Db->SaveMaster(&category);
    }
    Db->RunInTransaction([&] {
      for (int s = 0; s < StaffCount; ++s) {
        TStaff staff;
        staff.SetFamilyName(QStringLiteral("スタッフ%1").arg(s + 1));
        staff.SetShopKey(QStringLiteral("1_1"));
        staff.DisplayShopKeys().Add(QStringLiteral("1_1"));
        staff.SetIsStylist(true);
        Db->SaveStaff(&staff);
        if (s % 4 == 0) {
          TLegacySchedule schedule;
          schedule.SetSourceKey(staff.Key());
          schedule.SetDate(EncodeDate(2030, 1, 15));
          schedule.SetIsHalf(s % 8 == 0);
          schedule.SetShift(tcsHoliday);
          schedule.SetName(QStringLiteral("休み"));
          Db->SaveSchedule(schedule);
        }
      }
    });
    Db->ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(companyID,shopID,slipID,shopKey,slipKey,status,date,visitTime,"
            "leaveTime,staffKey,customerCode,customerShopID,customerKey,customerName,aggregates,"
            "memo,summary,deleted) SELECT 1,1,1000000+s.seq,'1_1',CONCAT('1_1_',1000000+s.seq),"
            "s.seq MOD 6,'%1',(9+(s.seq*37 MOD 660) DIV 60)*100+(s.seq*37 MOD 660) MOD 60 DIV "
            "15*15,"
            "(9+(s.seq*37 MOD 660) DIV 60)*100+(s.seq*37 MOD 660) MOD 60 DIV 15*15+100,"
            "CONCAT('STAFF_1_',1+s.seq*7 MOD %2),CONCAT('C',s.seq),1,CONCAT('CUSTOMER_1_1_',"
            "s.seq),CONCAT('顧客',s.seq),1 << (s.seq MOD %3),'次回はカラー',CONCAT('MenuCount=2"
            "\\r\\nItems[0].Name=カット\\r\\nItems[1].Name=カラー\\r\\nCustomer.Params=RETURN,"
            "NEXT'),0 FROM seq_1_to_%4 s")
            .arg(QString::fromLatin1(Day))
            .arg(StaffCount)
            .arg(AggregateCount)
            .arg(DaySlips));
  }

  // The loads of one reload, in the selector's order.
  void Reload(TSelectorLists& ALists) {
    for (TStaff* staff : ALists.Staffs) staff->SetRelative(nullptr);
    Db->LoadStaffs(QString(), ALists.Staffs, false);
    Db->LoadMasters(QStringLiteral("AGGREGATE"), ALists.Aggregates, 0);
    Db->LoadSchedules(EncodeDate(2030, 1, 15), EncodeDate(2030, 1, 15), ALists.Schedules);
    const int placed =
        Db->LoadSlipTimeLines(QStringLiteral("1_1"), EncodeDate(2030, 1, 15), ALists.Staffs);
    benchmark::DoNotOptimize(placed);
  }

  // The statements of a reload with the lists current, prepared bare with their values.
  void Capture() {
    QStringList texts;
    Db->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) texts << AEvent.Statement;
    });
    Reload(Lists);
    Db->Connection()->SetStatementHook(nullptr);
    const QByteArray day(Day);
    const TSqlParams values{{QStringLiteral("COMPANYID"), 1},
                            {QStringLiteral("TYPE"), QStringLiteral("AGGREGATE")},
                            {QStringLiteral("DELETED"), 0},
                            {QStringLiteral("SHOPKEY"), QStringLiteral("1_1")},
                            {QStringLiteral("DATE"), QString::fromLatin1(Day)},
                            {QStringLiteral("START"), QString::fromLatin1(Day)},
                            {QStringLiteral("END"), QString::fromLatin1(Day)}};
    for (const QString& text : texts)
      Statements.emplace_back(Bare, text, [&](const QString& AName) -> std::optional<QString> {
        if (const QVariant* found = FindSqlParam(values, AName)) return found->toString();
        return std::nullopt;
      });
    int placed = 0;
    for (const TStaff* staff : Lists.Staffs)
      if (auto* slips = dynamic_cast<TObjectList<TSlipTimeLineData>*>(staff->Relative()))
        placed += slips->Count();
    std::fprintf(stderr, "one reload sends %d statements; %d staff, %d slips placed\n",
                 int(texts.size()), Lists.Staffs.Count(), placed);
  }
};

TSelectorServer& Server() {
  static TSelectorServer server;
  return server;
}

void BM_SelectorLoads_Layer(benchmark::State& AState) {
  TSelectorServer& server = Server();
  for (auto _ : AState) server.Reload(server.Lists);
}
BENCHMARK(BM_SelectorLoads_Layer)->Unit(benchmark::kMicrosecond);

void BM_SelectorLoads_Bare(benchmark::State& AState) {
  TSelectorServer& server = Server();
  for (auto _ : AState)
    for (TBareStatement& statement : server.Statements) statement.Run();
}
BENCHMARK(BM_SelectorLoads_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
