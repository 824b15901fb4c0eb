/*
 * Fetches the customer's two numbers from a slip row by its key.
 */
#include "databases/cardrecords.h"

#include "databases/database.h"

namespace pelok {

bool SelectSlipCustomerNumbers(TDatabase& ADatabase, const QString& ASlipKey, int& AShopID,
                               int& ACustomerID) {
  // Cleared before the read, so a missing slip cannot leave the caller's earlier numbers standing.
  AShopID = 0;
  ACustomerID = 0;
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT customerShopID,customerID FROM slip WHERE slipKey=:KEY"),
      {{QStringLiteral("KEY"), ASlipKey}});
  if (rows.IsEmpty()) return false;
  AShopID = rows.Int(0, 0);
  ACustomerID = rows.Int(0, 1);
  return true;
}

}  // namespace pelok
