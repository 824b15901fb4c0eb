#pragma once
// The sales transition's monthly figures of paid slips.

#include "databases/comparelastyearstorage.h"

namespace pelok {

// One row per month of AFilter with slips: ym, techSales, itemSales, totalSales,
// totalSalesWithoutTax, totalSalesTax, totalSalesWithTax, totalCnt, techCnt, totalAvg,
// techAvg, maleCnt, femaleCnt, maleSales, femaleSales, namedCnt, namedSales, newCnt,
// returnCnt, fixedCnt, newSales, returnSales, fixedSales. Women are slips with sexuality
// 1, men those with 0; a slip of unknown sex counts as neither. Sales by sex, nominated,
// new, returning and regular sales are technique sales.
TQueryResult SelectSalesTransition(TDatabase& ADatabase, const TMonthlySalesFilter& AFilter);

}  // namespace pelok
