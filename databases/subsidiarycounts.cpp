/*
 * Turns a grouped SELECT of key and count into a hash; the public functions differ only in the SQL
 * they hand to the shared helper.
 */
#include "databases/subsidiarycounts.h"

#include "databases/database.h"

namespace pelok {

namespace {

// ASQL must select the key first and the count second, since the cells are read by position. A key
// without rows gets no entry.
QHash<QString, qint64> CountsByKey(TDatabase& ADatabase, const QString& ASQL) {
  const TQueryResult result = ADatabase.Select(ASQL, TSqlParams());
  QHash<QString, qint64> counts;
  for (int row = 0; row < result.RecordCount(); ++row)
    counts.insert(result.Text(row, 0), result.Int64(row, 1));
  return counts;
}

}  // namespace

QHash<QString, qint64> GetSubsidiaryShopCounts(TDatabase& ADatabase) {
  return CountsByKey(ADatabase,
                     QStringLiteral("SELECT shop.subsidiaryKey,count(shopKey) AS cnt FROM "
                                    "shop WHERE shop.deleted=0 GROUP BY shop.subsidiaryKey"));
}

// The outer join keeps staff whose shop row is missing, grouped under a NULL subsidiaryKey.
QHash<QString, qint64> GetSubsidiaryStaffCounts(TDatabase& ADatabase) {
  return CountsByKey(
      ADatabase, QStringLiteral("SELECT shop.subsidiaryKey,count(staff.staffKey) AS cnt FROM staff "
                                "LEFT OUTER JOIN shop ON staff.shopKey=shop.shopKey\r\nWHERE "
                                "staff.deleted=0 AND staff.status<=1 GROUP BY shop.subsidiaryKey"));
}

}  // namespace pelok
