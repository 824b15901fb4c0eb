// The backup's dump tool signs in under the program's own rules: over TLS with the account's
// CA file to a server that requires it, and never by handing a server the password itself.

#include "ui/shell/databasebackup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "databases/connection.h"
#include "databases/connectionparams.h"
#include "tests/support/cleartextserver.h"
#include "tests/support/httpsserver.h"

namespace pelok {
namespace {

QByteArray ReadAll(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the plan and runs its script as the backup command's launcher would; the dump's
// text (empty when no dump was made).
QByteArray RunPlan(const TBackupPlan& APlan) {
  WriteBackupPlan(APlan);
  QProcess shell;
  shell.start("/bin/sh", {APlan.ScriptFile});
  EXPECT_TRUE(shell.waitForFinished(60000));
  EXPECT_FALSE(QFile::exists(APlan.OptionFile));
  EXPECT_FALSE(QFile::exists(APlan.PluginFolder));
  return ReadAll(APlan.DumpFile);
}

// A private server of the test's own that takes TCP connections over TLS only, with a
// certificate of the test CA for 127.0.0.1 (scripts/db up with PELOK_DB_TLS_DIR).
class TTlsDatabaseServer {
 public:
  TTlsDatabaseServer() {
    FError = test::MakeTestCertificates(FCertificates.path());
    if (!FError.isEmpty()) return;
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PELOK_DB_TLS_DIR", FCertificates.path());
    environment.insert("PELOK_DB_THROWAWAY", "1");
    script.setProcessEnvironment(environment);
    script.start("bash", {PELOK_DB_SCRIPT, "up", FState.path()});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
      FError = "scripts/db up failed: " + QString::fromLocal8Bit(script.readAllStandardError());
  }
  ~TTlsDatabaseServer() { QProcess::execute("bash", {PELOK_DB_SCRIPT, "stop", FState.path()}); }
  const QString& Error() const { return FError; }
  QString CAFile() const { return FCertificates.filePath("ca.pem"); }
  QString OtherCAFile() const { return FCertificates.filePath("other.pem"); }
  TConnectionParams Params() const {
    TConnectionParams params;
    params.Server = "127.0.0.1";
    params.Port = ReadAll(FState.filePath("port")).trimmed().toUInt();
    params.UserName = "pelok";
    params.Password = QString::fromUtf8(ReadAll(FState.filePath("pelok_password")).trimmed());
    params.Database = "pelok_backup";
    return params;
  }

 private:
  QTemporaryDir FCertificates;
  QTemporaryDir FState;
  QString FError;
};

class DatabaseBackupSignInTest : public ::testing::Test {
 protected:
  TBackupPlan Plan(const TConnectionParams& AParams) {
    ++FPlans;
    return MakeBackupPlan("/opt/pelok/pelok", FDir.path(), FDir.filePath("dumps"),
                          FDir.filePath("tmp%1.cnf").arg(FPlans), AParams,
                          EncodeDateTime(2024, 3, 5, 14, 7, FPlans, 0));
  }
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(FDir.filePath("dumps"))); }

  QTemporaryDir FDir;
  int FPlans = 0;
};

TEST_F(DatabaseBackupSignInTest, TheDumpGoesOverTlsToTheServerTheCASigned) {
  TTlsDatabaseServer server;
  ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
  TConnectionParams params = server.Params();
  params.TLSCAFile = server.CAFile();
  params.RequireTLS = true;
  {
    TConnectionParams setup = params;
    setup.Database.clear();
    TConnection connection(setup);
    connection.Open(1);
    ASSERT_TRUE(connection.Connected()) << connection.ConnectError().toStdString();
    connection.Exec("CREATE DATABASE pelok_backup");
    connection.Exec("CREATE TABLE pelok_backup.kept (value INTEGER)");
    connection.Exec("INSERT INTO pelok_backup.kept VALUES (4711)");
  }
  EXPECT_TRUE(RunPlan(Plan(params)).contains("INSERT INTO `kept` VALUES"));

  // A certificate the CA file did not sign: no dump, and the reason is kept.
  params.TLSCAFile = server.OtherCAFile();
  const TBackupPlan foreign = Plan(params);
  EXPECT_TRUE(RunPlan(foreign).isEmpty());
  EXPECT_TRUE(ReadAll(foreign.DumpFile + ".err").contains("SSL"))
      << ReadAll(foreign.DumpFile + ".err").toStdString();
}

// A server that asks for the clear-text plug-in, in its greeting or by a switch, never
// gets the password; neither does one without TLS when TLS is required.
TEST_F(DatabaseBackupSignInTest, AServerAskingForTheClearTextPasswordGetsNothing) {
  const char* const password = "s3cret-of-the-salon";
  for (const auto ask :
       {test::TClearTextServer::akInGreeting, test::TClearTextServer::akBySwitch}) {
    test::TClearTextServer server(ask);
    TConnectionParams params;
    params.Server = "127.0.0.1";
    params.Port = unsigned(server.Port());
    params.UserName = "salon_user";
    params.Password = password;
    params.Database = "pelok_1";
    const TBackupPlan plan = Plan(params);
    EXPECT_TRUE(RunPlan(plan).isEmpty());
    EXPECT_GE(server.Sessions(), 1);
    EXPECT_FALSE(server.Received().contains(password));

    params.RequireTLS = true;
    const qsizetype before = server.Received().size();
    EXPECT_TRUE(RunPlan(Plan(params)).isEmpty());
    EXPECT_FALSE(server.Received().mid(before).contains("salon_user"));
  }
}

}  // namespace
}  // namespace pelok
