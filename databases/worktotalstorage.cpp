/*
 * Sums minutes, points and price per staff member and work in one grouped SELECT. The term travels
 * as bound parameters and includes both end dates; the tax type instead changes the SQL text,
 * since a parameter cannot name a column.
 */
#include "databases/worktotalstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/totalssql.h"

namespace pelok {

TQueryResult SelectWorkTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                              TTaxType ATaxType) {
  const TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                          {QStringLiteral("END"), SqlDate(AEndDate)}};
  // The names stand outside the GROUP BY, so MAX picks one per group: a work renamed between slips
  // still gives one row.
  return ADatabase.Select(
      ReplaceTaxSuffix(
          QStringLiteral(
              "SELECT w.staffKey,w.workKey,MAX(CONCAT(staff.familyName,' ',staff.firstName)) AS "
              "staffName, MAX(w.workName) AS workName, SUM(w.minutes) AS minutes, SUM(w.point) AS "
              "point, SUM(w.price##TAX##) AS price\r\nFROM slip_work w, staff\r\n"
              "WHERE w.date BETWEEN :START AND :END AND w.deleted=0 AND w.isPaid=1 AND "
              "w.staffKey=staff.staffKey\r\nGROUP BY w.staffKey,w.workKey"),
          ATaxType),
      params);
}

}  // namespace pelok
