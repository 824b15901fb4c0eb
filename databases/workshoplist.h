#pragma once
// The course list of a year: the stored course rows read as they are (counts, terms and
// request state), so that the list needs no course objects. The values are bound.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

// The ORDER BY clause of the list's sort column (0 workShopID, 1 name, 2 shortName, 3 kind,
// 4 startDate, 5 studentCount, 6 tutorCount, 7 place, 8 memo), " DESC" appended when
// descending; empty for any other column.
QString WorkShopListOrder(int ASortCol, bool ASortDesc);
// The live course rows of the company and year in the order of the sort column.
TQueryResult SelectWorkShopList(TDatabase& ADatabase, int ACompanyID, int AYear, int ASortCol,
                                bool ASortDesc);

}  // namespace pelok
