#pragma once
// The root of the database class chain: the connection to the company's MariaDB /
// MySQL server (the process-wide shared one or an own one) and the routines every data
// class composes and runs its statements with. A database object serves one thread.
// Bodies: database.cpp.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "databases/connection.h"
#include "databases/connectionparams.h"
#include "lib/datetime.h"
#include "lib/object.h"
#include "lib/stringlist.h"

class QIODevice;

namespace pelok {

class TDatabase;
class TDatabaseMonitor;
class TTransactionScope;

using TDatabaseLogEvent =
    std::function<void(TDatabase* Sender, const QString& ALogMsg, int ALogStatus)>;

class TDatabase : public TObject {
 public:
  // Connects with AParams (shared: the process-wide connection, made by the first shared
  // object; a shared connection that could not be opened is reused without a new attempt).
  // A failed connection raises nothing here: callers test Connected().
  TDatabase(const TConnectionParams& AParams, bool AShared);
  explicit TDatabase(const TConnectionParams& AParams) : TDatabase(AParams, false) {}
  ~TDatabase() override;

  bool Shared() const { return FShared; }
  const TConnectionParams& Params() const { return FParams; }
  TConnection* Connection() const { return FConnection; }

  void Connect();
  // Closes the connection in use; for a shared object that is everybody's connection.
  void Disconnect();
  bool Connected() const;
  void SetConnected(bool AValue);
  // Why the last connection attempt failed (never holding the password).
  QString ConnectError() const;

  // The database chosen with "use"; empty after creation.
  const QString& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& AValue);

  static QString mysql_real_escape_string(const QString& unescaped_string);
  // Value pieces of statements; WithComma appends "," so that VALUES lists are built by
  // concatenation.
  static QString sql_param(int param, bool WithComma = false);
  static QString sql_param(qint64 param, bool WithComma = false);
  static QString sql_param(const QString& param, bool WithComma = false);
  static QString sql_param(const char* param, bool WithComma = false) {
    return sql_param(QString::fromUtf8(param), WithComma);
  }
  static QString sql_param(TDateTime param, const QString& fmt, bool WithComma = false);
  // Without this overload a literal pattern would turn into the bool of the Double form.
  static QString sql_param(TDateTime param, const char* fmt, bool WithComma = false) {
    return sql_param(param, QString::fromUtf8(fmt), WithComma);
  }
  static QString sql_param(double param, bool WithComma = false);

  // Runs a batch of one or more statements and reads every result. The first failing
  // statement stops the batch and raises EDatabaseError; nothing is saved then. Returns
  // the rows affected. ASaveSQL keeps a copy of the statement in the statement folder.
  qint64 ExecSQL(const QString& ASQL, bool ASaveSQL = false);
  // Runs one statement as it is, never split at its ";" (a trigger whose body holds
  // statements): a second statement in the text is refused by the server. The rows
  // affected.
  qint64 ExecStatement(const QString& ASQL);
  // Runs a batch as one transaction: when a statement fails, nothing of the batch stays
  // applied and the error reaches the caller; a batch that met a lock conflict (a deadlock,
  // a lock wait run out) is run again (a few times) before its error is raised. Inside a
  // transaction scope the batch joins it.
  qint64 ExecTransaction(const QString& ASQL);
  // Runs AWork in a transaction scope. Outside any scope this is the outermost level: a
  // deadlock victim or a row lock not granted in time runs AWork again from the start
  // (DeadlockReruns times, after a short pause); only then does the error, with its
  // Japanese message, reach the caller. Inside a scope it joins and never reruns.
  void RunInTransaction(const std::function<void(TTransactionScope&)>& AWork);
  void RunInTransaction(const std::function<void()>& AWork);
  // Runs a query (a text beginning with SELECT or SHOW) and returns its rows; any other
  // text is executed and gives an empty result.
  TQueryResult Select(const QString& ASQL, bool UniDirection = false);
  // The same with values bound to the ":NAME" markers of the text.
  TQueryResult Select(const QString& ASQL, const TSqlParams& AParams);
  // The result sets of every statement of a batch that gives rows, in order.
  QList<TQueryResult> SelectAll(const QString& ASQL);
  // The rows of a query a block at a time, as TConnection::QueryInBlocks hands them over;
  // for a result too large to hold at once. The row count.
  qint64 SelectInBlocks(const QString& ASQL, int ABlockRows,
                        const std::function<void(const TQueryResult&)>& AOnRows);
  qint64 ExecSQL(const QString& ASQL, const TSqlParams& AParams);
  // A statement written with "?" markers run with the cells of ACount rows of ARows from
  // AFirst on (TConnection::ExecPositional); the rows affected, AInfo the server's summary.
  qint64 ExecPositional(const QString& ASQL, const TQueryResult& ARows, int AFirst, int ACount,
                        QString* AInfo = nullptr);

  // First column of the first row; a null QVariant when there is none.
  QVariant GetValue(const QString& ASQL);
  // Read as TQueryResult::Int64 reads it: 0 without a row.
  qint64 GetIntValue(const QString& ASQL);
  double GetFloatValue(const QString& ASQL);
  QString GetStringValue(const QString& ASQL);

  int GetRecordCount(const QString& ATableName, const QString& AWhere = QString());
  // DELETE with a condition, TRUNCATE without one.
  int ClearTable(const QString& ATableName, const QString& AWhere = QString());
  // 'a','b','c', every item escaped.
  static QString GetListForSQL(const TStringList& AList);
  int GetCatalogNames(TStringList& AList);
  int GetTableNames(TStringList& AList, const QString& ADbName = QString());
  int GetFieldNames(const QString& ATableName, TStringList& AList,
                    const QString& ADbName = QString());
  // Writes a binary (or text) column value into the stream; its size, 0 when nothing.
  static qint64 BlobToStream(const QVariant& AField, QIODevice* AStream);

  // Named server locks (GET_LOCK): every connection asking for the same name waits until
  // the holder releases it. False when the wait timed out. Inside a transaction scope the
  // lock is held until the outermost scope ends, and ReleaseLock leaves it to that end.
  bool GetLock(const QString& AName, int ATimeoutSeconds);
  void ReleaseLock(const QString& AName);

  // Statement files: UTF-8 with a byte-order mark, CR LF after every line. Without a name,
  // "SQL_<time>.sql" in the user's data folder.
  int SaveSQL(const QString& ASQL, QString AFileName = QString());
  static QString LoadSQL(const QString& AFileName);

  bool Ping();
  QString Version();

  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool AValue) { FSyncMode = AValue; }
  const QString& SyncFolder() const { return FSyncFolder; }
  void SetSyncFolder(const QString& AValue) { FSyncFolder = AValue; }
  const QString& ErrorFolder() const { return FErrorFolder; }
  void SetErrorFolder(const QString& AValue) { FErrorFolder = AValue; }
  const QString& DebugFolder() const { return FDebugFolder; }
  void SetDebugFolder(const QString& AValue) { FDebugFolder = AValue; }
  bool ShowWaitCursor() const { return FShowWaitCursor; }
  void SetShowWaitCursor(bool AValue) { FShowWaitCursor = AValue; }
  bool EnabledTrace() const { return FEnabledTrace; }
  void SetEnabledTrace(bool AValue);
  TDatabaseMonitor* Monitor() const { return FMonitor.get(); }
  const TDatabaseLogEvent& OnLog() const { return FOnLog; }
  void SetOnLog(TDatabaseLogEvent AValue) { FOnLog = std::move(AValue); }

 protected:
  virtual void DoConnect();
  virtual void DoLog(const QString& ALogMsg, int ALogStatus);
  // The one seam of the save gate (databases/savegate.h): run before a transaction scope
  // opens on a connection that has none open (AStatement nullptr), and before each statement
  // text sent outside any transaction, reads too; what it raises keeps the transaction or the
  // statement from being sent. Nothing here.
  virtual void Gate(const QString* AStatement) { (void)AStatement; }

 private:
  friend class TTransactionScope;
  // The connection in use, after tracing ASQL; EDatabaseError when there is none.
  TConnection& Link(const QString& ASQL = QString()) const;
  // The same for a statement about to be sent: outside a transaction it passes the gate.
  TConnection& Gated(const QString& ASQL);
  void Trace(const QString& ASQL) const;

  TConnectionParams FParams;
  QString FDatabaseName;
  bool FShared = false;
  bool FShowWaitCursor = true;
  TConnection* FConnection = nullptr;  // the shared one or FOwnConnection
  std::unique_ptr<TConnection> FOwnConnection;
  std::unique_ptr<TDatabaseMonitor> FMonitor;
  bool FEnabledTrace = false;
  bool FSyncMode = false;
  QString FSyncFolder;
  QString FErrorFolder;
  QString FDebugFolder;
  TDatabaseLogEvent FOnLog;
};

}  // namespace pelok
