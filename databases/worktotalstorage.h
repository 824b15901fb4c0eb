#pragma once
// The work recorded on paid slips of a term per staff member and work, over every shop.

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// staffKey, workKey, staffName, workName, minutes, point, price (the price column of
// ATaxType) between AStartDate and AEndDate; staff members no longer in the staff table
// are left out.
TQueryResult SelectWorkTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                              TTaxType ATaxType);

}  // namespace pelok
