#include "databases/sync/syncownerreads.h"

#include <QHash>

#include "databases/database.h"
#include "databases/queryresult.h"
#include "lib/sqltext.h"

namespace pelok {

QList<TSyncSide> SyncChooseSides(TDatabase& ADatabase, const QList<QPair<QString, qint64>>& ATables,
                                 const QString& AOwner) {
  QList<TSyncSide> result;
  QStringList counts;
  for (const auto& [name, rows] : ATables) {
    // Quoted: the settings may name a table that is a word of SQL.
    const QString table = QuoteSqlIdentifier(name, QStringLiteral("テーブル名"));
    TSyncSide side;
    side.Rows = rows;
    side.From = QStringLiteral(" FROM ") + table + QStringLiteral(" FORCE INDEX(PRIMARY) WHERE ");
    result << side;
    counts << QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + AOwner;
  }
  if (counts.isEmpty()) return result;
  // The server's plan for the owner's rows of every table at once, a row for each part of
  // the union by its number: the index it takes and the rows it expects there (an estimate
  // from the index itself, no rows read).
  const TQueryResult plan =
      ADatabase.SelectAll(QStringLiteral("EXPLAIN ") + counts.join(QStringLiteral(" UNION ALL ")))
          .value(0);
  const int id = plan.FieldIndex(QStringLiteral("id"));
  const int key = plan.FieldIndex(QStringLiteral("key"));
  const int estimate = plan.FieldIndex(QStringLiteral("rows"));
  QHash<int, int> seen;  // the rows of the plan by part
  for (int row = 0; row < plan.RecordCount(); ++row) ++seen[plan.Int(row, id)];
  for (int row = 0; row < plan.RecordCount(); ++row) {
    const int part = plan.Int(row, id) - 1;
    if (part < 0 || part >= result.size() || seen.value(part + 1) != 1) continue;
    TSyncSide& side = result[part];
    const QString index = plan.Text(row, key);
    const qint64 rows = plan.Text(row, estimate).toLongLong();
    if (index.isEmpty() || index == QLatin1String("PRIMARY") || rows * 4 > side.Rows) continue;
    CheckSqlIdentifier(index, QStringLiteral("索引名"));
    side.From = QStringLiteral(" FROM ") +
                QuoteSqlIdentifier(ATables[part].first, QStringLiteral("テーブル名")) +
                QStringLiteral(" FORCE INDEX(`") + index + QStringLiteral("`) WHERE ");
    side.Rows = rows;
    side.Indexed = true;
  }
  return result;
}

}  // namespace pelok
