#pragma once
// The figures of the home dashboard: one shop's paid slips of a day or a month, its
// monthly total sales since a year, its customers by age group and by sex since a
// year-month, and its total sales per day of a month. Each reads table slip with the
// shop key and the dates bound.

#include <QList>
#include <QMap>
#include <QString>

#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TDatabase;

// Sums of the paid, not deleted slips; 0 when there are none.
struct TSalesFigures {
  qint64 CustomerCount = 0;
  qint64 TechSales = 0;
  qint64 ItemSales = 0;
  qint64 TotalSales = 0;
};

TSalesFigures LoadDaySalesFigures(TDatabase& ADatabase, const QString& AShopKey, TTaxType ATaxType,
                                  TDate ADate);
TSalesFigures LoadMonthSalesFigures(TDatabase& ADatabase, const QString& AShopKey,
                                    TTaxType ATaxType, int AYM);

// The valid visits of one age group (the master the slip's generationKey names).
struct TGenerationCount {
  QString Name;
  int ID = 0;
  qint64 Count = 0;
};
// From AFromYM on, ordered by the masters' sort index, minimum age and ID.
QList<TGenerationCount> LoadGenerationComposition(TDatabase& ADatabase, const QString& AShopKey,
                                                  int AFromYM);
// Valid visits of men (sexuality 0) and of women (1); other values count in neither.
struct TSexualityCounts {
  qint64 Male = 0;
  qint64 Female = 0;
};
// The total sales per year-month (yyyymm) from January of AFromYear on (months without
// slips are missing) and the valid visits by sex from AFromYM on, read in one pass: each
// alone scans the shop's slips of a year or more.
struct TYearSalesAndSexes {
  QMap<int, qint64> MonthlySales;
  TSexualityCounts Sexes;
};
TYearSalesAndSexes LoadYearSalesAndSexes(TDatabase& ADatabase, const QString& AShopKey,
                                         TTaxType ATaxType, int AFromYear, int AFromYM);
// Total sales per day of the month AYM, keyed by the day of the month.
QMap<int, qint64> LoadDailyTotalSales(TDatabase& ADatabase, const QString& AShopKey,
                                      TTaxType ATaxType, int AYM);

}  // namespace pelok
