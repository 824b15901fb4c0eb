#pragma once
// The return-rate table: per month, the technique visits of new, returning and fixed
// customers (and all of them), and per month and visit cycle how many of them came back
// within the cycle's window; and the statement that lists the customers behind one cell.
// Keys and filters are bound, or composed through the one escaping routine for the
// statement that travels to the customer search as text.

#include <QString>
#include <QStringList>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;
class TStringList;

struct TReturnRateFilter {
  int StartYM = 0;
  int EndYM = 0;
  QString ShopKey;     // empty: all shops
  QString StaffKey;    // empty: all staff
  int Sexuality = -1;  // -1 all, 0 men, 1 women
  int NamedType = 0;   // 0 named and free, 1 named only, 2 free only
  QString ServiceKey;  // empty: every service, read from the slips
};

// ym, newCnt, returnCnt, fixedCnt, totalCnt per month with visits.
TQueryResult LoadReturnRateCounts(TDatabase& ADatabase, const TReturnRateFilter& AFilter);
// ym, masterKey, newCnt, returnCnt, fixedCnt, totalCnt per month and cycle of ACycleKeys
// (the "CYCLE" masters the table shows, the company's and the system's alike): the visits
// whose next visit came within 1 (or, without AAccumulate, the cycle's minimum days) to the
// cycle's maximum days.
TQueryResult LoadReturnRateReturns(TDatabase& ADatabase, const TReturnRateFilter& AFilter,
                                   const QStringList& ACycleKeys, bool AAccumulate);

enum TReturnCustomerList : int { rclVisitors, rclLost };
// The customer search statement of one cell: the customers with a valid paid technique
// visit in AYM of kind AKind (1 new, 2 returning, 3 fixed, 4 any); with AMaxDays above 0,
// only those who came back within AMaxDays days (visitors) or did not (lost). Composed as
// text, every value escaped.
QString ReturnCustomerSql(const TReturnRateFilter& AFilter, int AYM, int AKind, int AMaxDays,
                          TReturnCustomerList AList);
// The same list as the parameters of a direct customer search (name=value lines, AParams
// cleared first), which a saved search keeps instead of the statement; and the statement
// composed from such parameters, empty when they name no list of customers.
void ReturnCustomerParams(const TReturnRateFilter& AFilter, int AYM, int AKind, int AMaxDays,
                          TReturnCustomerList AList, TStringList& AParams);
QString ReturnCustomerSql(const TStringList& AParams);

}  // namespace pelok
