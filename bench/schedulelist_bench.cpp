// The staff shift plan on the private server (scripts/bench starts one), offscreen: all
// shops of ten, 60 staff members and May 2024 with 80 % of the cells stored, refreshed until
// painted, beside the bare side: the same statements over a plain Connector/C connection and
// the cells into a plain QTableView. Each side reports the statements one run sends.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/shiftdetails.h"
#include "ui/controls/exgrid.h"
#include "ui/front/schedulelistform.h"

namespace pelok {
namespace {

// Times a shift plan form's refresh and repaint against a fixed list of SQL statements and a plain
// table of the same window size. Both benchmarks draw on one lazily built server, which is filled
// with shops, shift kinds, staff and plan cells on first use. The form reaches it through the
// shared UI object, the bare side directly. The form's statement count comes from the session's
// own counter, the bare side's from the length of its list.
const int ShopCount = 10;
const int StaffCount = 60;
// Has to agree with the month written out in the SQL below: May has 31 days, and the seeding
// builds its dates from this count.
const int Days = 31;

// The static local runs the seeding lambda once, on the first call; later calls return the same
// filled server.
TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, ShopCount);
    ALayer.RunInTransaction([&] {
      for (int i = 1; i <= 6; ++i) {
        TShiftDetail detail;
        detail.SetMasterType(QStringLiteral("SHIFT"));
        detail.SetName(QStringLiteral("勤務%1").arg(i));
        // Kinds 3 and 6 become holidays, the others normal shifts; kind 2 alone counts as half a
        // day.
        detail.SetShift(i % 3 == 0 ? tcsHoliday : tcsNormal);
        detail.SetDayRate(i == 2 ? 0.5 : 1);
        ALayer.SaveMaster(&detail);
      }
    });
    QStringList staff;
    // Staff go round the shops: number 1 gets shop key 1_2, number 10 gets 1_1, so each shop has
    // six.
    for (int i = 1; i <= StaffCount; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_%2','姓%1','名%1',%1,'1_%2',0,0)")
                   .arg(i)
                   .arg(1 + i % ShopCount);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,suspended,"
                                  "deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
    // Four cells of five stored.
    QStringList plans;
    // A cell is left out when staff number plus day divides by five: staff 1 has no row on days 4,
    // 9, 14 and so on. That stores 1488 of 1860 cells. Days 7, 14, 21 and 28 are half days, and
    // every sixth day has shift 1.
    for (int i = 1; i <= StaffCount; ++i)
      for (int day = 1; day <= Days; ++day)
        if ((i + day) % 5 != 0)
          plans << QStringLiteral(
                       "(1,'STAFF_1_%1','2024-05-%2',1,%3,%4,'',1,'',1000,1900,'',2024,5,202405,0)")
                       .arg(i)
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(day % 7 == 0 ? 1 : 0)
                       .arg(day % 6 == 0 ? 1 : 0);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO schedule_legacy(companyID,sourceKey,date,dataType,"
                                  "isHalf,shift,shiftDetailKey,subShift,subShiftDetailKey,"
                                  "limitTime,untilTime,name,y,m,ym,deleted) VALUES ") +
                   plans.join(QLatin1Char(',')));
  });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2024, 6, 20, 12, 0, 0, 0));
}

// The counter belongs to the session, so it sees only what ADatabase's own connection sent, this
// query included.
qint64 Questions(TDatabase& ADatabase) {
  return ADatabase.GetIntValue(
      QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE "
                     "VARIABLE_NAME='QUESTIONS'"));
}

void BM_ScheduleList(benchmark::State& AState) {
  auto form = std::make_unique<TScheduleListForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1400, 900);
  ShowExposed(*form);
  form->SetShopKey(QString());
  form->Term().SetYM(202405);
  qint64 statements = 0;
  for (auto _ : AState) {
    const qint64 before = Questions(UI().Database);
    form->RefreshData();
    // Painted as the bare table is: the runs end when the plan is on the screen.
    form->Grid()->viewport()->repaint();
    // The first reading already counts itself, so the difference holds the refresh plus the second
    // reading; the 1 removes that. Readings of 100 and 109 mean 8 statements.
    statements = Questions(UI().Database) - before - 1;
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  // Leaves out two rows that are not staff, to compare with the bare side's StaffCount.
  AState.counters["rows"] = form->Grid()->RowCount() - 2;
  AState.counters["statements"] = double(statements);
}
BENCHMARK(BM_ScheduleList)->Unit(benchmark::kMillisecond);

void BM_ScheduleList_Bare(benchmark::State& AState) {
  // Fetched before the loop, so that seeding never falls into the measured time.
  TBenchServer& server = Server();
  TBareTable table(1400, 900);
  int statements = 0;
  for (auto _ : AState) {
    const QList<QByteArray> sqls = {
        QByteArrayLiteral("SELECT * FROM shop WHERE companyID=1 AND deleted=0"),
        QByteArrayLiteral("SELECT * FROM staff WHERE companyID=1 ORDER BY sortIndex"),
        QByteArrayLiteral("SELECT date,name FROM calendar WHERE date BETWEEN '2024-05-01' AND "
                          "'2024-05-31' AND deleted=0"),
        QByteArrayLiteral("SELECT * FROM master WHERE companyID=1 AND masterType='SHIFT' AND "
                          "deleted=0"),
        QByteArrayLiteral("SELECT * FROM master WHERE companyID=1 AND masterType='STAFFRANK' "
                          "AND deleted=0"),
        QByteArrayLiteral("SELECT * FROM shop_daily WHERE date BETWEEN '2024-05-01' AND "
                          "'2024-05-31' AND deleted=0"),
        QByteArrayLiteral("SELECT * FROM schedule_legacy WHERE date BETWEEN '2024-05-01' AND "
                          "'2024-05-31' AND deleted=0"),
        QByteArrayLiteral("SELECT date,name FROM calendar WHERE date BETWEEN '2024-05-01' AND "
                          "'2024-05-31' AND deleted=0")};
    for (const QByteArray& sql : sqls) server.BareRun(sql);
    statements = int(sqls.size());
    // 62 rows by 34 columns, all with the same text: the table's cost does not depend on the rows
    // read.
    table.Fill(StaffCount + 2, 3 + Days, [](int, int) { return QStringLiteral("○"); });
    LayOutAndPaint(table.View, *table.View.viewport());
  }
  AState.counters["rows"] = StaffCount;
  AState.counters["statements"] = statements;
}
BENCHMARK(BM_ScheduleList_Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
