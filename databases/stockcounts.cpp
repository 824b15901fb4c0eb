/*
 * Sums the enabled stock rows per menu key and puts the totals on menus. SelectStockCounts builds
 * the statement, binds its values and turns the rows into a hash; LoadStockCounts then looks each
 * menu up in that hash. The sums rely on a stocktake having switched off the older rows it
 * replaces.
 */
#include "databases/stockcounts.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/queryresult.h"

namespace pelok {

// With a stocktake of 10, then 5 in and 3 out, the first sum gives 10 and the second 0+5-3=2, so
// cnt is 12.
QString StockCountsSQL(bool AOneShop, bool AUpToDay) {
  // A stocktake row (kind 0) sets the level, an in row (+1) adds, an out row (-1) takes.
  // A shop's count reads its key alone, grouped in the key's menu order.
  return QStringLiteral(
             "SELECT menuKey,SUM(IF(kind=0,count,0))+SUM(kind*count) AS cnt\r\n"
             "FROM stock") +
         (AOneShop ? QStringLiteral(" FORCE INDEX (idx_stock_counts)") : QString()) +
         QStringLiteral("\r\nWHERE enabled=1 AND deleted=0") +
         (AOneShop ? QStringLiteral(" AND shopKey=:SHOPKEY") : QString()) +
         (AUpToDay ? QStringLiteral(" AND date<=:DAY") : QString()) +
         QStringLiteral("\r\nGROUP BY menuKey\r\nORDER BY menuKey");
}

QHash<QString, int> SelectStockCounts(TDatabase& ADatabase, const QString& AShopKey, TDate ADay) {
  TSqlParams params{{QStringLiteral("DAY"), SqlDate(ADay)}};
  // Bound on the same test that puts :SHOPKEY into the statement, so the two stay in step.
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOPKEY"), AShopKey});
  const TQueryResult rows = ADatabase.Select(StockCountsSQL(!AShopKey.isEmpty(), true), params);
  QHash<QString, int> counts;
  counts.reserve(rows.RecordCount());
  for (int i = 0; i < rows.RecordCount(); ++i) counts.insert(rows.Text(i, 0), rows.Int(i, 1));
  return counts;
}

int LoadStockCounts(TDatabase& ADatabase, const QString& AShopKey, TDate ADay,
                    TSaleMenuList& AMenus) {
  const QHash<QString, int> counts = SelectStockCounts(ADatabase, AShopKey, ADay);
  int stocked = 0;
  for (TSaleMenu* menu : AMenus) {
    menu->SetStockCount(counts.value(menu->Key(), 0));
    if (menu->StockCount() > 0) ++stocked;
  }
  return stocked;
}

}  // namespace pelok
