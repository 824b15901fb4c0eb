/*
 * Builds and runs one SELECT over a ranking table. Table and column names can't be bound as
 * parameters, so each passes CheckSqlIdentifier before it is joined into the text; an empty sort
 * column skips both its check and the ORDER BY.
 */
#include "databases/customerrankingstorage.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

TQueryResult LoadCustomerRanking(TDatabase& ADatabase, const QString& ATableName,
                                 const QString& ASortColumn, bool ASortDesc) {
  CheckSqlIdentifier(ATableName, QStringLiteral("集計テーブル名"));
  QString sql = QStringLiteral("SELECT * FROM ") + ATableName + QStringLiteral("\r\n");
  if (!ASortColumn.isEmpty()) {
    CheckSqlIdentifier(ASortColumn, QStringLiteral("並び替えの項目"));
    sql += QStringLiteral("ORDER BY `") + ASortColumn + QLatin1Char('`') +
           (ASortDesc ? QStringLiteral(" DESC") : QString());
  }
  return ADatabase.Select(sql, TSqlParams());
}

}  // namespace pelok
