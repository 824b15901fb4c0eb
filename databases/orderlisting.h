#pragma once
// What the purchase order list reads and books: a shop's orders of a term, and the
// booking of an ordered order's goods into stock. Keys are bound.

#include <QString>
#include <memory>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TBusinessDatabase;
class TDatabase;
class TStockAdjustment;
class TTermData;

// Every live order_main row of AShopKey in ATerm, in the order the server returns them.
TQueryResult SelectOrders(TDatabase& ADatabase, const QString& AShopKey, const TTermData& ATerm);
// The year of the shop's oldest order that is not deleted; 0 when it has none.
int FirstOrderYear(TDatabase& ADatabase, const QString& AShopKey);
// Books the goods of the order AOrderKey into stock in one transaction: the receiving
// movement (TOrder::CreateStock) and the order, then 入庫済 with AApplied. Only an order
// that is still 発注済 (osOrdered) when it is read under a lock is booked, so an order that
// another workstation booked meanwhile is not booked twice. The movement stored; nullptr
// when the order was not booked (gone, or no longer 発注済).
std::unique_ptr<TStockAdjustment> BookOrderStock(TBusinessDatabase& ADatabase,
                                                 const QString& AOrderKey, TDateTime AApplied);

}  // namespace pelok
