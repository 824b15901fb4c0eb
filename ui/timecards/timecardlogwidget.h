#pragma once
// The stored history of one staff member's time card for one day: every saved version
// with its times, kind, detail, memo, the fields that changed in that save, when it was
// saved and at which shop. One instance serves the program (GetTimeCardLogWidget); it
// only reads.

#include <vector>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/timecards.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

class TExGrid;
struct TCellParam;

class TTimeCardLogWidget : public TCustomWidget {
 public:
  explicit TTimeCardLogWidget(QWidget* AParent = nullptr);
  ~TTimeCardLogWidget() override;

  // Shows the history of the staff member's day (every shop); an empty name is read from
  // the staff master.
  void SetTimeCard(const QString& AStaffKey, TDateTime ADate, const QString& AStaffName);
  // A click on the corner cell reverses the order.
  void LogGridFixedClick(int ACol, int ARow);

  TExGrid* Grid() const { return FGrid; }
  bool SortDesc() const { return FSortDesc; }
  int ImageCurrent() const { return FImageCurrent; }
  int ImagePast() const { return FImagePast; }
  int ImageDelete() const { return FImageDelete; }

 protected:
  void InitControls() override;

 private:
  // By save time, newest first with SortDesc; saves of the same time keep the history's
  // order (newest history row first).
  void SortLogs();
  void ShowLogs();
  void LogGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  // In the order the history gave them (newest history row first).
  TObjectList<TLegacyTimeCard> FLogs{true};
  // The rows: indexes into FLogs in the shown order.
  std::vector<int> FOrder;
  TMasterList FShiftDetails{true};
  int FImageCurrent = -1;
  int FImagePast = -1;
  int FImageDelete = -1;
  int FImageUpSort = -1;
  int FImageDownSort = -1;
  bool FSortDesc = true;
};

TTimeCardLogWidget& GetTimeCardLogWidget();

}  // namespace pelok
