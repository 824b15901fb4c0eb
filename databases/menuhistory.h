#pragma once
// The history of one sale menu as the menu viewer shows it: the stock movements of a
// retail item and the paid sales per month. The values are bound.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

// The live stock movements of the menu, newest first (date, then stockID, descending):
// stockID, kind, enabled, count, caption, shopKey and date of each row; of the shop
// AShopKey or of every shop when it is empty; only the rows in force with AOnlyEnabled.
TQueryResult SelectMenuStockHistory(TDatabase& ADatabase, const QString& AMenuKey,
                                    const QString& AShopKey, bool AOnlyEnabled);
// The paid, live slip lines of the menu per month from the year-month AFromYm (yyyyMM) on,
// newest month first: ym, cnt, salesWithoutTax, salesTax, salesWithTax; of the shop
// AShopKey or of every shop when it is empty.
TQueryResult SelectMenuMonthlySales(TDatabase& ADatabase, const QString& AMenuKey,
                                    const QString& AShopKey, int AFromYm);

}  // namespace pelok
