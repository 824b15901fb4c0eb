#pragma once
// The successful approaches of a term per staff member, menu category and menu kind, over
// every shop.

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// staffKey, categoryKey, menuKind, apCount, apSales (the sales column of ATaxType) of the
// paid approaches that succeeded between AStartDate and AEndDate.
TQueryResult SelectApproachTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                                  TTaxType ATaxType);

}  // namespace pelok
