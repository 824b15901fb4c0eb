#pragma once
// The visits the cycle-and-spending chart plots: every valid paid technique visit of a
// range of months with the days since the customer's previous visit and its sales, read
// from the slips or from the service rows of one service. Keys and filters are bound.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

struct TCycleAndAvgFilter {
  int StartYM = 0;
  int EndYM = 0;
  QString ShopKey;     // empty: all shops
  QString StaffKey;    // empty: all staff
  int Sexuality = -1;  // -1 all, 0 men, 1 women
  bool NamedOnly = false;
  QString ServiceKey;    // empty: every visit, from the slips
  bool WithTax = false;  // sales with tax, else without
};

// customerKey, sexuality, lastDays, techSales, totalSales per visit.
TQueryResult LoadCycleAndAvgVisits(TDatabase& ADatabase, const TCycleAndAvgFilter& AFilter);

}  // namespace pelok
