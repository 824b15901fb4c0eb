#pragma once
// The statements of the attendance sheet's actions and of the bulk adjustment: how many
// of a staff member's live cards of a month are locked, the shift of chosen days set at
// once, the lock of chosen days or of a period, and the staff member's own shop.

#include <QList>
#include <QString>

#include "lib/datetime.h"
#include "lib/timecards.h"

namespace pelok {

class TCommonDatabase;

// The staff member's live cards from AStartDate to AEndDate (at any shop) whose lock
// status is set.
int CountLockedTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                         TDate AEndDate);

// Sets the shift and shift detail of the staff member's live cards of ADates (none is
// made for a day without one), stamping this site's update key and the time: no history
// row. The rows changed.
qint64 SetTimeCardShifts(TCommonDatabase& ADb, const QString& AStaffKey, const QList<TDate>& ADates,
                         TTimeCardShift AShift, const QString& AShiftDetailKey);
// Sets the lock status of the staff member's live cards of ADates, or of every day from
// AStartDate to AEndDate. Only lockStatus changes: no update key, time or history row. The
// rows changed.
qint64 SetTimeCardLockStatus(TCommonDatabase& ADb, const QString& AStaffKey,
                             const QList<TDate>& ADates, TLockStatus AStatus);
qint64 SetTimeCardLockStatus(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                             TDate AEndDate, TLockStatus AStatus);
// The shop key of the staff row; empty without one.
QString GetStaffShopKey(TCommonDatabase& ADb, const QString& AStaffKey);

}  // namespace pelok
