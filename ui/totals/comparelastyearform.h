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
  void BuildGrid();
  void FillColumn(const TQueryResult& ARows, int ARow, int ACol, int AOffset);
  void SetRatio(int ACol, int ARow, double AThisYear, double ALastYear);
  void ComputeRatios(int ACol);
  void ComputeTotals();
  // The cell as a number without ",", "\" and "%"; 0 when it is none.
  double CellValue(int ACol, int ARow) const;
  void GridGetCellParam(TExGrid* ASender, int ACol, int ARow, TCellParam& AParam);

  TMasterList FAggregates{true};
  QList<TMeasure> FScoreNames;
  int FTotalCol = 0;
  // The year-month of each month column.
  QHash<int, int> FColumnYM;
  // The 64-bit sum of each this-year and last-year row.
  QHash<int, qint64> FRowSums;
  // The objects of the ratio cells below and at or above last year; the printed pages
  // copy them with the cells.
  TObject FBelowLastYear;
  TObject FAboveLastYear;
  TExGrid* FGrid = nullptr;
};

}  // namespace pelok
