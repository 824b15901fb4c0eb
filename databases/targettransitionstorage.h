#pragma once
// The daily scores a month's target is followed by: per day of a period, the paid figures
// of a shop (or all shops) and, with a staff member, of that member's service rows. Keys
// and dates are bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// One row per day: "date" and the score columns of ACategory: "AP" the approach figures
// (techApCount, itemApCount, totalApCount, techApSales, itemApSales, totalApSales), "WORK"
// the work figures (workMinutes, workPoint, workPrice), any other the visit figures
// (customerCount, techCount, itemCount, namedCount, techSales, itemSales, totalSales,
// namedSales). Sales are of ATaxType.
TQueryResult LoadDailyScores(TDatabase& ADatabase, const QString& ACategory, TTaxType ATaxType,
                             const QString& AShopKey, const QString& AStaffKey, TDate AStartDate,
                             TDate AEndDate);

}  // namespace pelok
