#pragma once
// What the stock history and the stock totals read: a shop's movements between two dates
// (one row per movement, or one row per item row), the month's movements summed per item,
// and the save of a movement together with the receiving shop's side of a move. Keys are
// bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TBusinessDatabase;
class TDatabase;
class TStockAdjustment;
class TTermData;

// One row per movement of AShopKey dated AStart..AEnd (only the rows in force with
// AEnabledOnly), in the order they were registered: stockKey, date, kind, reason, enabled,
// caption, menuCount, menuName, relativeKind, relativeKey, memo.
TQueryResult SelectStockMovements(TDatabase& ADatabase, const QString& AShopKey, TDate AStart,
                                  TDate AEnd, bool AEnabledOnly);
// Every item row (stock.*) of the same movements, by date, movement and item.
TQueryResult SelectStockMovementRows(TDatabase& ADatabase, const QString& AShopKey, TDate AStart,
                                     TDate AEnd, bool AEnabledOnly);
// The in and out movements of ATerm (stocktakes left out) per item with a category and a
// menu row, of AShopKey or of all shops when it is empty, by category key and item name:
// menuKey, menuName, categoryKey, categoryName, inCount, inCost*, salesCount, sales*,
// salesCost*, outCount, outCost* (each amount "WithoutTax" and "WithTax"). Each movement
// counts once by its sign: every in-movement is in, an issue of reason 1 (srSales) a sale,
// every other issue an out, so inCount - salesCount - outCount is the change of stock.
TQueryResult SelectStockTotals(TDatabase& ADatabase, const TTermData& ATerm,
                               const QString& AShopKey);
// Saves AStock and, when it is a move to another shop, the receiving shop's in-movement,
// in one transaction: either both are stored or neither. The receiving side of a move in
// force is the sending shop's to change: saving it alone raises EApplicationError with
// StockMoveSenderText, so that a move never adds or takes goods from the chain.
void SaveStockMovement(TBusinessDatabase& ADatabase, TStockAdjustment& AStock);
// The name of the shop whose move in force made AStock (its receiving side; the shop key
// when that shop has no row); empty for any other movement, and for a side whose move was
// cancelled or is gone, which is then a movement of its own shop.
QString StockMoveSender(TDatabase& ADatabase, const TStockAdjustment& AStock);
// What the user reads where the receiving side of a move from AShopName is to be changed.
QString StockMoveSenderText(const QString& AShopName);

}  // namespace pelok
