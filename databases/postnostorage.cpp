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

// What a column of the table takes: texts up to MaxChars characters, integers from Min to
// Max; 0 and an empty range: no limit known.
struct TColumnLimit {
  qint64 MaxChars = 0;
  qint64 Min = 0;
  qint64 Max = 0;
};

// The columns of the values the file gives, by position from 0, with their names in the
// reasons of skipped lines.
const char* const PostNoColumnTitles[] = {"都道府県コード",   "全国地方公共団体コード",
                                          "旧郵便番号",       "郵便番号",
                                          "都道府県名カナ",   "市区町村名カナ",
                                          "町域名カナ",       "都道府県名",
                                          "市区町村名",       "町域名",
                                          "町域名（括弧内）", "フラグ1",
                                          "フラグ2",          "フラグ3",
                                          "フラグ4",          "フラグ5",
                                          "フラグ6"};
const int PostNoValueColumns = 17;

// The 21 values of the line's row; empty, with AReason, when the line cannot be read.
QString RowValues(const QString& ALine, TStringList& AFields, const QList<TColumnLimit>& ALimits,
                  QString& AReason) {
  // Quotes come in pairs in a whole line; an odd one opens a field that never ends.
  if (ALine.count(QLatin1Char('"')) % 2 != 0) {
    AReason = QStringLiteral("引用符（\"）が閉じていません");
    return QString();
  }
  AFields.SetCommaText(ALine);
  if (AFields.Count() != FieldsPerLine) {
    AReason = QStringLiteral("項目数が%1です（%2項目の行だけを読み込みます）")
                  .arg(AFields.Count())
                  .arg(FieldsPerLine);
    return QString();
  }
  const QString governmentCode = AFields.Strings(0);
  const QString town = AFields.Strings(8);
  const qsizetype open = town.indexOf(QStringLiteral("（"));
  QString townName = town, townName2;
  if (open >= 0) {
    townName = town.left(open);
    // The part inside, without the field's last character (the closing parenthesis).
    townName2 = town.mid(open + 1, qMax<qsizetype>(0, town.size() - open - 2));
  }
  QList<qint64> numbers = {StrToIntDef(governmentCode.left(2), 0), StrToIntDef(governmentCode, 0)};
  QStringList texts = {AFields.Strings(1).trimmed()};
  for (int i = 2; i <= 7; ++i) texts << AFields.Strings(i);
  texts << townName << townName2;
  // The six flags are numbers; anything else in their place is no value to store.
  for (int i = 9; i < FieldsPerLine; ++i) numbers << StrToIntDef(AFields.Strings(i).trimmed(), 0);
  // The server would refuse a value its column cannot hold, with its own text and for the
  // whole statement: such a line is named and left out instead.
  for (int i = 0; i < PostNoValueColumns && i < ALimits.size(); ++i) {
    const TColumnLimit& limit = ALimits[i];
    if (i >= 2 && i < 2 + texts.size()) {
      const QString& text = texts[i - 2];
      // Characters as the server counts them; a text no longer in UTF-16 units is short
      // enough without counting.
      if (limit.MaxChars > 0 && text.size() > limit.MaxChars &&
          text.toUcs4().size() > limit.MaxChars) {
        AReason = QStringLiteral("「%1」が長すぎます（%2文字まで）")
                      .arg(QString::fromUtf8(PostNoColumnTitles[i]))
                      .arg(limit.MaxChars);
        return QString();
      }
    } else {
      const qint64 number = numbers[i < 2 ? i : i - texts.size()];
      if (limit.Min < limit.Max && (number < limit.Min || number > limit.Max)) {
        AReason = QStringLiteral("「%1」の値が範囲外です（%2～%3）")
                      .arg(QString::fromUtf8(PostNoColumnTitles[i]))
                      .arg(limit.Min)
                      .arg(limit.Max);
        return QString();
      }
    }
  }
  QString row(QLatin1Char('('));
  row += TDatabase::sql_param(numbers[0], true) + TDatabase::sql_param(numbers[1], true);
  for (const QString& text : texts) row += TDatabase::sql_param(text, true);
  for (int i = 2; i < numbers.size(); ++i) row += TDatabase::sql_param(numbers[i], true);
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

namespace {

// The limits of the table's first PostNoValueColumns columns, from the server's catalogue.
QList<TColumnLimit> PostNoColumnLimits(TDatabase& ADatabase) {
  const TQueryResult rows =
      ADatabase.Select(QStringLiteral("SELECT DATA_TYPE,CHARACTER_MAXIMUM_LENGTH,COLUMN_TYPE FROM "
                                      "information_schema.COLUMNS WHERE TABLE_SCHEMA=:SCHEMA AND "
                                      "TABLE_NAME='postno' ORDER BY ORDINAL_POSITION"),
                       {{QStringLiteral("SCHEMA"), SystemDatabaseName()}});
  TRowReader row(rows);
  QList<TColumnLimit> limits;
  for (int i = 0; i < rows.RecordCount() && i < PostNoValueColumns; ++i) {
    row.SetRow(i);
    TColumnLimit limit;
    const QString type = row.Str(QStringLiteral("DATA_TYPE")).toLower();
    const bool isUnsigned =
        row.Str(QStringLiteral("COLUMN_TYPE")).contains(QLatin1String("unsigned"));
    limit.MaxChars = row.Str(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).toLongLong();
    const struct {
      const char* Type;
      int Bits;
    } integers[] = {{"tinyint", 8}, {"smallint", 16}, {"mediumint", 24}, {"int", 32}};
    for (const auto& integer : integers)
      if (type == QLatin1String(integer.Type)) {
        limit.Min = isUnsigned ? 0 : -(qint64(1) << (integer.Bits - 1));
        limit.Max =
            isUnsigned ? (qint64(1) << integer.Bits) - 1 : (qint64(1) << (integer.Bits - 1)) - 1;
      }
    limits << limit;
  }
  return limits;
}

}  // namespace

int TCommonDatabase::ImportPostNo(const QString& AFileName, QList<TPostNoSkippedLine>* ASkipped) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("ファイル「%1」を読み込めません").arg(AFileName));
  const QString text = DecodeText(file.readAll());
  file.close();
  // Japan Post's file ends with a line break: a last line without one was cut off, and the
  // rest of the file with it. Nothing of such a file is stored.
  if (!text.trimmed().isEmpty() && !text.endsWith(QLatin1Char('\n')) &&
      !text.endsWith(QLatin1Char('\r')))
    throw EInOutError(QStringLiteral("ファイル「%1」の最後の行（%2行目）が途中で切れています。"
                                     "ファイル全体をもう一度用意してください。郵便番号データ"
                                     "は変更していません")
                          .arg(AFileName)
                          .arg(text.count(QLatin1Char('\n')) + 1));
  if (ASkipped) ASkipped->clear();

  const QString table = SystemPostNoTable(QStringLiteral("postno"));
  const QString fresh = SystemPostNoTable(QStringLiteral("postno_import"));
  const QString old = SystemPostNoTable(QStringLiteral("postno_replaced"));
  const QList<TColumnLimit> limits = PostNoColumnLimits(*this);
  // Strict for these statements only: a value too long for its column fails the import
  // instead of being cut (the lines are checked against the columns before, so this only
  // guards a check that missed).
  const QString insert = QStringLiteral(
                             "SET STATEMENT sql_mode='STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION' "
                             "FOR INSERT INTO %1 VALUES\r\n")
                             .arg(fresh);
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fresh));
  ExecSQL(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(fresh, table));
  int count = 0;
  QList<TPostNoSkippedLine> skipped;
  try {
    // The statements are composed on a worker while this thread sends the ones before:
    // the server's inserting and the splitting and escaping of the lines overlap.
    TStatementQueue queue;
    std::thread composer([&] {
      try {
        TStringList fields;
        QString statement, reason;
        int pending = 0, lineNo = 0;
        qsizetype start = 0;
        const qsizetype size = text.size();
        while (start < size && !queue.Stopped()) {
          qsizetype end = text.indexOf(QLatin1Char('\n'), start);
          if (end < 0) end = size;
          qsizetype stop = end;
          if (stop > start && text.at(stop - 1) == QLatin1Char('\r')) --stop;
          ++lineNo;
          const QString line = text.mid(start, stop - start);
          start = end + 1;
          if (line.trimmed().isEmpty()) continue;
          const QString values = RowValues(line, fields, limits, reason);
          if (values.isEmpty()) {
            skipped.append({lineNo, reason});
            continue;
          }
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
    if (ASkipped) *ASkipped = skipped;
    if (count == 0) {
      ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fresh));
      return 0;
    }
    // One rename swaps both tables at once: readers see the old codes or the new ones,
    // never an empty table.
    ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(old));
    ExecSQL(QStringLiteral("RENAME TABLE %1 TO %3, %2 TO %1").arg(table, fresh, old));
    ExecSQL(QStringLiteral("DROP TABLE %1").arg(old));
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
