/*
 * Gives each test a local and a central database with the same schema, plus the settings file that
 * points the tool at both. SetUp builds the databases, and TearDown drops the central one before
 * the base fixture cleans up. A test calls WriteSettings before OpenForm, since that call sets the
 * path the window is started with and the log folder SyncLog reads from.
 */
#include "tests/sync/syncfixture.h"

#include <QFile>
#include <cstring>
#include <iterator>

#include "databases/schemafiles.h"
#include "lib/encoding.h"
#include "sync/syncmainform.h"

namespace pelok::test {

namespace {

// An unset variable reads as an empty string, which is what SetUp's check of the port relies on.
QString SyncEnv(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

// In the order of the enumeration.
const char* const SyncStatusTexts[] = {
    "SYNC_START",          "SYNC_END",         "UPLOAD_START",
    "UPLOAD_END",          "DOWNLOAD_START",   "DOWNLOAD_END",
    "UPLOAD_TABLE_START",  "UPLOAD_TABLE_END", "DOWNLOAD_TABLE_START",
    "DOWNLOAD_TABLE_END",  "TABLE_ERROR",      "SYNC_RESTORED",
    "SYNC_WAIT",           "SYNC_LINK_ERROR",  "SYNC_CENTRAL_UNSET",
    "SYNC_CENTRAL_BEHIND", "SYNC_GIVEN_BACK",
};
// Ties the 17 texts to a last enumerator of 16, so a status added at the end without its text
// fails to build. Only the count is checked: swapped texts would still compile.
static_assert(std::size(SyncStatusTexts) == sstGivenBack + 1);

}  // namespace

QString SyncStatusText(TSyncStatus AStatus) {
  return QString::fromLatin1(SyncStatusTexts[AStatus]);
}

void TSyncTest::CreateSchema(TDatabase& ADatabase) {
  // The outer loop sets the order in which the files run, whatever order SchemaFiles() lists them
  // in.
  for (const char* name : {"all_master_calendar.sql", "company_common.sql", "company_masters.sql",
                           "company_customers.sql", "company_slips.sql", "company_upgraded.sql"})
    for (const TSchemaFile& file : SchemaFiles())
      if (std::strcmp(file.Name, name) == 0) ADatabase.ExecSQL(QString::fromUtf8(file.Text));
}

void TSyncTest::CentralParams(TStringList& AParams, const QString& ADatabase) {
  AParams.SetValues(QStringLiteral("Server"), SyncEnv("PELOK_TEST_SYNC_DB_HOST"));
  AParams.SetValues(QStringLiteral("Port"), SyncEnv("PELOK_TEST_SYNC_DB_PORT"));
  AParams.SetValues(QStringLiteral("User_Name"), SyncEnv("PELOK_TEST_SYNC_DB_USER"));
  AParams.SetValues(QStringLiteral("Password"), SyncEnv("PELOK_TEST_SYNC_DB_PASSWORD"));
  AParams.SetValues(QStringLiteral("Database"), ADatabase);
}

void TSyncTest::SetUp() {
  TDatabaseTest::SetUp();
  // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
  // here before FDatabase is used.
  if (HasFatalFailure()) return;
  ASSERT_FALSE(SyncEnv("PELOK_TEST_SYNC_DB_PORT").isEmpty())
      << "no central test server: scripts/test starts it; by hand, start a second one with "
         "scripts/db start and export its scripts/db env lines as PELOK_TEST_SYNC_DB_*";
  ASSERT_TRUE(FFolder.isValid());
  CreateSchema(*FDatabase);
  // Derived from the local name, so "abc" gets "abc_c" and the two stay apart even on one server.
  // Set only after the checks above, so TearDown drops nothing if they fail.
  FCentralName = FDatabaseName + QStringLiteral("_c");
  CreateCentral();
}

void TSyncTest::CreateCentral() {
  TStringList params;
  // Connects through information_schema because the central database may not exist yet.
  CentralParams(params, QStringLiteral("information_schema"));
  TDatabase server(TConnectionParams::FromList(params));
  ASSERT_TRUE(server.Connected()) << server.ConnectError().toStdString();
  // Dropping first lets a test call this again for an empty central database; arg() fills both
  // places of %1.
  server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                     .arg(FCentralName));
  CentralParams(params, FCentralName);
  FCentral = std::make_unique<TDatabase>(TConnectionParams::FromList(params));
  ASSERT_TRUE(FCentral->Connected());
  CreateSchema(*FCentral);
}

void TSyncTest::TearDown() {
  // The fixture's own connection object goes before the database it uses is dropped.
  FCentral.reset();
  TStringList params;
  CentralParams(params, QStringLiteral("information_schema"));
  TDatabase server(TConnectionParams::FromList(params));
  if (server.Connected() && !FCentralName.isEmpty())
    server.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + FCentralName);
  TDatabaseTest::TearDown();
}

// AInterval is in minutes (3 becomes 180000 ms in the worker). AActions combines directions: 3 is
// both, 2 upload only, 0 copies nothing.
void TSyncTest::WriteSettings(const QString& ATables, int AInterval, int AActions,
                              const QString& ACentralName) {
  FSettingFile = FFolder.filePath(QStringLiteral("pelok.ini"));
  TLocalSetting setting(FSettingFile);
  TStringList local;
  ServerParams(local, FDatabaseName);
  TStringList central;
  // Another name lets a test point the tool at a central database other than the fixture's own.
  CentralParams(central, ACentralName.isEmpty() ? FCentralName : ACentralName);
  for (int i = 0; i < local.Count(); ++i)
    setting.WriteString(QStringLiteral("Database"), local.Names(i), local.ValueFromIndex(i));
  for (int i = 0; i < central.Count(); ++i)
    setting.WriteString(QStringLiteral("SyncDatabase"), central.Names(i),
                        central.ValueFromIndex(i));
  setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("SyncTables"), ATables);
  setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("SyncInterval"), AInterval);
  setting.WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("Actions"), AActions);
  setting.WriteString(QStringLiteral("Account"), QStringLiteral("UpdateKey"),
                      QStringLiteral("1_1"));
  setting.WriteString(QStringLiteral("Logs"), QStringLiteral("LogDir"), FFolder.path());
}

// The stamp is passed in rather than taken from the clock, so a test decides which row is newer; a
// null ATime binds a null value.
void TSyncTest::AddCustomer(TDatabase& ADatabase, const QString& ACustomerKey, const QString& AKey,
                            const char* ATime) {
  ADatabase.ExecSQL(
      QStringLiteral("INSERT INTO customer(customerKey,familyName,updateKey,updateTime) "
                     "VALUES(:CUSTOMER,'山田',:KEY,:TIME)"),
      {{QStringLiteral("CUSTOMER"), ACustomerKey},
       {QStringLiteral("KEY"), AKey},
       {QStringLiteral("TIME"), ATime ? QVariant(QString::fromLatin1(ATime)) : QVariant()}});
}

int TSyncTest::Count(TDatabase& ADatabase, const QString& ASQL) {
  return static_cast<int>(ADatabase.GetIntValue(ASQL));
}

std::unique_ptr<TSyncMainForm> TSyncTest::OpenForm() const {
  // The path serves as program name and first argument, with the settings file as the second, like
  // a real command line.
  const QString program = FFolder.filePath(QStringLiteral("pelok_sync"));
  return std::make_unique<TSyncMainForm>(program, QStringList({program, FSettingFile}));
}

QString TSyncTest::SyncLog() const {
  QFile file(FFolder.filePath(QStringLiteral("pelok_sync.log")));
  // With no log written yet the result is empty, so a test's search for a line just finds nothing.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return DecodeCp932(file.readAll());
}

}  // namespace pelok::test
