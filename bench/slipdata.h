#pragma once
// The slip history of a benchmark company, made by set-based inserts over the server's
// sequence tables: customers with about ten paid visits each, their service, line and
// staff rows, visit chains and summaries. The slip benchmarks of saving, totals and
// maintenance runs start from it.

#include <QDate>
#include <QString>
#include <QStringList>

namespace pelok {

class TDatabase;

struct TSlipDataSize {
  int Slips = 100000;
  int VisitsPerCustomer = 10;
  // Days from one visit of a customer to the next (each customer's visits also shift by
  // up to 19 days).
  int DaysBetweenVisits = 40;
  // The day of the first visits.
  QDate FirstDay{2016, 1, 1};
  int Customers() const { return Slips / VisitsPerCustomer; }
};

// A size whose visits fill the year that ends on ALastDay, for a screen that reads the
// history up to today.
TSlipDataSize SlipYearUntil(TSlipDataSize ASize, const QDate& ALastDay);

// The size from the environment: PELOK_BENCH_SLIPS (default 100000).
TSlipDataSize SlipDataSizeFromEnvironment();

// Fills company 1, shop 1 (tables of company_customers.sql, company_slips.sql and
// company_upgraded.sql present and empty). Slip n (from 1) is "1_1_n" of customer
// "CUSTOMER_1_1_<n mod customers>", DaysBetweenVisits after the customer's previous visit;
// the first visits fall in the 20 days from FirstDay.
void FillSlipData(TDatabase& ADatabase, const TSlipDataSize& ASize);

// After FillSlipData, with the slips spread over AShopCount shops "1_1".. by the caller:
// the shops ("店舗n"), five technique totals categories ("AGGREGATE_1_1".., bit n-1) and
// each slip's and line's category bit by slip number.
void AddSlipShopsAndCategories(TDatabase& ADatabase, int AShopCount);

// The schema files whose tables FillSlipData fills.
QStringList SlipDataSchemaFiles();
// FillSlipData of the size from the environment, with its size and time on stderr.
TSlipDataSize FillSlipDataReported(TDatabase& ADatabase);

// A slip an earlier run on a kept database saved with AMemo (a bench's own mark); empty Key
// when there is none. A bench finds its slip again this way instead of adding another.
struct TMarkedSlip {
  QString Key;
  int ID = 0;
  QString CustomerKey;
};
TMarkedSlip FindMarkedSlip(TDatabase& ADatabase, const QString& AMemo);
// The customer a bench's own slip belongs to: the middle one of the slip data.
QString MiddleSlipCustomer();

}  // namespace pelok
