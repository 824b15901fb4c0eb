#include "databases/connection.h"

#include <errmsg.h>
#include <mysql.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "lib/errors.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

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

QVariant FieldValue(const MYSQL_FIELD& AField, const char* AData, unsigned long ALength) {
  if (!AData) return QVariant();
  const QByteArray bytes(AData, static_cast<qsizetype>(ALength));
  switch (FieldKind(AField)) {
    case fkInteger:
      if (AField.flags & UNSIGNED_FLAG) return QVariant(bytes.toULongLong());
      return QVariant(bytes.toLongLong());
    case fkFloat:
      return QVariant(bytes.toDouble());
    case fkBinary:
      return QVariant(bytes);
    default:
      return QVariant(QString::fromUtf8(bytes));
  }
}

// A prepared statement, closed on every path.
struct TStatement {
  MYSQL_STMT* Handle = nullptr;
  ~TStatement() {
    if (Handle) mysql_stmt_close(Handle);
  }
};

}  // namespace

int TQueryResult::FieldIndex(const QString& AName) const {
  for (int i = 0; i < Fields.size(); ++i)
    if (SameKey(Fields[i], AName)) return i;
  return -1;
}

QVariant TQueryResult::Value(int ARow, const QString& AName) const {
  const int column = FieldIndex(AName);
  if (column < 0 || ARow < 0 || ARow >= Rows.size()) return QVariant();
  return Rows[ARow].value(column);
}

QString ToPositionalMarkers(const QString& ASQL, QStringList& ANames) {
  ANames.clear();
  QString out;
  out.reserve(ASQL.size());
  QChar quote;
  for (qsizetype i = 0; i < ASQL.size(); ++i) {
    const QChar c = ASQL[i];
    if (!quote.isNull()) {
      out += c;
      if (c == QLatin1Char('\\') && i + 1 < ASQL.size()) {
        out += ASQL[++i];
      } else if (c == quote) {
        quote = QChar();
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      out += c;
      continue;
    }
    // Comments are copied as they stand: a quote or a colon inside one means nothing.
    const QStringView rest = QStringView(ASQL).mid(i);
    const bool lineComment = rest.startsWith(QLatin1String("-- ")) ||
                             rest.startsWith(QLatin1String("--\t")) ||
                             rest == QLatin1String("--") || c == QLatin1Char('#');
    if (lineComment || rest.startsWith(QLatin1String("/*"))) {
      qsizetype end = lineComment ? ASQL.indexOf(QLatin1Char('\n'), i)
                                  : ASQL.indexOf(QLatin1String("*/"), i + 2);
      end = end < 0 ? ASQL.size() : end + (lineComment ? 0 : 2);
      out += ASQL.mid(i, end - i);
      i = end - 1;
      continue;
    }
    if (c == QLatin1Char(':') && i + 1 < ASQL.size() &&
        (ASQL[i + 1].isLetter() || ASQL[i + 1] == QLatin1Char('_'))) {
      qsizetype end = i + 1;
      while (end < ASQL.size() && (ASQL[end].isLetterOrNumber() || ASQL[end] == QLatin1Char('_')))
        ++end;
      ANames << ASQL.mid(i + 1, end - i - 1);
      out += QLatin1Char('?');
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

TConnection::TConnection(const TStringList& AParams) {
  FParams.Assign(&AParams);
}

TConnection::~TConnection() {
  Close();
}

void TConnection::Close() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FHandle) {
    mysql_close(FHandle);
    FHandle = nullptr;
  }
}

void TConnection::OpenOnce() {
  Close();
  InitLibrary();
  FHandle = mysql_init(nullptr);
  if (!FHandle) throw EDatabaseError(CR_OUT_OF_MEMORY, QStringLiteral("mysql_init failed"));
  // 4-byte characters (𠮷, emoji) need utf8mb4, whatever character set was configured.
  mysql_options(FHandle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Always TCP: with the host "localhost" the client library would otherwise ignore the
  // port and look for the system server's socket.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(FHandle, MYSQL_OPT_PROTOCOL, &protocol);
  const unsigned timeout = 10;
  mysql_options(FHandle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // Reconnecting is ours (Ping, Send), so that the session settings are made again.
  const my_bool reconnect = 0;
  mysql_options(FHandle, MYSQL_OPT_RECONNECT, &reconnect);

  bool portOk = false;
  const unsigned port = FParams.Values(QStringLiteral("Port")).toUInt(&portOk);
  const QByteArray host = FParams.Values(QStringLiteral("Server")).toUtf8();
  const QByteArray user = FParams.Values(QStringLiteral("User_Name")).toUtf8();
  const QByteArray password = FParams.Values(QStringLiteral("Password")).toUtf8();
  const QByteArray database = FParams.Values(QStringLiteral("Database")).toUtf8();
  if (!mysql_real_connect(FHandle, host.constData(), user.constData(), password.constData(),
                          database.isEmpty() ? nullptr : database.constData(), portOk ? port : 0,
                          nullptr, CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS)) {
    const unsigned code = mysql_errno(FHandle);
    const QString message = QString::fromUtf8(mysql_error(FHandle));
    Close();
    throw EDatabaseError(static_cast<int>(code), message);
  }
  if (mysql_query(FHandle, SessionSqlMode) != 0) RaiseError(QString::fromUtf8(SessionSqlMode));
  if (!FSqlModeStatement.isEmpty() &&
      mysql_query(FHandle, FSqlModeStatement.toUtf8().constData()) != 0)
    RaiseError(FSqlModeStatement);
  if (!FDatabaseName.isEmpty()) {
    const QString use = QStringLiteral("use %1;").arg(FDatabaseName);
    if (mysql_query(FHandle, use.toUtf8().constData()) != 0) RaiseError(use);
  }
}

void TConnection::Open(int AAttempts) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FConnectError.clear();
  for (int attempt = 0; attempt < AAttempts; ++attempt) {
    try {
      OpenOnce();
      FConnectError.clear();
      return;
    } catch (const EDatabaseError& E) {
      FConnectError = E.Message();
      Close();
    }
  }
}

void TConnection::UseDatabase(const QString& AName) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  Exec(QStringLiteral("use %1;").arg(AName));
  FDatabaseName = AName;
}

void TConnection::SetSessionSqlMode(const QString& ASetStatement) {
  // The system's statements are escaped with backslashes: a mode that turns them off
  // would change what every statement means.
  if (ASetStatement.contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive))
    throw EDatabaseError(0, QStringLiteral("この SQL モードは使用できません"), ASetStatement);
  Exec(ASetStatement);
  FSqlModeStatement = ASetStatement;
}

void TConnection::RaiseError(const QString& ASQL) {
  const unsigned code = FHandle ? mysql_errno(FHandle) : CR_SERVER_GONE_ERROR;
  const QString message = FHandle ? QString::fromUtf8(mysql_error(FHandle))
                                  : QStringLiteral("データベースに接続されていません");
  throw EDatabaseError(static_cast<int>(code), message, ASQL);
}

bool TConnection::SessionPinned() const {
  return FHeldLocks > 0 || (FHandle && (FHandle->server_status & SERVER_STATUS_IN_TRANS));
}

void TConnection::Reopen(const QString& ASQL) {
  // An open transaction or a held lock ended with the old session: carrying on silently
  // on a new one would commit half a save or draw a number unguarded.
  const bool pinned = SessionPinned();
  FHeldLocks = 0;
  Open(1);
  if (!FHandle) throw EDatabaseError(CR_SERVER_GONE_ERROR, FConnectError, ASQL);
  if (pinned)
    throw EDatabaseError(CR_SERVER_LOST,
                         QStringLiteral("データベースとの接続が切れたため処理を中止しました。"
                                        "途中までの変更は取り消されています"),
                         ASQL);
}

void TConnection::PrepareLink(const QString& ASQL) {
  if (!FHandle) Open(1);
  if (!FHandle) throw EDatabaseError(CR_SERVER_GONE_ERROR, FConnectError, ASQL);
  // An idle link has nothing to read; a readable one was closed by the server (idle
  // timeout, KILL, restart), so a new session is opened before anything is sent.
  pollfd link{static_cast<int>(mysql_get_socket(FHandle)), POLLIN, 0};
  if (poll(&link, 1, 0) > 0) Reopen(ASQL);
}

void TConnection::Send(const QString& ASQL, bool AResend) {
  PrepareLink(ASQL);
  const QByteArray text = ASQL.toUtf8();
  if (mysql_real_query(FHandle, text.constData(), static_cast<unsigned long>(text.size())) == 0)
    return;
  // A link dropped in the moment before the text was sent shows only now. A single
  // statement of InnoDB tables that was cut off is rolled back whole by the server, so it
  // may be sent once more on a new session; a batch with its own COMMIT may not (its
  // commit may have happened), and neither may anything inside a transaction or under a
  // held lock.
  const unsigned code = mysql_errno(FHandle);
  const QString message = QString::fromUtf8(mysql_error(FHandle));
  if (!IsLostLink(code) || mysql_ping(FHandle) == 0)
    throw EDatabaseError(static_cast<int>(code), message, ASQL);
  if (!AResend) {
    FHeldLocks = 0;
    Close();
    throw EDatabaseError(static_cast<int>(code), message, ASQL);
  }
  Reopen(ASQL);
  if (mysql_real_query(FHandle, text.constData(), static_cast<unsigned long>(text.size())) != 0)
    RaiseError(ASQL);
}

qint64 TConnection::Exec(const QString& ASQL, bool AResend) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  Send(ASQL, AResend);
  qint64 affected = 0;
  // Every result of the batch is read, otherwise the connection refuses the next command.
  for (;;) {
    if (MYSQL_RES* result = mysql_store_result(FHandle)) {
      mysql_free_result(result);
    } else if (mysql_field_count(FHandle) == 0) {
      const my_ulonglong rows = mysql_affected_rows(FHandle);
      if (rows != static_cast<my_ulonglong>(-1)) affected += static_cast<qint64>(rows);
    } else {
      RaiseError(ASQL);
    }
    const int next = mysql_next_result(FHandle);
    if (next < 0) break;
    if (next > 0) RaiseError(ASQL);
  }
  return affected;
}

TQueryResult TConnection::Query(const QString& ASQL) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  Send(ASQL, true);
  TQueryResult rows;
  bool first = true;
  for (;;) {
    MYSQL_RES* result = mysql_store_result(FHandle);
    if (result) {
      // The rows of the first result set are the answer; any further ones are read and
      // dropped so that the connection stays usable.
      if (first) {
        const unsigned count = mysql_num_fields(result);
        const MYSQL_FIELD* fields = mysql_fetch_fields(result);
        for (unsigned i = 0; i < count; ++i) {
          rows.Fields << QString::fromUtf8(fields[i].name);
          rows.Kinds << FieldKind(fields[i]);
        }
        rows.Rows.reserve(static_cast<qsizetype>(mysql_num_rows(result)));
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
    } else if (mysql_field_count(FHandle) != 0) {
      RaiseError(ASQL);
    }
    const int next = mysql_next_result(FHandle);
    if (next < 0) break;
    if (next > 0) RaiseError(ASQL);
  }
  return rows;
}

TQueryResult TConnection::QueryBound(const QString& ASQL, const TSqlParams& AParams,
                                     qint64* AAffected) {
  QStringList names;
  const QByteArray text = ToPositionalMarkers(ASQL, names).toUtf8();

  // The bound values, kept alive until the statement ran.
  std::vector<QByteArray> texts(static_cast<size_t>(names.size()));
  std::vector<long long> numbers(static_cast<size_t>(names.size()));
  std::vector<MYSQL_BIND> binds(static_cast<size_t>(names.size()));
  for (qsizetype i = 0; i < names.size(); ++i) {
    const size_t n = static_cast<size_t>(i);
    MYSQL_BIND& bind = binds[n];
    std::memset(&bind, 0, sizeof bind);
    const TSqlParams::const_iterator found =
        std::find_if(AParams.begin(), AParams.end(),
                     [&](const QPair<QString, QVariant>& p) { return SameKey(p.first, names[i]); });
    if (found == AParams.end())
      throw EDatabaseError(CR_PARAMS_NOT_BOUND,
                           QStringLiteral("パラメータ %1 に値がありません").arg(names[i]), ASQL);
    const QVariant& value = found->second;
    const int type = value.typeId();
    if (value.isNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
               type == QMetaType::Bool) {
      numbers[n] = value.toLongLong();
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = &numbers[n];
    } else {
      texts[n] = value.toString().toUtf8();
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = texts[n].data();
      bind.buffer_length = static_cast<unsigned long>(texts[n].size());
    }
  }

  std::lock_guard<std::recursive_mutex> guard(FMutex);
  PrepareLink(ASQL);
  TStatement statement;
  auto prepare = [&]() {
    statement.Handle = mysql_stmt_init(FHandle);
    if (!statement.Handle) RaiseError(ASQL);
    return mysql_stmt_prepare(statement.Handle, text.constData(),
                              static_cast<unsigned long>(text.size())) == 0;
  };
  auto raiseStatement = [&]() {
    throw EDatabaseError(static_cast<int>(mysql_stmt_errno(statement.Handle)),
                         QString::fromUtf8(mysql_stmt_error(statement.Handle)), ASQL);
  };
  if (!prepare()) {
    // The same recovery as for plain statements: a link lost while idle is opened again.
    const unsigned code = mysql_stmt_errno(statement.Handle);
    if (!IsLostLink(code) || mysql_ping(FHandle) == 0) raiseStatement();
    mysql_stmt_close(statement.Handle);
    statement.Handle = nullptr;
    // Nothing ran yet: preparing is safe to repeat on a new session.
    Reopen(ASQL);
    if (!prepare()) raiseStatement();
  }
  if (!binds.empty() && mysql_stmt_bind_param(statement.Handle, binds.data())) raiseStatement();
  if (mysql_stmt_execute(statement.Handle) != 0) raiseStatement();

  TQueryResult rows;
  MYSQL_RES* meta = mysql_stmt_result_metadata(statement.Handle);
  if (!meta) {
    if (AAffected) *AAffected = static_cast<qint64>(mysql_stmt_affected_rows(statement.Handle));
    return rows;
  }
  const unsigned count = mysql_num_fields(meta);
  const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
  for (unsigned i = 0; i < count; ++i) {
    rows.Fields << QString::fromUtf8(fields[i].name);
    rows.Kinds << FieldKind(fields[i]);
  }
  if (mysql_stmt_store_result(statement.Handle) != 0) {
    mysql_free_result(meta);
    raiseStatement();
  }
  // Every column is fetched as text of unknown length: the first fetch reports the
  // lengths, each column is then read into a buffer of its size.
  // Floating columns are read as doubles: converted to text they would need a buffer of
  // their final width up front.
  std::vector<MYSQL_BIND> results(count);
  std::vector<unsigned long> lengths(count);
  std::vector<my_bool> nulls(count);
  std::vector<double> floats(count);
  auto isFloat = [&](unsigned i) {
    return fields[i].type == MYSQL_TYPE_FLOAT || fields[i].type == MYSQL_TYPE_DOUBLE;
  };
  for (unsigned i = 0; i < count; ++i) {
    std::memset(&results[i], 0, sizeof(MYSQL_BIND));
    results[i].buffer_type = isFloat(i) ? MYSQL_TYPE_DOUBLE : MYSQL_TYPE_STRING;
    if (isFloat(i)) results[i].buffer = &floats[i];
    results[i].length = &lengths[i];
    results[i].is_null = &nulls[i];
  }
  if (count && mysql_stmt_bind_result(statement.Handle, results.data())) {
    mysql_free_result(meta);
    raiseStatement();
  }
  for (;;) {
    const int fetched = mysql_stmt_fetch(statement.Handle);
    if (fetched == MYSQL_NO_DATA) break;
    if (fetched == 1) {
      mysql_free_result(meta);
      raiseStatement();
    }
    QVariantList values;
    values.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      if (nulls[i]) {
        values << QVariant();
        continue;
      }
      if (isFloat(i)) {
        values << QVariant(floats[i]);
        continue;
      }
      QByteArray data(static_cast<qsizetype>(lengths[i]), Qt::Uninitialized);
      MYSQL_BIND column;
      std::memset(&column, 0, sizeof column);
      column.buffer_type = MYSQL_TYPE_STRING;
      column.buffer = data.data();
      column.buffer_length = lengths[i];
      unsigned long length = 0;
      column.length = &length;
      if (lengths[i] && mysql_stmt_fetch_column(statement.Handle, &column, i, 0) != 0) {
        mysql_free_result(meta);
        raiseStatement();
      }
      values << FieldValue(fields[i], data.constData(), lengths[i]);
    }
    rows.Rows << values;
  }
  mysql_free_result(meta);
  return rows;
}

bool TConnection::Ping() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FHandle && mysql_ping(FHandle) == 0) return true;
  FHeldLocks = 0;
  Open(1);
  return Connected();
}

void TConnection::LockTaken(int ADelta) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FHeldLocks = std::max(0, FHeldLocks + ADelta);
}

qulonglong TConnection::ThreadID() const {
  return FHandle ? mysql_thread_id(FHandle) : 0;
}

}  // namespace pelok
