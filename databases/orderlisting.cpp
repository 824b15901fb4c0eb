/*
 * Lists a shop's orders, finds the year its orders start, and turns an ordered order into a stock
 * movement. The two reads are single statements on the plain database. The booking runs inside one
 * transaction: take the shop's lock, check the status, build the movement, then store movement and
 * order.
 */
#include "databases/orderlisting.h"

#include "databases/businessdatabase.h"
#include "lib/masteritems.h"
#include "lib/orders.h"
#include "lib/periods.h"
#include "lib/stocks.h"

namespace pelok {

TQueryResult SelectOrders(TDatabase& ADatabase, const QString& AShopKey, const TTermData& ATerm) {
  return ADatabase.Select(
      QStringLiteral("SELECT * FROM order_main WHERE shopKey=:SHOPKEY AND deleted=0 AND ") +
          ATerm.AsSQLParam(),
      {{QStringLiteral("SHOPKEY"), AShopKey}});
}

int FirstOrderYear(TDatabase& ADatabase, const QString& AShopKey) {
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT IFNULL(YEAR(MIN(date)),0) FROM order_main WHERE shopKey=:SHOPKEY AND "
                     "deleted=0 AND date>'0000-00-00'"),
      {{QStringLiteral("SHOPKEY"), AShopKey}});
  // MIN over no rows gives NULL, which IFNULL turns into 0.
  return rows.RecordCount() > 0 ? rows.Int(0, 0) : 0;
}

std::unique_ptr<TStockAdjustment> BookOrderStock(TBusinessDatabase& ADatabase,
                                                 const QString& AOrderKey, TDateTime AApplied) {
  std::unique_ptr<TStockAdjustment> stock;
  // The stock number lock of the order's shop comes before the order's row lock, as
  // named locks always come before row locks.
  QString word;
  int companyID = 0, shopID = 0, id = 0;
  const bool parsed = ParseKey(AOrderKey, word, companyID, shopID, id);
  ADatabase.RunInTransaction([&] {
    // Cleared first, so that a repeated run of this body cannot return an earlier run's movement.
    stock.reset();
    if (parsed) ADatabase.TakeStockLocks({shopID});
    // The locking read waits for another workstation's booking and then sees its state.
    const TQueryResult state = ADatabase.Select(
        QStringLiteral("SELECT status FROM order_main WHERE orderKey=:KEY AND deleted=0 "
                       "FOR UPDATE"),
        {{QStringLiteral("KEY"), AOrderKey}});
    if (state.RecordCount() == 0 || state.Int(0, 0) != osOrdered) return;
    std::unique_ptr<TOrder> order = ADatabase.LoadOrder(AOrderKey);
    // LoadOrder does not filter on deleted or status, so the object to be booked is checked as
    // well.
    if (!order || order->Status() != osOrdered) return;
    std::unique_ptr<TStockAdjustment> movement = order->CreateStock();
    ADatabase.SaveStockAdjustment(*movement);
    order->SetStatus(osStocked);
    order->SetApplied(AApplied);
    ADatabase.SaveOrder(*order);
    // Handed out only after both saves; an exception before this leaves stock empty.
    stock = std::move(movement);
  });
  return stock;
}

}  // namespace pelok
