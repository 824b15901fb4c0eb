/*
 * Builds one SELECT over a score table named by the caller, adding the filters and the sort order
 * that the query asks for. Names cannot be bound, so they pass CheckSqlIdentifier before they join
 * the text; rank keys travel as parameters.
 */
#include "databases/staffrankingstorage.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

TQueryResult LoadStaffRanking(TDatabase& ADatabase, const TStaffRankingQuery& AQuery) {
  CheckSqlIdentifier(AQuery.TableName, QStringLiteral("集計テーブル名"));
  QString sql = QStringLiteral("SELECT ranking.* FROM ") + AQuery.TableName +
                QStringLiteral(" ranking\r\nWHERE (ranking.staffKey IS NOT NULL)");
  if (!AQuery.ShowDeleted) sql += QStringLiteral(" AND ranking.staffDeleted=0");
  TSqlParams params;
  if (!AQuery.RankKeys.isEmpty()) {
    QStringList markers;
    for (int i = 0; i < AQuery.RankKeys.size(); ++i) {
      // Two rank keys give "IN (:RANK0,:RANK1)", with the values appended to params under the same
      // names.
      const QString marker = QStringLiteral("RANK%1").arg(i);
      markers << QLatin1Char(':') + marker;
      params.append({marker, AQuery.RankKeys[i]});
    }
    sql += QStringLiteral(" AND ranking.rankKey IN (") + markers.join(',') + QLatin1Char(')');
  }
  // SQL applies DESC to a single column, so the default order repeats it after each of its three.
  const QString d = AQuery.SortDesc ? QStringLiteral(" DESC") : QString();
  if (AQuery.SortColumn.isEmpty()) {
    sql += QStringLiteral("\r\nORDER BY ranking.shopSortIndex") + d +
           QStringLiteral(",ranking.staffSortIndex") + d + QStringLiteral(",ranking.staffID") + d;
  } else {
    CheckSqlIdentifier(AQuery.SortColumn, QStringLiteral("並び替えの項目"));
    sql += QStringLiteral("\r\nORDER BY ranking.") + AQuery.SortColumn + d;
  }
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
