#pragma once
// What a member card's record is made from: the customer numbers of a slip. The values
// are bound.

#include <QString>

namespace pelok {

class TDatabase;

// The customer's shop ID and customer ID of the slip AKey; false (and both 0) when there
// is no such slip.
bool SelectSlipCustomerNumbers(TDatabase& ADatabase, const QString& ASlipKey, int& AShopID,
                               int& ACustomerID);

}  // namespace pelok
