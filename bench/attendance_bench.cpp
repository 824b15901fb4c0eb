// The attendance screens on the private server (scripts/bench starts one), offscreen. The
// overview of May 2024 over 100 staff members, 2,600 cards and 20 shift details beside the
// bare side: the same statements over a plain Connector/C connection, the cells into a
// plain QTableView. The sheet of one staff member with two cards a day, opened again (it
// writes nothing then), and its first opening, which stores about ten automatic cards.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/shiftdetails.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/attendancelistform.h"

namespace pelok {
namespace {

const int StaffCount = 100;
const int CardDays = 26;  // 100 x 26 = 2,600 cards in May
const int ShiftCount = 20;
const char* const SheetStaff = "STAFF_1_999";

// Builds one VALUES tuple for a May 2024 card, in the column order of CardColumns; a column added
// there needs its value here at the same place. Work and stay minutes both get AWork. Day 3 in
// shop 2 for STAFF_1_999 gives date 2024-05-03, shop key 1_2 and card key
// TC_STAFF_1_999_2_20240503, so two cards of one day differ by shop.
QString Insert(const QString& AStaff, int ADay, int AShop, const QString& ARanges, int AIn,
               int AOut, int AWork) {
  // The day is padded to two digits, so 3 becomes 03 and the text is a full date; the card key
  // below pads it the same way.
  const QString date = QStringLiteral("2024-05-%1").arg(ADay, 2, 10, QLatin1Char('0'));
  return QStringLiteral(
             "(1,%1,'%2','%3','1_%1','TC_%2_%1_%4',0,3,1,2024,5,202405,%5,%6,%7,%8,"
             "'%9','1_%1',0,'',1000,1900)")
      .arg(AShop)
      .arg(AStaff, date)
      .arg(QStringLiteral("202405%1").arg(ADay, 2, 10, QLatin1Char('0')))
      .arg(AIn)
      .arg(AOut)
      .arg(AWork)
      .arg(AWork)
      .arg(ARanges);
}

// Ends after VALUES so that any number of Insert tuples, joined with commas, completes it as a
// single statement.
const QString CardColumns = QStringLiteral(
    "INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,shopKey,timecardKey,shift,"
    "status,attendance,y,m,ym,inTime,outTime,workMinutes,stayMinutes,timeDetail,shopDetails,"
    "deleted,tags,limitTime,untilTime) VALUES ");

// The one server all benchmarks here share: it is built at the first call and lasts until the
// program ends, so cards a benchmark stores are still there for the next one. The lambda fills a
// new database only; a reused one keeps the rows it has.
TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    // Gives the shop keys 1_1 and 1_2, which the staff rows and cards below name as plain text.
    SaveOpenShops(ALayer, 2);
    ALayer.RunInTransaction([&] {
      for (int i = 1; i <= ShiftCount; ++i) {
        TShiftDetail detail;
        detail.SetMasterType(QStringLiteral("SHIFT"));
        detail.SetName(QStringLiteral("勤務%1").arg(i));
        // Every fourth detail is a holiday and every fifth counts half a day: 4, 8, 12, 16 and 20
        // are holidays, 5, 10, 15 and 20 have the rate 0.5, and number 20 is both.
        detail.SetShift(i % 4 == 0 ? tcsHoliday : tcsNormal);
        detail.SetDayRate(i % 5 == 0 ? 0.5 : 1);
        ALayer.SaveMaster(&detail);
      }
    });
    QStringList staff;
    for (int i = 1; i <= StaffCount; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_1','姓%1','名%1',%1,'1_1,1_2',0,0)").arg(i);
    // The sheet's staff member has the sort index 999, behind the hundred others, whose index is
    // their number from 1 to 100.
    staff << QStringLiteral("(1,999,'%1','1_1','勤怠','太郎',999,'1_1,1_2',0,0)")
                 .arg(QString::fromLatin1(SheetStaff));
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,suspended,"
                                  "deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
    QStringList cards;
    // Nine hours from 10:00 to 19:00 are the 540 minutes given, the same for each card.
    for (int i = 1; i <= StaffCount; ++i)
      for (int day = 1; day <= CardDays; ++day)
        cards << Insert(QStringLiteral("STAFF_1_%1").arg(i), day, 1, QStringLiteral("1000-1900"),
                        1000, 1900, 540);
    ALayer.ExecSQL(CardColumns + cards.join(QLatin1Char(',')));
    // The sheet's staff member: two cards a day, in both shops, up to the 21st.
    cards.clear();
    // 10:00 to 14:00 is 240 minutes and 14:30 to 19:00 is 270, so a day has 510. These 42 cards
    // leave the ten days from the 22nd to the 31st without one, which is where the automatic cards
    // find room.
    for (int day = 1; day <= 21; ++day) {
      const QString key = QString::fromLatin1(SheetStaff);
      cards << Insert(key, day, 1, QStringLiteral("1000-1400"), 1000, 1400, 240)
            << Insert(key, day, 2, QStringLiteral("1430-1900"), 1430, 1900, 270);
    }
    ALayer.ExecSQL(CardColumns + cards.join(QLatin1Char(',')));
  });
  return server;
}

// The month lies in the past, so every day of it is filled.
TBenchUI& UI() {
  // Server() is an argument here, so the database is created and filled before the screen set-up
  // begins.
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2024, 6, 3, 12, 0, 0, 0));
}

// Builds a form ready to be timed: context first, then Initialize, then shown, with the pending
// events handled before the month is set to May 2024. It loads nothing explicitly; the caller sets
// what else the form needs and calls RefreshData. The size equals that of the bare table, so both
// sides paint the same area.
template <class T>
std::unique_ptr<T> Screen() {
  auto form = std::make_unique<T>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  QApplication::processEvents();
  form->Term().SetYM(202405);
  return form;
}

// Times a refresh of a form that is already open. Building the form and the refresh handed to
// PrintSentStatements come before the loop and so are not in the figures.
void BM_AttendanceOverview(benchmark::State& AState) {
  auto form = Screen<TAttendanceListForm>();
  PrintSentStatements(UI().Database.Connection(), "AttendanceOverview",
                      [&] { form->RefreshData(); });
  for (auto _ : AState) {
    form->RefreshData();
    // Painted as the bare table is: the runs end when the overview is on the screen.
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  // Read after the loop, from the last refresh: a count far from the staff in the database shows
  // that the run did not time a full overview.
  AState.counters["rows"] = form->Grid()->RowCount() - 2;
}
BENCHMARK(BM_AttendanceOverview)->Unit(benchmark::kMillisecond);

// The counterpart without the layer or the form. Each pass sends 13 plain texts, 21 bound settings
// reads and 101 bound card reads, 135 statements in all, then fills and paints a table. When the
// screen starts or stops sending a statement, the lists here must follow, or the two figures no
// longer compare.
void BM_AttendanceOverview_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  MYSQL* bare = server.Bare;
  // Prepared before the loop, as are the two settings statements, so a pass pays for binding,
  // executing and fetching but not for preparing.
  TBarePrepared cards(bare,
                      "SELECT * FROM timecard_legacy WHERE companyID=? AND staffKey=? AND date "
                      "BETWEEN ? AND ? AND deleted=0");
  // The settings the screen reads at each showing (the time-card section and the rights of
  // its links), each a statement, as the screen's settings store reads them: by level, at
  // the shop's level alone, and the account's administrator flag.
  TBarePrepared inherited(bare,
                          "SELECT setting.companyID,setting.shopID,setting.value FROM setting "
                          "WHERE setting.section=? AND setting.name=? AND setting.deleted=0 AND "
                          "((setting.companyID=? AND setting.shopID=?) OR (setting.companyID=? "
                          "AND setting.shopID=?) OR (setting.companyID=? AND setting.shopID=?))");
  TBarePrepared shopLevel(bare,
                          "SELECT setting.value FROM setting WHERE setting.companyID=? AND "
                          "setting.shopID=? AND setting.section=? AND setting.deleted=0 AND "
                          "setting.name=?");
  // ShowAttendance and ShowExport stand here twice on purpose of the count: each entry is a
  // statement sent, and these 18 with the three below make the 21 settings named in the printed
  // title.
  const QList<QByteArray> inheritedNames = {"ShowTime",
                                            "AllowEditTime",
                                            "AllowMultiInput",
                                            "EnabledAttendButtons",
                                            "LockType",
                                            "ShowLog",
                                            "EnabledAdjustment",
                                            "ShowSchedule",
                                            "ShowAttendance",
                                            "ShowAttendanceList",
                                            "ShowExport",
                                            "LegalMinutesPerDay",
                                            "FixedBreakMinutes",
                                            "DefaultNormalShift",
                                            "DefaultHolidayShift",
                                            "ShopHolidayShift",
                                            "ShowAttendance",
                                            "ShowExport"};
  const QList<QByteArray> shopLevelNames = {"AttendanceAccessKind", "EnabledExportOnShop",
                                            "EnabledPrintOnShop"};
  QList<QByteArray> statements = {
      "SELECT MAX(updateTime) AS updateTime FROM shop",
      "SELECT MAX(updateTime) AS updateTime FROM staff",
      "SELECT MAX(updateTime) AS updateTime FROM master WHERE masterType='SHIFT'",
      "SELECT kind FROM shop WHERE shopKey='1_1'",
      "SELECT * FROM calendar WHERE calendarKey='CALENDAR_0_0_10' AND date BETWEEN '2024-05-01' "
      "AND '2024-05-31' AND deleted=0 ORDER BY date,itemID"};
  // The same text is added twice and therefore sent twice in each pass.
  for (int i = 0; i < 2; ++i)
    statements << "SELECT setting.value FROM setting WHERE setting.companyID=1 AND "
                  "setting.shopID=1 AND setting.section='TimeCard' AND setting.name='Admin' AND "
                  "setting.deleted=0";
  // The shops, the staff and the shift details are read once and held while their newest
  // change stays the same (the three checks above), as the screen's caches hold them.
  const QList<QByteArray> held = {"SELECT * FROM shop WHERE companyID=1 AND deleted=0",
                                  "SELECT * FROM staff WHERE companyID=1 ORDER BY sortIndex",
                                  "SELECT * FROM master WHERE companyID=1 AND masterType='SHIFT' "
                                  "AND deleted=0"};
  // Run once ahead of the loop, so these three reads are neither timed nor part of the printed
  // list.
  for (const QByteArray& statement : held) server.BareRun(statement);
  // These three master types, unlike the shift details, are read again in each pass.
  for (const char* type : {"SHIFTGROUP", "ATTENDANCE", "STAFFRANK"})
    statements << QByteArrayLiteral("SELECT * FROM master WHERE companyID=1 AND masterType='") +
                      type + QByteArrayLiteral("' AND deleted=0");
  // The workshop condition picks periods that overlap May: one from 2024-04-20 to 2024-05-03
  // matches, although it starts before the month.
  statements
      << "SELECT * FROM shop_daily WHERE date BETWEEN '2024-05-01' AND '2024-05-31' AND deleted=0"
      << "SELECT * FROM schedule_legacy WHERE date BETWEEN '2024-05-01' AND '2024-05-31' AND "
         "deleted=0"
      << "SELECT * FROM workshop WHERE companyID=1 AND startDate<='2024-05-31' AND "
         "endDate>='2024-05-01' AND deleted=0";
  PrintBareStatements(
      "AttendanceOverview_Bare (then 21 settings and the cards of each staff member, bound)",
      statements);
  TBareTable table(1200, 800);
  for (auto _ : AState) {
    for (const QByteArray& statement : statements) server.BareRun(statement);
    // After section and name come three pairs of company and shop, 1/1, 1/0 and 0/0, so one
    // statement may return up to three levels of the same setting.
    for (const QByteArray& name : inheritedNames)
      inherited.Run({"TimeCard", name, "1", "1", "1", "0", "0", "0"});
    for (const QByteArray& name : shopLevelNames) shopLevel.Run({"1", "0", "TimeCard", name});
    // Every staff member listed, the sheet's among them.
    for (int i = 1; i <= StaffCount + 1; ++i)
      cards.Run(
          {QByteArrayLiteral("1"),
           i > StaffCount ? QByteArray(SheetStaff) : QByteArray("STAFF_1_") + QByteArray::number(i),
           QByteArrayLiteral("2024-05-01"), QByteArrayLiteral("2024-05-31")});
    // 102 rows by 60 columns, 6,120 cells, each with the same one-character text; the last 20
    // columns stand for the shift details.
    table.Fill(StaffCount + 2, 3 + 31 + 6 + ShiftCount,
               [](int, int) { return QStringLiteral("○"); });
    // Handles the paint events inside the timed pass, as the overview's loop does.
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AttendanceOverview_Bare)->Unit(benchmark::kMillisecond);

// Times reopening the sheet when its automatic cards are already stored. The refresh before the
// loop stores them, so the staff key has to be set ahead of it.
void BM_AttendanceSheet_Again(benchmark::State& AState) {
  auto form = Screen<TAttendanceForm>();
  form->SetStaffKey(QString::fromLatin1(SheetStaff));
  form->RefreshData(false);  // the automatic cards, once
  for (auto _ : AState) {
    form->RefreshData(false);
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  // This is the length of the cell's text, not a number of minutes; zero would show that the sheet
  // was left unfilled.
  AState.counters["work"] = form->Grid()->Cells(TAttendanceForm::colWork, 21).size();
}
BENCHMARK(BM_AttendanceSheet_Again)->Unit(benchmark::kMillisecond);

// Times the opening that has to store the automatic cards. There is no refresh ahead of the loop,
// and each pass first removes what an earlier pass, or the benchmark above, has stored.
void BM_AttendanceSheet_First(benchmark::State& AState) {
  auto form = Screen<TAttendanceForm>();
  form->SetStaffKey(QString::fromLatin1(SheetStaff));
  for (auto _ : AState) {
    // The deletion runs with the clock stopped, so only the refresh is measured. The staff key is
    // written out in the SQL and must stay equal to SheetStaff.
    AState.PauseTiming();
    UI().Database.ExecSQL(QStringLiteral(
        "DELETE FROM timecard_legacy WHERE staffKey='STAFF_1_999' AND tags LIKE '%AUTO%'"));
    AState.ResumeTiming();
    form->RefreshData(false);
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  // Nothing deletes the cards after the last pass, so this counts what a single opening stored.
  AState.counters["auto"] = double(UI().Database.GetIntValue(QStringLiteral(
      "SELECT COUNT(*) FROM timecard_legacy WHERE staffKey='STAFF_1_999' AND tags LIKE '%AUTO%'")));
}
BENCHMARK(BM_AttendanceSheet_First)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
