#pragma once
// The automatic time-card adjustment of one staff member over a range of months: one
// column per month with that month's settings (holiday days per holiday shift, lates and
// early leaves, absences, training days, overtime, the minutes around opening and
// closing), edited in place; "調整実行" runs an adjuster for every month switched on and
// saves the cards it made. Months holding locked cards start switched off. Each month run
// leaves a text file of its settings and log in the "timecard_adjust" folder, its only
// record.

#include <QString>
#include <QStringList>
#include <vector>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/timecardadjuster.h"
#include "lib/workshops.h"
#include "ui/common/customtotalizationform.h"

class QMenu;

namespace pelok {

class TCommonDatabase;
class TExGrid;
class TStaff;
struct TCellParam;

// The staff member's cards from AFirst to the last day the staff member is enrolled (the
// month's last day, the leave date, or AFirst alone), each from the store or made from the
// plan, with the shop day of its date and the opening hours (those of ADefaults on a
// closed day). AList is cleared first.
void BuildAdjustTimeCardList(TCommonDatabase& ADb, const QString& AStaffKey, const TStaff* AStaff,
                             TDate AFirst, TDate ALast,
                             const TObjectList<TShopDailyData>& AShopDays,
                             const TShopDailyData* ADefaults, TLegacyTimeCardList& AList);

// Replaces the file by the lines (CR LF, UTF-8); false when it cannot be written whole.
bool WriteTimeCardTraceFile(const QString& AFileName, const QStringList& ALines);

class TAdjustAttendanceForm : public TCustomTotalizationForm {
 public:
  // The kinds of the grid's rows.
  enum TRowKind {
    arkEnabled,
    arkHolidayPart,
    arkHolidayShift,
    arkHolidayTotal,
    arkLateCount,
    arkLateMinutes,
    arkEarlyCount,
    arkEarlyMinutes,
    arkAbsence,
    arkWorkShop,
    arkOver,
    arkBeforeOpen,
    arkAfterClose,
    arkBreak,
    arkState,
    arkHolidayCount,
    arkConfirm
  };

  explicit TAdjustAttendanceForm(QWidget* AParent = nullptr);
  ~TAdjustAttendanceForm() override;

  TExGrid* Grid() const { return FGrid; }
  const TObjectList<TTimecardAdjuster>& Adjusters() const { return FAdjusterList; }
  // The first row of the kind (the first holiday shift row for arkHolidayShift); -1 when
  // the grid has none.
  int RowOf(TRowKind AKind) const;
  TAdjustHolidayType AdjustHolidayType() const { return FAdjustHolidayType; }
  const QStringList& SelectedShiftKeys() const { return FSelectedShiftKeys; }
  QAction* ActionCheck() const { return FActionCheck; }
  QAction* ActionRun() const { return FActionRun; }
  QAction* ActionHolidaySelect() const { return FActionHolidaySelect; }
  QMenu* PopupHoliday() const { return FPopupHoliday; }
  // The random source every month's adjuster draws from (empty: the program's).
  void SetRandomSource(const TRandomSource& AValue) { FRandomSource = AValue; }

  // The handlers, as the controls run them.
  void ActionCheckExecute();
  void ActionRunExecute();
  void ActionHolidaySelectExecute();
  void popHolidayDefaultClick();
  void popHolidayFix2Click();
  void GridSetEditText(int ACol, int ARow, const QString& AText);
  void CellClickProc(int ACol, int ARow);
  void RunAll();

 protected:
  void AddActions() override;
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void DoRefreshData() override;
  void StaffChanged() override;
  void BuildStaffMenu() override;
  void RefreshData() override;

 private:
  struct TRow {
    TRowKind Kind;
    int Holiday = -1;  // the index into the adjuster's holidays
    QString Caption;
  };
  // What the user typed into a month's minute rows; the adjuster takes them only when they
  // make a run possible.
  struct TMonthMinutes {
    QString BeforeOpen;
    QString AfterClose;
    QString Break;
  };

  void ResetAdjusters();
  void InitAdjuster(TTimecardAdjuster& AAdjuster);
  void LoadWorkShops();
  void SetShopHolidayCounts();
  void CheckLocks();
  void FillGrid();
  void FillHolidayTotal(int ACol);
  void ReadColumn(int ACol);
  void SetAdjustHolidayType(TAdjustHolidayType AValue);
  void WriteShopDailyDataFile() const;
  bool WriteMonthFile(const TTimecardAdjuster& AAdjuster, const QString& ASettings,
                      int AHolidayCount, QString& AFileName) const;
  int CountShopHolidays(TDate AFirst, TDate ALast) const;
  TTimecardAdjuster* AdjusterOfCol(int ACol) const;
  void MonthRange(const TTimecardAdjuster& AAdjuster, TDate& AFirst, TDate& ALast) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void SetRunning(bool AValue);

  TExGrid* FGrid = nullptr;
  TObjectList<TWorkShop> FWorkShopList{true};
  TObjectList<TMasterItem> FHolidayShiftList{true};
  TObjectList<TAttendanceDetail> FAttendanceList{true};
  TObjectList<TTimecardAdjuster> FAdjusterList{true};
  std::vector<TMonthMinutes> FMinutes;
  TObjectList<TShopDailyData> FShopDailyDataList{true};
  std::vector<TRow> FRows;
  QStringList FSelectedShiftKeys;
  QStringList FDisplayShiftKeys;
  TAdjustHolidayType FAdjustHolidayType = ahtDefault;
  const TShopDailyData* FDefaultShopDailyData = nullptr;  // the shop's
  QString FAdjusterFolder;
  TRandomSource FRandomSource;
  bool FShownOnce = false;
  bool FRunning = false;

  QAction* FActionCheck = nullptr;
  QAction* FActionRun = nullptr;
  QAction* FActionHolidaySelect = nullptr;
  QMenu* FPopupHoliday = nullptr;
  QAction* FPopHolidayDefault = nullptr;
  QAction* FPopHolidayFix2 = nullptr;
};

}  // namespace pelok
