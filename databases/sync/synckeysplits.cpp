/*
 * Finds the cuts with a query for each, read in primary key order and starting at the value found
 * before, until no row is left or the same value comes back.
 */
#include "databases/sync/synckeysplits.h"

#include "databases/database.h"
#include "databases/queryresult.h"
#include "lib/sqltext.h"

namespace pelok {

QStringList SyncKeySplits(TDatabase& ADatabase, const QString& ATable, const QString& AOwner,
                          const QString& AQuotedColumn, qint64 ARows, int AParts) {
  const QString table = QuoteSqlIdentifier(ATable, QStringLiteral("テーブル名"));
  // Each value is read on from the one before, so that the rows are walked once.
  QStringList result;
  // With ARows 100 and AParts 4 the step is 25, so the cuts are rows 26, 51 and 76 if no value
  // repeats. An AParts of 1 or less runs no query, so the division never meets 0.
  for (int i = 1; i < AParts; ++i) {
    const QString from = result.isEmpty() ? QString()
                                          : QStringLiteral(" AND ") + AQuotedColumn +
                                                QStringLiteral(">=") + QuoteSqlText(result.last());
    const TQueryResult split =
        ADatabase.Select(QStringLiteral("SELECT ") + AQuotedColumn + QStringLiteral(" FROM ") +
                         table + QStringLiteral(" FORCE INDEX(PRIMARY) WHERE ") + AOwner + from +
                         QStringLiteral(" ORDER BY ") + AQuotedColumn +
                         QStringLiteral(" LIMIT 1 OFFSET %1").arg(ARows / AParts));
    if (split.IsEmpty()) break;
    const QString value = split.Text(0, 0);
    if (!result.isEmpty() && result.last() == value) break;
    result << value;
  }
  return result;
}

}  // namespace pelok
