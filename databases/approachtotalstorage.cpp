/*
 * Builds and runs one grouped SELECT over slip_ap, with both end dates of the term included.
 */
#include "databases/approachtotalstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/totalssql.h"

namespace pelok {

TQueryResult SelectApproachTotals(TDatabase& ADatabase, TDateTime AStartDate, TDateTime AEndDate,
                                  TTaxType ATaxType) {
  const TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                          {QStringLiteral("END"), SqlDate(AEndDate)}};
  // ReplaceTaxSuffix settles the ##TAX## mark in the text before the query is sent, because a
  // column name cannot be a bound parameter the way the two dates can.
  return ADatabase.Select(
      ReplaceTaxSuffix(
          QStringLiteral("SELECT a.staffKey,a.categoryKey, a.menuKind,SUM(a.count) AS apCount,"
                         "SUM(a.sales##TAX##) AS apSales\r\nFROM slip_ap a\r\n"
                         "WHERE a.date BETWEEN :START AND :END AND a.deleted=0 AND a.isPaid=1 "
                         "AND a.success=1\r\nGROUP BY a.staffKey,a.categoryKey,a.menuKind"),
          ATaxType),
      params);
}

}  // namespace pelok
