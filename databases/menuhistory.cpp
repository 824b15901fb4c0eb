/*
 * Builds and runs two SELECT statements about one menu: one lists its rows in stock, the other
 * sums its slip_item lines by month. Both bind the menu key first, then let KeyCondition add the
 * shop condition together with its parameter, and put the closing ORDER BY or GROUP BY last, since
 * no condition may follow it.
 */
#include "databases/menuhistory.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"

namespace pelok {

TQueryResult SelectMenuStockHistory(TDatabase& ADatabase, const QString& AMenuKey,
                                    const QString& AShopKey, bool AOnlyEnabled) {
  TSqlParams params{{QStringLiteral("MENUKEY"), AMenuKey}};
  QString sql = QStringLiteral(
      "SELECT stockID,kind,enabled,count,caption,shopKey,date FROM stock\r\n"
      "WHERE deleted=0 AND menuKey=:MENUKEY");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  if (AOnlyEnabled) sql += QStringLiteral(" AND enabled=1");
  // Movements with the same date are ordered by stockID.
  sql += QStringLiteral("\r\nORDER BY date DESC, stockID DESC");
  return ADatabase.Select(sql, params);
}

TQueryResult SelectMenuMonthlySales(TDatabase& ADatabase, const QString& AMenuKey,
                                    const QString& AShopKey, int AFromYm) {
  TSqlParams params{{QStringLiteral("MENUKEY"), AMenuKey}, {QStringLiteral("YM"), AFromYm}};
  QString sql = QStringLiteral(
      "SELECT ym,SUM(count) AS cnt,SUM(salesWithoutTax) AS salesWithoutTax,"
      "SUM(salesTax) AS salesTax,SUM(salesWithTax) AS salesWithTax\r\n"
      "FROM slip_item\r\n"
      "WHERE menuKey=:MENUKEY AND deleted=0 AND isPaid=1 AND ym>=:YM");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  sql += QStringLiteral("\r\nGROUP BY ym ORDER BY ym DESC");
  // Must come after KeyCondition, which may still add to params.
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
