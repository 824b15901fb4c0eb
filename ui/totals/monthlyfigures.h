#pragma once
// What the comparison with last year and the sales transition share: their grid (one name,
// so that both keep the same stored widths), the months of a range, and the figures of a
// month row read as 64-bit integers, the sales per customer as the rounded quotient of
// the sums.

#include <QList>
#include <QString>

#include "databases/queryresult.h"

class QWidget;

namespace pelok {

class TExGrid;

// The read-only grid "CompareLastYearForm_Grid" in AParent's layout.
TExGrid* NewMonthlyFiguresGrid(QWidget* AParent);
// The year-months (year × 100 + month) from AFromYM to AToYM.
QList<int> MonthlyFiguresMonths(int AFromYM, int AToYM);
// AValue formatted ",0".
QString MonthlyFigureText(qint64 AValue);
// ASales / ACount rounded half to even; empty when ACount is 0 or below.
QString MonthlyAverageText(qint64 ASales, qint64 ACount);

// The figure AField of row ARow of ARows: false when the row lacks the field or it is
// NULL. The average fields "totalAvg" and "techAvg" are the quotient of the row's sales
// and customers, rounded half to even (false without customers).
bool MonthlyFigureValue(const TQueryResult& ARows, int ARow, const QString& AField, qint64& AValue);
// The sales and customer fields an average field divides; false for other fields.
bool MonthlyAverageParts(const QString& AField, QString& ASales, QString& ACount);

}  // namespace pelok
