#pragma once
// The technique and retail totals: the paid slip items of one menu kind over a term, by
// totals category, by menu category or by menu, counted by the item's main staff member
// (slip_item) or by each menu's staff member (slip_itemstaff). Every key, date and rate is
// bound; the order comes from the screen's own list of sort columns.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

enum TMenuTotalTab : int { mttAggregate = 0, mttCategory = 1, mttMenu = 2 };

struct TMenuTotalQuery {
  int MenuKind = 0;          // slip_item.kind and slip_itemstaff.menuKind
  bool ByMenuStaff = false;  // slip_itemstaff instead of slip_item
  TMenuTotalTab Tab = mttAggregate;
  TTaxType TaxType = ttExclude;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  QString ShopKey;   // empty: every shop
  QString StaffKey;  // empty: every staff member
  int SortCol = 2;   // the grid column sorted by
  bool SortDesc = true;
  double StandardRate = 0;  // the rate of menus without one
};

struct TMenuTotals {
  qint64 Count = 0;  // distinct slips
  double Menus = 0;
  qint64 Sales = 0;
};

// The term's totals over slip_item, whatever the staff kind.
TMenuTotals LoadMenuTotals(TDatabase& ADatabase, const TMenuTotalQuery& AQuery);
// One row per group: the key (masterKey or menuKey), name, cnt, menuCnt, sales, perSales,
// and on the menu tab cate (the menu category) and taxRate.
TQueryResult LoadMenuTotalRows(TDatabase& ADatabase, const TMenuTotalQuery& AQuery);

}  // namespace pelok
