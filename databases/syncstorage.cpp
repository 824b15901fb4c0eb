#include "databases/syncstorage.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

#include "databases/connection.h"
#include "databases/customerlistingstatements.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/formats.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

QString SyncStampText(TDateTime AStamp) {
  return FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"),
                        AStamp - SyncMarginSeconds / 86400.0);
}

void SyncCheckTable(const QString& ATable) {
  CheckSqlIdentifier(ATable, QStringLiteral("テーブル名"));
}

// The destination's columns, and which of them make the primary key.
struct TSyncTableColumns {
  QSet<QString> Names;  // in lower case: MariaDB's column names ignore case
  QSet<QString> Key;
};

TSyncTableColumns SyncDestinationColumns(TDatabase& ADatabase, const QString& ATable) {
  // SHOW COLUMNS reads the table's definition alone; information_schema would open every
  // table of the database, which costs more than an idle pass may take.
  const TQueryResult rows = ADatabase.Select(QStringLiteral("SHOW COLUMNS FROM ") + ATable);
  const int field = rows.FieldIndex(QStringLiteral("Field"));
  const int key = rows.FieldIndex(QStringLiteral("Key"));
  TSyncTableColumns result;
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QString name = rows.Text(row, field).toLower();
    result.Names.insert(name);
    if (rows.Text(row, key) == QLatin1String("PRI")) result.Key.insert(name);
  }
  if (result.Names.isEmpty())
    throw ClientError(QStringLiteral("テーブル %1 がありません").arg(ATable));
  return result;
}

// "INSERT INTO t(a,b) VALUES(?,?),(?,?) ON DUPLICATE KEY UPDATE b=VALUES(b)" for ARows rows.
QString SyncUpsertStatement(const QString& ATable, const QStringList& AColumns,
                            const TSyncTableColumns& ADestination, int ARows) {
  QString row = QStringLiteral("(");
  for (int i = 0; i < AColumns.size(); ++i) row += i ? QStringLiteral(",?") : QStringLiteral("?");
  row += QLatin1Char(')');
  // Column names are quoted: some are words of SQL (a table may have a column "order").
  QStringList quoted;
  for (const QString& column : AColumns) quoted << QLatin1Char('`') + column + QLatin1Char('`');
  QString sql = QStringLiteral("INSERT INTO ") + ATable + QLatin1Char('(') +
                quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES");
  sql.reserve(sql.size() + ARows * (row.size() + 1) + AColumns.size() * 40);
  for (int i = 0; i < ARows; ++i) {
    if (i) sql += QLatin1Char(',');
    sql += row;
  }
  QStringList updates;
  for (int i = 0; i < AColumns.size(); ++i)
    if (!ADestination.Key.contains(AColumns[i].toLower()))
      updates << quoted[i] + QStringLiteral("=VALUES(") + quoted[i] + QLatin1Char(')');
  // A table of key columns only: nothing to update, the key is set to itself.
  if (updates.isEmpty()) updates << quoted.first() + QLatin1Char('=') + quoted.first();
  return sql + QStringLiteral(" ON DUPLICATE KEY UPDATE ") + updates.join(QLatin1Char(','));
}

TConnection::TPositionalValue SyncCellValue(const TQueryResult& ARows, int ARow, int AColumn) {
  TConnection::TPositionalValue value;
  if (ARows.IsNull(ARow, AColumn)) {
    value.Null = true;
    return value;
  }
  const char* data = nullptr;
  qsizetype length = 0;
  if (ARows.Kind(AColumn) == fkBinary) {
    value.Bytes = ARows.Value(ARow, AColumn).toByteArray();
    value.Binary = true;
  } else if (ARows.TextBytes(ARow, AColumn, data, length)) {
    // The result outlives the statement: its bytes are bound as they stand.
    value.Bytes = QByteArray::fromRawData(data, length);
  } else {
    value.Bytes = ARows.Text(ARow, AColumn).toUtf8();
  }
  return value;
}

// "Records: 100  Duplicates: 3  Warnings: 0": the rows that found their key and changed.
int SyncChangedDuplicates(const QString& AInfo) {
  static const QRegularExpression duplicates(QStringLiteral("Duplicates:\\s*(\\d+)"));
  const QRegularExpressionMatch match = duplicates.match(AInfo);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

TDateTime SyncOwnStamp(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows = ADatabase.Select(QStringLiteral("SELECT MAX(updateTime) FROM ") +
                                                 ATable + QStringLiteral(" WHERE updateKey=:KEY"),
                                             {{QStringLiteral("KEY"), AUpdateKey}});
  return rows.IsEmpty() ? 0 : rows.DateTime(0, 0);
}

QList<QPair<QString, TDateTime>> SyncSiteStamps(TDatabase& ADatabase, const QString& ATable,
                                                const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows =
      ADatabase.Select(QStringLiteral("SELECT updateKey,MAX(updateTime) FROM ") + ATable +
                           QStringLiteral(" WHERE updateKey<>:KEY GROUP BY updateKey"),
                       {{QStringLiteral("KEY"), AUpdateKey}});
  QList<QPair<QString, TDateTime>> result;
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (!rows.IsNull(row, 1)) result.append({rows.Text(row, 0), rows.DateTime(row, 1)});
  return result;
}

TQueryResult SyncReadOwnRows(TDatabase& ASource, const QString& ATable, const QString& AUpdateKey,
                             TDateTime AStamp) {
  SyncCheckTable(ATable);
  return ASource.Select(
      QStringLiteral("SELECT * FROM ") + ATable +
          QStringLiteral(" WHERE updateKey=:KEY AND updateTime>=:STAMP"),
      {{QStringLiteral("KEY"), AUpdateKey}, {QStringLiteral("STAMP"), SyncStampText(AStamp)}});
}

TQueryResult SyncReadSiteRows(TDatabase& ASource, const QString& ATable, const QString& AUpdateKey,
                              const QList<QPair<QString, TDateTime>>& ASiteStamps) {
  SyncCheckTable(ATable);
  TSqlParams params{{QStringLiteral("KEY"), AUpdateKey},
                    {QStringLiteral("FIRST"), SyncStampText(0)}};
  // Sites this side has no row of come from the beginning; each other from its own stamp.
  QString known;
  QString sites;
  for (int i = 0; i < ASiteStamps.size(); ++i) {
    const QString site = QStringLiteral("SITE%1").arg(i);
    const QString stamp = QStringLiteral("STAMP%1").arg(i);
    known += (i ? QStringLiteral(",:") : QStringLiteral(":")) + site;
    sites += QStringLiteral(" OR (updateKey=:") + site + QStringLiteral(" AND updateTime>=:") +
             stamp + QLatin1Char(')');
    params.append({site, ASiteStamps[i].first});
    params.append({stamp, SyncStampText(ASiteStamps[i].second)});
  }
  QString others = QStringLiteral("updateTime>=:FIRST");
  if (!known.isEmpty())
    others = QStringLiteral("updateKey NOT IN(") + known + QStringLiteral(") AND ") + others;
  return ASource.Select(QStringLiteral("SELECT * FROM ") + ATable +
                            QStringLiteral(" WHERE updateKey<>:KEY AND ((") + others +
                            QLatin1Char(')') + sites + QLatin1Char(')'),
                        params);
}

TSyncCounts SyncWriteRows(TDatabase& ADestination, const QString& ATable,
                          const TQueryResult& ARows) {
  SyncCheckTable(ATable);
  TSyncCounts counts;
  const TSyncTableColumns destination = SyncDestinationColumns(ADestination, ATable);
  const QStringList& columns = ARows.Fields();
  for (const QString& column : columns) {
    if (!destination.Names.contains(column.toLower()))
      throw ClientError(QStringLiteral("テーブル %1 に列 %2 がありません").arg(ATable, column));
    CheckSqlIdentifier(column, QStringLiteral("列名"));
  }
  const int total = ARows.RecordCount();
  if (total == 0 || columns.isEmpty()) return counts;

  // Shop entries bring their customers' tag rows in line in the same transaction, as a
  // save does (where the destination has them).
  const int customerColumn = ARows.FieldIndex(QStringLiteral("customerKey"));
  const bool keepsTags =
      ATable.compare(QStringLiteral("customer_shop"), Qt::CaseInsensitive) == 0 &&
      customerColumn >= 0 &&
      ADestination.Select(QStringLiteral("SHOW TABLES LIKE 'customer_shop_tag'")).RecordCount() > 0;
  const int width = static_cast<int>(columns.size());
  std::vector<TConnection::TPositionalValue> values;
  QString fullStatement;
  for (int first = 0; first < total; first += SyncGroupRows) {
    const int rows = std::min(SyncGroupRows, total - first);
    if (rows == SyncGroupRows && fullStatement.isEmpty())
      fullStatement = SyncUpsertStatement(ATable, columns, destination, rows);
    const QString statement = rows == SyncGroupRows
                                  ? fullStatement
                                  : SyncUpsertStatement(ATable, columns, destination, rows);
    values.clear();
    values.reserve(static_cast<size_t>(rows) * static_cast<size_t>(width));
    for (int row = first; row < first + rows; ++row)
      for (int column = 0; column < width; ++column)
        values.push_back(SyncCellValue(ARows, row, column));
    QString info;
    std::optional<TTransactionScope> scope;
    if (keepsTags) scope.emplace(ADestination);
    // The destination's link exists: its columns were just read over it.
    const qint64 affected = ADestination.Connection()->ExecPositional(statement, values, &info);
    if (keepsTags) {
      QStringList keys;
      for (int row = first; row < first + rows; ++row) keys << ARows.Text(row, customerColumn);
      for (const QString& tags : CustomerShopTagsSQL(keys)) ADestination.ExecSQL(tags);
    }
    scope.reset();
    // Each inserted row counts 1, each changed one 2, one that held the same values 0.
    const int updated = SyncChangedDuplicates(info);
    counts.Updated += updated;
    counts.Inserted += static_cast<int>(affected) - 2 * updated;
  }
  return counts;
}

}  // namespace pelok
