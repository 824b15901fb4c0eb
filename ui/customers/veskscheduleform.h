#pragma once
// The capacities the shop publishes for web booking: how many reservations the shop, or
// one staff member, takes at the same time, per time column of a day. They are kept as
// "VESK" schedule items (one per shop, source and day) and edited on a grid of time
// columns: a value menu on the selected cells, a shift menu that fills a shift's times
// with the source's default capacity, and a command that reads the planned shifts.
//
// TVeskStaffScheduleForm shows one source (a staff member, or the shop itself) over a
// month, one row per day; TVeskDateScheduleForm one day, a row for the shop and one per
// staff member shown at the shop. Every change is saved at once.

#include <QString>
#include <memory>
#include <vector>

#include "databases/settings/vesksettings.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/scheduleitems.h"
#include "lib/timeranges.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QMenu;

namespace pelok {

class TExGrid;
class TShiftDetail;
class TShop;
class TShopDailyData;
class TStaff;
struct TCellParam;

class TVeskScheduleForm : public TCustomTotalizationForm {
 public:
  explicit TVeskScheduleForm(QWidget* AParent = nullptr);
  ~TVeskScheduleForm() override;

  void RefreshData() override;

  // The grid layout: four fixed columns (icon, label, shift, "時/分") and two fixed rows.
  static constexpr int FTimeStartCol = 4;
  static constexpr int FDataStartRow = 2;
  static constexpr int FCommandCol = 2;
  static constexpr int FCommandRow = 1;

  virtual void BuildTimeColumns();
  virtual void BuildRows() = 0;
  // Reads the current row and the selected time columns into the selected source, date,
  // span and schedule (made and listed when none is loaded); false without a data row or
  // source.
  virtual bool GetSelected();
  virtual void ShowSchedules();
  // The data row of the schedule; -1 when it has none.
  virtual int FindScheduleRow(const TScheduleItem& ASchedule) = 0;
  virtual void LoadSchedules() = 0;
  // Replaces the capacities by the planned shifts ("スケジュール読み込み").
  virtual void ApplySchedules() = 0;
  virtual void ScrollToFirstValue();
  void ShowScheduleRow(int ARow, const TScheduleItem* ASchedule);

  // The value menu's and the shift menu's choices.
  void InputMenuClick(int AValue);
  void ShiftMenuClick(const QString& AShiftKey);
  void ActionApplySchedulesExecute();

  // The selected time columns of the current row, from ALeft to ARight.
  void SelectTimeColumns(int ARow, int ALeft, int ARight);
  int SelectionLeft() const;
  int SelectionRight() const;

  TExGrid* GridSchedule() const { return FGrid; }
  QMenu* InputMenu() const { return FInputMenu; }
  QMenu* ShiftMenu() const { return FShiftMenu; }
  QAction* ActionApplySchedules() const { return FActionApplySchedules; }
  const TObjectList<TScheduleItem>& Schedules() const { return FSchedules; }
  // The minutes after midnight at which time column ACol starts.
  int ColumnMinutes(int ACol) const;
  int TimeColumnCount() const { return static_cast<int>(FColumnMinutes.size()); }
  const TVeskScheduleSettings& Settings() const { return FSettings; }
  // The shop of the screen (the workstation's), with the default capacity of this refresh.
  TShop* ScreenShop() const { return FShop.get(); }

  TObject* SelectedSource() const { return FSelectedSource; }
  TDate SelectedDate() const { return FSelectedDate; }
  const TDateTimeRange& SelectedRange() const { return FSelectedRange; }
  TScheduleItem* SelectedSchedule() const { return FSelectedSchedule; }

 protected:
  void InitControls() override;
  void AddActions() override;
  void StaffChanged() override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  // The source's key and default capacity (the shop's from its counting rule).
  static QString SourceKey(const TObject* ASource);
  int SourceCapacity(const TObject* ASource) const;
  // The loaded schedule of the day / source; nullptr when none.
  TScheduleItem* FindSchedule(TDate ADate, const QString& ASourceKey) const;
  // A new "VESK" schedule of the screen's shop, listed.
  TScheduleItem* AddSchedule(TDate ADate, const QString& ASourceKey);
  // Empties the data rows to one and more.
  void ResetRows(int ACount);
  // Replaces the staff member's capacities of ADate by the planned shift; ADay is the
  // shop's day data for the date.
  void ApplyPlannedShift(const TStaff& AStaff, TDate ADate, const TShopDailyData* ADay);
  // "スケジュール読み込み" is there only where a source with planned shifts can be chosen.
  virtual void UpdateActions() {}
  // The source and date of the selection, set by a subclass before the base reads the rest.
  void SetSelection(TObject* ASource, TDate ADate) {
    FSelectedSource = ASource;
    FSelectedDate = ADate;
  }
  TObjectList<TScheduleItem>& ScheduleList() { return FSchedules; }
  // Empties the loaded list and the rows' references into it.
  void ClearSchedules();
  const TObjectList<TMasterItem>& Shifts() const { return FShifts; }
  int RowImageIndex() const { return FDataImageIndex; }
  void SetRowImage(const QString& AName);
  // The row labels of the month screen (days) stand at the right.
  void SetLabelsRight(bool AValue) { FLabelsRight = AValue; }
  void OpenShiftMenu(int ARow);

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridFixedClick(int ACol, int ARow);
  void BuildInputMenu();
  void BuildShiftMenu();
  void LoadShopCapacity();
  void SaveSelected(const TDateTimeRange& ARange, const QString& AShiftKey);
  bool IsTimeCell(int ACol, int ARow) const;

  TObjectList<TScheduleItem> FSchedules;
  TObjectList<TMasterItem> FShifts;
  std::unique_ptr<TShop> FShop;
  TVeskScheduleSettings FSettings;
  std::vector<int> FColumnMinutes;
  int FDataImageIndex = -1;
  int FAnchorCol = -1;
  int FEndCol = -1;
  bool FDragging = false;
  bool FLabelsRight = false;

  TObject* FSelectedSource = nullptr;
  TDate FSelectedDate = 0;
  TDateTimeRange FSelectedRange;
  TScheduleItem* FSelectedSchedule = nullptr;

  TExGrid* FGrid = nullptr;
  QMenu* FInputMenu = nullptr;
  QMenu* FShiftMenu = nullptr;
  QAction* FActionApplySchedules = nullptr;
};

// One source over the term's month: the chosen staff member, or the shop without one.
class TVeskStaffScheduleForm : public TVeskScheduleForm {
 public:
  explicit TVeskStaffScheduleForm(QWidget* AParent = nullptr);

  void BuildRows() override;
  bool GetSelected() override;
  int FindScheduleRow(const TScheduleItem& ASchedule) override;
  void LoadSchedules() override;
  void ApplySchedules() override;
  // The day of a data row.
  TDate RowDate(int ARow) const;

 protected:
  void InitControls() override;
  void UpdateActions() override;
};

// One day: the shop, then each staff member shown at the shop.
class TVeskDateScheduleForm : public TVeskScheduleForm {
 public:
  explicit TVeskDateScheduleForm(QWidget* AParent = nullptr);

  void BuildRows() override;
  bool GetSelected() override;
  int FindScheduleRow(const TScheduleItem& ASchedule) override;
  void LoadSchedules() override;
  void ApplySchedules() override;

 protected:
  void InitControls() override;
};

}  // namespace pelok
