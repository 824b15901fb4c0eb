#pragma once
// The time-line selector ("タイムラインの選択"): the dialog in which the front desk picks a
// free slot of one staff member on one day. A time table shows a track per staff member
// with the day's slips as bars and the planned shift as disabled time; date tabs list the
// chosen day and the days after it, the toolbar moves the day and chooses the shop. OK
// hands back the shop, the day, the staff member and the time range in Selected.
//
// Date, DisplayDate, ShopKey and At are kept between runs: after OK the next run opens on
// the day that was chosen. Callers set ShopKey, Date and At, run Execute and read Selected.

#include <QString>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/sliptimeline.h"
#include "lib/timecards.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QDateEdit;
class QTabBar;
class QToolButton;

namespace pelok {

class TStaff;
class TTimeTable;

// The tooltip of a hint "title|body|image|sub-images": the title in bold over the body.
// A hint without "|" is all body.
QString HintToolTip(const QString& AHint);

class TTimeLineSelector : public TBaseDialog {
 public:
  explicit TTimeLineSelector(QWidget* AParent = nullptr);
  ~TTimeLineSelector() override;

  // The first day of the date tabs; a new day rebuilds the tabs and shows that day.
  TDate Date() const { return FDate; }
  void SetDate(TDate AValue);
  // The day shown; reloads while the dialog is showing.
  TDate DisplayDate() const { return FDisplayDate; }
  void SetDisplayDate(TDate AValue);
  // The shop shown, empty for "全店舗"; reloads while the dialog is showing.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue);
  // The time scrolled to; 0:00 means now.
  const THMTime& At() const { return FAt; }
  void SetAt(const THMTime& AValue);
  // The result of OK: ShopID, ShopKey, Date, StaffKey and Range.
  const TSlipTimeLineData& Selected() const { return *FSelected; }

  TTimeTable* TimeTable() const { return FTimeTable; }
  QTabBar* TabsDate() const { return FTabsDate; }
  QComboBox* ComboShop() const { return FComboShop; }
  QDateEdit* DatePicker() const { return FDatePicker; }
  QToolButton* ButtonPriorDay() const { return FButtonPriorDay; }
  QToolButton* ButtonNextDay() const { return FButtonNextDay; }
  // The day of each date tab.
  QList<TDate> TabDays() const;

  // Reloads the staff, the aggregate categories, the day's schedules and slips, and
  // rebuilds the chart.
  void RefreshTimeTable();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  // Scrolls to At once the table has its size.
  void showEvent(QShowEvent* AEvent) override;

 private:
  void RebuildTabs();
  void ApplyPickerDate();
  void MoveDay(int ADays);
  void TabsDateChange(int AIndex);
  void ComboShopChange(int AIndex);
  void FillComboShop();
  void BuildTimeLines();
  void AddScheduleSpots(const QString& AStaffKey, const TLegacySchedule& ASchedule);
  void ScrollToAt();
  int ImageIndex(const QString& AName) const;
  // The staff list's member with the key; nullptr when none.
  TStaff* FindStaff(const QString& AKey) const;
  // Frees the slip lists the last load attached to the staff.
  void ReleaseTimeLines();

  TDate FDate = 0;
  TDate FDisplayDate = 0;
  QString FShopKey;
  THMTime FAt;
  std::unique_ptr<TSlipTimeLineData> FSelected;
  TShopList FShopList{true};
  TStaffList FStaffList{true};
  TMasterList FAggregates{true};
  TObjectList<TLegacySchedule> FSchedules{true};
  int FDayImageIndex = -1;
  bool FUpdatingTabs = false;

  QWidget* FPanelToolbar = nullptr;
  QToolButton* FButtonPriorDay = nullptr;
  QDateEdit* FDatePicker = nullptr;
  QToolButton* FButtonNextDay = nullptr;
  QComboBox* FComboShop = nullptr;
  QTabBar* FTabsDate = nullptr;
  QWidget* FTabsPanel = nullptr;
  TTimeTable* FTimeTable = nullptr;
};

// The program's time-line selector.
TTimeLineSelector& GetTimeLineSelector();

}  // namespace pelok
