#pragma once
// The staff shift plan of a month ("スケジュール表"): one row per staff member, one column
// per day, each cell the planned shift of that day by its short caption in the colour of its
// shift detail. Cells are selected with the mouse (Ctrl adds or drops one) and set through
// the grid's pop-up menu: a shift kind, a shift detail, a morning or afternoon half, or
// deletion. A click on a day's header first makes the next choice apply to every staff
// member shown on that day. Plans not stored yet are made from the shop's day (closed days
// give a day off) and kept in memory until a choice saves them.

#include <QList>
#include <QStringList>
#include <memory>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "lib/timecards.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QAction;
class QCheckBox;
class QMenu;

namespace pelok {

class TExGrid;
class TStaff;
class TStringList;
struct TCellParam;

class TScheduleListForm : public TCustomTotalizationForm {
 public:
  // The pop-up items' tags above a shift kind: a detail of the whole day, a morning half,
  // an afternoon half; and deletion.
  static constexpr int TagDetail = 1000;
  static constexpr int TagMorning = 2000;
  static constexpr int TagAfternoon = 3000;
  static constexpr int TagDelete = 9999;

  explicit TScheduleListForm(QWidget* AParent = nullptr);
  ~TScheduleListForm() override;

  void RefreshData() override;

  TExGrid* Grid() const { return FGrid; }
  QMenu* PopupShift() const { return FPopupShift; }
  QAction* AllStaffMenu() const { return FAllStaffMenu; }
  QAction* ActionStaffSelect() const { return FActionStaffSelect; }
  QAction* ActionAttendance() const { return FActionAttendance; }
  QAction* ActionAttendanceList() const { return FActionAttendanceList; }
  QCheckBox* CBoxShowRankColor() const { return FCBoxShowRankColor; }
  const TObjectList<TLegacySchedule>& Schedules() const { return FSchedules; }
  const QList<QPoint>& SelectedCells() const { return FSelectedCells; }
  const QStringList& DisplayStaffKeys() const { return FDisplayStaffKeys; }
  const QStringList& SelectedStaffKeys() const { return FSelectedStaffKeys; }
  // The staff chosen in the staff selection (empty: all); takes effect at the next refresh.
  void SetSelectedStaffKeys(const QStringList& AValue) { FSelectedStaffKeys = AValue; }
  // The plan of the staff member's day: the one held, or a new unsaved default.
  TLegacySchedule* FindSchedule(const QString& AStaffKey, TDateTime ADate);
  // The plan shown in a cell; nullptr for header and staff cells.
  TLegacySchedule* CellSchedule(int ACol, int ARow) const;

  // The grid's mouse press on a cell, as the mouse handler runs it.
  void GridMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, int ACol, int ARow);
  // A pop-up item chosen.
  void PopupItemClick(QAction* AItem);
  void ActionStaffSelectExecute();
  void ActionAttendanceExecute();
  void ActionAttendanceListExecute();

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void AddActions() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // A listed staff member and the plan of each day of the month.
  struct TStaffLine {
    TStaff* Staff = nullptr;
    QList<TLegacySchedule*> Plans;
  };

  void ApplyAccessSettings();
  void BuildPopupMenu();
  void ApplyItem(TLegacySchedule& ASchedule, QAction* AItem);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& S);
  TShopDailyData* FindShopDay(const TShop& AShop, TDateTime ADate);
  bool IsNationalHoliday(TDateTime ADate) const;
  void OpenAttendanceScreen(const QString& AClassName);

  TExGrid* FGrid = nullptr;
  // The staff members down, their key, name and rank, then a column per day (made from the
  // term).
  TColumnTable<TStaffLine> FColumns;
  TMasterList FShiftDetails{true};
  TMasterList FStaffRanks{true};
  TObjectList<TLegacySchedule> FSchedules{true};
  TObjectList<TShopDailyData> FShopDailies{true};
  QList<QPoint> FSelectedCells;
  QStringList FDisplayStaffKeys;
  QStringList FSelectedStaffKeys;
  std::unique_ptr<TStringList> FNationalHolidays;
  bool FShowRankColor = false;

  QMenu* FPopupShift = nullptr;
  QAction* FAllStaffMenu = nullptr;
  QAction* FActionStaffSelect = nullptr;
  QAction* FActionAttendance = nullptr;
  QAction* FActionAttendanceList = nullptr;
  QCheckBox* FCBoxShowRankColor = nullptr;
};

}  // namespace pelok
