/*
 * Runs a private MariaDB server through a shell script and learns about it from the files in its
 * state folder: port, socket, password and process id. Start() has to succeed before Params() and
 * ParamLines() carry a usable port. Kill() bypasses the script with a signal and then removes the
 * pid file, so that Start() can bring the server up again.
 */
#include "tests/support/ownserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>

#include "lib/stringlist.h"

namespace pelok::test {

namespace {

// Success means finished within 120 seconds, by a normal exit, with code 0. After a timeout the
// QProcess destructor kills bash on return.
bool RunScript(const QString& AScript, const QStringList& AArguments, QString* AOutput) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set for the child only; the test's own environment stays as it was.
  environment.insert(QStringLiteral("PELOK_DB_THROWAWAY"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("bash"), QStringList{AScript} + AArguments);
  const bool done = process.waitForFinished(120000);
  if (AOutput) *AOutput = QString::fromLocal8Bit(process.readAll());
  return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

TOwnServer::TOwnServer(const QString& AScript, const QString& AFolder)
    : FScript(AScript), FFolder(AFolder) {
  QDir().mkpath(FFolder);
}

TOwnServer::~TOwnServer() {
  RunScript(FScript, {QStringLiteral("stop"), FFolder}, nullptr);
}

// A missing file reads as an empty string, which the callers' number conversions turn into 0:
// Start() then reports failure and Kill() does nothing.
QString TOwnServer::State(const QString& AName) const {
  QFile file(FFolder + QLatin1Char('/') + AName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(file.readAll()).trimmed();
}

bool TOwnServer::Start() {
  // A start beside many others at once (the suite's first tests) can fail in the server's
  // first setup: one more try before the test gives up.
  if (!RunScript(FScript, {QStringLiteral("up"), FFolder}, nullptr) &&
      !RunScript(FScript, {QStringLiteral("up"), FFolder}, nullptr))
    return false;
  FPort = State(QStringLiteral("port")).toInt();
  return FPort > 0;
}

void TOwnServer::Kill() {
  const qint64 pid = State(QStringLiteral("data/mariadbd.pid")).toLongLong();
  // kill() takes 0 or a negative number as a process group or as every process, so such a value
  // must never reach it.
  if (pid <= 0) return;
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  QElapsedTimer timer;
  timer.start();
  // Gone, or a zombie nobody has reaped yet: either way it holds no port any more.
  while (timer.elapsed() < 10000 && ::kill(static_cast<pid_t>(pid), 0) == 0) {
    // Signal 0 still succeeds on a zombie, so the state is read as well: it follows the name in
    // parentheses, as in "4711 (mariadbd) Z 1".
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) break;
    QThread::msleep(20);
  }
  // A zombie would pass for a running server: the next start would start none.
  QFile::remove(FFolder + QStringLiteral("/data/mariadbd.pid"));
}

bool TOwnServer::Root(const QString& ASQL, QString* AOutput) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The client accepts --no-defaults only as its first option; it keeps the machine's option files
  // from changing the connection.
  process.start(QStringLiteral("mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                 QStringLiteral("--socket=") + State(QStringLiteral("socket")),
                 QStringLiteral("--user=root"), QStringLiteral("-e"), ASQL});
  const bool done = process.waitForFinished(60000);
  if (AOutput) *AOutput = QString::fromLocal8Bit(process.readAll());
  return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The port is the one Start() stored, 0 before that, while the password is read from its file at
// each call.
QStringList TOwnServer::ParamLines(const QString& ADatabase) const {
  return {QStringLiteral("Server=127.0.0.1"), QStringLiteral("Port=%1").arg(FPort),
          QStringLiteral("User_Name=pelok"),
          QStringLiteral("Password=") + State(QStringLiteral("pelok_password")),
          QStringLiteral("Database=") + ADatabase};
}

// Built from ParamLines(), so both forms always name the same server and user.
TConnectionParams TOwnServer::Params(const QString& ADatabase) const {
  TStringList lines;
  for (const QString& line : ParamLines(ADatabase)) lines.Add(line);
  return TConnectionParams::FromList(lines);
}

}  // namespace pelok::test
