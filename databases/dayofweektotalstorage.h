#pragma once
// The paid slips of a term by day of the week (slip.dayOfWeek, 1 Sunday to 7 Saturday): the
// days with slips, the customers and the sales, with the roll-up row (dayOfWeek NULL) of
// the whole term. The dates, shop and staff member are bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

TQueryResult LoadDayOfWeekTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                                 TTaxType ATaxType, const QString& AShopKey,
                                 const QString& AStaffKey);

}  // namespace pelok
