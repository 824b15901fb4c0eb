// The start of the main program beside a minimal Qt program that does the least
// a start must do: a QApplication, one libmariadb connection with one SELECT to
// the same server and a shown QMainWindow. Both run as processes, alternately,
// on the offscreen platform; the medians of their wall times are printed side
// by side.
//   startup_bench [ROUNDS]         (the server of scripts/db: PELOK_TEST_DB_*
//   variables) startup_bench --minimal HOST PORT USER PASSWORD DATABASE
// The main program's start is pelok_start_probe (beside this program's test
// build) with a settings file whose shop is set, quitting after the first show.
// PELOK_BENCH_KEEP=DIR prepares the databases and the settings file in DIR, keeps them and
// prints the probe's command line instead of timing (for profiling single starts).

#include <mysql.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "databases/connectionparams.h"
#include "databases/database.h"
#include "databases/databasecreation.h"
#include "databases/firstcompany.h"

namespace {

int RunMinimal(int argc, char** argv) {
  QApplication app(argc, argv);
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql_real_connect(mysql, argv[2], argv[4], argv[5], argv[6], QByteArray(argv[3]).toUInt(),
                          nullptr, 0))
    return 2;
  if (mysql_query(mysql, "SELECT 1") != 0) return 3;
  mysql_free_result(mysql_store_result(mysql));
  QMainWindow window;
  window.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  const int code = app.exec();
  mysql_close(mysql);
  return code;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

double TimeProcess(const QString& AProgram, const QStringList& AArguments,
                   const QProcessEnvironment& AEnv) {
  QProcess process;
  process.setProcessEnvironment(AEnv);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(AProgram, AArguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    std::fprintf(stderr, "startup_bench: %s failed (%d)\n", qPrintable(AProgram),
                 process.exitCode());
    std::exit(1);
  }
  return timer.nsecsElapsed() / 1e9;
}

QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && QByteArray(argv[1]) == "--minimal") return RunMinimal(argc, argv);
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
  const QString probe =
      QDir(QCoreApplication::applicationDirPath()).filePath("../tests/pelok_start_probe");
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
  file.write(QStringLiteral("[Account]\r\nCompanyID=1\r\nShopID=1\r\n[Database]\r\nServer=%1\r\n"
                            "Port=%2\r\nUser_Name=%3\r\nPassword=%4\r\nDatabase=%5\r\n[Logs]\r\n"
                            "LogDir=%6/logs/\r\n[Path]\r\nTemporary=%6/temp\r\n")
                 .arg(params.Server)
                 .arg(params.Port)
                 .arg(params.UserName, params.Password, database, dir.path())
                 .toUtf8());
  file.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("PELOK_PROBE_SYSTEM_DB", systemDatabase);
  env.insert("PELOK_PROBE_RESULT", dir.filePath("report.txt"));
  if (!keep.isEmpty()) {
    std::printf("QT_QPA_PLATFORM=offscreen PELOK_PROBE_SYSTEM_DB=%s %s %s\n",
                qPrintable(systemDatabase), qPrintable(probe), qPrintable(ini));
    return 0;
  }
  std::vector<double> pelokTimes, minimalTimes;
  for (int i = 0; i < rounds; ++i) {
    pelokTimes.push_back(TimeProcess(probe, {ini}, env));
    minimalTimes.push_back(TimeProcess(QCoreApplication::applicationFilePath(),
                                       {"--minimal", params.Server, QString::number(params.Port),
                                        params.UserName, params.Password, database},
                                       env));
  }
  {
    pelok::TDatabase server(params);
    server.ExecSQL("DROP DATABASE IF EXISTS " + database + "; DROP DATABASE IF EXISTS " +
                   systemDatabase);
  }
  const double pelokMedian = Median(pelokTimes), minimalMedian = Median(minimalTimes);
  std::printf(
      "rounds %d\npelok start (RunPelok, first show)  median %.3f s\n"
      "minimal Qt + libmariadb program      median %.3f s\nratio %.2f\n",
      rounds, pelokMedian, minimalMedian, pelokMedian / minimalMedian);
  return 0;
}
