/*
 * Reads a whole table whose name is checked first, since a table name cannot be bound.
 */
#include "databases/targetscorestorage.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

TQueryResult LoadTargetScores(TDatabase& ADatabase, const QString& ATableName) {
  CheckSqlIdentifier(ATableName, QStringLiteral("集計テーブル名"));
  return ADatabase.Select(QStringLiteral("SELECT * FROM ") + ATableName);
}

}  // namespace pelok
