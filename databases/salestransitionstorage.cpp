/*
 * Reads the monthly sales figures in one grouped query over the slips. The text holds ##TAX##
 * marks in its column names, which are replaced according to the filter's tax type before the
 * month range and the key conditions are added.
 */
#include "databases/salestransitionstorage.h"

#include "databases/database.h"
#include "databases/totalssql.h"

namespace pelok {

TQueryResult SelectSalesTransition(TDatabase& ADatabase, const TMonthlySalesFilter& AFilter) {
  TSqlParams params;
  // Multiplying by a 0/1 flag keeps only the flagged slips' sales: named 100 and not named 200
  // give namedSales 100. A month without technique slips has techAvg NULL, as MySQL yields NULL
  // when dividing by zero.
  const QString sql = QStringLiteral(
      "SELECT slip.ym, SUM(techSales##TAX##) AS techSales,SUM(itemSales##TAX##) AS itemSales,"
      "SUM(totalSales##TAX##) AS totalSales, SUM(totalSalesWithoutTax) AS totalSalesWithoutTax,"
      "SUM(totalSalesTax) AS totalSalesTax,SUM(totalSalesWithTax) AS totalSalesWithTax,"
      "SUM(isValid) AS totalCnt, SUM(isTech) AS techCnt,"
      "SUM(totalSales##TAX##)/SUM(isValid) AS totalAvg, SUM(techSales##TAX##)/SUM(isTech) AS "
      "techAvg,"
      "SUM(IF(sexuality=0,1,0)) AS maleCnt, SUM(IF(sexuality=1,1,0)) AS femaleCnt,"
      "SUM(IF(sexuality=0,techSales##TAX##,0)) AS maleSales,"
      "SUM(IF(sexuality=1,techSales##TAX##,0)) AS femaleSales,"
      "SUM(isNamed) AS namedCnt, SUM(isNamed*techSales##TAX##) AS namedSales,"
      "SUM(isNew) AS newCnt, SUM(isReturn) AS returnCnt, SUM(isFixed) AS fixedCnt,"
      "SUM(isNew*techSales##TAX##) AS newSales, SUM(isReturn*techSales##TAX##) AS returnSales,"
      "SUM(isFixed*techSales##TAX##) AS fixedSales\r\nFROM slip\r\nWHERE slip.ym BETWEEN ");
  // The two arg calls act only on the literal just before them, so the rest of the statement is
  // not searched for %1 and %2.
  return ADatabase.Select(ReplaceTaxSuffix(sql, AFilter.TaxType) +
                              QStringLiteral("%1 AND %2 AND slip.isPaid=1 AND slip.deleted=0")
                                  .arg(AFilter.FromYM)
                                  .arg(AFilter.ToYM) +
                              MonthlySalesKeyConditions(QStringLiteral("slip"), AFilter, params) +
                              QStringLiteral("\r\nGROUP BY slip.ym"),
                          params);
}

}  // namespace pelok
