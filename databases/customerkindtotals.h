#pragma once
// The customer kind totals: the paid slips of a term grouped by one attribute of the visit
// or of the customer (lib/customertotalkinds.h), and the statement that lists the customers
// behind one group. Keys and filters are bound, or composed through the one escaping
// routine for the statement that travels to the customer search as text.

#include <QString>

#include "databases/queryresult.h"
#include "lib/customertotalkinds.h"

namespace pelok {

class TDatabase;
class TStringList;

struct TCustomerKindFilter {
  TCustomerTotalKind Kind = ctkReason;
  QString StartDate;  // "yyyy-MM-dd"
  QString EndDate;
  QString ShopKey;       // empty: all shops
  QString StaffKey;      // empty: all staff
  int Sexuality = -1;    // -1 all, 0 men, 1 women (the slip's)
  bool WithTax = false;  // sales with tax, else without
};

// groupKey, name, Cnt, techSales, itemSales, totalSales per value of the kind's field
// (a NULL or empty key is one group too).
TQueryResult LoadCustomerKindTotals(TDatabase& ADatabase, const TCustomerKindFilter& AFilter);

// The customer search statement of one group: every customer, once, with a valid paid slip
// of the term in group AKey (empty: the slips whose value is NULL or empty).
QString CustomerKindCustomerSql(const TCustomerKindFilter& AFilter, const QString& AKey);
// The same as the parameters of a direct customer search (AParams cleared first); and the
// statement composed from such parameters, empty when they name no such list.
void CustomerKindCustomerParams(const TCustomerKindFilter& AFilter, const QString& AKey,
                                TStringList& AParams);
QString CustomerKindCustomerSql(const TStringList& AParams);

}  // namespace pelok
