#pragma once
// The reads of the web reservation screens: the shop's default capacity by the company's
// counting rule, and the staff list of the settings screen. A staff member shows at a shop
// through its own shop key or through its display shops.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

// The shop's default number of web bookings at one time, by ACapacityType: 0 the shop's
// own defaultCapacity, 1 its live staff, 2 every staff row of the shop or showing it
// among its display shops (deleted ones too), anything else 0.
int GetVeskShopCapacity(TDatabase& ADatabase, const QString& AShopKey, int ACapacityType);

// The live staff of the shop or showing it, in staff order: staffKey, name, kana, rank,
// defaultCapacity, defaultImageKey, comment.
TQueryResult LoadVeskStaffRows(TDatabase& ADatabase, const QString& AShopKey);

}  // namespace pelok
