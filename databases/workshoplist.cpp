/*
 * Builds and runs the query for one company's course list of a year. Company and year are bound as
 * values, while the sort column, which cannot be bound, is picked by number from a fixed table of
 * names.
 */
#include "databases/workshoplist.h"

#include "databases/database.h"

namespace pelok {

QString WorkShopListOrder(int ASortCol, bool ASortDesc) {
  // The column names come from this table only, never from outside.
  static const char* const columns[] = {"workShopID", "name",      "shortName",
                                        "kind",       "startDate", "studentCount",
                                        "tutorCount", "place",     "memo"};
  // A column of -1 or 9 adds no clause, so the list comes back unsorted.
  if (ASortCol < 0 || ASortCol >= int(std::size(columns))) return QString();
  QString result = QStringLiteral("ORDER BY ") + QLatin1String(columns[ASortCol]);
  if (ASortDesc) result += QStringLiteral(" DESC");
  return result;
}

TQueryResult SelectWorkShopList(TDatabase& ADatabase, int ACompanyID, int AYear, int ASortCol,
                                bool ASortDesc) {
  return ADatabase.Select(
      QStringLiteral("SELECT * FROM workshop WHERE companyID=:COMPANY AND year=:YEAR AND "
                     "deleted=0\r\n") +
          WorkShopListOrder(ASortCol, ASortDesc),
      {{QStringLiteral("COMPANY"), ACompanyID}, {QStringLiteral("YEAR"), AYear}});
}

}  // namespace pelok
