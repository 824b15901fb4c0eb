#include "tests/support/databasefixture.h"

#include <QCoreApplication>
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

void TDatabaseTest::ServerParams(TStringList& AParams, const QString& ADatabase) {
  AParams.SetValues(QStringLiteral("Server"), Env("PELOK_TEST_DB_HOST"));
  AParams.SetValues(QStringLiteral("Port"), Env("PELOK_TEST_DB_PORT"));
  AParams.SetValues(QStringLiteral("User_Name"), Env("PELOK_TEST_DB_USER"));
  AParams.SetValues(QStringLiteral("Password"), Env("PELOK_TEST_DB_PASSWORD"));
  AParams.SetValues(QStringLiteral("Database"), ADatabase);
}

std::unique_ptr<TDatabase> TDatabaseTest::Connect() const {
  TStringList params;
  ServerParams(params, FDatabaseName);
  return std::make_unique<TDatabase>(params);
}

void TDatabaseTest::CreateSchemaTables(const char* AFileName) {
  for (const TSchemaFile& file : SchemaFiles()) {
    if (std::strcmp(file.Name, AFileName) != 0) continue;
    FDatabase->ExecSQL(QString::fromUtf8(file.Text));
    return;
  }
  FAIL() << "no schema file " << AFileName;
}

void TDatabaseTest::SetUp() {
  ASSERT_FALSE(Env("PELOK_TEST_DB_HOST").isEmpty() || Env("PELOK_TEST_DB_PORT").isEmpty())
      << "no test database server: run the tests through scripts/test, or start one with "
         "scripts/db start and export the lines of scripts/db env";
  TStringList params;
  ServerParams(params, QString::fromLatin1(ServerSchema));
  TDatabase server(params);
  ASSERT_TRUE(server.Connected()) << "test database server not reachable: "
                                  << server.ConnectError().toStdString();
  FDatabaseName = QStringLiteral("pelok_t_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(DatabaseCounter.fetch_add(1) + 1);
  server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                     .arg(FDatabaseName));
  FDatabase = Connect();
  ASSERT_TRUE(FDatabase->Connected()) << FDatabase->ConnectError().toStdString();
}

void TDatabaseTest::TearDown() {
  FDatabase.reset();
  if (FDatabaseName.isEmpty()) return;
  TStringList params;
  ServerParams(params, QString::fromLatin1(ServerSchema));
  TDatabase server(params);
  if (server.Connected())
    server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FDatabaseName));
}

void TAccountDatabaseTest::SetUpAccount(int ACompanyID, int AShopID, const QString& AUpdateKey) {
  FAccount.SetCompanyID(ACompanyID);
  FAccount.SetShopID(AShopID);
  FAccount.SetUpdateKey(AUpdateKey);
  ServerParams(FAccount.DBParams(), FDatabaseName);
}

}  // namespace pelok::test
