#pragma once
// The attendance sheet of one staff member for one month: one row per day with the in and
// out times, break, travel, work, stay and overtime, the kind of day, the shift detail and
// a remark, then a totals row and summary lines (days worked, weekday and weekend days,
// absences, lateness, counts per shift detail). Showing a month also stores an automatic
// card ("AUTO", without history) for every past day that has none.

#include <QColor>
#include <QHash>
#include <QList>
#include <array>
#include <vector>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "lib/timecardadjuster.h"
#include "lib/timecards.h"
#include "lib/workshops.h"
#include "ui/common/customtotalizationform.h"

class QMenu;
class QPushButton;

namespace pelok {

class TExGrid;
struct TCellParam;
class TMasterItem;
class TShiftDetail;
class TShopDailyData;
class TWorkShop;

using TCounterMap = QHash<QString, double>;
// Adds AValue to the key's count (or sets it when AAdd is false).
void SetCounter(TCounterMap& ACounter, const QString& AKey, double AValue, bool AAdd = true);
double GetCounter(const TCounterMap& ACounter, const QString& AKey, double ADefault);
// Adds AAmount to the key's count (0 when absent) and returns the sum.
double IncCounter(TCounterMap& ACounter, const QString& AKey, double AAmount);

// Hours and minutes each at least two digits, the hours not limited to 24 (7385 is
// "123:05").
QString TotalTimeText(int AMinutes);

class TAttendanceForm : public TCustomTotalizationForm {
 public:
  // The grid's columns.
  enum {
    colDate = 0,
    colWeek,
    colIn,
    colOut,
    colBreak,
    colMove,
    colWork,
    colStay,
    colOver,
    colKind,
    colDetail,
    colRemark,
    colLock,
    colShop = 16
  };

  explicit TAttendanceForm(QWidget* AParent = nullptr);
  ~TAttendanceForm() override;

  TExGrid* Grid() const { return FGrid; }
  // Keeps the current row and the top row when AStoreRow is set.
  void RefreshData(bool AStoreRow);
  // The date of the current row, 0 on the header.
  TDateTime GetSelectedDate() const;
  QString FindShiftDetailKey(TTimeCardShift AShift) const;
  void ApplyColumnVisibility();
  void GridMouseDown(int ACol, int ARow, Qt::KeyboardModifiers AShift);
  const QList<int>& SelectedRows() const { return FSelectedRows; }
  void ButtonDisplaySettingClick();

  double CountShift(TTimeCardShift AShift) const { return FCountShift[AShift]; }
  double CountAttendance(TAttendanceKind AKind) const { return FCountAttendance[AKind]; }
  double CountShiftDetail(const QString& AKey) const {
    return GetCounter(FCountShiftDetail, AKey.toLower(), 0);
  }
  int LockedCount() const { return FLockedCount; }
  TDateTime MinDate() const { return FMinDate; }
  bool UseLock() const { return FUseLock; }
  // Marks of a day row: the adjusted and OJT flags, the marked in and out times, the
  // colours of columns 8 to 11 (invalid: the grid's own).
  struct TRowMarks {
    bool Adjusted = false;
    bool OJT = false;
    bool InMarked = false;
    bool OutMarked = false;
    std::array<QColor, 4> Colors;
    int LockImage = -1;
    QString ShopKeys;  // the day's shops, comma separated
  };
  const TRowMarks& RowMarks(int ARow) const;

  // The actions whose handlers the sheet's editing adds later; their visibility and
  // enabling follow the settings already.
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionLock() const { return FActionLock; }
  QAction* ActionMultiInput() const { return FActionMultiInput; }
  QAction* ActionAdjustment() const { return FActionAdjustment; }
  QAction* ActionLogView() const { return FActionLogView; }
  QAction* ActionSchedule() const { return FActionSchedule; }
  QAction* ActionAttendanceList() const { return FActionAttendanceList; }
  QPushButton* ButtonDisplaySetting() const { return FButtonDisplaySetting; }
  const TTimecardAdjuster& Adjuster() const { return FAdjuster; }
  QAction* PopAdjustmentMulti() const { return FPopAdjustmentMulti; }
  QMenu* PopupInputShop() const { return FPopupInputShop; }

  // The actions (attendanceactions.cpp). Edit and delete act on the current day's card
  // (AAction FActionEdit, FActionDel, or none for the double-click, which edits); with
  // several rows selected they set the shift of every selected day instead.
  void ActionEditExecute(QAction* AAction);
  void InputShopClick(QAction* AItem);
  void ActionLockExecute();
  void ActionMultiInputExecute();
  void ActionAdjustmentExecute();
  void popAdjustmentMultiClick();
  void ActionLogViewExecute();
  void ActionScheduleExecute();
  void ActionAttendanceListExecute();
  void GridCellClick(int ACol, int ARow);
  // The sheet of every chosen staff member (all listed when the choice is empty) saved as
  // CSV into a chosen folder, one file per staff member named by the screen's caption.
  void MultiExport();
  // Each chosen staff member's sheet of each chosen month as its own print job; with
  // LockAfterPrint the printed months are locked.
  void MultiPrint() override;
  QAction* PopMultiExport() const { return FPopMultiExport; }
  // The staff member's cards of the month, each with its shop day and opening hours; the
  // trace goes to "buildTimecardList.txt".
  void BuildTimecardList(TLegacyTimeCardList& AList);
  // The month's closed shop days on which the staff member attends no training.
  int CountShopHolidays() const;
  // The card of the shop (the staff member's own when empty) and day; null without a
  // staff member, that shop, or a date.
  std::unique_ptr<TLegacyTimeCard> LoadDayTimeCard(const QString& AShopKey, TDate ADate);

 protected:
  void AddActions() override;
  bool SelectPrinter() override;
  void BeforePrint(QSize& APageSize) override;
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void RefreshData() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  struct TSettings;
  void ApplyAccessSettings();
  void BuildGridFrame();
  void ClearCounts();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  TShiftDetail* FindShiftDetail(const QString& AKey) const;
  QAction* NewAction(const QString& AName, const QString& ACaption);
  // The date of the row, 0 for one without (the header, totals and summary lines).
  TDate RowDate(int ARow) const;
  // The dates of the selected rows in selection order, rows without a date left out.
  QList<TDate> SelectedDates() const;
  void EditOrDeleteCard(TLegacyTimeCard& ACard, bool ADelete);
  void SetShiftOfSelectedDays();
  // The staff keys of a staff dialog's choice; every listed staff member for an empty one.
  QStringList ChosenStaffKeys(const QString& ASelected) const;

  TExGrid* FGrid = nullptr;
  std::array<double, TimeCardShiftCount> FCountShift{};
  std::array<double, AttendanceKindCount> FCountAttendance{};
  TCounterMap FCountShiftDetail;
  TCounterMap FCountShiftDetailGroup;
  TObjectList<TMasterItem> FShiftDetails{true};
  TObjectList<TMasterItem> FShiftDetailGroups{true};
  TObjectList<TMasterItem> FAttendanceDetails{true};
  TObjectList<TShopDailyData> FShopDailyDatas{true};
  TShopDailyData* FDefaultShopDailyData = nullptr;  // the shop's
  TObjectList<TWorkShop> FWorkShops{true};
  QList<int> FSelectedRows;
  TTimecardAdjuster FAdjuster;
  std::vector<TRowMarks> FRowMarks;
  bool FShowPrintDialog = true;
  TDateTime FMinDate = 0;
  bool FUseLock = false;
  int FLockImageIndex = -1;
  int FShopImageIndex = -1;
  int FLockedCount = 0;
  int FTravelTotal = 0;

  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionLock = nullptr;
  QAction* FActionMultiInput = nullptr;
  QAction* FActionAdjustment = nullptr;
  QAction* FActionLogView = nullptr;
  QAction* FActionSchedule = nullptr;
  QAction* FActionAttendanceList = nullptr;
  QPushButton* FButtonDisplaySetting = nullptr;
  QMenu* FPopupAdjustment = nullptr;
  QAction* FPopAdjustmentMulti = nullptr;
  QMenu* FPopupExport = nullptr;
  QAction* FPopMultiExport = nullptr;
  QMenu* FPopupInputShop = nullptr;
};

}  // namespace pelok
