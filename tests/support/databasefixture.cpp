/*
 * Gives each test case a database of its own on the server that environment variables name. SetUp
 * connects twice, first to a schema that already exists in order to create the database, then to
 * the new database, and keeps the second connection; TearDown closes it and drops the database
 * over a fresh one. The settings of these connections and of the test's account come from
 * ServerParams, so both lead to the same server. SetUp creates no tables: a test asks for the
 * schema files it needs.
 */
#include "tests/support/databasefixture.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstring>

#include "databases/schemafiles.h"

namespace pelok::test {

namespace {

QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

std::atomic<int> DatabaseCounter{0};

// The schema every user may open, used to create and drop the test's own database.
const char* const ServerSchema = "information_schema";

}  // namespace

bool WaitUntilRunning(TDatabase& AObserver, qulonglong AWaiter, const QString& AText) {
  for (int i = 0; i < 1000; ++i) {
    // INFO holds the statement a thread is running and is NULL while it idles, so an idle thread
    // never matches. Any % or _ in AText acts as a LIKE wildcard.
    if (AObserver
            .Select(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                                   "ID=:ID AND INFO LIKE CONCAT('%', :TEXT, '%')"),
                    {{QStringLiteral("ID"), static_cast<qlonglong>(AWaiter)},
                     {QStringLiteral("TEXT"), AText}})
            .Value(0, 0)
            .toInt() > 0)
      return true;
    // 1000 rounds of 5 ms make the five seconds; the time of the queries comes on top.
    QThread::msleep(5);
  }
  return false;
}

void TDatabaseTest::ServerParams(TStringList& AParams, const QString& ADatabase) {
  AParams.SetValues(QStringLiteral("Server"), Env("PELOK_TEST_DB_HOST"));
  AParams.SetValues(QStringLiteral("Port"), Env("PELOK_TEST_DB_PORT"));
  AParams.SetValues(QStringLiteral("User_Name"), Env("PELOK_TEST_DB_USER"));
  AParams.SetValues(QStringLiteral("Password"), Env("PELOK_TEST_DB_PASSWORD"));
  AParams.SetValues(QStringLiteral("Database"), ADatabase);
}

TConnectionParams TDatabaseTest::ServerConnection(const QString& ADatabase) {
  TStringList params;
  ServerParams(params, ADatabase);
  return TConnectionParams::FromList(params);
}

std::unique_ptr<TDatabase> TDatabaseTest::Connect() const {
  return std::make_unique<TDatabase>(ServerConnection(FDatabaseName));
}

void TDatabaseTest::CreateSchemaTables(const char* AFileName) {
  for (const TSchemaFile& file : SchemaFiles()) {
    if (std::strcmp(file.Name, AFileName) != 0) continue;
    FDatabase->ExecSQL(QString::fromUtf8(file.Text));
    return;
  }
  // FAIL returns from this function only, so a caller such as OpenCommonDatabase still goes on.
  FAIL() << "no schema file " << AFileName;
}

void TDatabaseTest::SetUp() {
  ASSERT_FALSE(Env("PELOK_TEST_DB_HOST").isEmpty() || Env("PELOK_TEST_DB_PORT").isEmpty())
      << "no test database server: run the tests through scripts/test, or start one with "
         "scripts/db start and export the lines of scripts/db env";
  TDatabase server(ServerConnection(QString::fromLatin1(ServerSchema)));
  ASSERT_TRUE(server.Connected()) << "test database server not reachable: "
                                  << server.ConnectError().toStdString();
  // The process id separates test programs running side by side, the counter the tests within one:
  // process 4711 starts with pelok_t_4711_1.
  FDatabaseName = QStringLiteral("pelok_t_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(DatabaseCounter.fetch_add(1) + 1);
  // The DROP clears what an earlier process with the same id may have left behind.
  server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                     .arg(FDatabaseName));
  FDatabase = Connect();
  ASSERT_TRUE(FDatabase->Connected()) << FDatabase->ConnectError().toStdString();
}

void TDatabaseTest::TearDown() {
  // Closed before the drop, because a transaction still open on it would hold locks that DROP
  // DATABASE waits for.
  FDatabase.reset();
  // GoogleTest runs TearDown even after a failed SetUp; the name is still empty when the server
  // was not reached.
  if (FDatabaseName.isEmpty()) return;
  TDatabase server(ServerConnection(QString::fromLatin1(ServerSchema)));
  if (server.Connected())
    server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FDatabaseName));
}

void TAccountDatabaseTest::SetUpAccount(int ACompanyID, int AShopID, const QString& AUpdateKey) {
  FAccount.SetCompanyID(ACompanyID);
  FAccount.SetShopID(AShopID);
  FAccount.SetUpdateKey(AUpdateKey);
  ServerParams(FAccount.DBParams(), FDatabaseName);
}

std::unique_ptr<TCommonDatabase> TAccountDatabaseTest::OpenCommonDatabase() {
  CreateSchemaTables("company_common.sql");
  SetUpAccount(12, 3, QStringLiteral("12_3_ws"));
  return std::make_unique<TCommonDatabase>(&FAccount, false);
}

}  // namespace pelok::test
