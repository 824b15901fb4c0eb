// The link of a TConnection: its options, opening and closing it, outages, the session's
// database and mode, the ping, and the question its watch asks on a second link.

#include "databases/connection.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "databases/connectionclient.h"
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
// A send that makes no progress for this long meets a peer that reads nothing: the link is
// gone. An answer has no such bound (a long statement sends nothing until it ends): the
// link's watch checks a long wait on a second link (linkwatch.h).
const unsigned WriteTimeoutSeconds = 60;
// The attempts of one opening end within this: an attempt that could not end within it is
// not begun. A server that accepts and never greets takes the whole connect timeout at every
// attempt, and one opening took forty seconds, twice that at a start (the databases' check,
// then the company's).
const int ConnectPatienceSeconds = 25;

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

void InitLibrary() {
  // mysql_init would do this lazily, but not safely when two threads connect first.
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

}  // namespace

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
  CheckSessionState();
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

qulonglong TConnection::ThreadID() const {
  return FHandle ? mysql_thread_id(FHandle) : 0;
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
