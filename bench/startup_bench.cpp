// The start of the main program beside a minimal Qt program (pelok_startup_minimal, beside
// this one) that does the least a start must do. Both run as processes, alternately, on the
// offscreen platform and on a display (an Xvfb with GLX this program starts, the xcb
// platform, as a salon's X11 desktop), the sides interleaved round by round and the order of
// the two programs swapped each round (the main program first, then the minimal one first).
// Before a program starts, every process of the one before it (the web engine's among them)
// has ended. Each is timed from its spawn to the end of its window's first paint, as the
// process itself reads it (StartPhases), with its resident memory then. Printed for each
// side: min/median/max of both programs, of the ratio of each round and of the machine's
// load (one minute's average at each round), and the main program's phases. On the display
// the main program runs on until the home screen drew its figures (the phase "ホーム描画"),
// which the user waits for.
// The company holds a year of slips up to today (PELOK_BENCH_SLIPS, default 100,000, made
// by bench/slipdata.h), so that the home screen reads what a salon's does.
//   startup_bench [ROUNDS]    (the server of scripts/db: PELOK_TEST_DB_* variables)
// The main program's start is pelok_start_probe (beside this program's test
// build) with a settings file whose shop is set and whose start times are logged,
// quitting once the home screen is open (drawn, on the display).
// PELOK_BENCH_DATABASE=NAME (starting "pelok_t_") keeps the company's database under that
// name (its system database NAME_sys beside it) and takes its slips as they stand on later
// runs, so that they are made once.
// PELOK_BENCH_PROBE=FILE times another probe in its place; PELOK_BENCH_COMPARE=FILE times
// another build's probe beside it, in the same rounds.
// PELOK_BENCH_KEEP=DIR prepares the databases and the settings file in DIR, keeps them and
// prints the probe's command line instead of timing (for profiling single starts).
// Without Xvfb only the offscreen side is timed.
//   startup_bench workday     the working day instead: on the display, the thirty screens
//                             used most opened and closed five times over
//                             (PELOK_PROBE_AFTER=workday of the probe), the heap in use
//                             printed after each round and what each screen alone left held.

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/benchdisplay.h"
#include "bench/slipdata.h"
#include "databases/connectionparams.h"
#include "databases/database.h"
#include "databases/databasecreation.h"
#include "databases/firstcompany.h"
#include "lib/sqltext.h"
#include "lib/startphases.h"

namespace {

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

void PrintSpread(const char* ACaption, const std::vector<double>& AValues, const char* AUnit) {
  std::printf("%-38s min %8.1f  median %8.1f  max %8.1f %s\n", ACaption,
              *std::min_element(AValues.begin(), AValues.end()), Median(AValues),
              *std::max_element(AValues.begin(), AValues.end()), AUnit);
}

// The Xvfb server of the run, the one process of this program's own that outlives a round.
qint64 DisplayServer = 0;

// This program's children but the display's server, zombies reaped.
std::vector<pid_t> OtherChildren() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  DIR* dir = opendir("/proc");
  if (!dir) return children;
  while (const dirent* entry = readdir(dir)) {
    const pid_t pid = pid_t(std::atoi(entry->d_name));
    if (pid <= 0 || pid == DisplayServer) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != self) continue;
    if (waitpid(pid, nullptr, WNOHANG) == pid) continue;
    children.push_back(pid);
  }
  closedir(dir);
  return children;
}

// Waits until every process a program left (the web engine's among them) has ended: this
// program is their subreaper, so they become its children once their parent ended.
// The programs that left processes behind, and the longest wait for them.
int ProgramsThatLeftProcesses = 0;
double LongestWaitForLeftProcesses = 0;

void WaitForLeftProcesses() {
  QElapsedTimer waited;
  waited.start();
  if (OtherChildren().empty()) return;
  ++ProgramsThatLeftProcesses;
  while (!OtherChildren().empty()) {
    if (waited.elapsed() > 60000) {
      std::fprintf(stderr, "startup_bench: processes of a program did not end in a minute\n");
      std::exit(1);
    }
    usleep(2000);
  }
  LongestWaitForLeftProcesses =
      std::max(LongestWaitForLeftProcesses, double(waited.nsecsElapsed()) / 1e6);
}

// Runs the program to its end and waits for the processes it left; its standard output.
QByteArray RunProcess(const QString& AProgram, const QStringList& AArguments,
                      const QProcessEnvironment& AEnv, int AMsecs = 60000) {
  QProcess process;
  process.setProcessEnvironment(AEnv);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(AProgram, AArguments);
  if (!process.waitForFinished(AMsecs) || process.exitCode() != 0) {
    std::fprintf(stderr, "startup_bench: %s failed (%d)\n", qPrintable(AProgram),
                 process.exitCode());
    std::exit(1);
  }
  WaitForLeftProcesses();
  return process.readAllStandardOutput();
}

// The machine's load, its one minute's average.
double Load() {
  double loads[1] = {0};
  return getloadavg(loads, 1) == 1 ? loads[0] : -1;
}

// The phases of the probe's report line "phases=name:ms:bytes,...".
std::vector<std::pair<QString, std::pair<double, double>>> ReportPhases(const QString& AFile) {
  QFile file(AFile);
  file.open(QIODevice::ReadOnly);
  std::vector<std::pair<QString, std::pair<double, double>>> phases;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("phases="))) continue;
    for (const QString& phase : line.mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts))
      phases.push_back({phase.section(QLatin1Char(':'), 0, 0),
                        {phase.section(QLatin1Char(':'), 1, 1).toDouble(),
                         phase.section(QLatin1Char(':'), 2, 2).toDouble() / (1024 * 1024)}});
  }
  return phases;
}

QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

// One platform's rounds: the main program beside the minimal one, with their spreads.
struct TSide {
  TSide(QString AName, QString AProbe, QProcessEnvironment AEnv)
      : Name(std::move(AName)), Probe(std::move(AProbe)), Env(std::move(AEnv)) {}
  QString Name;
  QString Probe;
  QProcessEnvironment Env;
  std::vector<double> PelokPaints, MinimalPaints, Ratios, PelokMemory, MinimalMemory, Loads;
  // The ratio of each round by the program that ran first.
  std::vector<double> PelokFirstRatios, MinimalFirstRatios;
  std::vector<QString> PhaseNames;
  std::vector<std::vector<double>> PhaseTimes;

  // The main program's start; false when it reported no first paint.
  bool RunPelok(const QString& AIni, const QString& AReport) {
    QFile::remove(AReport);
    RunProcess(Probe, {AIni}, Env);
    double paint = -1;
    for (const auto& [name, value] : ReportPhases(AReport)) {
      auto found = std::find(PhaseNames.begin(), PhaseNames.end(), name);
      if (found == PhaseNames.end()) {
        PhaseNames.push_back(name);
        PhaseTimes.emplace_back();
        found = PhaseNames.end() - 1;
      }
      PhaseTimes[size_t(found - PhaseNames.begin())].push_back(value.first);
      if (name == QString::fromUtf8(pelok::PhaseFirstPaint)) {
        paint = value.first;
        PelokMemory.push_back(value.second);
      }
    }
    if (paint < 0) {
      std::fprintf(stderr, "startup_bench: the probe reported no first paint (%s)\n",
                   qPrintable(Name));
      return false;
    }
    PelokPaints.push_back(paint);
    return true;
  }

  void RunMinimal(const QString& AMinimal, const QStringList& AArguments) {
    const QList<QByteArray> minimal = RunProcess(AMinimal, AArguments, Env).trimmed().split(' ');
    MinimalPaints.push_back(minimal.value(0).toDouble());
    MinimalMemory.push_back(minimal.value(1).toDouble() / (1024 * 1024));
  }

  // One round, the minimal program first when AMinimalFirst.
  bool Round(const QString& AIni, const QString& AReport, const QString& AMinimal,
             const QStringList& AMinimalArguments, bool AMinimalFirst) {
    Loads.push_back(Load());
    if (AMinimalFirst) RunMinimal(AMinimal, AMinimalArguments);
    if (!RunPelok(AIni, AReport)) return false;
    if (!AMinimalFirst) RunMinimal(AMinimal, AMinimalArguments);
    Ratios.push_back(PelokPaints.back() / MinimalPaints.back());
    (AMinimalFirst ? MinimalFirstRatios : PelokFirstRatios).push_back(Ratios.back());
    return true;
  }

  void Print() const {
    std::printf("%s:\n", qPrintable(Name));
    PrintSpread("pelok start, first paint", PelokPaints, "ms");
    PrintSpread("minimal Qt + libmariadb, first paint", MinimalPaints, "ms");
    PrintSpread("ratio of each round", Ratios, "");
    PrintSpread("  rounds with pelok first", PelokFirstRatios, "");
    if (!MinimalFirstRatios.empty())
      PrintSpread("  rounds with the minimal one first", MinimalFirstRatios, "");
    PrintSpread("pelok memory at first paint", PelokMemory, "MB");
    PrintSpread("minimal memory at first paint", MinimalMemory, "MB");
    PrintSpread("load (1 minute average) at each round", Loads, "");
    std::printf("ratio of the medians %.2f, of the memory medians %.2f\n",
                Median(PelokPaints) / Median(MinimalPaints),
                Median(PelokMemory) / Median(MinimalMemory));
    std::printf("pelok phases (ms since the spawn):\n");
    for (size_t i = 0; i < PhaseNames.size(); ++i)
      PrintSpread(qPrintable(QStringLiteral("  ") + PhaseNames[i]), PhaseTimes[i], "ms");
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool workday = argc > 1 && QByteArray(argv[1]) == "workday";
  const int rounds = argc > 1 && !workday ? QByteArray(argv[1]).toInt() : 15;
  // PELOK_BENCH_PROBE names another probe (an older build's, to set two builds side by side).
  const QString probe =
      Env("PELOK_BENCH_PROBE").isEmpty()
          ? QDir(QCoreApplication::applicationDirPath()).filePath("../tests/pelok_start_probe")
          : Env("PELOK_BENCH_PROBE");
  const QString minimalProgram =
      QDir(QCoreApplication::applicationDirPath()).filePath("pelok_startup_minimal");
  if (!QFile::exists(probe) || Env("PELOK_TEST_DB_PORT").isEmpty()) {
    std::fprintf(stderr, "startup_bench: needs %s and the server of scripts/db (env)\n",
                 qPrintable(probe));
    return 2;
  }
  // The web engine's processes outlive the program that started them by a moment: as their
  // subreaper this program sees them end before the next program starts.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const bool kept = !Env("PELOK_BENCH_DATABASE").isEmpty();
  const QString database =
      kept ? Env("PELOK_BENCH_DATABASE")
           : QStringLiteral("pelok_t_bench_%1").arg(QCoreApplication::applicationPid());
  pelok::CheckSqlIdentifier(database, QStringLiteral("PELOK_BENCH_DATABASE"));
  const QString systemDatabase = database + QStringLiteral("_sys");
  pelok::TStringList lines;
  lines.SetValues("Server", Env("PELOK_TEST_DB_HOST"));
  lines.SetValues("Port", Env("PELOK_TEST_DB_PORT"));
  lines.SetValues("User_Name", Env("PELOK_TEST_DB_USER"));
  lines.SetValues("Password", Env("PELOK_TEST_DB_PASSWORD"));
  lines.SetValues("Database", database);
  const pelok::TConnectionParams params = pelok::TConnectionParams::FromList(lines);
  pelok::SetSystemDatabaseName(systemDatabase);
  pelok::PrepareFirstCompany(params, 1);
  {
    // A year of slips up to today, made once in a kept database.
    pelok::TDatabase company(params);
    if (company.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM slip")) == 0) {
      const pelok::TSlipDataSize size =
          pelok::SlipYearUntil(pelok::SlipDataSizeFromEnvironment(), QDate::currentDate());
      QElapsedTimer made;
      made.start();
      pelok::FillSlipData(company, size);
      // The last slip is its customer's one visit more, past the year: a salon's history
      // ends today.
      company.ExecSQL(QStringLiteral(
          "DELETE FROM slip_itemstaff WHERE date>CURDATE(); DELETE FROM slip_item WHERE "
          "date>CURDATE(); DELETE FROM slip_service WHERE date>CURDATE(); DELETE FROM slip "
          "WHERE date>CURDATE()"));
      company.ExecSQL(QStringLiteral("ANALYZE TABLE slip, customer, customer_summary"));
      std::fprintf(
          stderr, "%lld slips of %d customers from %s made in %.1f s\n",
          static_cast<long long>(company.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM slip"))),
          size.Customers(), qPrintable(size.FirstDay.toString(Qt::ISODate)),
          double(made.elapsed()) / 1000);
    } else {
      std::fprintf(stderr, "reusing the slips of database %s as they stand\n",
                   qPrintable(database));
    }
  }

  // PELOK_BENCH_KEEP=DIR keeps the settings file and the databases in DIR for profiling
  // single starts; the rounds are then not run.
  const QString keep = Env("PELOK_BENCH_KEEP");
  QTemporaryDir temporary;
  const QDir dir(keep.isEmpty() ? temporary.path() : keep);
  if (!keep.isEmpty()) QDir().mkpath(keep);
  const QString ini = dir.filePath("pelok.ini");
  QFile file(ini);
  file.open(QIODevice::WriteOnly);
  file.write(
      QStringLiteral(
          "[Account]\r\nCompanyID=1\r\nShopID=1\r\n[Database]\r\nServer=%1\r\n"
          "Port=%2\r\nUser_Name=%3\r\nPassword=%4\r\nDatabase=%5\r\n[Logs]\r\n"
          "LogDir=%6/logs/\r\n[LocalLog]\r\nStartUpTimes=1\r\n[Path]\r\nTemporary=%6/temp\r\n")
          .arg(params.Server)
          .arg(params.Port)
          .arg(params.UserName, params.Password, database, dir.path())
          .toUtf8());
  file.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PELOK_PROBE_SYSTEM_DB", systemDatabase);
  env.insert("PELOK_PROBE_RESULT", dir.filePath("report.txt"));
  QProcessEnvironment offscreen = env;
  offscreen.insert("QT_QPA_PLATFORM", "offscreen");
  if (!keep.isEmpty()) {
    std::printf("QT_QPA_PLATFORM=offscreen PELOK_PROBE_SYSTEM_DB=%s %s %s\n",
                qPrintable(systemDatabase), qPrintable(probe), qPrintable(ini));
    return 0;
  }
  // The display's side: the probe waits for the home screen's figures, which a user sees
  // first.
  pelok::TBenchDisplay display;
  QProcessEnvironment onDisplay = env;
  onDisplay.insert("QT_QPA_PLATFORM", "xcb");
  onDisplay.insert("DISPLAY", display.Display());
  onDisplay.insert("PELOK_PROBE_AFTER", "home");
  if (display.Display().isEmpty())
    std::fprintf(stderr, "startup_bench: no Xvfb, the start is timed offscreen only\n");
  const QString report = dir.filePath("report.txt");
  DisplayServer = display.Pid();
  const auto dropDatabases = [&] {
    if (kept) return;
    pelok::TDatabase server(params);
    server.ExecSQL("DROP DATABASE IF EXISTS " + database + "; DROP DATABASE IF EXISTS " +
                   systemDatabase);
  };
  if (workday) {
    if (display.Display().isEmpty()) {
      std::fprintf(stderr, "startup_bench: the working day needs Xvfb\n");
      dropDatabases();
      return 2;
    }
    QProcessEnvironment day = onDisplay;
    day.insert("PELOK_PROBE_AFTER", "workday");
    RunProcess(probe, {ini}, day, 900000);
    QFile file(report);
    file.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = file.readAll().split('\n');
    dropDatabases();
    std::printf("working day on a display: the screens opened and closed in rounds\n");
    double first = -1;
    for (const QByteArray& line : lines) {
      if (line.startsWith("heap")) {
        const double mb = line.mid(line.indexOf('=') + 1).toDouble() / (1024 * 1024);
        if (first < 0) first = mb;
        std::printf("  after round %s: heap in use %8.2f MB (%+.2f MB since round 1)\n",
                    line.mid(4, line.indexOf('=') - 4).constData(), mb, mb - first);
      } else if (line.startsWith("screenheap=")) {
        std::printf("one more opening and closing of each screen alone left held (bytes):\n");
        for (const QByteArray& screen : line.mid(11).split(','))
          std::printf("  %s\n", screen.constData());
      } else if (line.startsWith("screenfailures=") && line.size() > 15) {
        std::printf("screens that failed: %s\n", line.mid(15).constData());
      }
    }
    return 0;
  }
  // PELOK_BENCH_COMPARE=FILE: another build's probe timed in the same rounds, each side
  // beside its own runs of the minimal program.
  QStringList probes{probe};
  if (!Env("PELOK_BENCH_COMPARE").isEmpty()) probes << Env("PELOK_BENCH_COMPARE");
  std::vector<TSide> sides;
  for (const QString& each : probes) {
    const QString whose = probes.size() > 1 ? QStringLiteral(", ") + each : QString();
    sides.emplace_back(QStringLiteral("offscreen") + whose, each, offscreen);
    if (!display.Display().isEmpty())
      sides.emplace_back(QStringLiteral("on a display (Xvfb, xcb, GLX)") + whose, each, onDisplay);
  }
  const QStringList minimalArguments{params.Server, QString::number(params.Port), params.UserName,
                                     params.Password, database};
  // Rounds interleave the sides, so that a change of the machine's load meets them alike.
  // Each round swaps the order of the two programs, so that what one leaves running meets
  // both alike.
  for (int i = 0; i < rounds; ++i)
    for (TSide& side : sides)
      if (!side.Round(ini, report, minimalProgram, minimalArguments, i % 2 == 1)) return 1;
  dropDatabases();
  std::printf(
      "rounds %d (spawn to the end of the first paint of the window), the main program first "
      "in the odd ones, the minimal one in the even ones\n",
      rounds);
  for (const TSide& side : sides) side.Print();
  std::printf("programs that left processes still ending: %d, waited for them up to %.1f ms\n",
              ProgramsThatLeftProcesses, LongestWaitForLeftProcesses);
  return 0;
}
