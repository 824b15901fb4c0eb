#include "databases/databasecreation.h"

#include <errmsg.h>

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <optional>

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
// Present in a company database while its creation runs.
const QString CreationMarkerTable = QStringLiteral("creation_pending");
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

[[maybe_unused]] const bool systemDatabaseRegistered = RegisterProgramDefault(&ResetSystemDatabase);

bool IsWordChar(QChar AChar) {
  return AChar.isLetterOrNumber() || AChar == u'_';
}

// The times the word CREATE stands in AStatement, in any case.
int CreateWords(const QString& AStatement) {
  const QLatin1String word("create");
  int count = 0;
  for (qsizetype at = AStatement.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
       at = AStatement.indexOf(word, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + word.size();
    if ((at == 0 || !IsWordChar(AStatement[at - 1])) &&
        (end == AStatement.size() || !IsWordChar(AStatement[end])))
      ++count;
  }
  return count;
}

// The table a statement "CREATE TABLE IF NOT EXISTS name (...)" creates (the keywords in any
// case, the name maybe in backquotes); empty for any other statement. Read by hand: the
// pattern engine would be loaded at every start for this alone.
QString CreatedTable(const QString& AStatement) {
  qsizetype at = 0;
  const auto skipSpace = [&] {
    const qsizetype start = at;
    while (at < AStatement.size() && AStatement[at].isSpace()) ++at;
    return at > start;
  };
  for (const char* keyword : {"CREATE", "TABLE", "IF", "NOT", "EXISTS"}) {
    const QLatin1String word(keyword);
    if (!QStringView(AStatement).mid(at).startsWith(word, Qt::CaseInsensitive)) return QString();
    at += word.size();
    if (!skipSpace()) return QString();
  }
  if (at < AStatement.size() && AStatement[at] == u'`') ++at;
  const qsizetype start = at;
  while (at < AStatement.size() && IsWordChar(AStatement[at])) ++at;
  const QString name = AStatement.mid(start, at - start);
  if (at < AStatement.size() && AStatement[at] == u'`') ++at;
  if (name.isEmpty() || at >= AStatement.size() ||
      !(AStatement[at].isSpace() || AStatement[at] == u'('))
    return QString();
  return name;
}

// The tables a schema file creates, when it does nothing but create tables that are missing
// ("CREATE TABLE IF NOT EXISTS"): running it where they all exist changes nothing. None for
// a file with any other statement.
std::optional<QSet<QString>> CreatedTables(const char* AText) {
  const QString text = QString::fromUtf8(AText);
  QSet<QString> tables;
  QString statement;
  const auto finish = [&]() {
    const QString trimmed = statement.trimmed();
    statement.clear();
    if (trimmed.isEmpty()) return true;
    const QString table = CreatedTable(trimmed);
    // A statement taken for one that holds two (a separator missed) creates two tables.
    if (table.isEmpty() || CreateWords(trimmed) != 1) return false;
    tables.insert(table);
    return true;
  };
  // Statements end at a semicolon outside comments, quotes and backquotes. The text between
  // comments and semicolons goes into the statement in runs, quotes and all.
  qsizetype run = 0;
  const auto addRun = [&](qsizetype AEnd) {
    if (AEnd > run) statement += QStringView(text).mid(run, AEnd - run);
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
      addRun(i);
      const qsizetype end = text.indexOf(u'\n', i);
      i = end < 0 ? text.size() : end;
      statement += u'\n';
      run = i + 1;
    } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
      addRun(i);
      const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) return std::nullopt;
      i = end + 1;
      statement += u' ';
      run = i + 1;
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == u'\\' && c != u'`' && i + 1 < text.size()) ++i;
      if (i >= text.size()) return std::nullopt;
    } else if (c == u';') {
      addRun(i);
      run = i + 1;
      if (!finish()) return std::nullopt;
    }
  }
  addRun(text.size());
  if (!finish()) return std::nullopt;
  return tables;
}

// The tables of each schema file (CreatedTables), read once.
const QHash<QString, std::optional<QSet<QString>>>& SchemaFileTables() {
  static const auto created = [] {
    QHash<QString, std::optional<QSet<QString>>> files;
    for (const TSchemaFile& file : SchemaFiles())
      files.insert(QString::fromUtf8(file.Name), CreatedTables(file.Text));
    return files;
  }();
  return created;
}

// The schema files of one prefix that a database with the tables APresent needs sent;
// files whose name begins with APrefix + "seed" are left to the caller, and with AExisting
// those of the tables the upgrade creates. A file whose tables are all among APresent is
// left out: it would change nothing, and every start would send it.
QList<const TSchemaFile*> DueSchemaFiles(const QString& APrefix, bool ASeeds,
                                         const QSet<QString>& APresent, bool AExisting = false) {
  QList<const TSchemaFile*> due;
  for (const TSchemaFile& file : SchemaFiles()) {
    const QString name = QString::fromUtf8(file.Name);
    if (!name.startsWith(APrefix)) continue;
    if (name.startsWith(APrefix + QStringLiteral("seed")) != ASeeds) continue;
    // The upgrade probes for those tables to decide what an older database still lacks;
    // made here in their current layout, they would hide the other changes of its steps.
    if (AExisting && name.startsWith(APrefix + QStringLiteral("upgraded"))) continue;
    const std::optional<QSet<QString>>& tables = SchemaFileTables().value(name);
    if (tables && !tables->isEmpty() && APresent.contains(*tables)) continue;
    due << &file;
  }
  return due;
}

void RunSchemaFiles(TConnection& AConnection, const QString& APrefix, bool ASeeds,
                    const QSet<QString>& APresent, bool AExisting = false) {
  for (const TSchemaFile* file : DueSchemaFiles(APrefix, ASeeds, APresent, AExisting))
    AConnection.Exec(QString::fromUtf8(file->Text));
}

// Whether both databases are complete (every table, the system's seed rows, no creation
// cut short), read in one statement and without the creation locks. Each thing it looks at
// is what its step makes last (the holidays after the other seeds, the company's marker
// table dropped after its last table), so a creation that another workstation is running
// never reads as complete; anything else takes the locked way. The seed rows are read from
// tables that may be missing, which then answers with an error instead.
bool DatabasesComplete(TConnection& AConnection, const QString& ASystemDatabase,
                       const QString& ACompanyDatabase) {
  TQueryResult present;
  try {
    present = AConnection.Query(
        QStringLiteral(
            "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=%1 "
            "UNION ALL SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE "
            "TABLE_SCHEMA=%2 UNION ALL SELECT NULL, EXISTS(SELECT 1 FROM %3.master WHERE "
            "masterType='TAXRATE') + 2 * EXISTS(SELECT 1 FROM %3.calendar WHERE calendarKey=%4)")
            .arg(QuoteSqlText(ASystemDatabase), QuoteSqlText(ACompanyDatabase), ASystemDatabase,
                 QuoteSqlText(QString::fromLatin1(NationalHolidayCalendarKey))));
  } catch (const EDatabaseError& AError) {
    if (AError.Kind() == dekMissingObject) return false;
    throw;
  }
  QSet<QString> systemTables, companyTables;
  bool seeded = false;
  for (int i = 0; i < present.RecordCount(); ++i) {
    const QVariant schema = present.Value(i, 0);
    const QString value = present.Value(i, 1).toString();
    if (schema.isNull())
      seeded = value == QLatin1String("3");
    else if (schema.toString() == ASystemDatabase)
      systemTables.insert(value);
    else if (schema.toString() == ACompanyDatabase)
      companyTables.insert(value);
  }
  return seeded && !systemTables.isEmpty() && !companyTables.isEmpty() &&
         !companyTables.contains(CreationMarkerTable) &&
         DueSchemaFiles(QStringLiteral("all_"), false, systemTables).isEmpty() &&
         DueSchemaFiles(QStringLiteral("system_"), false, systemTables).isEmpty() &&
         DueSchemaFiles(QStringLiteral("all_"), false, companyTables).isEmpty() &&
         DueSchemaFiles(QStringLiteral("company_"), false, companyTables, true).isEmpty();
}

// Holds the creation lock of a database on a connection from the probe to the end of the
// work (the link may not be replaced meanwhile: a lost link raises).
class TCreationLock {
 public:
  TCreationLock(TConnection& AConnection, const QString& ADatabase)
      : FConnection(AConnection), FName(CreationLockName(ADatabase)) {
    const TQueryResult taken = FConnection.QueryBound(
        QStringLiteral("SELECT GET_LOCK(:NAME, :SECONDS)"),
        {{QStringLiteral("NAME"), FName}, {QStringLiteral("SECONDS"), CreationLockSeconds}});
    if (taken.IsEmpty() || taken.Value(0, 0).toInt() != 1)
      throw EApplicationError(
          QStringLiteral("他の端末がデータベース %1 を作成または更新しているため、"
                         "待ちきれませんでした。しばらくしてからもう一度起動してください")
              .arg(ADatabase));
    FConnection.LockTaken(1);
  }
  ~TCreationLock() {
    try {
      FConnection.ReleaseLock(FName);
    } catch (const std::exception&) {
      // A link that broke has released the lock with its session.
    }
  }
  TCreationLock(const TCreationLock&) = delete;
  TCreationLock& operator=(const TCreationLock&) = delete;

 private:
  TConnection& FConnection;
  QString FName;
};

// Makes the database unless it has tables already (an empty one, made by an administrator
// before the first start, counts as new) and makes it the connection's.
void CreateDatabase(TConnection& AConnection, const QString& AName, const QSet<QString>& APresent) {
  CheckSqlIdentifier(AName, QStringLiteral("データベース名"));
  if (APresent.isEmpty())
    AConnection.Exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 "
                                    "COLLATE utf8mb4_general_ci")
                         .arg(AName));
  AConnection.UseDatabase(AName);
}

}  // namespace

QString SystemDatabaseName() {
  return SystemDatabaseValue();
}

void SetSystemDatabaseName(const QString& AName) {
  SystemDatabaseValue() = AName;
}

QString CompanyDatabaseProblem(const QString& ADatabase) {
  const QString name = ADatabase.trimmed();
  if (name.compare(SystemDatabaseName(), Qt::CaseInsensitive) != 0 &&
      name.compare(QLatin1String(DefaultSystemDatabase), Qt::CaseInsensitive) != 0)
    return QString();
  return QStringLiteral(
             "会社のデータベース名「%1」はシステムデータベースの名前のため使えません。"
             "設定ファイルの [Database] の Database に会社のデータベース名を"
             "指定してください")
      .arg(ADatabase);
}

QString CreationLockName(const QString& ADatabase) {
  // The server takes names of up to 64 characters; a database name may use them all.
  const QString prefix = QStringLiteral("pelok.create.");
  if (prefix.size() + ADatabase.size() <= 64) return prefix + ADatabase;
  return prefix +
         QString::fromLatin1(
             QCryptographicHash::hash(ADatabase.toUtf8(), QCryptographicHash::Md5).toHex());
}

void CreateDatabases(const TConnectionParams& AParams, const QString& ACompanyDatabase,
                     TStatementHook AHook) {
  const QString refused = CompanyDatabaseProblem(ACompanyDatabase);
  if (!refused.isEmpty()) throw EApplicationError(refused);
  TConnectionParams params = AParams;
  params.Database.clear();
  TConnection connection(params);
  connection.Open(ConnectAttempts);
  if (!connection.Connected()) {
    const QString message =
        QStringLiteral("データベースサーバーに接続できません: ") + connection.ConnectError();
    // Nothing answered: the caller need not try the same server again.
    if (connection.Unreachable()) throw EDatabaseError(dekClient, CR_CONN_HOST_ERROR, message);
    throw ClientError(message);
  }
  if (AHook) connection.SetStatementHook(std::move(AHook));

  const QString systemDatabase = SystemDatabaseName();
  CheckSqlIdentifier(systemDatabase, QStringLiteral("データベース名"));
  CheckSqlIdentifier(ACompanyDatabase, QStringLiteral("データベース名"));
  // Every start but the first finds both complete.
  if (DatabasesComplete(connection, systemDatabase, ACompanyDatabase)) return;
  // The tables of both databases in one reading: a start on databases that have them all
  // sends no schema file.
  // Before the first reading: a workstation that starts meanwhile waits here and then finds
  // the databases made.
  const TCreationLock systemLock(connection, systemDatabase);
  const TCreationLock companyLock(connection, ACompanyDatabase);
  QSet<QString> systemTables, companyTables;
  const TQueryResult present = connection.QueryBound(
      // One SELECT per schema: with "IN (...)" the server scans every database's folder.
      QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES "
                     "WHERE TABLE_SCHEMA=:SYSTEM UNION ALL SELECT TABLE_SCHEMA, TABLE_NAME "
                     "FROM information_schema.TABLES WHERE TABLE_SCHEMA=:COMPANY"),
      {{QStringLiteral("SYSTEM"), systemDatabase}, {QStringLiteral("COMPANY"), ACompanyDatabase}});
  for (int i = 0; i < present.RecordCount(); ++i) {
    const QString table = present.Value(i, 1).toString();
    if (present.Value(i, 0).toString() == systemDatabase) systemTables.insert(table);
    if (present.Value(i, 0).toString() == ACompanyDatabase) companyTables.insert(table);
  }

  CreateDatabase(connection, systemDatabase, systemTables);
  RunSchemaFiles(connection, QStringLiteral("all_"), false, systemTables);
  RunSchemaFiles(connection, QStringLiteral("system_"), false, systemTables);
  // Seeds only where their rows are missing, so that an administrator's corrections of
  // the system rows stay.
  if (connection.Query(QStringLiteral("SELECT 1 FROM master WHERE masterType='TAXRATE' LIMIT 1"))
          .IsEmpty())
    RunSchemaFiles(connection, QStringLiteral("system_"), true, {});
  if (connection
          .QueryBound(QStringLiteral("SELECT 1 FROM calendar WHERE calendarKey=:KEY LIMIT 1"),
                      {{QStringLiteral("KEY"), QString::fromLatin1(NationalHolidayCalendarKey)}})
          .IsEmpty())
    connection.Exec(NationalHolidaySeedSql(FirstHolidayYear, LastHolidayYear));

  // A new company database carries a marker table until its last table is made: one whose
  // creation was cut short is completed as new, not left to the upgrade as an older one
  // (whose steps would make the missing tables in older layouts next to current ones).
  const bool cutShort = companyTables.contains(CreationMarkerTable);
  const bool existed = !companyTables.isEmpty() && !cutShort;
  CreateDatabase(connection, ACompanyDatabase, companyTables);
  if (!existed)
    connection.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (startTime DATETIME)")
                        .arg(CreationMarkerTable));
  RunSchemaFiles(connection, QStringLiteral("all_"), false, companyTables);
  RunSchemaFiles(connection, QStringLiteral("company_"), false, companyTables, existed);
  if (!existed) connection.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(CreationMarkerTable));
}

}  // namespace pelok
