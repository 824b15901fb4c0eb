#pragma once
// The runs of the automatic monthly time-card adjustment recorded for one staff member,
// chosen by the calendar months in which they ran, with the selected run's log beside the
// list and a command that copies it.

#include "ui/common/customtotalizationform.h"

class QAction;
class QPlainTextEdit;
class QSplitter;

namespace pelok {

class TExGrid;
struct TCellParam;

class TTimeCardAdjustLogForm : public TCustomTotalizationForm {
 public:
  explicit TTimeCardAdjustLogForm(QWidget* AParent = nullptr);
  ~TTimeCardAdjustLogForm() override;

  void RefreshData() override;
  void AdjustLogGridCellClick(int ACol, int ARow);
  void ActionCopyExecute();

  TExGrid* Grid() const { return FGrid; }
  QPlainTextEdit* MemoLogs() const { return FMemoLogs; }
  QAction* ActionCopy() const { return FActionCopy; }

 protected:
  void AddActions() override;
  void InitControls() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QSplitter* FSplitter = nullptr;
  QPlainTextEdit* FMemoLogs = nullptr;
  QAction* FActionCopy = nullptr;
};

}  // namespace pelok
