#pragma once
// The log lines of one day: the database log of the company (optionally of one shop) or
// this workstation's local log file, with the level's icon, the time, the message and the
// status. The list reloads by itself while it shows today.

#include <QString>
#include <vector>

#include "ui/common/customtotalizationform.h"

class QTabBar;

namespace pelok {

class TExGrid;
struct TCellParam;

class TLogViewerForm : public TCustomTotalizationForm {
 public:
  explicit TLogViewerForm(QWidget* AParent = nullptr);
  ~TLogViewerForm() override;

  QTabBar* TabsMain() const { return FTabsMain; }
  TExGrid* Grid() const { return FGrid; }
  // The level of each data row (0 for the empty row).
  const std::vector<int>& RowLevels() const { return FLevels; }
  void RefreshData() override;
  void TabsMainChange();

 protected:
  void InitForm() override;
  void InitControls() override;
  void TimerRefresh() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void AddRow(int ALevel, TDateTime ATime, const QString& AMessage, int AStatus);
  void LoadDatabaseLog();
  void LoadLocalLog();

  QTabBar* FTabsMain;
  TExGrid* FGrid;
  std::vector<int> FLevels;
};

// The image name of a log level's icon (empty for 7 and levels outside 1 to 8).
QString LogLevelImageName(int ALevel);

}  // namespace pelok
