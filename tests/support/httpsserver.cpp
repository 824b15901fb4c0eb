/*
 * Makes short-lived certificates with the openssl command and runs a Python script as the web
 * server that uses them. The constructor does both in turn and stops at the first failure, leaving
 * the reason in the error text, so a test checks that before it asks for addresses. Test and
 * server process work through one temporary folder: SetFile and SetHeaders write below its root
 * folder, and Requests reads the log back.
 */
#include "tests/support/httpsserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelok::test {

namespace {

// Creates missing parent folders first, so a nested path needs no preparation by the caller.
bool WriteFile(const QString& APath, const QByteArray& AData) {
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile file(APath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(AData) == AData.size();
}

}  // namespace

QString MakeTestCertificates(const QString& AFolder) {
  const QString days = QStringLiteral("2");
  // The order matters: the third step signs server.csr from the second with the CA files from the
  // first. The fourth stands alone.
  const QStringList steps[] = {
      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", days, "-subj",
       "/CN=PELOK web test CA", "-keyout", "ca.key", "-out", "ca.pem", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
      {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
       "-out", "server.csr"},
      {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
       "-days", days, "-extfile", "server.ext", "-out", "server.pem"},
      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", days, "-subj",
       "/CN=PELOK other CA", "-keyout", "other.key", "-out", "other.pem"}};
  // Has to exist before the signing step reads it. Clients match the address they connect to
  // against subjectAltName, hence the IP entry for 127.0.0.1.
  WriteFile(QDir(AFolder).filePath(QStringLiteral("server.ext")),
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
            "extendedKeyUsage=serverAuth\n");
  for (const QStringList& step : steps) {
    QProcess openssl;
    // The steps name their files without a folder, so they are read and written here.
    openssl.setWorkingDirectory(AFolder);
    openssl.start(QStringLiteral("openssl"), step);
    // waitForFinished also returns false when openssl cannot be started; errorString then tells
    // why, while a step that ran and failed explains itself on its error output.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      return QStringLiteral("openssl %1 failed: %2 %3")
          .arg(step.value(0), openssl.errorString(),
               QString::fromLocal8Bit(openssl.readAllStandardError()));
  }
  return QString();
}

THttpsTestServer::THttpsTestServer() {
  if (!FDir.isValid()) {
    FError = QStringLiteral("no temporary folder");
    return;
  }
  FError = MakeTestCertificates(FDir.path());
  if (!FError.isEmpty()) return;
  QDir().mkpath(FDir.filePath(QStringLiteral("root")));
  WriteFile(FDir.filePath(QStringLiteral("requests.log")), QByteArray());
  FProcess.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral(PELOK_HTTPS_SERVER_SCRIPT), FDir.filePath(QStringLiteral("server.pem")),
       FDir.filePath(QStringLiteral("server.key")), FDir.filePath(QStringLiteral("root")),
       FDir.filePath(QStringLiteral("requests.log"))});
  if (!FProcess.waitForStarted(10000)) {
    FError = QStringLiteral("/usr/bin/python3 does not start: ") + FProcess.errorString();
    return;
  }
  // Waits for a whole line, which may arrive in pieces; ends when the process does or after ten
  // seconds without new output.
  while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
  }
  const QStringList ports =
      QString::fromLatin1(FProcess.readLine()).trimmed().split(QLatin1Char(' '));
  // "PORTS 40001 40002" gives HTTPS on 40001 and plain HTTP on 40002. If no line came, the split
  // yields one empty part and the size check catches it before the other parts are read.
  if (ports.size() != 3 || ports[0] != QLatin1String("PORTS")) {
    FError = QStringLiteral("the HTTPS test server did not start: ") +
             QString::fromLocal8Bit(FProcess.readAllStandardError());
    return;
  }
  FPort = ports[1].toInt();
  FPlainPort = ports[2].toInt();
}

THttpsTestServer::~THttpsTestServer() {
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.kill();
    // Lets the process end before the members go; the temporary folder, declared first, is removed
    // last.
    FProcess.waitForFinished(5000);
  }
}

QString THttpsTestServer::Host() const {
  return QStringLiteral("127.0.0.1:%1").arg(FPort);
}

QString THttpsTestServer::Url(const QString& APath) const {
  return QStringLiteral("https://127.0.0.1:%1").arg(FPort) + APath;
}

QString THttpsTestServer::PlainUrl(const QString& APath) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(FPlainPort) + APath;
}

QString THttpsTestServer::CAFile() const {
  return FDir.filePath(QStringLiteral("ca.pem"));
}

QString THttpsTestServer::ForeignCAFile() const {
  return FDir.filePath(QStringLiteral("other.pem"));
}

void THttpsTestServer::SetFile(const QString& APath, const QByteArray& ABody, int AStatus,
                               const QString& ALocation) {
  const QString path = FDir.filePath(QStringLiteral("root") + APath);
  WriteFile(path, ABody);
  // Clears what an earlier call left for this path, or a former redirect would outlive the new
  // body. This also removes the headers, which is why SetHeaders has to come afterwards.
  QFile::remove(path + QStringLiteral(".status"));
  QFile::remove(path + QStringLiteral(".location"));
  QFile::remove(path + QStringLiteral(".headers"));
  // Status 302 with location "/b" for "/a" leaves root/a, root/a.status holding 302 and
  // root/a.location holding /b; status 200 writes no status file.
  if (AStatus != 200) WriteFile(path + QStringLiteral(".status"), QByteArray::number(AStatus));
  if (!ALocation.isEmpty()) WriteFile(path + QStringLiteral(".location"), ALocation.toUtf8());
}

void THttpsTestServer::SetHeaders(const QString& APath, const QStringList& AHeaders) {
  WriteFile(FDir.filePath(QStringLiteral("root") + APath + QStringLiteral(".headers")),
            AHeaders.join(QLatin1Char('\n')).toUtf8());
}

QStringList THttpsTestServer::Requests() const {
  QFile file(FDir.filePath(QStringLiteral("requests.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Skipping empty parts drops the piece after the last line end, so the count of entries is the
  // count of logged lines.
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace pelok::test
