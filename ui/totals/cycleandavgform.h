#pragma once
// Visit cycle and spending: every paid technique visit of a range of months as a point (days
// since the customer's previous visit across, technique sales up), two dashed lines at the
// average interval and the average sales, zoomed so that they cross in the middle, and a
// line with the number of visits and both averages. Visits narrow to a sex, to nominated
// visits and to one visit kind.

#include <QString>

#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"

class QLabel;
class QMenu;
class QToolButton;

namespace pelok {

class TTotalChart;

class TCycleAndAvgTotalForm : public TCustomTotalizationForm {
 public:
  explicit TCycleAndAvgTotalForm(QWidget* AParent = nullptr);
  ~TCycleAndAvgTotalForm() override;

  TTotalChart* ChartPlot() const { return FChart; }
  QLabel* LabelInfo() const { return FLabelInfo; }
  QMenu* PopupCustomerKind() const { return FPopupCustomerKind; }
  QMenu* ServiceMenu() const { return FServiceMenu; }
  QToolButton* KindButton() const { return FKindBtn; }
  const QString& CustomerKindInfo() const { return FCustomerKindInfo; }

  // The filters of the kind button's menu; each change refreshes. ASexuality -1 all.
  void SetSexualityFilter(int ASexuality);
  void SetNamedOnly(bool AValue);
  void SetServiceKey(const QString& AKey);

 protected:
  void InitControls() override;
  void UpdateCaption() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  void RefreshData() override;

 private:
  void BuildServiceMenu();

  TMasterList FServices;
  QString FServiceKey;
  int FSexualityFilter = -1;
  bool FNamedOnly = false;
  QString FCustomerKindInfo;
  QToolButton* FKindBtn = nullptr;
  QMenu* FPopupCustomerKind = nullptr;
  QMenu* FServiceMenu = nullptr;
  QAction* FServiceLine = nullptr;
  QAction* FNamedItem = nullptr;
  TTotalChart* FChart = nullptr;
  QLabel* FLabelInfo = nullptr;
};

}  // namespace pelok
