// Postal codes: the import of Japan Post's national file into the system database and
// the lookups of address entry.

#include <QFile>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "databases/commondatabase.h"
#include "databases/databasecreation.h"
#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// Rows per INSERT: large enough to save round trips, small enough for any packet size.
const int RowsPerStatement = 1000;
const int FieldsPerLine = 15;
// What the lookups read of a row.
const QString PostNoColumns = QStringLiteral("postNo,stateName,cityName,townName,townName2");
// The file's mark of a code without a town.
const QString NoTownMark = QStringLiteral("以下に掲載がない場合");

QString SystemPostNoTable(const QString& ATable) {
  const QString database = SystemDatabaseName();
  CheckSqlIdentifier(database, QStringLiteral("データベース名"));
  return database + QLatin1Char('.') + ATable;
}

// The 21 values of the line's row, or an empty text when the line has no 15 fields.
QString RowValues(const QString& ALine, TStringList& AFields) {
  AFields.SetCommaText(ALine);
  if (AFields.Count() != FieldsPerLine) return QString();
  const QString governmentCode = AFields.Strings(0);
  const QString town = AFields.Strings(8);
  const qsizetype open = town.indexOf(QStringLiteral("（"));
  QString townName = town, townName2;
  if (open >= 0) {
    townName = town.left(open);
    // The part inside, without the field's last character (the closing parenthesis).
    townName2 = town.mid(open + 1, qMax<qsizetype>(0, town.size() - open - 2));
  }
  QString row = QLatin1Char('(') +
                TDatabase::sql_param(StrToIntDef(governmentCode.left(2), 0), true) +
                TDatabase::sql_param(StrToIntDef(governmentCode, 0), true) +
                TDatabase::sql_param(AFields.Strings(1).trimmed(), true);
  for (int i = 2; i <= 7; ++i) row += TDatabase::sql_param(AFields.Strings(i), true);
  row += TDatabase::sql_param(townName, true) + TDatabase::sql_param(townName2, true);
  // The six flags are numbers; anything else in their place is no value to store.
  for (int i = 9; i < FieldsPerLine; ++i)
    row += TDatabase::sql_param(StrToIntDef(AFields.Strings(i).trimmed(), 0), true);
  return row + QStringLiteral("0,'SYSTEM',NOW(),NOW())");
}

// Statements handed from the composing worker to the sending thread, at most two waiting.
class TStatementQueue {
 public:
  void Push(QString&& AStatement) {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [&] { return FReady.size() < 2 || FStopped; });
    if (FStopped) return;
    FReady.push_back(std::move(AStatement));
    FChanged.notify_all();
  }
  // The next statement; false once the worker finished and every statement was taken.
  bool Pop(QString& AStatement) {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [&] { return !FReady.empty() || FFinished; });
    if (FReady.empty()) return false;
    AStatement = std::move(FReady.front());
    FReady.pop_front();
    FChanged.notify_all();
    return true;
  }
  void Finish(std::exception_ptr AError) {
    std::lock_guard<std::mutex> lock(FMutex);
    FFinished = true;
    FError = AError;
    FChanged.notify_all();
  }
  // The sender failed: the worker stops at its next line.
  void Stop() {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopped = true;
    FChanged.notify_all();
  }
  bool Stopped() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FStopped;
  }
  void Rethrow() {
    if (FError) std::rethrow_exception(FError);
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<QString> FReady;
  bool FFinished = false;
  bool FStopped = false;
  std::exception_ptr FError;
};

TPostNoParam ReadPostNo(const TRowReader& ARow) {
  TPostNoParam param;
  param.SetPostNo(ARow.Str(QStringLiteral("postNo")));
  param.State = ARow.Str(QStringLiteral("stateName"));
  param.City = ARow.Str(QStringLiteral("cityName"));
  param.Town = ARow.Str(QStringLiteral("townName"));
  if (param.Town == NoTownMark) param.Town.clear();
  param.Town2 = ARow.Str(QStringLiteral("townName2"));
  return param;
}

}  // namespace

int TCommonDatabase::ImportPostNo(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("ファイル「%1」を読み込めません").arg(AFileName));
  const QString text = DecodeText(file.readAll());
  file.close();

  const QString table = SystemPostNoTable(QStringLiteral("postno"));
  const QString fresh = SystemPostNoTable(QStringLiteral("postno_import"));
  const QString old = SystemPostNoTable(QStringLiteral("postno_replaced"));
  // Strict for these statements only: a value too long for its column fails the import
  // instead of being cut.
  const QString insert = QStringLiteral(
                             "SET STATEMENT sql_mode='STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION' "
                             "FOR INSERT INTO %1 VALUES\r\n")
                             .arg(fresh);
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1;\r\nCREATE TABLE %1 LIKE %2").arg(fresh, table));
  int count = 0;
  try {
    // The statements are composed on a worker while this thread sends the ones before:
    // the server's inserting and the splitting and escaping of the lines overlap.
    TStatementQueue queue;
    std::thread composer([&] {
      try {
        TStringList fields;
        QString statement;
        int pending = 0;
        qsizetype start = 0;
        const qsizetype size = text.size();
        while (start < size && !queue.Stopped()) {
          qsizetype end = text.indexOf(QLatin1Char('\n'), start);
          if (end < 0) end = size;
          qsizetype stop = end;
          if (stop > start && text.at(stop - 1) == QLatin1Char('\r')) --stop;
          const QString values = RowValues(text.mid(start, stop - start), fields);
          start = end + 1;
          if (values.isEmpty()) continue;
          statement += pending == 0 ? insert : QStringLiteral(",\r\n");
          statement += values;
          ++count;
          if (++pending == RowsPerStatement) {
            queue.Push(std::move(statement));
            statement.clear();
            pending = 0;
          }
        }
        if (pending > 0) queue.Push(std::move(statement));
        queue.Finish(nullptr);
      } catch (...) {
        queue.Finish(std::current_exception());
      }
    });
    try {
      QString statement;
      while (queue.Pop(statement)) ExecSQL(statement);
    } catch (...) {
      queue.Stop();
      composer.join();
      throw;
    }
    composer.join();
    queue.Rethrow();
    if (count == 0) {
      ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fresh));
      return 0;
    }
    // One rename swaps both tables at once: readers see the old codes or the new ones,
    // never an empty table.
    ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %3;\r\nRENAME TABLE %1 TO %3, %2 TO %1;\r\nDROP "
                           "TABLE %3")
                .arg(table, fresh, old));
  } catch (...) {
    try {
      ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fresh));
    } catch (...) {
      // The first error is the one to report; a lost link takes the table with it later.
    }
    throw;
  }
  return count;
}

// --- lookups -----------------------------------------------------------------------------

namespace {

int ReadPostNos(const TQueryResult& ARows, QList<TPostNoParam>& AResults) {
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    AResults.append(ReadPostNo(row));
  }
  return static_cast<int>(AResults.size());
}

}  // namespace

int TMasterDatabase::FindAddressFromPostNo(const QString& APostNo, QList<TPostNoParam>& AResults) {
  AResults.clear();
  // The search text is taken literally: "%" or "_" in it are no wildcards.
  return ReadPostNos(
      Select(
          QStringLiteral("SELECT %1 FROM %2 WHERE postNo LIKE '%3%' AND deleted=0 ORDER BY postNo")
              .arg(PostNoColumns, SystemPostNoTable(QStringLiteral("postno")),
                   EscapeSqlLikeText(APostNo))),
      AResults);
}

bool TMasterDatabase::FindAddressFromPostNo(const QString& APostNo, QString& AAddress) {
  AAddress.clear();
  const TQueryResult rows =
      Select(QStringLiteral("SELECT %1 FROM %2 WHERE postNo=:POSTNO AND deleted=0 LIMIT 1")
                 .arg(PostNoColumns, SystemPostNoTable(QStringLiteral("postno"))),
             {{QStringLiteral("POSTNO"), APostNo}});
  if (rows.IsEmpty()) return false;
  const TPostNoParam param = ReadPostNo(TRowReader(rows));
  AAddress = param.City + param.Town;
  return true;
}

int TMasterDatabase::FindAddressFromAddress(const QString& AAddress,
                                            QList<TPostNoParam>& AResults) {
  AResults.clear();
  return ReadPostNos(
      Select(QStringLiteral("SELECT %1 FROM %2 WHERE CONCAT(stateName,cityName,townName) LIKE "
                            "'%%3%' AND deleted=0 ORDER BY postNo")
                 .arg(PostNoColumns, SystemPostNoTable(QStringLiteral("postno")),
                      EscapeSqlLikeText(AAddress))),
      AResults);
}

}  // namespace pelok
