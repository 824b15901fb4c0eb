#pragma once
// The figures of the shop summary screens: one day or one term of a shop's business (or
// of all shops', or of one staff member's), read by one statement per section. Shop,
// staff, sexuality and dates are bound; every count and sum is read in 64 bits, since a
// year of all shops passes the range of 32-bit integers.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TSlipDatabase;

// What a summary reads: the period, the shop (empty: all shops), the staff member (empty:
// the whole shop; set: the staff view of the statements), the customers' sex (0 men,
// 1 women, anything else all) and the display tax type (ttExclude or ttInclude).
struct TShopTotalsFilter {
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  QString ShopKey;
  QString StaffKey;
  int Sexuality = -1;
  TTaxType TaxType = ttExclude;
  // The staff view of the main totals reads slip by its own staffKey (the slips whose main
  // staff member is the one selected) instead of the staff's service lines.
  bool SlipStaff = false;
  bool StaffView() const { return !StaffKey.isEmpty(); }
};

// One result row: its key column (empty for one-row statements), an optional name and the
// figures by column name; a column that is absent or NULL reads 0.
struct TTotalsFigures {
  QString Key;
  QString Name;
  QHash<QString, qint64> Values;
  // The next-reservation rate in percent (main totals only; 0 when there is no visit).
  double NextReservedRate = 0;
  qint64 Value(const QString& AColumn) const { return Values.value(AColumn, 0); }
};

// The menu lines of one tax rate.
struct TCountSalesValue {
  qint64 Count = 0;
  qint64 Sales = 0;
  qint64 Tax = 0;
};
// Keyed by the rate in integer millionths (80000 for 8 %), so ascending by rate.
using TTaxDetails = QMap<qint64, TCountSalesValue>;

// The main totals of the period (cnt, techCnt, ..., cash, balance), from slip in the shop
// view and from slip_service (distinct slips) in the staff view; with SlipStaff the staff
// view reads slip too, with the payments.
TTotalsFigures LoadShopMainTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter);
// The start and end of the year-earlier period of AFilter. In month mode (not ADayMode) a
// month still running on AToday ends a year before AToday, and ANote becomes
// "(～" + its day + "日)"; otherwise ANote is emptied.
void YearEarlierPeriod(TDateTime AStart, TDateTime AEnd, bool ADayMode, TDateTime AToday,
                       TDateTime& ALastStart, TDateTime& ALastEnd, QString& ANote);
// Per visit kind (Key = ServiceKey).
QList<TTotalsFigures> LoadShopVisitKindTotals(TSlipDatabase& ADatabase,
                                              const TShopTotalsFilter& AFilter);
// Per AGGREGATE master (Key = masterKey) of the technique lines: cnt (distinct slips), sales.
QList<TTotalsFigures> LoadShopCategoryTotals(TSlipDatabase& ADatabase,
                                             const TShopTotalsFilter& AFilter);
// Per menu kind of the staff's menu lines (Key = menuKind): cnt, sales.
QList<TTotalsFigures> LoadShopMenuKindTotals(TSlipDatabase& ADatabase,
                                             const TShopTotalsFilter& AFilter);
// The day's cash movements of the shop without the opening cash (Key = direction): price.
QList<TTotalsFigures> LoadShopCashMovements(TSlipDatabase& ADatabase, const QString& AShopKey,
                                            TDateTime ADate);
// Card (or, with AGift, gift-certificate) payments per kind (Key = creditKey or giftKey,
// empty for slips without a kind; Name = the kind's name): cnt, payment.
QList<TTotalsFigures> LoadShopCardTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter,
                                         bool AGift);
// The slips that AFilter's staff member introduced, in any shop: cnt, techSales, itemSales,
// totalSales.
TTotalsFigures LoadStaffIntroductionTotals(TSlipDatabase& ADatabase,
                                           const TShopTotalsFilter& AFilter);
// The successful approaches: techCount, itemCount, techSalesWithoutTax, techSalesWithTax,
// itemSalesWithoutTax, itemSalesWithTax.
TTotalsFigures LoadShopApproachTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter);
// The menu lines per tax rate (the shop filter only); a line without a rate of its own
// counts under its slip's rate.
TTaxDetails LoadShopTaxDetails(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter);

}  // namespace pelok
