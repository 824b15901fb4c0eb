#pragma once
// The target chart: up to eight items of one month's target of a shop or a staff member as
// a small table (target, actual, achievement) and as an eight-spoke radar chart whose
// spokes are the achievements (the outer ring is 100 %). The chart is recorded once into a
// picture, shown zoomable and printed below the table.

#include <QList>
#include <QPicture>
#include <QPoint>

#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;

namespace pelok {

struct TCellParam;

class TTargetChartForm : public TCustomTotalizationForm {
 public:
  // The picture's size and the chart's geometry in its pixels (y grows downward).
  static constexpr int ChartWidth = 1300;
  static constexpr int ChartHeight = 1000;
  static constexpr int ChartCenterX = 650;
  static constexpr int ChartCenterY = 500;
  static constexpr int ChartRadius = 400;
  // The zoom tags of the fitted and of the natural size; any other tag is a percentage.
  static constexpr int ZoomFit = 0;
  static constexpr int ZoomNormal = 999;

  explicit TTargetChartForm(QWidget* AParent = nullptr);
  ~TTargetChartForm() override;

  TExGrid* Grid() const { return FGrid; }
  QLabel* LabelWarning() const { return FLabelWarning; }
  QCheckBox* CBoxFitMax() const { return FCBoxFitMax; }
  QScrollArea* SCBoxChart() const { return FSCBoxChart; }
  QWidget* ImageChart() const { return FImageChart; }
  QMenu* PopupChart() const { return FPopupChart; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionTargetInput() const { return FActionTargetInput; }
  QAction* ActionChart() const { return FActionChart; }
  const QPicture& Meta() const { return FMeta; }
  int Zoom() const { return FZoom; }
  // The chosen item names (at most eight), of the company's shared settings.
  QStringList ChosenItems() const;

  // Point k (1 to 8) of a spoke of length ALength: item 1 at the top, then counter-clockwise.
  static QPoint GetSpokePoint(int AIndex, int ALength);
  // The length of spoke k from the table (0 without its column or a target).
  int SpokeLength(int AIndex) const;
  // Records the chart without its spoke labels into APainter (a picture of ChartWidth x
  // ChartHeight).
  void PaintChart(QPainter& APainter) const;
  // The spoke labels over the chart drawn at AScale (screen pixels per picture pixel).
  void PaintChartLabels(QPainter& APainter, double AScale) const;
  void DrawChart();
  void ApplyZoom(int ATag);

  void ActionEditExecute();
  void ActionTargetInputExecute();
  void ActionChartExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void RefreshData() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;

 private:
  void DrawChartAxes(QPainter& APainter) const;
  void DrawChartRing(QPainter& APainter, int ARadius) const;
  void DrawSpokeLabel(QPainter& APainter, int AIndex, const QString& AText) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QLabel* FLabelWarning = nullptr;
  QCheckBox* FCBoxFitMax = nullptr;
  QScrollArea* FSCBoxChart = nullptr;
  QWidget* FImageChart = nullptr;
  QMenu* FPopupChart = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionTargetInput = nullptr;
  QAction* FActionChart = nullptr;
  QPicture FMeta;
  int FZoom = ZoomFit;
  bool FFitMax = false;
  // The rounded achievement of each item column (index 0 unused).
  QList<int> FRates;
};

}  // namespace pelok
