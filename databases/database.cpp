/*
 * Runs the program's SQL over a connection that is either the object's own or one shared by the
 * whole process. Statements pass through Gated and Link, which trace the text, refuse it when
 * there is no connection and call Gate outside a transaction scope, before the connection executes
 * them. Objects on the shared connection also share its current database and its scope depth, so a
 * transaction opened through one is seen by the others. Around this core stand transactions with
 * reruns, named locks, helpers that build SQL text, and the saving and loading of statements as
 * files.
 */
#include "databases/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <mutex>

#include "databases/databaseerrors.h"
#include "databases/databasemonitor.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// The process-wide connection: made by the first shared object, ended with the process.
std::mutex SharedMutex;
// The static pointer is made at the first call; DoConnect holds SharedMutex while it tests and
// fills it, so that two threads cannot both create the connection.
std::unique_ptr<TConnection>& SharedConnection() {
  static std::unique_ptr<TConnection> connection;
  return connection;
}

QString WithTrailingComma(QString AText, bool WithComma) {
  if (WithComma) AText += QLatin1Char(',');
  return AText;
}

// The time stamp naming a kept statement's file. The files are read in name order, so each
// name must come after the one before: while the clock still shows the last name's
// millisecond (or an earlier one), the name waits a millisecond for the next. A clock that
// moved on meanwhile (the write before took longer) is not waited for.
std::mutex KeptStatementMutex;
QString NextKeptStatementStamp() {
  static QString last;
  const auto stamp = [] { return FormatDateTime(QStringLiteral("yyyyMMdd_hhnnsszzz"), Now()); };
  std::lock_guard<std::mutex> guard(KeptStatementMutex);
  QString next = stamp();
  // Comparing as text works because the stamp has a fixed width with the largest unit first:
  // 20250301_095959999 sorts before 20250301_100000000.
  if (!last.isEmpty() && next <= last) {
    QThread::msleep(1);
    next = stamp();
  }
  last = next;
  return next;
}

}  // namespace

TDatabase::TDatabase(const TConnectionParams& AParams, bool AShared)
    : FParams(AParams), FShared(AShared) {
  // Kept in the user's data folder: an installed program's folder is read-only.
  const QString folder = UserDataFolder();
  // The names are appended directly, so the code relies on UserDataFolder() ending in a slash.
  FSyncFolder = folder + QStringLiteral("sync/upload");
  FErrorFolder = folder + QStringLiteral("error");
  FDebugFolder = folder + QStringLiteral("debug");
  try {
    DoConnect();
  } catch (const Exception&) {
    // The object exists unconnected; callers test Connected().
  }
  // Made even when the connection failed. The result may be null, which is why FMonitor is tested
  // before each use.
  FMonitor.reset(TDatabaseMonitor::CreateFromParams(FParams));
}

// An own connection ends with FOwnConnection; a shared one is merely pointed to by FConnection and
// outlives the object.
TDatabase::~TDatabase() = default;

void TDatabase::DoConnect() {
  if (FShared) {
    std::lock_guard<std::mutex> guard(SharedMutex);
    std::unique_ptr<TConnection>& shared = SharedConnection();
    // The first shared object opens the connection with its own parameters; later ones borrow the
    // pointer, and their FParams play no part in it.
    if (!shared) {
      shared = std::make_unique<TConnection>(FParams);
      shared->Open(ConnectAttempts);
    }
    FConnection = shared.get();
  } else {
    // Opening the same connection again keeps its database and session mode.
    if (!FOwnConnection) FOwnConnection = std::make_unique<TConnection>(FParams);
    FOwnConnection->Open(ConnectAttempts);
    // Set after Open has returned: if the first Open throws, FConnection stays null and Link
    // refuses statements.
    FConnection = FOwnConnection.get();
  }
}

void TDatabase::DoLog(const QString& ALogMsg, int ALogStatus) {
  if (FOnLog) FOnLog(this, ALogMsg, ALogStatus);
}

void TDatabase::Connect() {
  DoConnect();
}

// On the shared connection this closes the link for every object using it. FConnection stays set,
// so Link still hands it out afterwards.
void TDatabase::Disconnect() {
  if (FConnection) FConnection->Close();
}

bool TDatabase::Connected() const {
  return FConnection && FConnection->Connected();
}

void TDatabase::SetConnected(bool AValue) {
  if (AValue)
    Connect();
  else
    Disconnect();
}

QString TDatabase::ConnectError() const {
  return FConnection ? FConnection->ConnectError() : QString();
}

// Traces before the test, so a refused statement is traced too. The test is for a connection
// object, not for an open link.
TConnection& TDatabase::Link(const QString& ASQL) const {
  Trace(ASQL);
  if (!FConnection) throw LostLinkError(QStringLiteral("データベースに接続されていません"), ASQL);
  return *FConnection;
}

// Inside a transaction scope Gate is skipped and the statement goes straight to the link that runs
// the transaction.
TConnection& TDatabase::Gated(const QString& ASQL) {
  TConnection& link = Link(ASQL);
  if (link.ScopeDepth() == 0) Gate(&ASQL);
  return link;
}

void TDatabase::Trace(const QString& ASQL) const {
  if (FMonitor && !ASQL.isEmpty()) FMonitor->Trace(ASQL);
}

// The remembered name alone is not enough for the early return: if this object chose A and another
// on the shared link then chose B, asking for A again must switch the link back.
void TDatabase::SetDatabaseName(const QString& AValue) {
  // Objects on the shared connection share its database too.
  if (AValue == FDatabaseName && (!FConnection || FConnection->DatabaseName() == AValue)) return;
  CheckSqlIdentifier(AValue, QStringLiteral("データベース名"));
  Link().UseDatabase(AValue);
  // Stored last, so a name that was refused or could not be selected leaves the old one in place.
  FDatabaseName = AValue;
}

void TDatabase::SetEnabledTrace(bool AValue) {
  if (AValue == FEnabledTrace) return;
  FEnabledTrace = AValue;
  if (FMonitor) FMonitor->SetTracing(AValue);
}

// Escapes without adding quotes; the text overload of sql_param adds them.
QString TDatabase::mysql_real_escape_string(const QString& unescaped_string) {
  return EscapeSqlText(unescaped_string);
}

QString TDatabase::sql_param(int param, bool WithComma) {
  return WithTrailingComma(QString::number(param), WithComma);
}

QString TDatabase::sql_param(qint64 param, bool WithComma) {
  return WithTrailingComma(QString::number(param), WithComma);
}

// With WithComma, the text abc becomes 'abc', including the trailing comma, ready for the next
// value of a list.
QString TDatabase::sql_param(const QString& param, bool WithComma) {
  return WithTrailingComma(QLatin1Char('\'') + EscapeSqlText(param) + QLatin1Char('\''), WithComma);
}

QString TDatabase::sql_param(TDateTime param, const QString& fmt, bool WithComma) {
  return sql_param(FormatDateTime(fmt, param), WithComma);
}

// Three decimals are always written and up to two more if needed: 1.5 becomes 1.500.
QString TDatabase::sql_param(double param, bool WithComma) {
  return WithTrailingComma(FormatFloat(QStringLiteral("0.000##"), param), WithComma);
}

// The file is written after Exec has returned, so a statement that threw is not kept. FSyncMode
// decides between the upload folder and the debug folder.
qint64 TDatabase::ExecSQL(const QString& ASQL, bool ASaveSQL) {
  const qint64 affected = Gated(ASQL).Exec(ASQL);
  if (ASaveSQL) {
    QString folder = FSyncMode ? FSyncFolder : FDebugFolder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    SaveSQL(ASQL, folder + NextKeptStatementStamp() + QStringLiteral(".sql"));
  }
  return affected;
}

qint64 TDatabase::ExecStatement(const QString& ASQL) {
  return Gated(ASQL).ExecStatement(ASQL);
}

qint64 TDatabase::ExecTransaction(const QString& ASQL) {
  qint64 affected = 0;
  // The count is assigned, not added, so after a rerun it holds the last run's figure.
  RunInTransaction([&](TTransactionScope& AScope) { affected = AScope.ExecCommitting(ASQL); });
  return affected;
}

// Runs AWork in a transaction and repeats it after a lock conflict. AWork may therefore be called
// several times and must reset whatever it gathers outside the database, or a rerun would count it
// twice.
void TDatabase::RunInTransaction(const std::function<void(TTransactionScope&)>& AWork) {
  // Within an open scope the work joins the running transaction. Errors pass through to the
  // outermost call, which alone can repeat everything the transaction had done.
  if (Link().ScopeDepth() > 0) {
    TTransactionScope scope(*this);
    AWork(scope);
    return;
  }
  // Left by return or throw. The first run has rerun 0, so there are at most DeadlockReruns + 1
  // runs.
  for (int rerun = 0;; ++rerun) {
    try {
      TTransactionScope scope(*this);
      AWork(scope);
      return;
    } catch (const EDatabaseError& E) {
      // The scope rolled back whatever the server had left of the transaction, so
      // everything AWork did is undone; numbers it drew were given back on the way out.
      // A lost link reaches the caller (the server is often still away), and a COMMIT
      // whose answer was lost is never run again: it may have been stored.
      if (!IsLockConflict(E.Kind()) || rerun >= DeadlockReruns) throw;
    }
    // A jitter, not a value of the business: the program's random source (seeded in
    // tests, one thread) stays untouched.
    const int pause = RerunPauseMilliseconds * (rerun + 1);
    // The base grows with each rerun and the random part is below the base: with a
    // RerunPauseMilliseconds of 50, the second pause lasts from 100 to 199 ms. The spread keeps
    // two colliding programs from meeting again in step.
    QThread::msleep(static_cast<unsigned long>(pause) +
                    QRandomGenerator::global()->bounded(static_cast<quint32>(pause)));
  }
}

void TDatabase::RunInTransaction(const std::function<void()>& AWork) {
  RunInTransaction([&](TTransactionScope&) { AWork(); });
}

// Leading blanks and letter case do not matter for the choice. Anything that starts with neither
// SELECT nor SHOW, say an UPDATE, is executed and answered with an empty result.
TQueryResult TDatabase::Select(const QString& ASQL, bool UniDirection) {
  Q_UNUSED(UniDirection);
  const QString head = ASQL.trimmed();
  if (AsciiUpper(head.left(6)) == QLatin1String("SELECT") ||
      AsciiUpper(head.left(4)) == QLatin1String("SHOW"))
    return Gated(ASQL).Query(ASQL);
  Gated(ASQL).Exec(ASQL);
  return TQueryResult();
}

TQueryResult TDatabase::Select(const QString& ASQL, const TSqlParams& AParams) {
  return Gated(ASQL).QueryBound(ASQL, AParams);
}

QList<TQueryResult> TDatabase::SelectAll(const QString& ASQL) {
  return Gated(ASQL).QueryAll(ASQL);
}

qint64 TDatabase::SelectInBlocks(const QString& ASQL, int ABlockRows,
                                 const std::function<void(const TQueryResult&)>& AOnRows) {
  return Gated(ASQL).QueryInBlocks(ASQL, ABlockRows, AOnRows);
}

// Takes the same path as the bound Select, but returns the affected count and drops the result.
qint64 TDatabase::ExecSQL(const QString& ASQL, const TSqlParams& AParams) {
  qint64 affected = 0;
  Gated(ASQL).QueryBound(ASQL, AParams, &affected);
  return affected;
}

qint64 TDatabase::ExecPositional(const QString& ASQL, const TQueryResult& ARows, int AFirst,
                                 int ACount, QString* AInfo) {
  return Gated(ASQL).ExecPositional(ASQL, ARows, AFirst, ACount, AInfo);
}

QVariant TDatabase::GetValue(const QString& ASQL) {
  const TQueryResult rows = Select(ASQL);
  return rows.Value(0, 0);
}

qint64 TDatabase::GetIntValue(const QString& ASQL) {
  return Select(ASQL).Int64(0, 0);
}

// NULL becomes 0.0 and cannot be told from a stored zero; a caller that must know the difference
// uses GetValue.
double TDatabase::GetFloatValue(const QString& ASQL) {
  const QVariant value = GetValue(ASQL);
  return value.isNull() ? 0.0 : value.toDouble();
}

QString TDatabase::GetStringValue(const QString& ASQL) {
  const QVariant value = GetValue(ASQL);
  return value.isNull() ? QString() : value.toString();
}

// Both arguments enter the statement as they are: AWhere comes without the word WHERE, and its
// values must already be quoted, for example by sql_param.
int TDatabase::GetRecordCount(const QString& ATableName, const QString& AWhere) {
  QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + ATableName;
  if (!AWhere.isEmpty()) sql += QStringLiteral("\r\nWHERE ") + AWhere;
  return static_cast<int>(GetIntValue(sql));
}

int TDatabase::ClearTable(const QString& ATableName, const QString& AWhere) {
  // An empty AWhere empties the whole table. TRUNCATE commits implicitly in MySQL, so it cannot be
  // rolled back and ends a running transaction, and it reports 0 rows however many there were.
  if (AWhere.isEmpty()) return static_cast<int>(ExecSQL(QStringLiteral("TRUNCATE ") + ATableName));
  return static_cast<int>(
      ExecSQL(QStringLiteral("DELETE FROM ") + ATableName + QStringLiteral(" WHERE ") + AWhere));
}

// An empty list gives an empty string, and IN () is a syntax error in MySQL, so callers must
// handle that case before building the condition.
QString TDatabase::GetListForSQL(const TStringList& AList) {
  QStringList items;
  for (int i = 0; i < AList.Count(); ++i) items << QuoteSqlText(AList.Strings(i));
  return items.join(QLatin1Char(','));
}

namespace {

// The rows are already read when the list is cleared, so a failing Select leaves the caller's list
// untouched.
int FillList(const TQueryResult& ARows, TStringList& AList) {
  AList.Clear();
  for (int row = 0; row < ARows.RecordCount(); ++row) AList.Add(ARows.Value(row, 0).toString());
  return AList.Count();
}

}  // namespace

int TDatabase::GetCatalogNames(TStringList& AList) {
  return FillList(Select(QStringLiteral("SHOW DATABASES")), AList);
}

int TDatabase::GetTableNames(TStringList& AList, const QString& ADbName) {
  const QString db = ADbName.isEmpty() ? FDatabaseName : ADbName;
  // DATABASE() must stay unquoted, since the server evaluates it to the current database; a given
  // name becomes a quoted text.
  const QString schema = db.isEmpty() ? QStringLiteral("DATABASE()") : sql_param(db);
  return FillList(Select(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                        "WHERE TABLE_SCHEMA=%1 ORDER BY TABLE_NAME")
                             .arg(schema)),
                  AList);
}

int TDatabase::GetFieldNames(const QString& ATableName, TStringList& AList,
                             const QString& ADbName) {
  const QString db = ADbName.isEmpty() ? FDatabaseName : ADbName;
  const QString schema = db.isEmpty() ? QStringLiteral("DATABASE()") : sql_param(db);
  // Both values go into one arg call, so a %2 inside the schema name is not taken for the second
  // placeholder.
  return FillList(Select(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA=%1 AND TABLE_NAME=%2 "
                                        "ORDER BY ORDINAL_POSITION")
                             .arg(schema, sql_param(ATableName))),
                  AList);
}

// Byte arrays are written unchanged, other values as UTF-8 text. The result is the stream's whole
// size: 5 bytes appended to a stream of 10 return 15.
qint64 TDatabase::BlobToStream(const QVariant& AField, QIODevice* AStream) {
  if (!AStream || AField.isNull()) return 0;
  const QByteArray bytes =
      AField.typeId() == QMetaType::QByteArray ? AField.toByteArray() : AField.toString().toUtf8();
  AStream->write(bytes);
  return AStream->size();
}

bool TDatabase::GetLock(const QString& AName, int ATimeoutSeconds) {
  TConnection& link = Link();
  const bool scoped = link.ScopeDepth() > 0;
  // Registered first: a lock granted just before the link failed is still released.
  if (scoped) link.HoldLock(AName);
  // GET_LOCK answers 1 when granted, 0 on timeout and NULL on an error, so just 1 counts as taken.
  const bool taken = GetIntValue(QStringLiteral("SELECT GET_LOCK(%1,%2)")
                                     .arg(sql_param(AName), QString::number(ATimeoutSeconds))) == 1;
  if (taken && !scoped) link.LockTaken(1);
  return taken;
}

void TDatabase::ReleaseLock(const QString& AName) {
  TConnection& link = Link();
  // Inside a scope the lock stays held. Released here, it would let another session in while this
  // transaction's changes are still uncommitted.
  if (link.ScopeDepth() > 0) return;
  link.ReleaseLock(AName);
}

int TDatabase::SaveSQL(const QString& ASQL, QString AFileName) {
  if (AFileName.isEmpty()) {
    AFileName = UserDataFolder() + QStringLiteral("SQL_") +
                FormatDateTime(QStringLiteral("yyyyMMdd_hhnnss_zzz"), Now()) +
                QStringLiteral(".sql");
    // Moves the clock past the millisecond just used, so the next default name differs.
    QThread::msleep(1);
  }
  const QString folder = QFileInfo(AFileName).absolutePath();
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("フォルダ「%1」を作成できません").arg(folder));
  // The returned size includes the three bytes of the byte order mark.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + JoinLinesCrLf(SplitLines(ASQL)).toUtf8();
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
  // leaves an existing file as it was.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EInOutError(QStringLiteral("ファイル「%1」に書き込めません").arg(AFileName));
  return static_cast<int>(bytes.size());
}

// A missing file gives an empty string, while one that exists but cannot be opened throws. Files
// with and without the byte order mark are accepted, and line ends become CR LF.
QString TDatabase::LoadSQL(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.exists()) return QString();
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("ファイル「%1」を読み込めません").arg(AFileName));
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return JoinLinesCrLf(SplitLines(QString::fromUtf8(bytes)));
}

// Bypasses Link, so a missing connection gives false instead of an exception, and nothing is
// traced.
bool TDatabase::Ping() {
  return FConnection && FConnection->Ping();
}

QString TDatabase::Version() {
  return GetStringValue(QStringLiteral("select @@version"));
}

}  // namespace pelok
