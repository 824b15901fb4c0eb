/*
 * Reads a whole table sorted by one chosen column; both names are checked before they are joined
 * into the statement text, because SQL cannot take an identifier as a bound value.
 */
#include "databases/shoprankingstorage.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

TQueryResult LoadShopRanking(TDatabase& ADatabase, const QString& ATableName,
                             const QString& ASortColumn, bool ASortDesc) {
  CheckSqlIdentifier(ATableName, QStringLiteral("集計テーブル名"));
  CheckSqlIdentifier(ASortColumn, QStringLiteral("並び替えの項目"));
  return ADatabase.Select(QStringLiteral("SELECT * FROM ") + ATableName +
                          QStringLiteral("\r\nORDER BY ") + ASortColumn +
                          (ASortDesc ? QStringLiteral(" DESC") : QString()));
}

}  // namespace pelok
