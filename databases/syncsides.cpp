/*
 * Works out how to read one owner's rows of a table: which index to force, about how many rows to
 * expect, and at which key values to cut them into ranges. The owner condition goes into the SQL
 * as it is given, so its values must already be quoted.
 */
#include "databases/syncsides.h"

#include "databases/database.h"
#include "databases/queryresult.h"
#include "lib/sqltext.h"

namespace pelok {

qint64 SyncTableRowsEstimate(TDatabase& ADatabase, const QString& ATable) {
  CheckSqlIdentifier(ATable, QStringLiteral("テーブル名"));
  const TQueryResult status =
      ADatabase.Select(QStringLiteral("SHOW TABLE STATUS LIKE ") + QuoteSqlText(ATable));
  const int name = status.FieldIndex(QStringLiteral("Name"));
  const int rows = status.FieldIndex(QStringLiteral("Rows"));
  // LIKE takes "_" in a name as any character, so other tables may match too: the name is compared
  // again.
  for (int row = 0; row < status.RecordCount(); ++row)
    if (status.Text(row, name).compare(ATable, Qt::CaseInsensitive) == 0)
      return status.Text(row, rows).toLongLong();
  return 0;
}

TSyncSide SyncChooseSide(TDatabase& ADatabase, const QString& ATable, const QString& AOwner) {
  // Quoted: the settings may name a table that is a word of SQL.
  const QString table = QuoteSqlIdentifier(ATable, QStringLiteral("テーブル名"));
  // The primary key with the whole table's estimate stands unless the plan offers a narrower
  // index.
  TSyncSide result;
  result.Rows = SyncTableRowsEstimate(ADatabase, ATable);
  result.From = QStringLiteral(" FROM ") + table + QStringLiteral(" FORCE INDEX(PRIMARY) WHERE ");
  // The server's plan for the owner's rows: the index it takes and the rows it expects
  // there (an estimate from the index itself, no rows read).
  const TQueryResult plan = ADatabase
                                .SelectAll(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM ") + table +
                                           QStringLiteral(" WHERE ") + AOwner)
                                .value(0);
  if (plan.RecordCount() != 1) return result;
  const QString index = plan.Text(0, plan.FieldIndex(QStringLiteral("key")));
  const qint64 rows = plan.Text(0, plan.FieldIndex(QStringLiteral("rows"))).toLongLong();
  // Another index is taken only when it expects at most a quarter of the table: of 1000 rows, 250
  // passes and 251 does not.
  if (index.isEmpty() || index == QLatin1String("PRIMARY") || rows * 4 > result.Rows) return result;
  CheckSqlIdentifier(index, QStringLiteral("索引名"));
  result.From = QStringLiteral(" FROM ") + table + QStringLiteral(" FORCE INDEX(`") + index +
                QStringLiteral("`) WHERE ");
  result.Rows = rows;
  result.Indexed = true;
  return result;
}

// Returns at most AParts - 1 ascending values. For 100 rows with distinct values in 4 parts, the
// step is 25 and the cuts are the rows at offsets 25, 50 and 75.
QStringList SyncKeySplits(TDatabase& ADatabase, const QString& ATable, const QString& AOwner,
                          const QString& AQuotedColumn, qint64 ARows, int AParts) {
  const QString table = QuoteSqlIdentifier(ATable, QStringLiteral("テーブル名"));
  // Each value is read on from the one before, so that the rows are walked once.
  QStringList result;
  for (int i = 1; i < AParts; ++i) {
    const QString from = result.isEmpty() ? QString()
                                          : QStringLiteral(" AND ") + AQuotedColumn +
                                                QStringLiteral(">=") + QuoteSqlText(result.last());
    const TQueryResult split =
        ADatabase.Select(QStringLiteral("SELECT ") + AQuotedColumn + QStringLiteral(" FROM ") +
                         table + QStringLiteral(" FORCE INDEX(PRIMARY) WHERE ") + AOwner + from +
                         QStringLiteral(" ORDER BY ") + AQuotedColumn +
                         QStringLiteral(" LIMIT 1 OFFSET %1").arg(ARows / AParts));
    // ARows may be too high: the rows ran out, and fewer cuts are returned.
    if (split.IsEmpty()) break;
    const QString value = split.Text(0, 0);
    // One value fills the whole step, or the step is 0: further reads would only find it again.
    if (!result.isEmpty() && result.last() == value) break;
    result << value;
  }
  return result;
}

}  // namespace pelok
