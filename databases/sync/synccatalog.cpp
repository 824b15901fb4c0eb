/*
 * Loads the columns, primary keys and row estimates of the asked tables from information_schema in
 * one query, then hands out single tables from that result. Names are matched in lower case
 * throughout, while the spelling the caller used is kept for display and statements. A table's
 * fitness for synchronising is checked only when it is taken out, not while the catalog is read.
 */
#include "databases/sync/synccatalog.h"

#include <QPair>
#include <algorithm>

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/queryresult.h"
#include "lib/sqltext.h"

namespace pelok {

TSyncCatalog SyncReadCatalog(TDatabase& ADatabase, const QStringList& ATables) {
  TSyncCatalog result;
  if (ATables.isEmpty()) return result;
  QStringList names;
  QHash<QString, QString> asked;  // lower case -> the name as asked for
  for (const QString& table : ATables) {
    CheckSqlIdentifier(table, QStringLiteral("テーブル名"));
    names << QuoteSqlText(table);
    // The first spelling wins: for "Shop" and "shop" the table is named "Shop".
    if (!asked.contains(table.toLower())) asked.insert(table.toLower(), table);
  }
  // The same condition serves all three SELECTs and confines them to the connection's current
  // database.
  const QString where = QStringLiteral(" WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME IN(") +
                        names.join(QLatin1Char(',')) + QLatin1Char(')');
  // One statement: kind 0 a column, 1 a column of the primary key and its place there, 2 the
  // table's estimate of its rows. The definitions alone are read for the columns and keys.
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT 0,TABLE_NAME,COLUMN_NAME,0 FROM information_schema.COLUMNS") + where +
      QStringLiteral(" UNION ALL SELECT 1,TABLE_NAME,COLUMN_NAME,SEQ_IN_INDEX FROM "
                     "information_schema.STATISTICS") +
      where +
      QStringLiteral(" AND INDEX_NAME='PRIMARY' UNION ALL SELECT 2,TABLE_NAME,'',"
                     "IFNULL(TABLE_ROWS,0) FROM information_schema.TABLES") +
      where);
  QHash<QString, QList<QPair<qint64, QString>>> keys;
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QString name = rows.Text(row, 1).toLower();
    if (!asked.contains(name)) continue;
    // Creates the entry on the table's first row, whichever kind that is.
    TSyncTable& table = result.Tables[name];
    table.Name = asked.value(name);
    switch (rows.Int(row, 0)) {
      case 0:
        table.Columns.insert(rows.Text(row, 2).toLower());
        break;
      case 1:
        // Held back with its position, because UNION ALL promises no row order.
        keys[name].append({rows.Text(row, 3).toLongLong(), rows.Text(row, 2)});
        break;
      default:
        result.Rows.insert(name, rows.Text(row, 3).toLongLong());
        break;
    }
  }
  for (auto key = keys.begin(); key != keys.end(); ++key) {
    // Pairs sort by position first: (2,"b"),(1,"a") gives the key a, b.
    std::sort(key->begin(), key->end());
    for (const auto& part : *key) result.Tables[key.key()].Key << part.second;
  }
  // A table without columns is none (the estimate of a table that went meanwhile).
  for (auto table = result.Tables.begin(); table != result.Tables.end();)
    table = table->Columns.isEmpty() ? result.Tables.erase(table) : std::next(table);
  return result;
}

TSyncTable SyncCatalogTable(const TSyncCatalog& ACatalog, const QString& ATable) {
  const auto found = ACatalog.Tables.constFind(ATable.toLower());
  if (found == ACatalog.Tables.constEnd())
    throw ClientError(QStringLiteral("テーブル %1 がありません").arg(ATable));
  // A copy, so taking the caller's spelling leaves the catalog unchanged.
  TSyncTable result = *found;
  result.Name = ATable;
  if (result.Key.isEmpty())
    throw ClientError(QStringLiteral("テーブル %1 に主キーがありません").arg(ATable));
  // Columns holds lower-case names, hence the lowered lookup; the message keeps the usual
  // spelling.
  for (const QString& stamp : {QStringLiteral("updateKey"), QStringLiteral("updateTime")})
    if (!result.Columns.contains(stamp.toLower()))
      throw ClientError(QStringLiteral("テーブル %1 に列 %2 がありません").arg(ATable, stamp));
  return result;
}

}  // namespace pelok
