#pragma once
// One link to the MariaDB / MySQL server over the client library: opening with a few
// immediate attempts, multi-statement batches, queries, statements with bound values,
// ping and reconnection. Database objects use it; it knows nothing of the business.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <mutex>

#include "lib/stringlist.h"

struct st_mysql;

namespace pelok {

// The rows of a query, fetched completely. A NULL column is a null QVariant; integer
// columns are qlonglong (qulonglong when unsigned), FLOAT and DOUBLE double, binary
// columns QByteArray, everything else QString.
// What a result column holds, for callers that show values in the program's own forms.
enum TFieldKind : int {
  fkText,
  fkInteger,
  fkFloat,
  fkDecimal,
  fkDate,
  fkDateTime,
  fkTime,
  fkBinary
};

struct TQueryResult {
  QStringList Fields;
  QList<TFieldKind> Kinds;
  QList<QVariantList> Rows;
  int RecordCount() const { return static_cast<int>(Rows.size()); }
  // The column's index, -1 when the result has none of that name (compared ignoring case).
  int FieldIndex(const QString& AName) const;
  // The value of the named column in row ARow; a null QVariant when there is no such column.
  QVariant Value(int ARow, const QString& AName) const;
};

// Values bound to the ":NAME" markers of a statement, by name (compared ignoring case).
// Integers are bound as integers, everything else as text; a null QVariant is NULL.
using TSqlParams = QList<QPair<QString, QVariant>>;

class TConnection {
 public:
  // AParams: Server, Port, Database, User_Name, Password (name=value lines).
  explicit TConnection(const TStringList& AParams);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Up to AAttempts tries, one right after the other. A failure raises nothing: the
  // reason is kept in ConnectError() (never with the password in it).
  void Open(int AAttempts);
  void Close();
  bool Connected() const { return FHandle != nullptr; }
  const QString& ConnectError() const { return FConnectError; }

  // The default database, also after a reconnection.
  void UseDatabase(const QString& AName);
  // Runs ASetStatement ("SET SESSION sql_mode = ...") and runs it again after every
  // reconnection, so that a new session keeps the mode.
  void SetSessionSqlMode(const QString& ASetStatement);

  // Runs one or more statements and reads every result. The first failing statement
  // stops the batch (the server runs nothing after it) and raises EDatabaseError.
  // Returns the rows affected, summed. Without AResend a text whose link broke while it
  // was sent is never sent again (it may have run).
  qint64 Exec(const QString& ASQL, bool AResend = true);
  // The rows of the first result set; a statement without one gives an empty result.
  TQueryResult Query(const QString& ASQL);
  // Prepared statement with bound values; for a statement that gives no rows the
  // result is empty and AAffected (when given) receives the rows affected.
  TQueryResult QueryBound(const QString& ASQL, const TSqlParams& AParams,
                          qint64* AAffected = nullptr);

  // Asks the server; a lost link is opened again. True when the server answers.
  bool Ping();
  // The server's thread of this link (0 when not connected).
  qulonglong ThreadID() const;
  // Counts the named locks this session holds: a session holding one is never replaced
  // silently after a lost link.
  void LockTaken(int ADelta);
  const QString& DatabaseName() const { return FDatabaseName; }

 private:
  void OpenOnce();
  bool SessionPinned() const;
  // A new session after a lost link; raises when the old one held a transaction or a lock.
  void Reopen(const QString& ASQL);
  // Opens the link when closed and replaces one the server has closed meanwhile.
  void PrepareLink(const QString& ASQL);
  void Send(const QString& ASQL, bool AResend);
  [[noreturn]] void RaiseError(const QString& ASQL);

  TStringList FParams;
  QString FDatabaseName;
  QString FSqlModeStatement;
  st_mysql* FHandle = nullptr;
  QString FConnectError;
  int FHeldLocks = 0;
  // A connection shared by objects of several threads serves one command at a time.
  std::recursive_mutex FMutex;
};

// Turns the ":NAME" markers outside quoted text into "?" and lists the names in order.
QString ToPositionalMarkers(const QString& ASQL, QStringList& ANames);

}  // namespace pelok
