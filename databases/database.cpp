#include "databases/database.h"

#include <errmsg.h>
#include <mysql.h>

#include <mutex>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

const int ConnectAttempts = 4;

// Every statement of the system is composed with backslash escaping, so the session
// must never run with NO_BACKSLASH_ESCAPES whatever the server's default is. The rest is
// the lenient mode the stored rows were written under.
const char* const SessionSqlMode = "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'";

void InitLibrary() {
  // mysql_init would do this lazily, but not safely when two threads connect first.
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Codes of a link that was lost before or while the server was asked.
bool IsLostLink(unsigned AErrorCode) {
  return AErrorCode == CR_SERVER_GONE_ERROR || AErrorCode == CR_SERVER_LOST ||
         AErrorCode == 1927 /* ER_CONNECTION_KILLED */;
}

QVariant FieldValue(const MYSQL_FIELD& AField, const char* AData, unsigned long ALength) {
  if (!AData) return QVariant();
  switch (AField.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
      const QByteArray text(AData, static_cast<qsizetype>(ALength));
      if (AField.flags & UNSIGNED_FLAG) return QVariant(text.toULongLong());
      return QVariant(text.toLongLong());
    }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      return QVariant(QByteArray(AData, static_cast<qsizetype>(ALength)).toDouble());
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
      // Character set 63 is "binary": BLOB, BINARY and VARBINARY columns hold bytes.
      if (AField.charsetnr == 63 || AField.type == MYSQL_TYPE_BIT)
        return QVariant(QByteArray(AData, static_cast<qsizetype>(ALength)));
      break;
    default:
      break;
  }
  return QVariant(QString::fromUtf8(AData, static_cast<qsizetype>(ALength)));
}

void FillDefault(TStringList& AParams, const QString& AName, const QString& AValue) {
  if (AParams.Values(AName).isEmpty()) AParams.SetValues(AName, AValue);
}

}  // namespace

TDatabase::TDatabase(const TStringList& AParams) {
  FParams.Assign(&AParams);
  FillDefault(FParams, QStringLiteral("DriverID"), QStringLiteral("MySQL"));
  FillDefault(FParams, QStringLiteral("Server"), QStringLiteral("localhost"));
  FillDefault(FParams, QStringLiteral("Port"), QStringLiteral("3306"));
  // 4-byte characters (𠮷, emoji) need utf8mb4; a configured "utf8" is never used.
  FParams.SetValues(QStringLiteral("CharacterSet"), QStringLiteral("utf8mb4"));
  FillDefault(FParams, QStringLiteral("Database"), QStringLiteral("pelok"));
  Connect();
}

TDatabase::~TDatabase() {
  CloseHandle();
}

void TDatabase::CloseHandle() {
  if (FConnection) {
    mysql_close(FConnection);
    FConnection = nullptr;
  }
}

void TDatabase::OpenOnce() {
  CloseHandle();
  InitLibrary();
  FConnection = mysql_init(nullptr);
  if (!FConnection) throw EDatabaseError(CR_OUT_OF_MEMORY, QStringLiteral("mysql_init failed"));
  mysql_options(FConnection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Always TCP: with the host "localhost" the client library would otherwise ignore the
  // port and look for the system server's socket.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(FConnection, MYSQL_OPT_PROTOCOL, &protocol);
  const unsigned timeout = 10;
  mysql_options(FConnection, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // Reconnecting is ours (Ping, Send), so that the session settings are made again.
  const my_bool reconnect = 0;
  mysql_options(FConnection, MYSQL_OPT_RECONNECT, &reconnect);

  bool portOk = false;
  const unsigned port = FParams.Values(QStringLiteral("Port")).toUInt(&portOk);
  const QByteArray host = FParams.Values(QStringLiteral("Server")).toUtf8();
  const QByteArray user = FParams.Values(QStringLiteral("User_Name")).toUtf8();
  const QByteArray password = FParams.Values(QStringLiteral("Password")).toUtf8();
  const QByteArray database = FParams.Values(QStringLiteral("Database")).toUtf8();
  if (!mysql_real_connect(FConnection, host.constData(), user.constData(), password.constData(),
                          database.constData(), portOk ? port : 0, nullptr,
                          CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS)) {
    const unsigned code = mysql_errno(FConnection);
    const QString message = QString::fromUtf8(mysql_error(FConnection));
    CloseHandle();
    throw EDatabaseError(static_cast<int>(code), message);
  }
  if (mysql_query(FConnection, SessionSqlMode) != 0) RaiseError(QString::fromUtf8(SessionSqlMode));
  if (!FDatabaseName.isEmpty()) {
    const QString use = QStringLiteral("use %1;").arg(FDatabaseName);
    if (mysql_query(FConnection, use.toUtf8().constData()) != 0) RaiseError(use);
  }
}

void TDatabase::Connect() {
  FConnectError.clear();
  for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
    try {
      OpenOnce();
      FConnectError.clear();
      return;
    } catch (const EDatabaseError& E) {
      FConnectError = E.Message();
      CloseHandle();
    }
  }
}

void TDatabase::Disconnect() {
  CloseHandle();
}

bool TDatabase::Connected() const {
  return FConnection != nullptr;
}

void TDatabase::SetConnected(bool AValue) {
  if (AValue)
    Connect();
  else
    Disconnect();
}

void TDatabase::SetDatabaseName(const QString& AValue) {
  if (AValue == FDatabaseName) return;
  CheckSqlIdentifier(AValue, QStringLiteral("データベース名"));
  ExecSQL(QStringLiteral("use %1;").arg(AValue));
  FDatabaseName = AValue;
}

QString TDatabase::mysql_real_escape_string(const QString& unescaped_string) {
  return EscapeSqlText(unescaped_string);
}

static QString WithTrailingComma(QString AText, bool WithComma) {
  if (WithComma) AText += QLatin1Char(',');
  return AText;
}

QString TDatabase::sql_param(int param, bool WithComma) {
  return WithTrailingComma(QString::number(param), WithComma);
}

QString TDatabase::sql_param(qint64 param, bool WithComma) {
  return WithTrailingComma(QString::number(param), WithComma);
}

QString TDatabase::sql_param(const QString& param, bool WithComma) {
  return WithTrailingComma(QLatin1Char('\'') + EscapeSqlText(param) + QLatin1Char('\''), WithComma);
}

QString TDatabase::sql_param(TDateTime param, const QString& fmt, bool WithComma) {
  return sql_param(FormatDateTime(fmt, param), WithComma);
}

QString TDatabase::sql_param(double param, bool WithComma) {
  return WithTrailingComma(FormatFloat(QStringLiteral("0.000##"), param), WithComma);
}

void TDatabase::RaiseError(const QString& ASQL) {
  const unsigned code = FConnection ? mysql_errno(FConnection) : CR_SERVER_GONE_ERROR;
  const QString message = FConnection ? QString::fromUtf8(mysql_error(FConnection))
                                      : QStringLiteral("データベースに接続されていません");
  throw EDatabaseError(static_cast<int>(code), message, ASQL);
}

void TDatabase::Send(const QString& ASQL) {
  if (!FConnection) Connect();
  if (!FConnection) throw EDatabaseError(CR_SERVER_GONE_ERROR, FConnectError, ASQL);
  const QByteArray text = ASQL.toUtf8();
  if (mysql_real_query(FConnection, text.constData(), static_cast<unsigned long>(text.size())) == 0)
    return;
  // A link the server dropped while the connection was idle (timeout, KILL, restart)
  // shows only when the next statement is sent; the statement never reached a live
  // session, so it is sent once more on a new connection.
  const unsigned code = mysql_errno(FConnection);
  const QString message = QString::fromUtf8(mysql_error(FConnection));
  if (!IsLostLink(code) || mysql_ping(FConnection) == 0)
    throw EDatabaseError(static_cast<int>(code), message, ASQL);
  Connect();
  if (!FConnection) throw EDatabaseError(CR_SERVER_GONE_ERROR, FConnectError, ASQL);
  if (mysql_real_query(FConnection, text.constData(), static_cast<unsigned long>(text.size())) != 0)
    RaiseError(ASQL);
}

qint64 TDatabase::ExecSQL(const QString& ASQL) {
  Send(ASQL);
  qint64 affected = 0;
  // Every result of the batch is read, otherwise the connection refuses the next command.
  for (;;) {
    if (MYSQL_RES* result = mysql_store_result(FConnection)) {
      mysql_free_result(result);
    } else if (mysql_field_count(FConnection) == 0) {
      affected += static_cast<qint64>(mysql_affected_rows(FConnection));
    } else {
      RaiseError(ASQL);
    }
    const int next = mysql_next_result(FConnection);
    if (next < 0) break;
    if (next > 0) RaiseError(ASQL);
  }
  return affected;
}

TQueryResult TDatabase::Select(const QString& ASQL) {
  Send(ASQL);
  TQueryResult rows;
  bool first = true;
  for (;;) {
    MYSQL_RES* result = mysql_store_result(FConnection);
    if (result) {
      // The rows of the first result set are the answer; any further ones are read and
      // dropped so that the connection stays usable.
      if (first) {
        const unsigned count = mysql_num_fields(result);
        const MYSQL_FIELD* fields = mysql_fetch_fields(result);
        for (unsigned i = 0; i < count; ++i) rows.Fields << QString::fromUtf8(fields[i].name);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
          const unsigned long* lengths = mysql_fetch_lengths(result);
          QVariantList values;
          values.reserve(count);
          for (unsigned i = 0; i < count; ++i) values << FieldValue(fields[i], row[i], lengths[i]);
          rows.Rows << values;
        }
        first = false;
      }
      mysql_free_result(result);
    } else if (mysql_field_count(FConnection) != 0) {
      RaiseError(ASQL);
    }
    const int next = mysql_next_result(FConnection);
    if (next < 0) break;
    if (next > 0) RaiseError(ASQL);
  }
  return rows;
}

QVariant TDatabase::GetValue(const QString& ASQL) {
  const TQueryResult rows = Select(ASQL);
  if (rows.Rows.isEmpty() || rows.Rows.first().isEmpty()) return QVariant();
  return rows.Rows.first().first();
}

qint64 TDatabase::GetIntValue(const QString& ASQL) {
  const QVariant value = GetValue(ASQL);
  return value.isNull() ? 0 : value.toLongLong();
}

QString TDatabase::GetStringValue(const QString& ASQL) {
  const QVariant value = GetValue(ASQL);
  return value.isNull() ? QString() : value.toString();
}

QString TDatabase::Version() {
  return GetStringValue(QStringLiteral("select @@version"));
}

bool TDatabase::Ping() {
  if (FConnection && mysql_ping(FConnection) == 0) return true;
  Connect();
  return Connected();
}

}  // namespace pelok
