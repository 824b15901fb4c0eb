#pragma once
// What the paid slip list shows under its grid: the day's totals of one shop's paid slips,
// their card and gift payments per kind, and the tax of their items per rate. The shop key
// and the date are bound; deleted slips and items are left out.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// One row: cnt, techCnt, itemCnt, cashCnt, creditCnt, giftCnt, the sales without tax, with
// tax and the tax of technique, retail and the total (techSalesWithoutTax ...
// totalSalesTax), cashSales, creditSales, giftSales; NULL sums on a day without slips.
TQueryResult SelectPaidSlipDayTotals(TDatabase& ADatabase, const QString& AShopKey,
                                     TDateTime ADate);
// Per kind of a card (ptCredit) or gift (ptGift) payment: kindKey, name (the kind master's,
// NULL without one), cnt, payment; other payment types read nothing.
TQueryResult SelectPaidSlipPaymentKinds(TDatabase& ADatabase, TPaymentType AType,
                                        const QString& AShopKey, TDateTime ADate);
// Per tax rate of the paid items: taxRate (NULL for items without one), cnt, tax.
TQueryResult SelectPaidSlipTaxRates(TDatabase& ADatabase, const QString& AShopKey, TDateTime ADate);

}  // namespace pelok
