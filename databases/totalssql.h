#pragma once
// Pieces the totals statements share: the tax suffix of the sales columns, the period's
// dates and the return-rate settings of section Score.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "databases/settings/scoresettings.h"
#include "databases/sqlmarkers.h"
#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TCommonDatabase;
class TTermData;

// "WithoutTax" for ttExclude, "WithTax" for ttInclude; the slip tables have no sales
// column without a suffix, so any other type raises EApplicationError before a statement
// is composed.
QString TotalsTaxSuffix(TTaxType ATaxType);
// ASQL with every "##TAX##" replaced by the suffix of ATaxType.
QString ReplaceTaxSuffix(const QString& ASQL, TTaxType ATaxType);

// The return-rate settings of ADatabase's account, with inheritance.
TScoreSettings ReadReturnSettings(TCommonDatabase& ADatabase);
// AYM (yyyymm) moved back AMonths months.
int ShiftYM(int AYM, int AMonths);
// The year-month of ADate.
int DateYM(TDateTime ADate);

// The four return-rate columns (new, return, fixed, all visits) named ANames: the
// returned visits of each kind (nextDays above 0 and at most ACycle) per visit of that
// kind, in percent; NULL where there is no visit of that kind.
QString ReturnRateColumns(int ACycle, const QStringList& ANames);

// The end of the year-earlier period: 12 months before AEndDate, and the last day of that
// month when AEndDate is the last day of its month.
TDateTime YearEarlierEnd(TDateTime AEndDate);

// The slip key that reads a period for the totals: for one shop the key led by the shop
// that holds every slip column the totals read (so the period is one range answered from
// the key alone), for all shops the date key.
QString SlipTotalsIndex(const QString& AShopKey);

// Whether ATerm's condition reads the month column ym rather than dates.
bool TermReadsMonths(const TTermData& ATerm);
// The slip key that reads ATerm of one shop or of all shops (AShopKey empty): by month
// where the term reads months, else by date.
QString SlipTermIndex(const TTermData& ATerm, const QString& AShopKey);

// ANumerator / ADenominator rounded half to even (0 when ADenominator is 0).
qint64 DivideHalfEven(qint64 ANumerator, qint64 ADenominator);

}  // namespace pelok
