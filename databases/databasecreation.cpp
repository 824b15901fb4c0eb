#include "databases/databasecreation.h"

#include "databases/connection.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/holidayseed.h"
#include "databases/schemafiles.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

const char* const DefaultSystemDatabase = "pelok_sys";
// The holidays seeded into a new system database.
const int FirstHolidayYear = 1990;
const int LastHolidayYear = 2099;

QString& SystemDatabaseValue() {
  static QString value = QString::fromLatin1(DefaultSystemDatabase);
  return value;
}

void ResetSystemDatabase() {
  SystemDatabaseValue() = QString::fromLatin1(DefaultSystemDatabase);
}

[[maybe_unused]] const bool registered = RegisterProgramDefault(&ResetSystemDatabase);

// Runs the schema files of one prefix; files whose name begins with APrefix + "seed" are
// left to the caller, and with AExisting those of the tables the upgrade creates.
void RunSchemaFiles(TConnection& AConnection, const QString& APrefix, bool ASeeds,
                    bool AExisting = false) {
  for (const TSchemaFile& file : SchemaFiles()) {
    const QString name = QString::fromUtf8(file.Name);
    if (!name.startsWith(APrefix)) continue;
    if (name.startsWith(APrefix + QStringLiteral("seed")) != ASeeds) continue;
    // The upgrade probes for those tables to decide what an older database still lacks;
    // made here in their current layout, they would hide the other changes of its steps.
    if (AExisting && name.startsWith(APrefix + QStringLiteral("upgraded"))) continue;
    AConnection.Exec(QString::fromUtf8(file.Text));
  }
}

// True when the database existed already with tables in it (an empty one, made by an
// administrator before the first start, counts as new).
bool CreateDatabase(TConnection& AConnection, const QString& AName) {
  CheckSqlIdentifier(AName, QStringLiteral("データベース名"));
  const bool existed =
      !AConnection
           .QueryBound(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                      "WHERE TABLE_SCHEMA=:NAME LIMIT 1"),
                       {{QStringLiteral("NAME"), AName}})
           .IsEmpty();
  AConnection.Exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 "
                                  "COLLATE utf8mb4_general_ci")
                       .arg(AName));
  AConnection.UseDatabase(AName);
  return existed;
}

}  // namespace

QString SystemDatabaseName() {
  return SystemDatabaseValue();
}

void SetSystemDatabaseName(const QString& AName) {
  SystemDatabaseValue() = AName;
}

void CreateDatabases(const TConnectionParams& AParams, const QString& ACompanyDatabase) {
  TConnectionParams params = AParams;
  params.Database.clear();
  TConnection connection(params);
  connection.Open(ConnectAttempts);
  if (!connection.Connected())
    throw ClientError(QStringLiteral("データベースサーバーに接続できません: ") +
                      connection.ConnectError());

  CreateDatabase(connection, SystemDatabaseName());
  RunSchemaFiles(connection, QStringLiteral("all_"), false);
  RunSchemaFiles(connection, QStringLiteral("system_"), false);
  // Seeds only where their rows are missing, so that an administrator's corrections of
  // the system rows stay.
  if (connection.Query(QStringLiteral("SELECT 1 FROM master WHERE masterType='TAXRATE' LIMIT 1"))
          .IsEmpty())
    RunSchemaFiles(connection, QStringLiteral("system_"), true);
  if (connection
          .QueryBound(QStringLiteral("SELECT 1 FROM calendar WHERE calendarKey=:KEY LIMIT 1"),
                      {{QStringLiteral("KEY"), QString::fromLatin1(NationalHolidayCalendarKey)}})
          .IsEmpty())
    connection.Exec(NationalHolidaySeedSql(FirstHolidayYear, LastHolidayYear));

  const bool existed = CreateDatabase(connection, ACompanyDatabase);
  RunSchemaFiles(connection, QStringLiteral("all_"), false);
  RunSchemaFiles(connection, QStringLiteral("company_"), false, existed);
}

}  // namespace pelok
