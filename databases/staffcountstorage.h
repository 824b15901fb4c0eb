#pragma once
// The reads of the staff overviews: the staff members on the books per subsidiary (with
// their shops) at a month's end, and the staff members of a shop who have a time card
// on a day.

#include <QString>
#include <QStringList>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;

struct TStaffCountRow {
  QString SubsidiaryKey;  // empty for staff of shops without one (or without a shop)
  QString Name;
  int ShopCount = 0;
  int StaffCount = 0;
};

// Per subsidiary of the staff members' shops, in the subsidiaries' sort order: the
// distinct shops and the staff members who are not deleted and either on the books
// (status at most suspended) or leaving on or after AEndDate.
std::vector<TStaffCountRow> LoadStaffCounts(TCommonDatabase& ADb, TDate AEndDate);

// The staff members of the shop (by their own shop) with a live card on ADate, regular
// staff only or part-time staff too.
QStringList LoadTimeCardEnteredStaffKeys(TCommonDatabase& ADb, const QString& AShopKey, TDate ADate,
                                         bool AWithPart);

}  // namespace pelok
