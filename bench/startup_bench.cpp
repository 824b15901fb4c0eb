// The start of the main program beside a minimal Qt program (pelok_startup_minimal, beside
// this one) that does the least a start must do. Both run as processes, alternately, on the
// offscreen platform and on a display (an Xvfb with GLX this program starts, the xcb
// platform, as a salon's X11 desktop), the sides interleaved round by round; each is timed
// from its spawn to the end of its window's first paint, as the process itself reads it
// (StartPhases), with its resident memory then. Printed for each side: min/median/max of
// both programs and of the ratio of each round, and the main program's phases. On the
// display the main program runs on until the home screen drew its figures (the phase
// "ホーム描画"), which the user waits for.
//   startup_bench [ROUNDS]    (the server of scripts/db: PELOK_TEST_DB_* variables)
// The main program's start is pelok_start_probe (beside this program's test
// build) with a settings file whose shop is set and whose start times are logged,
// quitting once the home screen is open (drawn, on the display).
// PELOK_BENCH_PROBE=FILE times another probe in its place; PELOK_BENCH_COMPARE=FILE times
// another build's probe beside it, in the same rounds.
// PELOK_BENCH_KEEP=DIR prepares the databases and the settings file in DIR, keeps them and
// prints the probe's command line instead of timing (for profiling single starts).
// Without Xvfb only the offscreen side is timed.
//   startup_bench workday     the working day instead: on the display, the thirty screens
//                             used most opened and closed five times over
//                             (PELOK_PROBE_AFTER=workday of the probe), the heap in use
//                             printed after each round and what each screen alone left held.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/benchdisplay.h"
#include "databases/connectionparams.h"
#include "databases/database.h"
#include "databases/databasecreation.h"
#include "databases/firstcompany.h"
#include "lib/startphases.h"

namespace {

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

void PrintSpread(const char* ACaption, const std::vector<double>& AValues, const char* AUnit) {
  std::printf("%-34s min %8.1f  median %8.1f  max %8.1f %s\n", ACaption,
              *std::min_element(AValues.begin(), AValues.end()), Median(AValues),
              *std::max_element(AValues.begin(), AValues.end()), AUnit);
}

// Runs the program to its end; its standard output.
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
  return process.readAllStandardOutput();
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
  std::vector<double> PelokPaints, MinimalPaints, Ratios, PelokMemory, MinimalMemory;
  std::vector<QString> PhaseNames;
  std::vector<std::vector<double>> PhaseTimes;

  bool Round(const QString& AIni, const QString& AReport, const QString& AMinimal,
             const QStringList& AMinimalArguments) {
    QFile::remove(AReport);
    RunProcess(Probe, {AIni}, Env);
    const auto phases = ReportPhases(AReport);
    double paint = -1;
    for (const auto& [name, value] : phases) {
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
    const QList<QByteArray> minimal =
        RunProcess(AMinimal, AMinimalArguments, Env).trimmed().split(' ');
    PelokPaints.push_back(paint);
    MinimalPaints.push_back(minimal.value(0).toDouble());
    MinimalMemory.push_back(minimal.value(1).toDouble() / (1024 * 1024));
    Ratios.push_back(paint / MinimalPaints.back());
    return true;
  }

  void Print() const {
    std::printf("%s:\n", qPrintable(Name));
    PrintSpread("pelok start, first paint", PelokPaints, "ms");
    PrintSpread("minimal Qt + libmariadb, first paint", MinimalPaints, "ms");
    PrintSpread("ratio of each round", Ratios, "");
    PrintSpread("pelok memory at first paint", PelokMemory, "MB");
    PrintSpread("minimal memory at first paint", MinimalMemory, "MB");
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
  const QString database =
      QStringLiteral("pelok_t_bench_%1").arg(QCoreApplication::applicationPid());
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
  const auto dropDatabases = [&] {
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
  for (int i = 0; i < rounds; ++i)
    for (TSide& side : sides)
      if (!side.Round(ini, report, minimalProgram, minimalArguments)) return 1;
  dropDatabases();
  std::printf("rounds %d (spawn to the end of the first paint of the window)\n", rounds);
  for (const TSide& side : sides) side.Print();
  return 0;
}
