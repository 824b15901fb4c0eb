#pragma once
// The calls of one shop and one day as the incoming-call pop-up recorded them ("電話着信
// 履歴"), newest first. A call is shown again in the pop-up, and its number can be
// registered as a contact. While the screen shows today it reloads with the screen timer.

#include <QString>

#include "databases/queryresult.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QAction;
class QMenu;

namespace pelok {

class TExGrid;
struct TCellParam;

class TCallLogViewerForm : public TCustomTotalizationForm {
 public:
  explicit TCallLogViewerForm(QWidget* AParent = nullptr);
  ~TCallLogViewerForm() override;

  void RefreshData() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionRegist() const { return FActionRegist; }
  QAction* ActionNumberDisplay() const { return FActionNumberDisplay; }
  QMenu* PopupRegist() const { return FPopupRegist; }

  void ActionNumberDisplayExecute();
  // The registration menu's choice (its tag) for the selected call.
  void PopAddContactClick(int ATag);

 protected:
  void InitControls() override;
  void AddActions() override;
  void TimerRefresh() override;

 private:
  void CallGridGetCellParam(int ACol, int ARow, TCellParam& AParam) const;
  void CallGridSelectCell(int ARow);
  bool ShowsToday() const;

  TExGrid* FGrid = nullptr;
  // The day's calls and the list's columns over them.
  TQueryResult FRows;
  TColumnTable<int> FColumns;
  QAction* FActionRegist = nullptr;
  QAction* FActionNumberDisplay = nullptr;
  QMenu* FPopupRegist = nullptr;
};

}  // namespace pelok
