#pragma once
// The connection to the company's MariaDB / MySQL server and the routines every data
// class builds its statements with. A database object serves one thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "lib/datetime.h"
#include "lib/object.h"
#include "lib/stringlist.h"

struct st_mysql;

namespace pelok {

// The rows of a query, fetched completely. A NULL column is a null QVariant; integer
// columns are qlonglong (qulonglong when unsigned), FLOAT and DOUBLE double, binary
// columns QByteArray, everything else QString.
struct TQueryResult {
  QStringList Fields;
  QList<QVariantList> Rows;
  int RecordCount() const { return static_cast<int>(Rows.size()); }
};

class TDatabase : public TObject {
 public:
  // Copies the name=value parameters (Server, Port, Database, User_Name, Password),
  // fills the defaults of the missing or empty ones and connects. A failed connection
  // raises nothing here: callers test Connected().
  explicit TDatabase(const TStringList& AParams);
  ~TDatabase() override;

  const TStringList& Params() const { return FParams; }

  // Up to 4 attempts, one right after the other; the object stays unconnected after the
  // fourth failure, without an error (ConnectError() keeps the server's reason).
  void Connect();
  void Disconnect();
  bool Connected() const;
  void SetConnected(bool AValue);
  const QString& ConnectError() const { return FConnectError; }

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
  // statement stops the batch and raises EDatabaseError; the statements before it stay
  // applied. Returns the rows affected, summed over the statements.
  qint64 ExecSQL(const QString& ASQL);
  // Runs a query (or a statement, which gives no rows) and returns its rows.
  TQueryResult Select(const QString& ASQL);
  // First column of the first row; a null QVariant when there is none.
  QVariant GetValue(const QString& ASQL);
  qint64 GetIntValue(const QString& ASQL);
  QString GetStringValue(const QString& ASQL);
  QString Version();

  // Asks the server; a lost link is opened again. True when the server answers.
  bool Ping();

 private:
  void OpenOnce();
  void CloseHandle();
  // Sends ASQL; when the link turns out to be lost before the server took the text, it
  // reconnects once and sends again.
  void Send(const QString& ASQL);
  [[noreturn]] void RaiseError(const QString& ASQL);

  TStringList FParams;
  QString FDatabaseName;
  st_mysql* FConnection = nullptr;
  QString FConnectError;
};

}  // namespace pelok
