#pragma once
// The reads of the cash book screens: the drawer's running figure, a shop's entries of a
// day, the sums per day and the counted cash of the shops' days. Keys and dates are bound;
// an empty shop key reads every shop.

#include <QMap>
#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TDatabase;

// What the drawer of the shop should hold on ADate by the cash book: with AManagedByDay
// the day's entries (direction × amount with tax), else every entry from the latest day
// with a morning change on; 0 when there is none.
qint64 GetRegisterCash(TDatabase& ADatabase, const QString& AShopKey, TDate ADate,
                       bool AManagedByDay);

// The shop's entries of the day (every column of cash), by time.
TQueryResult LoadCashRowsOfDay(TDatabase& ADatabase, const QString& AShopKey, TDate ADate);

// Per date with entries, and a roll-up row (date NULL) for the whole range: morning
// (morning changes), sales (cash sales), totalIn (other income), totalOut (payments out),
// all with tax, and total (direction × amount with tax of every entry).
TQueryResult LoadCashDailyTotals(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                 TDate AEndDate);

// The counted cash of each day that has coin counts, as the days' yen totals: with an empty
// shop key the sum of every shop's count of that day. Keyed by the day number.
QMap<int, qint64> LoadCountedCash(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                  TDate AEndDate);

}  // namespace pelok

namespace pelok {

// The expenses (entries of kind 出金 going out) of a shop or all shops between two dates
// per cost category, with a roll-up row (categoryKey NULL): categoryKey, cnt and the sums
// priceWithoutTax, priceTax and priceWithTax.
TQueryResult LoadCostByCategory(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                TDate AEndDate);
// The same per dealer, with dealerName, dealerKind and invoiceNo (NULL without a dealer),
// and a roll-up row (dealerKey NULL).
TQueryResult LoadCostByDealer(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                              TDate AEndDate);
// Every outgoing entry (any kind) per date and category: date, categoryKey, price (with
// tax).
TQueryResult LoadCostByDayAndCategory(TDatabase& ADatabase, const QString& AShopKey,
                                      TDate AStartDate, TDate AEndDate);
// The expense entries themselves (every column), of one category or all (empty
// ACategoryKey), by date and time.
TQueryResult LoadCostEntries(TDatabase& ADatabase, const QString& AShopKey,
                             const QString& ACategoryKey, TDate AStartDate, TDate AEndDate);

}  // namespace pelok
