#pragma once
// The sales transition: chosen monthly figures of paid slips (sales, tax, sales per
// customer, sales by sex, nominated sales) month by month over a month range, with a
// totals column, the months across or down the grid, and a bar chart of one figure.

#include <QHash>
#include <QList>
#include <QString>

#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QComboBox;

namespace pelok {

class TTotalChart;

struct TCellParam;

struct TMyScoreDef {
  int ID = 0;
  QString Caption;
  QString FieldName;
  bool Visible = false;
  int SortIndex = 0;
};

class TTransitionForm : public TCustomTotalizationForm {
 public:
  explicit TTransitionForm(QWidget* AParent = nullptr);
  ~TTransitionForm() override;

  TExGrid* Grid() const { return FGrid; }
  QCheckBox* CBoxVertical() const { return FCBoxVertical; }
  QComboBox* ComboGraphScore() const { return FComboGraphScore; }
  TTotalChart* ChartScore() const { return FChart; }
  QAction* ActionSelectFields() const { return FActionSelectFields; }
  const QList<TMyScoreDef>& ScoreList() const { return FScoreList; }
  const QList<TMyScoreDef>& DisplayList() const { return FDisplayList; }
  bool IsVertical() const { return FIsVertical; }
  // The bars of the chart: one value per month of the range.
  const QList<qint64>& GraphValues() const { return FGraphValues; }

  // The catalogue entry whose caption is ACaption ignoring case; else an entry with ID 0,
  // that caption and no field.
  TMyScoreDef FindScoreByCaption(const QString& ACaption) const;
  // The entry with AID; else an empty entry with that ID.
  TMyScoreDef FindScoreByID(int AID) const;
  void ActionSelectFieldsExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;

 private:
  void BuildScoreList();
  void LoadDisplayList();
  void BuildGraphCombo();
  // The month labels of the range: "M月", with the year before a January after the start
  // year.
  QStringList MonthCaptions() const;
  // Runs the query and keeps each month's figures and the sums.
  void LoadFigures();
  // The cell text of AScore in month AYM, or of the totals with AYM 0.
  QString FigureText(const TMyScoreDef& AScore, int AYM) const;
  // Lays out the months across (down with AVertical) and the figures the other way.
  void RefreshGrid(bool AVertical);
  void UpdateChart();
  // Month labels wider than their slot below the bars stand upright instead of being cut.
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  QList<TMyScoreDef> FScoreList;
  QList<TMyScoreDef> FDisplayList;
  bool FIsVertical = false;
  QList<int> FMonths;
  // The figures of each month with slips, by field.
  QHash<int, QHash<QString, qint64>> FMonthFigures;
  QHash<QString, qint64> FSums;
  QList<qint64> FGraphValues;
  TExGrid* FGrid = nullptr;
  QCheckBox* FCBoxVertical = nullptr;
  QComboBox* FComboGraphScore = nullptr;
  TTotalChart* FChart = nullptr;
  QAction* FActionSelectFields = nullptr;
};

}  // namespace pelok
