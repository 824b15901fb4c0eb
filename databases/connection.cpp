#include "databases/connection.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "databases/databaseerrors.h"
#include "databases/linkwatch.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Every statement of the system is composed with backslash escaping, so the session
// must never run with NO_BACKSLASH_ESCAPES whatever the server's default is. The rest is
// the lenient mode the stored rows were written under.
const char* const SessionSqlMode = "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'";
// On MariaDB the same statement bounds what a vanished workstation can hold: the server
// ends a session that sits idle inside a transaction (its number locks with it) after two
// minutes. A save's transaction never waits on the user, so two minutes idle mean a
// workstation that is gone. A stricter bound of the server's own stays.
const char* const SessionSettings =
    "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION', idle_transaction_timeout = "
    "IF(@@GLOBAL.idle_transaction_timeout BETWEEN 1 AND 120, "
    "@@GLOBAL.idle_transaction_timeout, 120)";
// Named locks held outside a transaction (the mail check's, the database creation's) bound
// the idle session by wait_timeout while they are held: ten minutes, longer than a mail
// check talks to its mail server between two statements.
const char* const LockedSessionBound = "SET SESSION wait_timeout = 600";
const char* const UnlockedSessionBound = "SET SESSION wait_timeout = DEFAULT";
// A scope's named locks are released by the statement after its COMMIT: once a COMMIT went
// through and its answer went silent, the session sits outside any transaction, holding
// them. While a scope holds locks the session is ended as soon idle as inside its
// transaction (the server's wait_timeout when lower); its release brings the bound back.
const char* const ScopeLockedSessionBound =
    "SET SESSION wait_timeout = LEAST(@@SESSION.wait_timeout, "
    "IF(@@SESSION.idle_transaction_timeout > 0, @@SESSION.idle_transaction_timeout, 120))";
// A send that makes no progress for this long meets a peer that reads nothing: the link is
// gone. An answer has no such bound (a long statement sends nothing until it ends): the
// link's watch checks a long wait on a second link (linkwatch.h).
const unsigned WriteTimeoutSeconds = 60;
const unsigned ConnectTimeoutSeconds = 10;
// The attempts of one opening end within this: an attempt that could not end within it is
// not begun. A server that accepts and never greets takes the whole connect timeout at every
// attempt, and one opening took forty seconds, twice that at a start (the databases' check,
// then the company's).
const int ConnectPatienceSeconds = 25;
const QString StartTransaction = QStringLiteral("START TRANSACTION");
// Prepared statements kept per link, and the value markers they hold in all; past either the
// least recently used are closed. The server keeps a statement parsed while it lives, about
// half a kilobyte for each marker: a copy's multi-row write of 65,535 values holds some 30 MB
// of the server's memory, and a link that kept every such statement it prepared held
// hundreds of megabytes. The bound is the most values one statement takes, so that a copy's
// largest write stays prepared through its table.
const qsizetype PreparedLimit = 256;
const qulonglong PreparedMarkerLimit = 65535;
// The first buffer of a bound read's text column; a longer value grows it.
const unsigned long FirstColumnBuffer = 256;

// The authentication plug-ins the client may use: both prove the password without sending it.
const char* const AllowedAuthPlugins = "mysql_native_password,client_ed25519";

bool IsRefusalCode(unsigned ACode) {
  return ACode == CR_PLUGIN_NOT_ALLOWED || ACode == CR_SSL_CONNECTION_ERROR;
}

// The server answered and refused the sign-in: a wrong user or password, a database that is
// missing or not the user's, an address the user may not come from.
bool IsSignInRefusalCode(unsigned ACode) {
  return ACode == ER_ACCESS_DENIED_ERROR || ACode == ER_DBACCESS_DENIED_ERROR ||
         ACode == ER_BAD_DB_ERROR || ACode == ER_HOST_NOT_PRIVILEGED ||
         ACode == ER_HOST_IS_BLOCKED || ACode == ER_ACCESS_DENIED_NO_PASSWORD_ERROR;
}

// The client library's reason, in Japanese where the user can act on it; the server and its
// port are named, so that a workstation pointed at the wrong address is seen as such.
QString ConnectFailure(const TConnectionParams& AParams, unsigned ACode, const QString& AMessage) {
  // The library's own text may name the plug-in wrongly after a switch request: left out.
  if (ACode == CR_PLUGIN_NOT_ALLOWED)
    return QStringLiteral(
               "データベースサーバー %1 が許可されていない認証方式（パスワードを"
               "そのまま送る方式など）を求めたため、接続を中止しました"
               "（パスワードは送信していません）")
        .arg(AParams.Address());
  if (ACode == CR_SSL_CONNECTION_ERROR)
    return QStringLiteral("データベースサーバー %1 と暗号化通信（TLS）で接続できませんでした: %2")
        .arg(AParams.Address(), AMessage);
  return AMessage;
}

struct TResultFree {
  void operator()(MYSQL_RES* AResult) const { mysql_free_result(AResult); }
};
using TResultHandle = std::unique_ptr<MYSQL_RES, TResultFree>;

// The options of every link to the server, the watch's second link too.
void SetLinkOptions(MYSQL* AHandle, const TConnectionParams& AParams) {
  // 4-byte characters (𠮷, emoji) need utf8mb4, whatever character set was configured.
  mysql_options(AHandle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Always TCP: with the host "localhost" the client library would otherwise ignore the
  // port and look for the system server's socket.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(AHandle, MYSQL_OPT_PROTOCOL, &protocol);
  // Also bounds the server's greeting: a route that swallows everything gives none.
  mysql_options(AHandle, MYSQL_OPT_CONNECT_TIMEOUT, &ConnectTimeoutSeconds);
  mysql_options(AHandle, MYSQL_OPT_WRITE_TIMEOUT, &WriteTimeoutSeconds);
  // Reconnecting is ours (Ping, Send), so that the session settings are made again.
  const my_bool reconnect = 0;
  mysql_options(AHandle, MYSQL_OPT_RECONNECT, &reconnect);
  // Only sign-ins that never send the password itself: whoever answers at the server's
  // address may ask for the clear-text one.
  mysql_options(AHandle, MARIADB_OPT_RESTRICTED_AUTH, AllowedAuthPlugins);
  // No LOAD DATA LOCAL: a statement that asks for it would send a file of this workstation
  // (the settings with the password, say) to the server.
  const unsigned localInfile = 0;
  mysql_options(AHandle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  const QByteArray caFile = AParams.TLSCAFile.toLocal8Bit();
  if (!caFile.isEmpty() || AParams.RequireTLS) {
    if (!caFile.isEmpty()) mysql_options(AHandle, MYSQL_OPT_SSL_CA, caFile.constData());
    const my_bool on = 1;
    mysql_options(AHandle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (AParams.RequireTLS) mysql_options(AHandle, MYSQL_OPT_SSL_ENFORCE, &on);
  }
}

bool ConnectLink(MYSQL* AHandle, const TConnectionParams& AParams, const QString& ADatabase) {
  const QByteArray host = AParams.Server.toUtf8();
  const QByteArray user = AParams.UserName.toUtf8();
  const QByteArray password = AParams.Password.toUtf8();
  const QByteArray database = ADatabase.toUtf8();
  return mysql_real_connect(AHandle, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), AParams.Port,
                            nullptr, CLIENT_MULTI_RESULTS) != nullptr;
}

// The watch's question, asked on a link of its own: what the server knows of session
// AThreadID. A link that cannot be made is silence; one made whose answer takes longer than
// AAnswerSeconds meets a busy server (a route that died refuses the next connect); the
// server's own refusal (too many connections, say) tells nothing of the session.
TSessionSeen ProbeSession(const TConnectionParams& AParams, qulonglong AThreadID,
                          int AAnswerSeconds) {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) return ssRefused;
  struct TClose {
    MYSQL* Handle;
    ~TClose() { mysql_close(Handle); }
  } close{handle};
  SetLinkOptions(handle, AParams);
  const unsigned readTimeout = static_cast<unsigned>(std::max(1, AAnswerSeconds));
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  const auto failure = [&](TSessionSeen AClientFailure) {
    const unsigned code = mysql_errno(handle);
    return code >= CR_MIN_ERROR && code <= CR_MAX_ERROR ? AClientFailure : ssRefused;
  };
  if (!ConnectLink(handle, AParams, QString())) return failure(ssSilent);
  const QByteArray ask =
      QByteArrayLiteral("SELECT COMMAND FROM information_schema.PROCESSLIST WHERE ID=") +
      QByteArray::number(AThreadID);
  if (mysql_query(handle, ask.constData()) != 0) return failure(ssSlow);
  TResultHandle result{mysql_store_result(handle)};
  if (!result) return failure(ssSlow);
  MYSQL_ROW row = mysql_fetch_row(result.get());
  if (!row) return ssGone;
  return row[0] && std::strcmp(row[0], "Sleep") == 0 ? ssIdle : ssBusy;
}

// Stops the statement that session AThreadID runs, from a link of its own: a streamed read
// whose rows are no longer wanted then ends at the server, instead of the client library
// reading every row left when its result is freed. By the statement's own id, so that a
// statement that ended meanwhile takes no later one with it. Best effort: a server that
// cannot be asked leaves the rows to be read.
void StopStatement(const TConnectionParams& AParams, qulonglong AThreadID) {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) return;
  struct TClose {
    MYSQL* Handle;
    ~TClose() { mysql_close(Handle); }
  } close{handle};
  SetLinkOptions(handle, AParams);
  const unsigned readTimeout = ConnectTimeoutSeconds;
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  if (!ConnectLink(handle, AParams, QString())) return;
  const QByteArray ask =
      QByteArrayLiteral("SELECT QUERY_ID FROM information_schema.PROCESSLIST WHERE ID=") +
      QByteArray::number(AThreadID) + QByteArrayLiteral(" AND COMMAND='Query'");
  if (mysql_query(handle, ask.constData()) != 0) return;
  TResultHandle result{mysql_store_result(handle)};
  MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
  if (!row || !row[0]) return;
  const QByteArray kill = QByteArrayLiteral("KILL QUERY ID ") + QByteArray(row[0]);
  mysql_query(handle, kill.constData());
}

// A call that waits on the server, for the link's watch. Ended before any error of the call
// is dealt with: that may close the link, whose socket the watch may shut only meanwhile.
class TServerWait {
 public:
  TServerWait(TLinkWatch& AWatch, MYSQL* AHandle) : FWatch(AWatch) {
    FWatch.Begin(static_cast<int>(mysql_get_socket(AHandle)), mysql_thread_id(AHandle));
  }
  ~TServerWait() { FWatch.End(); }
  TServerWait(const TServerWait&) = delete;
  TServerWait& operator=(const TServerWait&) = delete;

 private:
  TLinkWatch& FWatch;
};

void InitLibrary() {
  // mysql_init would do this lazily, but not safely when two threads connect first.
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

TFieldKind FieldKind(const MYSQL_FIELD& AField) {
  switch (AField.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
      return fkInteger;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      return fkFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return fkDecimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return fkDate;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return fkDateTime;
    case MYSQL_TYPE_TIME:
      return fkTime;
    default:
      return AField.charsetnr == 63 || AField.type == MYSQL_TYPE_BIT ? fkBinary : fkText;
  }
}

// Bound reads fetch floating columns as doubles: as text they would need a buffer of
// their final width up front.
std::shared_ptr<TResultColumns> ResultColumns(MYSQL_RES* AMeta, bool ABoundRead) {
  auto columns = std::make_shared<TResultColumns>();
  const unsigned count = mysql_num_fields(AMeta);
  const MYSQL_FIELD* fields = mysql_fetch_fields(AMeta);
  for (unsigned i = 0; i < count; ++i) {
    const TFieldKind kind = FieldKind(fields[i]);
    columns->Add(QString::fromUtf8(fields[i].name), kind, fields[i].flags & UNSIGNED_FLAG,
                 ABoundRead && kind == fkFloat);
  }
  return columns;
}

void ReadRows(MYSQL_RES* AResult, TQueryResult& ARows) {
  const unsigned count = mysql_num_fields(AResult);
  ARows.Reserve(static_cast<qsizetype>(mysql_num_rows(AResult) * count));
  while (MYSQL_ROW row = mysql_fetch_row(AResult)) {
    const unsigned long* lengths = mysql_fetch_lengths(AResult);
    for (unsigned i = 0; i < count; ++i) ARows.AddCell(row[i], static_cast<qsizetype>(lengths[i]));
  }
}

// An integer, date or date-time column of a bound read is fetched as its value and
// written here in the server's own text (the number's digits, "yyyy-mm-dd",
// "yyyy-mm-dd hh:mm:ss" and the fraction the column declares), as a text read receives
// it: the client library would convert it through a text of its own (dates with sprintf,
// which costs more than the whole rest of reading the cell). The type it is fetched as;
// MYSQL_TYPE_NULL for a column fetched as text (a zero-filled number among them).
enum_field_types FetchType(const MYSQL_FIELD& AField) {
  switch (AField.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
      return AField.flags & ZEROFILL_FLAG ? MYSQL_TYPE_NULL : MYSQL_TYPE_LONGLONG;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return MYSQL_TYPE_DATE;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return AField.decimals <= 6 ? MYSQL_TYPE_DATETIME : MYSQL_TYPE_NULL;
    default:
      return MYSQL_TYPE_NULL;
  }
}

char* PutDigits(char* AOut, unsigned long AValue, int ADigits) {
  for (int i = ADigits - 1; i >= 0; --i) {
    AOut[i] = static_cast<char>('0' + AValue % 10);
    AValue /= 10;
  }
  return AOut + ADigits;
}

// AOut holds at least 27 bytes; the length written.
qsizetype TimeText(const MYSQL_TIME& ATime, bool ADateOnly, unsigned ADecimals, char* AOut) {
  char* out = PutDigits(AOut, ATime.year, 4);
  *out++ = '-';
  out = PutDigits(out, ATime.month, 2);
  *out++ = '-';
  out = PutDigits(out, ATime.day, 2);
  if (!ADateOnly) {
    *out++ = ' ';
    out = PutDigits(out, ATime.hour, 2);
    *out++ = ':';
    out = PutDigits(out, ATime.minute, 2);
    *out++ = ':';
    out = PutDigits(out, ATime.second, 2);
    if (ADecimals > 0) {
      char fraction[6];
      PutDigits(fraction, ATime.second_part, 6);
      *out++ = '.';
      std::memcpy(out, fraction, ADecimals);
      out += ADecimals;
    }
  }
  return out - AOut;
}

// What a statement may do, read from its first word: whether it may be sent again after
// its answer was lost, and how it moves the transaction state. A text the reading does not
// know counts as a change.
enum TStatementKind {
  skChange,  // may change data: never sent again once it may have reached the server
  skRead,    // reads or sets the session only: sent again on a new session
  skBegin,
  skCommit,
  skRollback
};

TStatementKind StatementKind(const QString& ASQL) {
  const QChar* p = ASQL.constData();
  const QChar* end = p + ASQL.size();
  while (p < end && (p->isSpace() || *p == QLatin1Char('('))) ++p;
  const QChar* word = p;
  while (p < end && p->isLetter()) ++p;
  const QStringView head(word, p - word);
  const auto is = [&](const char* AWord) {
    return head.compare(QLatin1String(AWord), Qt::CaseInsensitive) == 0;
  };
  if (is("SELECT") || is("SHOW") || is("WITH") || is("SET") || is("USE") || is("DESCRIBE") ||
      is("DESC") || is("EXPLAIN"))
    return skRead;
  if (is("START") || is("BEGIN")) return skBegin;
  if (is("COMMIT")) return skCommit;
  if (is("ROLLBACK")) return skRollback;
  return skChange;
}

TQueryResult StoredRows(MYSQL_RES* AResult) {
  TQueryResult rows(ResultColumns(AResult, false));
  ReadRows(AResult, rows);
  return rows;
}

}  // namespace

// Outside the anonymous namespace: TConnection::TPrepared, a class with a name other files
// see, holds one.
struct TStatementClose {
  void operator()(MYSQL_STMT* AStatement) const { mysql_stmt_close(AStatement); }
};
using TStatementHandle = std::unique_ptr<MYSQL_STMT, TStatementClose>;

// A statement prepared on the current link, with what its executions share.
struct TConnection::TPrepared {
  TStatementHandle Handle;
  QStringList Names;
  std::shared_ptr<const TResultColumns> Columns;  // null: the statement gives no rows
  // Result buffers, kept between executions: text columns grow to the longest value seen.
  std::vector<QByteArray> Buffers;
  // Per column, the type an integer, date or date-time column is fetched as (FetchType),
  // and the digits of a date-time's fraction.
  std::vector<enum_field_types> FetchTypes;
  std::vector<unsigned> TimeDecimals;
  // The binds of positional values, kept between executions (see RunPositional).
  std::vector<MYSQL_BIND> Binds;
  // The statement's value markers, and when it was last asked for (the cache's count).
  qulonglong Markers = 0;
  qulonglong LastUse = 0;
};

TConnection::TConnection(const TConnectionParams& AParams)
    : FParams(AParams),
      FDatabaseName(AParams.Database),
      FWatch(std::make_unique<TLinkWatch>([AParams](qulonglong AThreadID, int AAnswerSeconds) {
        return ProbeSession(AParams, AThreadID, AAnswerSeconds);
      })) {}

TConnection::~TConnection() {
  Close();
}

void TConnection::Close() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // The server ends the transaction and frees the locks of a session that closes: whoever
  // is inside them must not go on as if they were still there.
  if (FHandle && SessionPinned()) LoseSession();
  // The statements belong to the link: closed before it.
  FPrepared.clear();
  FLinkLost = false;
  if (FHandle) {
    mysql_close(FHandle);
    FHandle = nullptr;
  }
}

void TConnection::OpenOnce() {
  Close();
  InitLibrary();
  FHandle = mysql_init(nullptr);
  if (!FHandle) throw ClientError(QStringLiteral("mysql_init failed"));
  SetLinkOptions(FHandle, FParams);
  if (!ConnectLink(FHandle, FParams, FParams.Database)) {
    const unsigned code = mysql_errno(FHandle);
    const QString message = QString::fromUtf8(mysql_error(FHandle));
    Close();
    // Whatever the server answered, for the caller this link could not be made.
    throw EDatabaseError(dekClient, static_cast<int>(code), ConnectFailure(FParams, code, message));
  }
  const char* const settings = mariadb_connection(FHandle) ? SessionSettings : SessionSqlMode;
  QStringList statements{QString::fromUtf8(settings)};
  if (!FSqlModeStatement.isEmpty()) statements << FSqlModeStatement;
  // Connected with the parameters' database already: no "use" is needed for it.
  if (!FDatabaseName.isEmpty() && FDatabaseName != FParams.Database)
    statements << QStringLiteral("use %1;").arg(FDatabaseName);
  for (const QString& statement : statements) {
    bool done = false;
    {
      TServerWait wait(*FWatch, FHandle);
      done = mysql_query(FHandle, statement.toUtf8().constData()) == 0;
    }
    if (!done) RaiseError(statement);
  }
}

void TConnection::Open(int AAttempts) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FConnectError = ConnectionParamsProblem(FParams);
  if (!FConnectError.isEmpty()) return;
  const auto began = std::chrono::steady_clock::now();
  for (int attempt = 0; attempt < AAttempts; ++attempt) {
    const auto waited = std::chrono::steady_clock::now() - began;
    if (attempt > 0 && waited + std::chrono::seconds(ConnectTimeoutSeconds) >
                           std::chrono::seconds(ConnectPatienceSeconds))
      break;
    try {
      OpenOnce();
      FConnectError.clear();
      SetUnreachable(false);
      return;
    } catch (const EDatabaseError& E) {
      FConnectError = E.Message();
      Close();
      // A refused sign-in or TLS link is refused again at once.
      if (IsRefusalCode(static_cast<unsigned>(E.ServerCode()))) return;
      // The server is there: the statement that needs the link names the refusal, not an
      // outage.
      if (IsSignInRefusalCode(static_cast<unsigned>(E.ServerCode()))) {
        SetUnreachable(false);
        return;
      }
    }
  }
  SetUnreachable(true);
}

void TConnection::SetOnOutage(TOutageEvent AValue) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FOnOutage = std::move(AValue);
}

void TConnection::SetUnreachable(bool AValue) {
  if (FUnreachable == AValue) return;
  FUnreachable = AValue;
  if (!FOnOutage) return;
  const QString message =
      AValue ? UnreachableError(FParams.Address()).Message()
             : QStringLiteral("データベースサーバー %1 に再び接続しました").arg(FParams.Address());
  try {
    FOnOutage(AValue, message, FConnectError);
  } catch (...) {
    // Whoever listens must not turn a connection attempt into another failure.
  }
}

void TConnection::UseDatabase(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  CheckSqlIdentifier(AName, QStringLiteral("データベース名"));
  Exec(QStringLiteral("use %1;").arg(AName));
  FDatabaseName = AName;
}

void TConnection::SetSessionSqlMode(const QString& ASetStatement) {
  // The system's statements are escaped with backslashes: a mode that turns them off
  // would change what every statement means.
  if (ASetStatement.contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive))
    throw ClientError(QStringLiteral("この SQL モードは使用できません"), ASetStatement);
  Exec(ASetStatement);
  FSqlModeStatement = ASetStatement;
}

void TConnection::RaiseError(const QString& ASQL) {
  if (!FHandle) throw LostLinkError(QStringLiteral("データベースに接続されていません"), ASQL);
  const unsigned code = mysql_errno(FHandle);
  // The answer was under way: the statement may have run.
  if (IsLostLinkCode(code)) LinkBroke(ASQL, SessionPinned(), true, false);
  throw DatabaseError(static_cast<int>(code), QString::fromUtf8(mysql_error(FHandle)), ASQL);
}

void TConnection::RaiseStatementError(MYSQL_STMT* AHandle, const QString& ASQL) {
  const unsigned code = mysql_stmt_errno(AHandle);
  const QString message = QString::fromUtf8(mysql_stmt_error(AHandle));
  // A bound statement is never sent again: it may have run.
  if (IsLostLinkCode(code)) LinkBroke(ASQL, SessionPinned(), true, false);
  throw DatabaseError(static_cast<int>(code), message, ASQL);
}

void TConnection::LoseSession() {
  FSessionLost = true;
  FLostLocks += FHeldLocks;
  FHeldLocks = 0;
  FInTransaction = false;
}

void TConnection::EndLostSession() {
  if (FSessionLost && FLostLocks == 0 && (FScopeDepth == 0 || FScopeCommitted))
    FSessionLost = false;
}

bool TConnection::LinkBroke(const QString& ASQL, bool APinned, bool AAnswerLost, bool AResend) {
  const TStatementKind kind = StatementKind(ASQL);
  if (APinned) {
    // An open transaction or a held lock ended with the old session: carrying on on a new
    // one would commit half a save in autocommit or draw a number unguarded.
    // The link is made again once the scope, the transaction or the locks have ended. It
    // is not closed here: a result being read may still refer to it.
    LoseSession();
    FLinkLost = true;
    if (kind == skCommit && AAnswerLost) throw CommitUnknownError(ASQL);
    throw LostSessionError(ASQL);
  }
  // A text that never reached the server whole ran nowhere; a read changes nothing.
  if (AResend && (!AAnswerLost || kind != skChange)) {
    Reopen(ASQL);
    return true;
  }
  // The next statement makes the link again before it sends anything.
  FLinkLost = true;
  if (AAnswerLost && kind == skChange) throw LostAnswerError(ASQL);
  throw LostLinkError(QStringLiteral("データベースとの接続が切れました。もう一度操作してください"),
                      ASQL);
}

void TConnection::Reopen(const QString& ASQL) {
  Open(1);
  // A server that does not answer is an outage; a refused sign-in says why.
  if (!FHandle && FUnreachable) throw UnreachableError(FParams.Address(), ASQL, dekLostLink);
  if (!FHandle) throw LostLinkError(FConnectError, ASQL);
}

void TConnection::PrepareLink(const QString& ASQL) {
  if (FSessionLost) throw LostSessionError(ASQL);
  if (!FHandle) Open(1);
  if (!FHandle && FUnreachable) throw UnreachableError(FParams.Address(), ASQL);
  if (!FHandle) throw ClientError(FConnectError, ASQL);
  // An idle link has nothing to read; a readable one was closed by the server (idle
  // timeout, KILL, restart), so a new session is opened before anything is sent. So is one
  // that a statement before lost ("Server has gone away"): the client library may have
  // closed its socket already, or the server not yet; without a new session every
  // prepared statement of the old one would fail alike.
  const int socket = static_cast<int>(mysql_get_socket(FHandle));
  pollfd link{socket, POLLIN, 0};
  if (FLinkLost || socket < 0 || poll(&link, 1, 0) > 0) {
    if (SessionPinned()) LinkBroke(ASQL, true, false, false);
    Reopen(ASQL);
  }
}

bool TConnection::Send(const QString& ASQL, bool AResend) {
  const TStatementKind kind = StatementKind(ASQL);
  // A transaction of a lost session outside the scopes ends with its COMMIT or ROLLBACK: the
  // server rolled it back already.
  if (FSessionLost && FScopeDepth == 0 && (kind == skCommit || kind == skRollback)) {
    EndLostSession();
    if (kind == skCommit) throw LostSessionError(ASQL);
    return false;
  }
  PrepareLink(ASQL);
  const bool pinned = SessionPinned();
  // Whatever its answer, no transaction is open after a COMMIT or a ROLLBACK.
  if (kind == skCommit || kind == skRollback) FInTransaction = false;
  const QByteArray text = ASQL.toUtf8();
  const unsigned long length = static_cast<unsigned long>(text.size());
  for (int attempt = 0;; ++attempt) {
    // Sent and answered apart: a text whose sending failed never reached the server whole,
    // one whose answer was lost may have run.
    bool answerLost = false;
    bool sent = false;
    bool answered = false;
    {
      TServerWait wait(*FWatch, FHandle);
      sent = mysql_send_query(FHandle, text.constData(), length) == 0;
      answered = sent && mysql_read_query_result(FHandle) == 0;
    }
    if (sent) {
      if (answered) {
        if (kind == skBegin)
          FInTransaction = true;
        else if (FScopeDepth == 0 && kind != skCommit && kind != skRollback)
          // Outside the scopes the server's word after an answer keeps a transaction ended
          // by a statement that commits on its own (or a deadlock) from pinning the session.
          FInTransaction = FInTransaction && (FHandle->server_status & SERVER_STATUS_IN_TRANS);
        return true;
      }
      answerLost = true;
    }
    if (!IsLostLinkCode(mysql_errno(FHandle))) RaiseError(ASQL);
    // Raises unless the statement may go once more on a new session.
    LinkBroke(ASQL, pinned, answerLost, AResend && attempt == 0);
  }
}

qint64 TConnection::Run(const QString& ASQL, bool AResend, const TResultHandler& AOnResult,
                        bool AStream) {
  if (!Send(ASQL, AResend)) return 0;
  qint64 affected = 0;
  // Every result of the statement is read, otherwise the connection refuses the next
  // command.
  for (;;) {
    MYSQL_RES* read = nullptr;
    {
      TServerWait wait(*FWatch, FHandle);
      read = AStream ? mysql_use_result(FHandle) : mysql_store_result(FHandle);
    }
    if (TResultHandle result{read}) {
      if (AOnResult) AOnResult(result.get());
    } else if (mysql_field_count(FHandle) == 0) {
      const my_ulonglong rows = mysql_affected_rows(FHandle);
      if (rows != static_cast<my_ulonglong>(-1)) affected += static_cast<qint64>(rows);
    } else {
      RaiseError(ASQL);
    }
    int next = 0;
    {
      TServerWait wait(*FWatch, FHandle);
      next = mysql_next_result(FHandle);
    }
    if (next < 0) break;
    if (next > 0) RaiseError(ASQL);
  }
  return affected;
}

void TConnection::CheckScopeThread() const {
  // A statement of another thread would silently join (and end) this thread's transaction.
  if (FScopeDepth > 0 && FScopeThread != std::this_thread::get_id())
    throw ClientError(
        QStringLiteral("トランザクションを開いたスレッドとは別のスレッドから"
                       "同じ接続が使われました"));
}

void TConnection::BeginPendingTransaction() {
  CheckScopeThread();
  if (!FBeginPending) return;
  FBeginPending = false;
  Run(StartTransaction, true, nullptr);
}

qint64 TConnection::RunStatement(const QString& AStatement, bool AResend,
                                 const TResultHandler& AOnResult, bool AStream) {
  BeginPendingTransaction();
  if (!FHook) return Run(AStatement, AResend, AOnResult, AStream);
  const int index = ++FSeamIndex;
  FHook({spBeforeStatement, index, AStatement});
  const qint64 affected = Run(AStatement, AResend, AOnResult, AStream);
  FHook({spAfterStatement, index, AStatement});
  return affected;
}

qint64 TConnection::RunStatements(const QString& ASQL, bool AResend,
                                  const TResultHandler& AOnResult, bool AStream) {
  if (FScopeDepth == 0) FSeamIndex = 0;
  // Most texts are one statement: they need no reading for the places to split.
  if (!ASQL.contains(QLatin1Char(';')))
    return ASQL.trimmed().isEmpty() ? 0 : RunStatement(ASQL, AResend, AOnResult, AStream);
  qint64 affected = 0;
  // The link allows one statement per call: a batch goes a statement at a time.
  for (const QString& statement : SplitSqlStatements(ASQL))
    affected += RunStatement(statement, AResend, AOnResult, AStream);
  return affected;
}

qint64 TConnection::Exec(const QString& ASQL, bool AResend) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  return RunStatements(ASQL, AResend, nullptr);
}

qint64 TConnection::ExecStatement(const QString& ASQL) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FScopeDepth == 0) FSeamIndex = 0;
  return RunStatement(ASQL, true, nullptr);
}

TQueryResult TConnection::Query(const QString& ASQL) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  TQueryResult rows;
  bool first = true;
  // Further result sets are read and dropped so that the connection stays usable.
  RunStatements(ASQL, true, [&](MYSQL_RES* AResult) {
    if (!first) return;
    rows = StoredRows(AResult);
    first = false;
  });
  return rows;
}

QList<TQueryResult> TConnection::QueryAll(const QString& ASQL) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  QList<TQueryResult> results;
  RunStatements(ASQL, true, [&](MYSQL_RES* AResult) { results << StoredRows(AResult); });
  return results;
}

qint64 TConnection::QueryInBlocks(const QString& ASQL, int ABlockRows,
                                  const std::function<void(const TQueryResult&)>& AOnRows) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  qint64 total = 0;
  bool first = true;
  if (FScopeDepth == 0) FSeamIndex = 0;
  // Sent as it is, never split: the server refuses a second statement in the text.
  RunStatement(
      ASQL, true,
      [&](MYSQL_RES* AResult) {
        // Further result sets are read and dropped so that the connection stays usable.
        if (!first) return;
        first = false;
        const std::shared_ptr<const TResultColumns> columns = ResultColumns(AResult, false);
        const unsigned count = mysql_num_fields(AResult);
        // Each block is sized for its rows up front (blocks are a few thousand rows), so its
        // cells are not moved as it fills.
        const qsizetype cells = static_cast<qsizetype>(std::clamp(ABlockRows, 1, 4096)) * count;
        TQueryResult block(columns);
        block.Reserve(cells);
        int rows = 0;
        // The rows come as they are fetched: the handling of a block waits on nobody.
        std::optional<TServerWait> wait(std::in_place, *FWatch, FHandle);
        while (MYSQL_ROW row = mysql_fetch_row(AResult)) {
          const unsigned long* lengths = mysql_fetch_lengths(AResult);
          for (unsigned i = 0; i < count; ++i)
            block.AddCell(row[i], static_cast<qsizetype>(lengths[i]));
          ++total;
          if (++rows < ABlockRows) continue;
          wait.reset();
          try {
            AOnRows(block);
          } catch (...) {
            // The rows left are not wanted: the server stops sending them.
            StopStatement(FParams, mysql_thread_id(FHandle));
            throw;
          }
          block = TQueryResult(columns);
          block.Reserve(cells);
          rows = 0;
          wait.emplace(*FWatch, FHandle);
        }
        wait.reset();
        // A lost link or a server error ends the rows early.
        if (mysql_errno(FHandle) != 0) RaiseError(ASQL);
        AOnRows(block);
      },
      true);
  return total;
}

void TConnection::ForgetPrepared() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // A statement running now holds its own reference and is closed when it ends.
  FPrepared.clear();
}

std::shared_ptr<TConnection::TPrepared> TConnection::Prepared(const QString& ASQL) {
  if (const auto found = FPrepared.constFind(ASQL); found != FPrepared.constEnd()) {
    (*found)->LastUse = ++FPreparedUses;
    return *found;
  }
  auto prepared = std::make_shared<TPrepared>();
  const QByteArray text = ToPositionalMarkers(ASQL, prepared->Names).toUtf8();
  auto prepare = [&]() {
    prepared->Handle.reset(mysql_stmt_init(FHandle));
    if (!prepared->Handle) RaiseError(ASQL);
    TServerWait wait(*FWatch, FHandle);
    return mysql_stmt_prepare(prepared->Handle.get(), text.constData(),
                              static_cast<unsigned long>(text.size())) == 0;
  };
  auto raiseStatement = [&]() { RaiseStatementError(prepared->Handle.get(), ASQL); };
  if (!prepare()) {
    const unsigned code = mysql_stmt_errno(prepared->Handle.get());
    if (!IsLostLinkCode(code)) raiseStatement();
    prepared->Handle.reset();
    // Nothing ran yet: preparing is safe to repeat on a new session, unless the old one
    // held a transaction or a lock.
    LinkBroke(ASQL, SessionPinned(), false, true);
    if (!prepare()) raiseStatement();
  }
  if (TResultHandle meta{mysql_stmt_result_metadata(prepared->Handle.get())}) {
    prepared->Columns = ResultColumns(meta.get(), true);
    const size_t count = static_cast<size_t>(prepared->Columns->Names.size());
    prepared->Buffers.resize(count);
    prepared->FetchTypes.assign(count, MYSQL_TYPE_NULL);
    prepared->TimeDecimals.assign(count, 0);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    for (size_t i = 0; i < count; ++i) {
      prepared->FetchTypes[i] = FetchType(fields[i]);
      if (prepared->FetchTypes[i] == MYSQL_TYPE_DATETIME)
        prepared->TimeDecimals[i] = fields[i].decimals;
    }
  }
  prepared->Markers = mysql_stmt_param_count(prepared->Handle.get());
  KeepPrepared(ASQL, prepared);
  return prepared;
}

void TConnection::KeepPrepared(const QString& ASQL, const std::shared_ptr<TPrepared>& APrepared) {
  qulonglong markers = APrepared->Markers;
  for (const auto& kept : std::as_const(FPrepared)) markers += kept->Markers;
  // A statement running now holds its own reference and is closed when it ends.
  while (!FPrepared.isEmpty() &&
         (FPrepared.size() >= PreparedLimit || markers > PreparedMarkerLimit)) {
    auto oldest = FPrepared.begin();
    for (auto kept = FPrepared.begin(); kept != FPrepared.end(); ++kept)
      if ((*kept)->LastUse < (*oldest)->LastUse) oldest = kept;
    markers -= (*oldest)->Markers;
    FPrepared.erase(oldest);
  }
  APrepared->LastUse = ++FPreparedUses;
  FPrepared.insert(ASQL, APrepared);
}

qint64 TConnection::ExecPositional(const QString& ASQL,
                                   const std::vector<TPositionalValue>& AValues, QString* AInfo) {
  return RunPositional(ASQL, AValues.size(), AInfo, [&](MYSQL_BIND* ABinds) {
    for (size_t i = 0; i < AValues.size(); ++i) {
      const TPositionalValue& value = AValues[i];
      if (value.Null) {
        ABinds[i].buffer_type = MYSQL_TYPE_NULL;
        continue;
      }
      ABinds[i].buffer_type = value.Binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
      // The client library only reads the buffer.
      ABinds[i].buffer = const_cast<char*>(value.Bytes.constData());
      ABinds[i].buffer_length = static_cast<unsigned long>(value.Bytes.size());
    }
  });
}

qint64 TConnection::ExecPositional(const QString& ASQL, const TQueryResult& ARows, int AFirst,
                                   int ACount, QString* AInfo) {
  const int width = ARows.FieldCount();
  std::vector<bool> binary(static_cast<size_t>(width));
  for (int column = 0; column < width; ++column)
    binary[static_cast<size_t>(column)] = ARows.Kind(column) == fkBinary;
  // A cell without bytes of its own (a double held as its 8 bytes) goes as its text.
  std::vector<QByteArray> texts;
  const size_t count = static_cast<size_t>(std::max(0, ACount)) * static_cast<size_t>(width);
  return RunPositional(ASQL, count, AInfo, [&](MYSQL_BIND* ABinds) {
    MYSQL_BIND* bind = ABinds;
    for (int row = AFirst; row < AFirst + ACount; ++row)
      for (int column = 0; column < width; ++column, ++bind) {
        const char* data = nullptr;
        qsizetype length = 0;
        if (ARows.CellBytes(row, column, data, length)) {
          bind->buffer_type =
              binary[static_cast<size_t>(column)] ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        } else if (ARows.IsNull(row, column)) {
          bind->buffer_type = MYSQL_TYPE_NULL;
          continue;
        } else {
          texts.push_back(ARows.Text(row, column).toUtf8());
          bind->buffer_type = MYSQL_TYPE_STRING;
          data = texts.back().constData();
          length = texts.back().size();
        }
        bind->buffer = const_cast<char*>(data);
        bind->buffer_length = static_cast<unsigned long>(length);
      }
  });
}

bool TConnection::Executed(MYSQL_STMT* AHandle) {
  TServerWait wait(*FWatch, FHandle);
  return mysql_stmt_execute(AHandle) == 0;
}

qint64 TConnection::RunPositional(const QString& ASQL, size_t ACount, QString* AInfo,
                                  const std::function<void(MYSQL_BIND*)>& AFill) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  PrepareLink(ASQL);
  BeginPendingTransaction();
  const std::shared_ptr<TPrepared> prepared = Prepared(ASQL);
  MYSQL_STMT* handle = prepared->Handle.get();
  auto raiseStatement = [&]() { RaiseStatementError(handle, ASQL); };
  if (!prepared->Names.isEmpty() || mysql_stmt_param_count(handle) != ACount)
    throw ClientError(QStringLiteral("パラメータの数が文と合いません"), ASQL);
  // Kept with the statement and zeroed once: a copy binds tens of thousands of values per
  // statement, again and again. Each fill sets the type of every value, and the buffer of
  // every value that is not NULL; the client library copies the binds and never writes
  // them.
  std::vector<MYSQL_BIND>& binds = prepared->Binds;
  if (binds.size() != ACount) binds.assign(ACount, MYSQL_BIND());
  if (ACount > 0) {
    AFill(binds.data());
    if (mysql_stmt_bind_param(handle, binds.data())) raiseStatement();
  }
  const int index = FHook ? (FScopeDepth == 0 ? (FSeamIndex = 1) : ++FSeamIndex) : 0;
  if (FHook) FHook({spBeforeStatement, index, ASQL, nullptr});
  if (!Executed(handle)) raiseStatement();
  const qint64 affected = static_cast<qint64>(mysql_stmt_affected_rows(handle));
  if (AInfo) {
    const char* info = mysql_info(FHandle);
    *AInfo = info ? QString::fromLatin1(info) : QString();
  }
  if (FHook) FHook({spAfterStatement, index, ASQL, nullptr});
  return affected;
}

TQueryResult TConnection::QueryBound(const QString& ASQL, const TSqlParams& AParams,
                                     qint64* AAffected) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  PrepareLink(ASQL);
  BeginPendingTransaction();
  // Held by this call: a reconnection empties the cache while the statement runs.
  const std::shared_ptr<TPrepared> prepared = Prepared(ASQL);
  TPrepared& statement = *prepared;
  MYSQL_STMT* handle = statement.Handle.get();
  auto raiseStatement = [&]() { RaiseStatementError(handle, ASQL); };

  // The bound values, kept alive until the statement ran.
  const qsizetype count = statement.Names.size();
  std::vector<QByteArray> texts(static_cast<size_t>(count));
  std::vector<long long> numbers(static_cast<size_t>(count));
  std::vector<double> reals(static_cast<size_t>(count));
  std::vector<MYSQL_BIND> binds(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) {
    const size_t n = static_cast<size_t>(i);
    MYSQL_BIND& bind = binds[n];
    std::memset(&bind, 0, sizeof bind);
    const QVariant* value = FindSqlParam(AParams, statement.Names[i]);
    if (!value)
      throw ClientError(QStringLiteral("パラメータ %1 に値がありません").arg(statement.Names[i]),
                        ASQL);
    const int type = value->typeId();
    if (value->isNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
               type == QMetaType::Bool) {
      numbers[n] = value->toLongLong();
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = &numbers[n];
    } else if (type == QMetaType::QByteArray) {
      // Bytes (a message source, say) go as they are: a text conversion would change them.
      texts[n] = value->toByteArray();
      bind.buffer_type = MYSQL_TYPE_BLOB;
      bind.buffer = texts[n].data();
      bind.buffer_length = static_cast<unsigned long>(texts[n].size());
    } else {
      texts[n] = value->toString().toUtf8();
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = texts[n].data();
      bind.buffer_length = static_cast<unsigned long>(texts[n].size());
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(handle, binds.data())) raiseStatement();

  const int index = FHook ? (FScopeDepth == 0 ? (FSeamIndex = 1) : ++FSeamIndex) : 0;
  if (FHook) FHook({spBeforeStatement, index, ASQL, &AParams});
  if (!Executed(handle)) raiseStatement();

  if (!statement.Columns) {
    if (AAffected) *AAffected = static_cast<qint64>(mysql_stmt_affected_rows(handle));
    if (FHook) FHook({spAfterStatement, index, ASQL, &AParams});
    return TQueryResult();
  }
  TQueryResult rows(statement.Columns);
  bool stored = false;
  {
    TServerWait wait(*FWatch, FHandle);
    stored = mysql_stmt_store_result(handle) == 0;
  }
  if (!stored) raiseStatement();
  const unsigned columns = static_cast<unsigned>(statement.Columns->Names.size());
  // The rows are stored on this side already: one allocation for all their cells.
  rows.Reserve(static_cast<qsizetype>(mysql_stmt_num_rows(handle) * columns));
  std::vector<MYSQL_BIND> results(columns);
  std::vector<unsigned long> lengths(columns);
  std::vector<my_bool> nulls(columns);
  std::vector<my_bool> truncated(columns);
  std::vector<double> floats(columns);
  std::vector<MYSQL_TIME> times(columns);
  std::vector<long long> integers(columns);
  auto bindResults = [&]() {
    for (unsigned i = 0; i < columns; ++i) {
      MYSQL_BIND& bind = results[i];
      std::memset(&bind, 0, sizeof bind);
      bind.length = &lengths[i];
      bind.is_null = &nulls[i];
      bind.error = &truncated[i];
      if (statement.Columns->BinaryDouble[static_cast<int>(i)]) {
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &floats[i];
        continue;
      }
      if (statement.FetchTypes[i] == MYSQL_TYPE_LONGLONG) {
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &integers[i];
        bind.is_unsigned = statement.Columns->Unsigned[static_cast<int>(i)];
        continue;
      }
      if (statement.FetchTypes[i] != MYSQL_TYPE_NULL) {
        bind.buffer_type = statement.FetchTypes[i];
        bind.buffer = &times[i];
        bind.buffer_length = sizeof(MYSQL_TIME);
        continue;
      }
      QByteArray& buffer = statement.Buffers[i];
      if (buffer.isEmpty()) buffer.resize(FirstColumnBuffer);
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = buffer.data();
      bind.buffer_length = static_cast<unsigned long>(buffer.size());
    }
    if (columns && mysql_stmt_bind_result(handle, results.data())) raiseStatement();
  };
  bindResults();
  for (;;) {
    const int fetched = mysql_stmt_fetch(handle);
    if (fetched == MYSQL_NO_DATA) break;
    if (fetched == 1) raiseStatement();
    bool grown = false;
    for (unsigned i = 0; i < columns; ++i) {
      if (nulls[i]) {
        rows.AddCell(nullptr, 0);
      } else if (results[i].buffer_type == MYSQL_TYPE_DOUBLE) {
        rows.AddCell(reinterpret_cast<const char*>(&floats[i]), sizeof(double));
      } else if (results[i].buffer_type == MYSQL_TYPE_LONGLONG) {
        char text[24];
        const char* end =
            results[i].is_unsigned
                ? std::to_chars(text, text + sizeof text, static_cast<quint64>(integers[i])).ptr
                : std::to_chars(text, text + sizeof text, integers[i]).ptr;
        rows.AddCell(text, end - text);
      } else if (results[i].buffer_type != MYSQL_TYPE_STRING) {
        char text[32];
        rows.AddCell(text, TimeText(times[i], results[i].buffer_type == MYSQL_TYPE_DATE,
                                    statement.TimeDecimals[i], text));
      } else {
        QByteArray& buffer = statement.Buffers[i];
        if (lengths[i] > static_cast<unsigned long>(buffer.size())) {
          // Longer than any value before: the rest of it is fetched into a grown buffer.
          buffer.resize(static_cast<qsizetype>(lengths[i]));
          MYSQL_BIND column;
          std::memset(&column, 0, sizeof column);
          column.buffer_type = MYSQL_TYPE_STRING;
          column.buffer = buffer.data();
          column.buffer_length = lengths[i];
          if (mysql_stmt_fetch_column(handle, &column, i, 0) != 0) raiseStatement();
          grown = true;
        }
        rows.AddCell(buffer.constData(), static_cast<qsizetype>(lengths[i]));
      }
    }
    if (grown) bindResults();
  }
  mysql_stmt_free_result(handle);
  if (FHook) FHook({spAfterStatement, index, ASQL, &AParams});
  return rows;
}

bool TConnection::Ping() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FHandle) {
    bool answered = false;
    {
      TServerWait wait(*FWatch, FHandle);
      answered = mysql_ping(FHandle) == 0;
    }
    if (answered) return true;
  }
  // A pinned session is never replaced here: its scope learns of the loss from its next
  // statement.
  if (SessionPinned() || FSessionLost) {
    Close();
    return false;
  }
  Open(1);
  return Connected();
}

void TConnection::LockTaken(int ADelta) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  const int was = FHeldLocks;
  FHeldLocks = std::max(0, FHeldLocks + ADelta);
  if (was == 0 && FHeldLocks > 0) BoundIdleSession(true);
}

void TConnection::BoundIdleSession(bool ALocked) {
  if (!FHandle || !mariadb_connection(FHandle)) return;
  try {
    Exec(QString::fromLatin1(ALocked ? LockedSessionBound : UnlockedSessionBound));
  } catch (const Exception&) {
    // A link lost now took the locks with it: the holder's next statement says so.
  }
}

void TConnection::ReleaseLock(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FSessionLost && FLostLocks > 0) {
    // Released with the lost session; the last one lets the link be made again.
    --FLostLocks;
    EndLostSession();
    return;
  }
  Query(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(QuoteSqlText(AName)));
  FHeldLocks = std::max(0, FHeldLocks - 1);
  if (FHeldLocks == 0) BoundIdleSession(false);
}

qulonglong TConnection::ThreadID() const {
  return FHandle ? mysql_thread_id(FHandle) : 0;
}

void TConnection::EnterScope() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  CheckScopeThread();
  if (FScopeDepth++ > 0) return;
  FScopeThread = std::this_thread::get_id();
  FBeginPending = true;
  FScopeCommitted = false;
  FScopeFailed = false;
  FScopeLocks.clear();
  FSeamIndex = 0;
}

QString TConnection::LockReleases() const {
  if (FScopeLocks.isEmpty()) return QString();
  QStringList releases;
  for (const QString& name : FScopeLocks)
    releases << QStringLiteral("RELEASE_LOCK(%1)").arg(QuoteSqlText(name));
  // In the same statement as the releases, the session's own idle bound comes back.
  if (FScopeBound)
    return QStringLiteral("SET SESSION wait_timeout = DEFAULT, @pelok_released = CONCAT_WS(',',") +
           releases.join(QLatin1Char(',')) + QLatin1Char(')');
  return QStringLiteral("DO ") + releases.join(QLatin1Char(','));
}

void TConnection::HoldLock(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // Taken inside the scope's transaction, which pins the session already.
  FScopeLocks << AName;
  // Locks held outside the scope keep the session's longer bound.
  if (FScopeBound || FHeldLocks > 0) return;
  // The link is made by the transaction's start when it is not yet.
  BeginPendingTransaction();
  if (!FHandle || FSessionLost || !mariadb_connection(FHandle)) return;
  FScopeBound = true;
  // Sent as the transaction's start is: the session's bookkeeping, not one of the scope's
  // statements.
  Run(QString::fromLatin1(ScopeLockedSessionBound), false, nullptr);
}

void TConnection::LeaveScope(bool ACommit) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FScopeDepth == 0) return;
  if (--FScopeDepth > 0) {
    if (!ACommit) FScopeFailed = true;
    return;
  }
  // Work an inner scope gave up on must not be committed with the rest, even when its
  // exception was caught on the way out.
  const bool failed = FScopeFailed && ACommit;
  if (failed) ACommit = false;
  FScopeFailed = false;
  const bool begun = !FBeginPending;
  const bool ended = FScopeCommitted;
  const bool lost = FSessionLost;
  FBeginPending = false;
  FScopeCommitted = false;
  if (ended || lost) {
    FScopeLocks.clear();
    FScopeBound = false;
    // The server rolled the transaction back and released the locks with the session;
    // the link is made again by the next statement (unless locks taken outside the
    // scope were lost with it).
    EndLostSession();
    // A body that went on after the loss must not read as saved.
    if (lost && ACommit) throw LostSessionError();
  } else {
    EndScopeTransaction(ACommit, begun);
  }
  if (failed) throw ClientError(QStringLiteral("処理の途中で失敗したため、変更を取り消しました"));
}

void TConnection::EndScopeTransaction(bool ACommit, bool ABegun) {
  const QString releases = LockReleases();
  FScopeLocks.clear();
  FScopeBound = false;
  if (ACommit && FHook && (ABegun || !releases.isEmpty()))
    FHook({spBeforeCommit, FSeamIndex, ABegun ? QStringLiteral("COMMIT") : releases});
  std::exception_ptr failure;
  if (ABegun) {
    try {
      // Never sent twice: the first may have committed.
      Run(ACommit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), false, nullptr);
    } catch (const Exception&) {
      // Rolling back raises nothing of its own: the first error is the one that matters.
      if (ACommit) failure = std::current_exception();
      // A COMMIT the server refused on a live link may leave the transaction open.
      if (ACommit && FHandle && !FSessionLost) {
        try {
          Run(QStringLiteral("ROLLBACK"), false, nullptr);
        } catch (const Exception&) {
        }
      }
    }
  }
  // Released whatever the end returned. A lost link released them on the server; a
  // release that fails otherwise ends the session, which releases them too.
  if (FSessionLost) {
    EndLostSession();
  } else if (!releases.isEmpty() && FHandle) {
    try {
      Run(releases, false, nullptr);
    } catch (const Exception&) {
      Close();
      EndLostSession();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

qint64 TConnection::ExecCommitting(const QString& ABatch) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  // A save with nothing left to send (its row went bound before) joins an outer scope
  // without a statement: the server refuses an empty query.
  if (FScopeDepth != 1) return ABatch.trimmed().isEmpty() ? 0 : Exec(ABatch);
  if (FScopeFailed)
    throw ClientError(QStringLiteral("処理の途中で失敗したため、変更を取り消しました"), ABatch);
  if (FSessionLost) throw LostSessionError(ABatch);
  QString batch = ABatch.trimmed();
  while (batch.endsWith(QLatin1Char(';'))) batch.chop(1);
  const qint64 affected = RunStatements(batch, false, nullptr);
  // Nothing was sent in the scope: there is no transaction to commit.
  const bool begun = !FBeginPending;
  FBeginPending = false;
  // Whatever the end returns, the scope's end sends nothing more.
  FScopeCommitted = true;
  EndScopeTransaction(true, begun);
  return affected;
}

void TConnection::SetStatementHook(TStatementHook AHook) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FHook = std::move(AHook);
}

void TConnection::Seam(TSeamPoint APoint, const QString& AStatement) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FHook) FHook({APoint, FSeamIndex, AStatement});
}

}  // namespace pelok
