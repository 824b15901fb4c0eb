#include "databases/stockcounts.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/queryresult.h"

namespace pelok {

QHash<QString, int> SelectStockCounts(TDatabase& ADatabase, const QString& AShopKey, TDate ADay) {
  TSqlParams params{{QStringLiteral("DAY"), SqlDate(ADay)}};
  QString where = QStringLiteral("WHERE enabled=1 AND deleted=0");
  if (!AShopKey.isEmpty()) {
    where += QStringLiteral(" AND shopKey=:SHOPKEY");
    params.append({QStringLiteral("SHOPKEY"), AShopKey});
  }
  // A stocktake row (kind 0) sets the level, an in row (+1) adds, an out row (-1) takes.
  const TQueryResult rows =
      ADatabase.Select(QStringLiteral("SELECT menuKey,MAX(menuName) AS name,"
                                      "SUM(IF(kind=0,count,0))+SUM(kind*count) AS cnt\r\n"
                                      "FROM stock\r\n") +
                           where +
                           QStringLiteral(" AND date<=:DAY\r\n"
                                          "GROUP BY menuKey\r\n"
                                          "ORDER BY menuKey"),
                       params);
  QHash<QString, int> counts;
  counts.reserve(rows.RecordCount());
  for (int i = 0; i < rows.RecordCount(); ++i) counts.insert(rows.Text(i, 0), rows.Int(i, 2));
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
