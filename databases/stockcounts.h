#pragma once
// A day's stock of the goods, as the stock screens show it: per menu key, the last
// stocktake in force plus the in and out movements saved after it, counting the rows in
// force dated up to the day, of one shop or of all shops together. The values are bound.

#include <QHash>
#include <QString>

#include "lib/datetime.h"
#include "lib/menus.h"

namespace pelok {

class TDatabase;

// The count's statement: the shop's (:SHOPKEY) or every shop's rows in force, dated up to
// :DAY or all of them; rows of the menu key and its stock, in the keys' order.
QString StockCountsSQL(bool AOneShop, bool AUpToDay);
// The stock of every menu key with rows in force dated up to ADay: of the shop AShopKey,
// or of all shops together when it is empty.
QHash<QString, int> SelectStockCounts(TDatabase& ADatabase, const QString& AShopKey, TDate ADay);
// Sets each menu's StockCount from SelectStockCounts (0 for a menu without rows; keys match
// exactly); the number of menus with stock above 0.
int LoadStockCounts(TDatabase& ADatabase, const QString& AShopKey, TDate ADay,
                    TSaleMenuList& AMenus);

}  // namespace pelok
