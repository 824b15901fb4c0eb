#include "databases/sync/syncownerreads.h"

#include <QHash>
#include <QRegularExpression>

#include "databases/database.h"
#include "databases/queryresult.h"
#include "lib/sqltext.h"

namespace pelok {

std::optional<TSyncPlanRead> SyncReadPlanRow(const QString& AType, const QString& AKey,
                                             const QString& ARows) {
  TSyncPlanRead result;
  // No index: the whole table (or nothing at all, where the rows are NULL).
  if (AKey.trimmed().isEmpty()) return result;
  // "1 (8%)": the rows the index finds, then the share a rowid filter keeps of them.
  static const QRegularExpression rows(
      QStringLiteral("^\\s*(\\d+)(\\s*\\(\\s*[0-9.]+%\\s*\\))?\\s*$"));
  const QRegularExpressionMatch match = rows.match(ARows);
  if (!match.hasMatch()) return std::nullopt;
  result.Rows = match.captured(1).toLongLong();
  // "idx_a|idx_b" with a type "…|filter": idx_a reads, idx_b filters. An index merge names
  // its indexes with commas.
  const QString read = AKey.section(QLatin1Char('|'), 0, 0);
  if (AKey.contains(QLatin1Char('|')) != AType.contains(QLatin1Char('|'))) return std::nullopt;
  for (const QString& name : read.split(QLatin1Char(','))) {
    const QString index = name.trimmed();
    if (!IsSqlIdentifier(index)) return std::nullopt;
    result.Indexes << index;
  }
  return result;
}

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
  const int type = plan.FieldIndex(QStringLiteral("type"));
  const int key = plan.FieldIndex(QStringLiteral("key"));
  const int estimate = plan.FieldIndex(QStringLiteral("rows"));
  QHash<int, int> seen;  // the rows of the plan by part
  for (int row = 0; row < plan.RecordCount(); ++row) ++seen[plan.Int(row, id)];
  for (int row = 0; row < plan.RecordCount(); ++row) {
    const int part = plan.Int(row, id) - 1;
    if (part < 0 || part >= result.size() || seen.value(part + 1) != 1) continue;
    TSyncSide& side = result[part];
    const std::optional<TSyncPlanRead> read =
        SyncReadPlanRow(plan.Text(row, type), plan.Text(row, key), plan.Text(row, estimate));
    if (!read || read->Indexes.isEmpty() || read->Indexes.contains(QLatin1String("PRIMARY")) ||
        read->Rows * 4 > side.Rows)
      continue;
    side.From = QStringLiteral(" FROM ") +
                QuoteSqlIdentifier(ATables[part].first, QStringLiteral("テーブル名")) +
                QStringLiteral(" FORCE INDEX(`") + read->Indexes.join(QStringLiteral("`,`")) +
                QStringLiteral("`) WHERE ");
    side.Rows = read->Rows;
    side.Indexed = true;
  }
  return result;
}

}  // namespace pelok
