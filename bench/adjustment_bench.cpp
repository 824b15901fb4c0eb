// The bulk time-card adjustment and the time-card input summary on the private server
// (scripts/bench starts one), offscreen, over 20 shops with 30 staff members each and a year
// of cards (June 2024 to May 2025) for every one of them: 600 staff members, 219,000 cards.
//
// - Adjustment/Year: "調整実行" of the bulk adjustment over the twelve months for one staff
//   member: about 365 cards saved, each with its history row, and a month file each.
// - Adjustment/Summary: the refresh of 15 May 2025 over the 20 shops and 600 staff members;
//   150 of them have no card that day, so their plan is read one by one.
//
// Each case sits beside its bare side: the statements of one run, captured once with their
// values put in and sent over a plain Connector/C connection; the summary's cells go into a
// plain QTableView. Before every adjustment round, outside the timing, the staff member's
// cards and history are put back as generated, on both sides.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/periods.h"
#include "lib/shiftdetails.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/adjustattendanceform.h"
#include "ui/timecards/timecardsummaryform.h"

namespace pelok {
namespace {

const int AdjustShopCount = 20;
const int AdjustStaffPerShop = 30;
const char* const AdjustStaff = "STAFF_1_1";

// The cards of a year for every staff member, each at the staff member's shop, 10:00 to
// 19:00; on the summary's day every fourth staff member has none.
void FillAdjustCards(TMasterDatabase& ALayer) {
  QStringList days;
  for (int day = 0; day < 365; ++day) days << QStringLiteral("(%1)").arg(day);
  ALayer.ExecSQL(QStringLiteral("CREATE TABLE bench_days(n INT PRIMARY KEY)"));
  ALayer.ExecSQL(QStringLiteral("INSERT INTO bench_days VALUES ") + days.join(QLatin1Char(',')));
  ALayer.ExecSQL(QStringLiteral(
      "INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,shopKey,timecardKey,shift,"
      "status,attendance,y,m,ym,inTime,outTime,workMinutes,stayMinutes,timeDetail,shopDetails,"
      "deleted,tags,limitTime,untilTime) "
      "SELECT 1,CAST(SUBSTRING(s.shopKey,3) AS INT),s.staffKey,d.date,s.shopKey,"
      "CONCAT('TC_',s.staffKey,'_',DATE_FORMAT(d.date,'%Y%m%d')),0,3,1,YEAR(d.date),"
      "MONTH(d.date),YEAR(d.date)*100+MONTH(d.date),1000,1900,540,540,'1000-1900',s.shopKey,0,"
      "'',1000,1900 FROM staff s JOIN (SELECT DATE_ADD('2024-06-01',INTERVAL n DAY) AS date "
      "FROM bench_days) d WHERE s.companyID=1"));
  ALayer.ExecSQL(QStringLiteral(
      "DELETE FROM timecard_legacy WHERE date='2025-05-15' AND staffKey IN (SELECT staffKey "
      "FROM staff WHERE staffID MOD 4=0)"));
  // The adjusted staff member's cards as generated, put back before every round.
  ALayer.ExecSQL(QStringLiteral("CREATE TABLE bench_adjust_cards AS SELECT * FROM "
                                "timecard_legacy WHERE staffKey='%1'")
                     .arg(QLatin1String(AdjustStaff)));
  ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE timecard_legacy,staff"));
}

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, AdjustShopCount);
    ALayer.RunInTransaction([&] {
      const std::pair<const char*, TTimeCardShift> shifts[] = {
          {"日勤", tcsNormal}, {"公休", tcsHoliday}, {"有休", tcsHoliday}};
      for (const auto& [name, shift] : shifts) {
        TShiftDetail detail;
        detail.SetMasterType(QStringLiteral("SHIFT"));
        detail.SetName(QString::fromUtf8(name));
        detail.SetShift(shift);
        detail.SetDayRate(1);
        ALayer.SaveMaster(&detail);
      }
    });
    QStringList staff;
    for (int i = 1; i <= AdjustShopCount * AdjustStaffPerShop; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_%2','姓%1','名%1',%1,'',1,0,0,0)")
                   .arg(i)
                   .arg((i - 1) / AdjustStaffPerShop + 1);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,"
                                  "employmentKind,status,suspended,deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
    FillAdjustCards(ALayer);
  });
  return server;
}

// Boxes answered at once: the run's closing message is no part of its time.
class TAdjustBenchBoxes : public TMessageBoxes {
 public:
  void ShowMessage(const QString&) override {}
  int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons) override { return mrYes; }
};

// The run's context with the time-card settings the adjustment takes its shifts from.
struct TAdjustBenchUI : TBenchUI {
  explicit TAdjustBenchUI(TBenchServer& AServer) : TBenchUI(AServer) {
    // A running clock from noon of 16 June 2025: the statement files are named by the time to
    // the millisecond, and a run keeps hundreds of them, as it does on a workstation.
    const TDateTime start = EncodeDateTime(2025, 6, 16, 12, 0, 0, 0);
    auto running = std::make_shared<QElapsedTimer>();
    running->start();
    SetClock([start, running] { return start + double(running->nsecsElapsed()) / 864e11; });
    SetMessageBoxes(&Boxes);
    TMasterList shifts{true};
    Database.LoadMasters(QStringLiteral("SHIFT"), shifts, 0);
    for (TMasterItem* item : shifts) {
      if (item->Name() == QStringLiteral("公休")) {
        ApplicationSetting.WriteString(QStringLiteral("TimeCard"),
                                       QStringLiteral("ShopHolidayShift"), item->Key());
        ApplicationSetting.WriteString(QStringLiteral("TimeCard"),
                                       QStringLiteral("DefaultHolidayShift"), item->Key());
      } else if (item->Name() == QStringLiteral("日勤")) {
        ApplicationSetting.WriteString(QStringLiteral("TimeCard"),
                                       QStringLiteral("DefaultNormalShift"), item->Key());
      }
    }
  }
  ~TAdjustBenchUI() { SetMessageBoxes(nullptr); }
  TAdjustBenchBoxes Boxes;
};

TAdjustBenchUI& UI() {
  return ScreenSetUp<TAdjustBenchUI>(Server());
}

// The staff member's cards as generated and no history: what every adjustment round starts
// from.
void RestoreAdjustedCards() {
  const QString staff = QLatin1String(AdjustStaff);
  TPelokDatabase& db = UI().Database;
  db.ExecSQL(QStringLiteral("DELETE FROM timecard_legacy WHERE staffKey='%1'").arg(staff));
  db.ExecSQL(QStringLiteral("INSERT INTO timecard_legacy SELECT * FROM bench_adjust_cards"));
  db.ExecSQL(QStringLiteral("DELETE FROM timecard_legacy_log WHERE staffKey='%1'").arg(staff));
}

// The bulk adjustment of June 2024 to May 2025, drawing from a seeded source.
std::unique_ptr<TAdjustAttendanceForm> OpenYear() {
  TTermData term;
  term.SetMode(tmMonthRange);
  term.SetStartYM(202406);
  term.SetEndYM(202505);
  auto form = OpenTermScreen<TAdjustAttendanceForm>(UI().Context, term);
  auto engine = std::make_shared<std::mt19937_64>(7);
  form->SetRandomSource(
      [engine](int ARange) { return ARange <= 0 ? 0 : int((*engine)() % quint64(ARange)); });
  form->SetStaffKey(QLatin1String(AdjustStaff));
  QApplication::processEvents();
  return form;
}

// A statement of the run for the bare side, and whether the run also kept it as a
// statement file for the synchronisation tool.
struct TYearStatement {
  QByteArray Text;
  bool Kept = false;
};

std::vector<TYearStatement>& YearStatements() {
  static std::vector<TYearStatement> statements;
  return statements;
}

// The folder the run's statement files go to, as the database object picks it.
QString AdjustStatementFolder() {
  TPelokDatabase& db = UI().Database;
  QString folder = db.SyncMode() ? db.SyncFolder() : db.DebugFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// A statement as its file holds it: a byte-order mark, then every line ended by CR LF.
QByteArray AdjustStatementFileBytes(const QByteArray& AText) {
  QByteArray bytes("\xEF\xBB\xBF");
  bytes.reserve(AText.size() + 64);
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '\r' || c == '\n') {
      bytes += "\r\n";
      if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    } else {
      bytes += c;
    }
  }
  if (!AText.isEmpty() && !AText.endsWith('\r') && !AText.endsWith('\n')) bytes += "\r\n";
  return bytes;
}

// What the run does for a kept statement, in plain code: the folder made when missing, one
// file per statement named by the time to the millisecond (a millisecond's wait first while
// the clock still shows the last name's), written through a save file (its commit syncs the
// disk and renames).
void KeepAdjustStatement(const QString& AFolder, const QByteArray& AText) {
  static QString last;
  QString stamp = FormatDateTime(QStringLiteral("yyyyMMdd_hhnnsszzz"), Now());
  if (!last.isEmpty() && stamp <= last) {
    QThread::msleep(1);
    stamp = FormatDateTime(QStringLiteral("yyyyMMdd_hhnnsszzz"), Now());
  }
  last = stamp;
  const QString name = AFolder + stamp + QStringLiteral(".sql");
  if (!QDir().mkpath(AFolder)) std::abort();
  const QByteArray bytes = AdjustStatementFileBytes(AText);
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    std::abort();
}

// One run of the screen, captured once (from the generated cards), for the bare side. The
// statement folder is emptied before every statement: a file found there before the next
// one marks the statement before as kept (and must hold what the bare side writes).
void CaptureYear(TAdjustAttendanceForm& AForm) {
  RestoreAdjustedCards();
  const QString folder = AdjustStatementFolder();
  QDir(folder).removeRecursively();
  std::vector<size_t> kept;
  std::vector<QByteArray> files;
  const auto lookAtFolder = [&](size_t AComposed) {
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    if (names.isEmpty() || AComposed == 0) return;
    kept.push_back(AComposed - 1);
    QFile file(folder + names.first());
    file.open(QIODevice::ReadOnly);
    files.push_back(file.readAll());
    file.close();
    for (const QString& name : names) QFile::remove(folder + name);
  };
  const std::vector<QByteArray> statements = CaptureComposedStatements(
      UI().Database.Connection(), "Adjustment/Year", [&] { AForm.RunAll(); }, lookAtFolder);
  std::vector<TYearStatement>& year = YearStatements();
  year.clear();
  for (const QByteArray& statement : statements) year.push_back({statement, false});
  int differing = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    year[kept[i]].Kept = true;
    if (AdjustStatementFileBytes(year[kept[i]].Text) != files[i]) ++differing;
  }
  std::fprintf(stderr, "Adjustment/Year: %zu statement files, %d written otherwise bare\n",
               kept.size(), differing);
  QList<QByteArray> texts;
  for (const TYearStatement& statement : year) texts << statement.Text;
  PrintBareStatements("Adjustment/Year", texts);
}

// The statement files of the round before taken away, outside the timing.
void ClearKeptStatements() {
  QDir(AdjustStatementFolder()).removeRecursively();
}

void BM_AdjustYear_Screen(benchmark::State& AState) {
  auto form = OpenYear();
  CaptureYear(*form);
  for (auto _ : AState) {
    AState.PauseTiming();
    RestoreAdjustedCards();
    ClearKeptStatements();
    AState.ResumeTiming();
    form->RunAll();
  }
  AState.counters["statements"] = double(YearStatements().size());
  AState.counters["files"] = double(std::count_if(YearStatements().begin(), YearStatements().end(),
                                                  [](const TYearStatement& s) { return s.Kept; }));
  AState.counters["cards"] = double(UI().Database.GetIntValue(
      QStringLiteral("SELECT COUNT(*) FROM timecard_legacy_log WHERE staffKey='%1'")
          .arg(QLatin1String(AdjustStaff))));
}
BENCHMARK(BM_AdjustYear_Screen)->Unit(benchmark::kMillisecond);

void BM_AdjustYear_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  // Runs interleave: a bare side run first captures what its screen side sends.
  if (YearStatements().empty()) CaptureYear(*OpenYear());
  for (auto _ : AState) {
    AState.PauseTiming();
    RestoreAdjustedCards();
    ClearKeptStatements();
    AState.ResumeTiming();
    const QString folder = AdjustStatementFolder();
    for (const TYearStatement& statement : YearStatements()) {
      server.BareRun(statement.Text);
      if (statement.Kept) KeepAdjustStatement(folder, statement.Text);
    }
  }
}
BENCHMARK(BM_AdjustYear_Bare)->Unit(benchmark::kMillisecond);

// The summary of 15 May 2025 over every shop.
std::unique_ptr<TTimecardSummaryForm> OpenSummary() {
  TTermData term;
  term.SetMode(tmDay);
  term.SetDate(EncodeDate(2025, 5, 15));
  auto form = OpenTermScreen<TTimecardSummaryForm>(UI().Context, term);
  QApplication::processEvents();
  return form;
}

struct TSummaryBare {
  std::vector<QByteArray> Statements;
  int Rows = 0;
  int Cols = 0;
};

TSummaryBare& SummaryBare() {
  static TSummaryBare bare;
  return bare;
}

void CaptureSummary(TTimecardSummaryForm& AForm) {
  TSummaryBare& bare = SummaryBare();
  bare.Statements = CaptureComposedStatements(UI().Database.Connection(), "Adjustment/Summary",
                                              [&] { AForm.ButtonRefreshClick(); });
  bare.Rows = AForm.Grid()->RowCount();
  bare.Cols = AForm.Grid()->ColCount();
}

void BM_Summary_Screen(benchmark::State& AState) {
  auto form = OpenSummary();
  CaptureSummary(*form);
  for (auto _ : AState) {
    form->ButtonRefreshClick();
    form->Grid()->repaint();
    benchmark::DoNotOptimize(form->Grid()->RowCount());
  }
  AState.counters["rows"] = SummaryBare().Rows;
  AState.counters["statements"] = double(SummaryBare().Statements.size());
  AState.counters["missing"] = form->Grid()->Cells(6, 1).toDouble();
}
BENCHMARK(BM_Summary_Screen)->Unit(benchmark::kMillisecond);

void BM_Summary_Bare(benchmark::State& AState) {
  TBenchServer& server = Server();
  if (SummaryBare().Statements.empty()) CaptureSummary(*OpenSummary());
  const TSummaryBare& bare = SummaryBare();
  TPlainTable table(1200, 800);
  for (auto _ : AState) {
    for (const QByteArray& statement : bare.Statements) server.BareRun(statement);
    table.Fill(bare.Rows, bare.Cols, NumberCell);
    table.Paint();
  }
}
BENCHMARK(BM_Summary_Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
