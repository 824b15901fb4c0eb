// The statements a TConnection sends as text: batches split into their statements, each sent
// through the seam, and the results read whole.

#include <mysql.h>

#include "databases/connection.h"
#include "databases/connectionclient.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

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

void ReadRows(MYSQL_RES* AResult, TQueryResult& ARows) {
  const unsigned count = mysql_num_fields(AResult);
  ARows.Reserve(static_cast<qsizetype>(mysql_num_rows(AResult) * count));
  while (MYSQL_ROW row = mysql_fetch_row(AResult)) {
    const unsigned long* lengths = mysql_fetch_lengths(AResult);
    for (unsigned i = 0; i < count; ++i) ARows.AddCell(row[i], static_cast<qsizetype>(lengths[i]));
  }
}

TQueryResult StoredRows(MYSQL_RES* AResult) {
  TQueryResult rows(ResultColumns(AResult, false));
  ReadRows(AResult, rows);
  return rows;
}

}  // namespace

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

}  // namespace pelok
