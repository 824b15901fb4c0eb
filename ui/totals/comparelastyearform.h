#pragma once
// The comparison with last year: each month of a month range beside the same month a year
// earlier (sales, customers, sales per customer, nominated, new, returning and regular
// customers, each technique totals category's share and, for a staff member, the member's
// own sales), with the ratio of the two years and a totals column.

#include <QHash>
#include <QList>
#include <QString>

#include "lib/masteritems.h"
#include "lib/object.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

namespace pelok {

class TQueryResult;
struct TCellParam;

class TCompareLastYearForm : public TCustomTotalizationForm {
 public:
  explicit TCompareLastYearForm(QWidget* AParent = nullptr);
  ~TCompareLastYearForm() override;

  TExGrid* Grid() const { return FGrid; }
  int TotalCol() const { return FTotalCol; }
  // The first data row whose column 0 is ACaption; -1 when none.
  int FindRow(const QString& ACaption) const;
  // -1 (below last year), 1 (at or above) or 0 (no ratio) for a ratio cell.
  int RatioSign(int ACol, int ARow) const;

 protected:
  void InitControls() override;
  void RefreshData() override;

 private:
  struct TMeasure {
    QString Caption;
    QString Field;
  };
  // A cell of a month or of the totals: its text and, for a ratio, the object that colours it.
  struct TCell {
    QString Text;
    TObject* Sign = nullptr;
  };
  // One of a measure's three lines (this year, last year, their ratio): a cell per month,
  // then the total.
  struct TLine {
    QString Caption;  // the measure's, on its first line only
    QString Year;
    QList<TCell> Cells;
  };
  // The measures and their empty lines for AMonthCount months.
  void BuildLines(int AMonthCount);
  // The caption and year columns, a column per month (made from the term) and the totals.
  void BuildColumns(const QList<int>& AMonths);
  void FillMonth(const TQueryResult& ARows, int ARow, int AMonth, int AOffset);
  // The ratio line's cell ACell of measure AMeasure, from what its two years show.
  void SetRatio(int AMeasure, int ACell);
  void ComputeRatios(int AMonth);
  void ComputeTotals(int ATotalCell);
  void GridGetCellParam(TExGrid* ASender, int ACol, int ARow, TCellParam& AParam);

  TMasterList FAggregates{true};
  QList<TMeasure> FScoreNames;
  int FTotalCol = 0;
  QList<TLine> FLines;
  TColumnTable<TLine> FColumns;
  // The 64-bit sum of each this-year and last-year line.
  QHash<int, qint64> FRowSums;
  // The objects of the ratio cells below and at or above last year; the printed pages
  // copy them with the cells.
  TObject FBelowLastYear;
  TObject FAboveLastYear;
  TExGrid* FGrid = nullptr;
};

}  // namespace pelok
