#pragma once
// What the incoming-call pop-up shows of a caller beside the name the telephone contact
// gives: the customer's kana name and the latest paid visit with its staff. The values are
// bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TDatabase;

// "kana family name" + " " + "kana first name" of the customer; empty without one.
QString SelectCustomerKanaName(TDatabase& ADatabase, const QString& ACustomerKey);
// The customer's latest live paid slip (by date): slipKey, shopKey, date, staffKey,
// namedStaffKey, summary and staffName (as SelectStaffFullName; empty without the staff
// member), in one statement; no row without one.
TQueryResult SelectLastPaidSlip(TDatabase& ADatabase, const QString& ACustomerKey);
// "family name" + " " + "first name" of the staff member; empty without one.
QString SelectStaffFullName(TDatabase& ADatabase, const QString& AStaffKey);
// The live calls of the shop on the day ADay, newest first: logKey, time, telNo, name,
// sourceType, response.
TQueryResult SelectCallsOfDay(TDatabase& ADatabase, const QString& AShopKey, TDate ADay);

}  // namespace pelok
