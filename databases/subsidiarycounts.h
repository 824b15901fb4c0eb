#pragma once
// The number of live shops and of working staff (status 0 or 1) per subsidiary, for the
// subsidiary list.

#include <QHash>
#include <QString>

namespace pelok {

class TDatabase;

// Subsidiary key to the count of its shops that are not deleted.
QHash<QString, qint64> GetSubsidiaryShopCounts(TDatabase& ADatabase);
// Subsidiary key (of the staff member's shop) to the count of staff not deleted whose
// status is at most 1.
QHash<QString, qint64> GetSubsidiaryStaffCounts(TDatabase& ADatabase);

}  // namespace pelok
