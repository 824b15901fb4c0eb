#pragma once
// The daily totals: per day of a period, the paid slips' counts, sales, discounts, tax and
// payments (claim slips left out), and a staff member's own technique and retail sales
// from the item-staff rows. The keys and dates are bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// One row per day with paid slips: date, cnt, techCnt, maleCnt (valid slips of men),
// femaleCnt (valid slips of women; unknown sex counts in neither), the with- and
// without-tax sales and discounts, totalSalesTax, pointOff, specialOff, payment, cash,
// credit, gift and balance. An empty AShopKey or AStaffKey does not filter.
TQueryResult LoadDailyTotals(TDatabase& ADatabase, const QString& AShopKey,
                             const QString& AStaffKey, TDate AStartDate, TDate AEndDate);
// One row per day and menu kind of AStaffKey's item-staff rows: date, menuKind, cnt (slips)
// and sales (of the tax mode).
TQueryResult LoadDailyStaffSales(TDatabase& ADatabase, const QString& AShopKey,
                                 const QString& AStaffKey, TTaxType ATaxType, TDate AStartDate,
                                 TDate AEndDate);

}  // namespace pelok
