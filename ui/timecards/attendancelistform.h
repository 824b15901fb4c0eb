#pragma once
// The attendance overview of all staff members for one month: one row per staff member,
// one column per day with a short symbol of the day (○, 遅, 早, 欠, a shift detail's short
// name, workshop initials), and totals per staff member at the right. It only reads: the
// stored cards, the stored plans and the shop days, making up plans where none is stored.
// From a staff row it opens that staff member's sheet.

#include <QColor>
#include <QHash>
#include <QPair>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "lib/timecards.h"
#include "lib/workshops.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QMenu;
class QPushButton;

namespace pelok {

class TExGrid;
struct TCellParam;
class TMasterItem;
class TShiftDetail;
class TShopDailyData;
class TStaff;
class TStringList;
class TWorkShop;

// One staff member's counters of the month. Master keys are routed by their type word:
// "SHIFT" keys count per shift detail, "ATTENDANCE" keys per attendance detail,
// "SHIFTGROUP" keys per group; any other key (an empty one, "HALF") is not counted.
class TTimecardCounts {
 public:
  TTimecardCounts() { Clear(); }
  void Clear();
  int GetCount(TTimeCardShift AShift, int ADefault) const;
  int GetCount(TAttendanceKind AKind, int ADefault) const;
  double GetCount(const QString& AKey, double ADefault) const;
  int GetMinutes(TAttendanceKind AKind, int ADefault) const;
  int Inc(TTimeCardShift AShift);
  int Inc(TAttendanceKind AKind);
  double Inc(const QString& AKey, double AAmount);
  int IncMinutes(TAttendanceKind AKind, int AMinutes);

  QHash<int, int> CountShift;
  QHash<int, int> CountAttendance;
  QHash<QString, double> CountShiftDetail;
  QHash<QString, double> CountShiftDetailGroup;
  QHash<QString, double> CountAttendanceDetail;
  QHash<int, int> MinutesAttendance;
  double WorkingDays = 0;

 private:
  QHash<QString, double>* Route(const QString& AKey);
};

class TAttendanceListForm : public TCustomTotalizationForm {
 public:
  explicit TAttendanceListForm(QWidget* AParent = nullptr);
  ~TAttendanceListForm() override;

  TExGrid* Grid() const { return FGrid; }
  // Rebuilds the overview for the term, the shop and the filters.
  void RefreshData() override;
  int TotalCol() const { return FTotalCol; }
  TLegacyTimeCard* FindTimeCard(const QString& AStaffKey, TDateTime ADate) const;
  TLegacySchedule* FindSchedule(const QString& AStaffKey, TDateTime ADate);
  // The day's symbol of a stored card; its colour goes to AColor (invalid: the grid's).
  QString CardSymbol(const TLegacyTimeCard* ACard, QColor* AColor = nullptr) const;
  QString CardHint(const TLegacyTimeCard* ACard) const;
  QString WorkShopNames(const QString& AStaffKey, TDateTime ADate) const;
  QString FindShiftDetailKey(TTimeCardShift AShift) const;
  const TTimecardCounts* Counts(const QString& AStaffKey) const;
  QStringList DisplayStaffKeys() const { return FDisplayStaffKeys; }
  const QStringList& SelectedStaffKeys() const { return FSelectedStaffKeys; }
  void SetSelectedStaffKeys(const QStringList& AValue) { FSelectedStaffKeys = AValue; }
  const QStringList& SelectedShiftKeys() const { return FSelectedShiftKeys; }
  void SetSelectedShiftKeys(const QStringList& AValue) { FSelectedShiftKeys = AValue; }
  // The cell's colour (invalid: the grid's).
  QColor CellColor(int ACol, int ARow) const;
  const QStringList& Trace() const { return FTrace; }

  QAction* ActionStaffSelect() const { return FActionStaffSelect; }
  QAction* ActionShiftSelect() const { return FActionShiftSelect; }
  QAction* ActionAttendance() const { return FActionAttendance; }
  QAction* ActionSchedule() const { return FActionSchedule; }
  QMenu* PopupTool() const { return FPopupTool; }
  QPushButton* ButtonHolidaySetting() const { return FButtonHolidaySetting; }

  void ActionAttendanceExecute();
  void ActionScheduleExecute();
  void ActionStaffSelectExecute();
  void ActionShiftSelectExecute();
  void MultiPrint() override;
  bool SelectPrinter() override;
  void GridSaveToCSV(int ACol, int ARow, QString& S);
  void GridCellClick(int ACol, int ARow);

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void UpdateCaption() override;
  void AddActions() override;

 private:
  void ApplyAccessSettings();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  TShiftDetail* FindShiftDetail(const QString& AKey) const;
  bool ShiftFilterActive() const;
  QString StaffKeyOfRow(int ARow) const;
  // The plan of AStaff's day, stored or made from the shop's day.
  TLegacySchedule* FindSchedule(const QString& AStaffKey, const TStaff* AStaff, TDateTime ADate);
  void CountDetail(TTimecardCounts& ACounts, const QString& AKey, bool AStored);

  TExGrid* FGrid = nullptr;
  TObjectList<TMasterItem> FShiftDetails{true};
  TObjectList<TMasterItem> FShiftDetailGroups{true};
  TObjectList<TMasterItem> FAttendanceDetails{true};
  TObjectList<TMasterItem> FStaffRanks{true};
  TObjectList<TWorkShop> FWorkShops{true};
  TObjectList<TLegacySchedule> FSchedules{true};
  TObjectList<TShopDailyData> FShopDailies{true};
  TObjectList<TLegacyTimeCard> FTimeCardList{true};
  // The plans and shop days of the month by staff member (or shop) and day, made once per
  // showing: the first of a day in its list's order, as a walk through it finds.
  using TDayKey = QPair<QString, int>;
  QHash<TDayKey, TLegacySchedule*> FSchedulesByDay;
  // The card each shown staff member's day shows (its earliest), FDayCount days from
  // FFirstDay for each staff member's slot in turn.
  QHash<QString, int> FStaffSlots;
  std::vector<TLegacyTimeCard*> FCardSlots;
  int FFirstDay = 0;
  int FDayCount = 0;
  QHash<TDayKey, TShopDailyData*> FShopDailiesByDay;
  // Settings and the staff column's picture, read once per showing, not per cell.
  bool FShowRankColor = false;
  bool FAbsenceAsNormal = true;
  int FStaffImageIndex = -1;
  std::map<QString, TTimecardCounts> FCounts;
  QHash<qint64, QColor> FCellColors;
  QStringList FDisplayStaffKeys;
  QStringList FSelectedStaffKeys;
  QStringList FSelectedShiftKeys;
  QStringList FTrace;
  bool FShowPrintDialog = true;
  QString FDefault_Holiday_Shift;
  QString FDefault_Normal_Shift;
  QString FShop_Holiday_Shift;
  int FTotalCol = 99;

  QAction* FActionStaffSelect = nullptr;
  QAction* FActionShiftSelect = nullptr;
  QAction* FActionAttendance = nullptr;
  QAction* FActionSchedule = nullptr;
  QMenu* FPopupTool = nullptr;
  QCheckBox* FCBoxShowShopName = nullptr;
  QCheckBox* FCBoxShowTotal = nullptr;
  QCheckBox* FCBoxShowRankColor = nullptr;
  QPushButton* FButtonHolidaySetting = nullptr;
};

}  // namespace pelok
