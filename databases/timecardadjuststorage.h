#pragma once
// The reads of the bulk attendance adjustment: how many of a staff member's live cards of
// a month are locked, so that a month with locks is not adjusted unasked.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;

// The staff member's live cards from AStartDate to AEndDate (at any shop) whose lock
// status is set.
int CountLockedTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                         TDate AEndDate);

}  // namespace pelok
