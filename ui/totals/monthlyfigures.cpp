/*
 * Supplies the grid, the month list and the figure reading for month-by-month comparisons.
 * MonthlyFigureValue is the centre: it reads plain fields straight from the row and works out
 * average fields from the two fields MonthlyAverageParts names.
 */
#include "ui/totals/monthlyfigures.h"

#include <QVBoxLayout>

#include "databases/totalssql.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridshape.h"

namespace pelok {

TExGrid* NewMonthlyFiguresGrid(QWidget* AParent) {
  auto* layout = new QVBoxLayout(AParent);
  layout->setContentsMargins(4, 4, 4, 4);
  TExGrid* grid = NewShapedGrid(AParent, {.Name = QStringLiteral("CompareLastYearForm_Grid"),
                                          .ColSizing = true,
                                          .StoreColWidths = true,
                                          .ThumbTracking = true,
                                          .Images = true});
  layout->addWidget(grid);
  return grid;
}

QList<int> MonthlyFiguresMonths(int AFromYM, int AToYM) {
  QList<int> months;
  // Stops at 1200 months, which bounds the list however wide the range is; a start after the end
  // gives an empty list.
  for (int ym = AFromYM; ym <= AToYM && months.size() < 1200; ym = ShiftYM(ym, -1)) months << ym;
  return months;
}

QString MonthlyFigureText(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

QString MonthlyAverageText(qint64 ASales, qint64 ACount) {
  if (ACount <= 0) return QString();
  // Half to even means 10,001 over 2 is 5000.5 and shows as 5,000.
  return MonthlyFigureText(DivideHalfEven(ASales, ACount));
}

bool MonthlyAverageParts(const QString& AField, QString& ASales, QString& ACount) {
  if (AField == QLatin1String("totalAvg")) {
    ASales = QStringLiteral("totalSales");
    ACount = QStringLiteral("totalCnt");
    return true;
  }
  if (AField == QLatin1String("techAvg")) {
    ASales = QStringLiteral("techSales");
    ACount = QStringLiteral("techCnt");
    return true;
  }
  return false;
}

bool MonthlyFigureValue(const TQueryResult& ARows, int ARow, const QString& AField,
                        qint64& AValue) {
  QString sales;
  QString count;
  // An average calls this method again for its sales and its count. Neither is an average field,
  // so the recursion ends after one level.
  if (MonthlyAverageParts(AField, sales, count)) {
    qint64 sum = 0;
    qint64 customers = 0;
    if (!MonthlyFigureValue(ARows, ARow, sales, sum) ||
        !MonthlyFigureValue(ARows, ARow, count, customers) || customers <= 0)
      return false;
    AValue = DivideHalfEven(sum, customers);
    return true;
  }
  const int column = ARows.FieldIndex(AField);
  // On false AValue is left untouched, so callers must test the result before using it.
  if (column < 0 || ARows.IsNull(ARow, column)) return false;
  AValue = ARows.Int64(ARow, column);
  return true;
}

}  // namespace pelok
