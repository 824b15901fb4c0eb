#pragma once
// The monthly figures of paid slips over a range of year-months, for the comparison of a
// term with the year before and for the sales transition. Shop and staff keys are bound;
// the category keys that name columns are checked as identifiers.

#include <QList>
#include <QString>

#include "databases/queryresult.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// The months FromYM to ToYM (year × 100 + month) of one shop and one staff member (empty:
// all), with the sales columns of TaxType.
struct TMonthlySalesFilter {
  int FromYM = 0;
  int ToYM = 0;
  QString ShopKey;
  QString StaffKey;
  TTaxType TaxType = ttExclude;
};

// A totals category counted among the technique customers: its key names the result's
// column "Rate_" + Key; Bits is its bit in the slips' aggregates masks.
struct TCompareCategory {
  QString Key;
  int Bits = 0;
};

// Rebuilds the temporary tables tmp_comparelastyear_T (the month's slips of each category)
// and tmp_comparelastyear (one row per month: ym, techSales, itemSales, totalSales,
// totalCnt, techCnt, totalAvg, techAvg, namedCnt, namedSales, newCnt, returnCnt, fixedCnt,
// newSales, returnSales, fixedSales, Rate_<key> per category, staffTechSales,
// staffItemSales, staffNamedSales) on ADatabase's connection and returns the rows of the
// second. With a staff member the figures come from that member's service rows and the
// staff columns from the member's item shares. A month's figures do not depend on the
// categories: a month without a category still has its row.
TQueryResult BuildCompareLastYear(TDatabase& ADatabase, const TMonthlySalesFilter& AFilter,
                                  const QList<TCompareCategory>& ACategories);

// " AND <APrefix>.shopKey=:SHOPKEY" and the staff condition likewise for the chosen keys.
QString MonthlySalesKeyConditions(const QString& APrefix, const TMonthlySalesFilter& AFilter,
                                  QList<QPair<QString, QVariant>>& AParams);

}  // namespace pelok
