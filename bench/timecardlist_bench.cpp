// The clock-in terminal and the lock list on the private server (scripts/bench starts one),
// offscreen. The terminal's list of 60 staff members with 40 cards that day (it reloads
// every minute and after each action) beside the bare side: the day statement and one plan
// read per staff member without a card over a plain Connector/C connection into a plain
// QTableView. The lock list of 100 staff members over 12 months (30,000 cards).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/shiftdetails.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardlistform.h"
#include "ui/timecards/timecardlocklistform.h"

namespace pelok {
namespace {

// Staff 1 to 60 belong to shop 1_1. Cards go to 1 to 40 only, so 41 to 60 are the 20 members whose
// plan the bare side reads.
const int ListStaff = 60;
const int ListCards = 40;
const int LockStaff = 100;  // of shop 2
// 100 staff members x 12 months x 25 cards gives 30,000. Days 1 to 25 exist in every month, so the
// seeding needs no check of month lengths.
const int LockCardsPerMonth = 25;
const int ShiftCount = 20;

// The column order must match the tuple that Card builds. The text ends at VALUES so that a
// comma-joined batch of tuples can follow.
const QString CardColumns = QStringLiteral(
    "INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,shopKey,timecardKey,shift,"
    "status,attendance,y,m,ym,inTime,outTime,workMinutes,stayMinutes,timeDetail,shopDetails,"
    "lockStatus,deleted,tags,limitTime,untilTime,shiftDetailKey) VALUES ");

// Builds one VALUES tuple. Staff STAFF_1_7, shop 1, month 5 and day 15 give the date 2024-05-15,
// the key TC_STAFF_1_7_1_20240515 and ym 202405.
QString Card(const QString& AStaff, int AShop, int AMonth, int ADay, int ALock,
             const QString& ADetail) {
  const QString date = QStringLiteral("2024-%1-%2")
                           .arg(AMonth, 2, 10, QLatin1Char('0'))
                           .arg(ADay, 2, 10, QLatin1Char('0'));
  // Each arg call fills the lowest-numbered markers still left, so the calls must keep this order:
  // shop, then staff, date and compact date together, then month, ym, lock and detail.
  return QStringLiteral(
             "(1,%1,'%2','%3','1_%1','TC_%2_%1_%4',0,3,1,2024,%5,%6,1000,1900,540,540,"
             "'1000-1900','1_%1',%7,0,'',1000,1900,'%8')")
      .arg(AShop)
      .arg(AStaff, date, QString(date).remove(QLatin1Char('-')))
      .arg(AMonth)
      .arg(202400 + AMonth)
      .arg(ALock)
      .arg(ADetail);
}

// The static local is built and seeded on the first call, and every benchmark then shares the same
// data. Shifts are saved before the cards because the terminal's cards carry a shift key.
TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, 2);
    QString detail;
    ALayer.RunInTransaction([&] {
      for (int i = 1; i <= ShiftCount; ++i) {
        TShiftDetail shift;
        shift.SetMasterType(QStringLiteral("SHIFT"));
        shift.SetName(QStringLiteral("勤務%1").arg(i));
        shift.SetShift(tcsNormal);
        ALayer.SaveMaster(&shift);
        // Keeps the key of the first shift only; all 40 terminal cards refer to it.
        if (detail.isEmpty()) detail = shift.Key();
      }
    });
    QStringList staff;
    for (int i = 1; i <= ListStaff; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_1','姓%1','名%1',%1,'1_1',0,0)").arg(i);
    // Numbers 1001 to 1100 keep these staff keys apart from 1 to 60 of the other shop.
    for (int i = 1; i <= LockStaff; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_2','姓%1','名%1',%1,'1_2',0,0)").arg(1000 + i);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,suspended,"
                                  "deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
    QStringList identifiers;
    // Padding to 16 hex digits restores the leading zero that the number itself loses: i = 10
    // gives 010000000000000a.
    for (int i = 1; i <= ListStaff; ++i)
      identifiers << QStringLiteral("(1,'%1',1,2,2,'STAFF_1_%2',0)")
                         .arg(0x0100000000000000LL + i, 16, 16, QLatin1Char('0'))
                         .arg(i);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO identifier(companyID,identifier,enabled,kind,"
                                  "usages,referenceKey,deleted) VALUES ") +
                   identifiers.join(QLatin1Char(',')));
    QStringList cards;
    for (int i = 1; i <= ListCards; ++i)
      cards << Card(QStringLiteral("STAFF_1_%1").arg(i), 1, 5, 15, 0, detail);
    ALayer.ExecSQL(CardColumns + cards.join(QLatin1Char(',')));
    // One INSERT per staff member keeps each statement at 300 rows. Clearing the list first also
    // drops the 40 terminal cards, which are already stored.
    for (int i = 1; i <= LockStaff; ++i) {
      cards.clear();
      // Days divisible by 3 get lock status 1, so 8 of the 25 cards in each month are locked.
      for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= LockCardsPerMonth; ++day)
          cards << Card(QStringLiteral("STAFF_1_%1").arg(1000 + i), 2, month, day,
                        day % 3 == 0 ? 1 : 0, QString());
      ALayer.ExecSQL(CardColumns + cards.join(QLatin1Char(',')));
    }
  });
  return server;
}

// The time passed is noon on the day of the terminal's cards, the same date that the bare
// statements ask for.
TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2024, 5, 15, 12, 0, 0, 0));
}

// Creates and shows the form before the shop is chosen. Callers do this ahead of their loop, so
// the set-up is not timed.
template <class T>
std::unique_ptr<T> Screen(const QString& AShopKey) {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  QApplication::processEvents();
  form->SetShopKey(AShopKey);
  return form;
}

void BM_TimeCardList(benchmark::State& AState) {
  auto form = Screen<TTimeCardListForm>(QStringLiteral("1_1"));
  for (auto _ : AState) {
    form->RefreshData();
    // Events still queued after the refresh are handled inside the iteration, so their cost is
    // measured too.
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  AState.counters["rows"] = form->Grid()->RowCount() - 1;
}
BENCHMARK(BM_TimeCardList)->Unit(benchmark::kMillisecond);

void BM_TimeCardList_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  // Prepared once outside the loop; an iteration pays only for the 20 executions.
  TBarePrepared plan(server.Bare,
                     "SELECT * FROM schedule_legacy WHERE sourceKey=? AND date=? AND deleted=0");
  TBareTable table(1200, 800);
  for (auto _ : AState) {
    server.BareRun(QByteArrayLiteral(
        "SELECT staff.staffKey,staff.shopKey AS staffShopKey,IF(staff.shortName<>'', "
        "staff.shortName,CONCAT(staff.familyName,' ',staff.firstName)) AS staffName,timecard.* "
        "FROM timecard_legacy timecard LEFT OUTER JOIN staff ON "
        "(staff.staffKey=timecard.staffKey) WHERE timecard.date='2024-05-15' AND "
        "timecard.deleted=0 AND timecard.shopKey='1_1'"));
    for (int i = ListCards + 1; i <= ListStaff; ++i)
      plan.Run({QByteArray("STAFF_1_") + QByteArray::number(i), QByteArrayLiteral("2024-05-15")});
    // Fills 61 rows by 9 columns with one fixed text, so the cell contents do not depend on the
    // rows just read.
    table.Fill(ListStaff + 1, 9, [](int, int) { return QStringLiteral("在店中"); });
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TimeCardList_Bare)->Unit(benchmark::kMillisecond);

void BM_TimeCardLocks(benchmark::State& AState) {
  // Shop 1_2 holds the 100 staff members with a year of cards.
  auto form = Screen<TTimeCardLockListForm>(QStringLiteral("1_2"));
  for (auto _ : AState) {
    form->RefreshData();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  AState.counters["rows"] = form->Grid()->RowCount() - 2;
  AState.counters["months"] = form->Grid()->ColCount() - 2;
}
BENCHMARK(BM_TimeCardLocks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
