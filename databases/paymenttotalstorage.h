#pragma once
// What the payment totals read: the paid slips of a term settled with one payment type,
// summed per kind of that payment (card company, kind of gift certificate), and the slips
// themselves. The shop key is bound; counts and sums are 64-bit.

#include <QString>

#include "databases/queryresult.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;
class TTermData;

// The order of the usage list: per customer, per date or per kind.
enum TPaymentListType : int { pltCustomer, pltDate, pltKind };

// Per kind of APaymentType (card, gift, else; one row "cashKey" for the other types):
// dataKey, name (the kind master's; NULL without one), deleted, cnt, payment; kinds with
// a master first, by its sort index and ID. AShopKey empty: all shops.
TQueryResult SelectPaymentTotals(TDatabase& ADatabase, TPaymentType APaymentType,
                                 const TTermData& ATerm, const QString& AShopKey);
// Every paid slip of the term that used APaymentType: slipKey, date, visitTime,
// customerKey, customerName, customerCode, pay, dataKey, in the order of AListType.
TQueryResult SelectPaymentUsage(TDatabase& ADatabase, TPaymentType APaymentType,
                                const TTermData& ATerm, const QString& AShopKey,
                                TPaymentListType AListType);

}  // namespace pelok
