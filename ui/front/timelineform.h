#pragma once
// The reservation time line: one day of the workstation's shop as a chart of one track per
// staff member against time cells, a bar per slip of the day (reservations and visits) and
// hatched time where the shift schedule has a staff member off. From it the front desk
// adds a slip for a selected range of one staff member, edits or deletes the slip of a
// bar, shows the customer card of a bar and opens the slip list. A row of date tabs above
// the chart switches between the term's day and the days after it.
//
// A reload reads into new lists and takes them over only when every read succeeded, so the
// bars never point at freed entries; handlers take a bar's slip key before any modal run
// and keep no bar across it (the timer may rebuild the chart meanwhile).

#include <QString>
#include <map>
#include <memory>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/sliptimeline.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

namespace pelok {

class THintViewer;
class TTimeLine;
class TTimeTable;

class TTimeLineForm : public TCustomTotalizationForm {
 public:
  explicit TTimeLineForm(QWidget* AParent = nullptr);
  ~TTimeLineForm() override;

  TDateTime DisplayDate() const { return FDisplayDate; }
  // A different day is stored and loaded.
  void SetDisplayDate(TDateTime AValue);
  // Reloads the displayed day and rebuilds the chart, then scrolls: 0 to now, a positive
  // time to its time of day, a negative one not at all.
  void RefreshDataAt(TDateTime ATime);
  // Tracks, bars and off-duty spots from the loaded lists, without reading.
  void BuildTimeLines();

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionCustomerInfoExecute();
  void ActionListExecute();
  void DisabledSelectedRangeClick();
  void TimeLineClick(TTimeLine* ATimeLine);

  TTimeTable* TimeTable() const { return FTimeTable; }
  QTabBar* TabsDate() const { return FTabsDate; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionCustomerInfo() const { return FActionCustomerInfo; }
  QAction* ActionList() const { return FActionList; }
  QMenu* PopupTimeLineTool() const { return FPopupTimeLineTool; }
  QCheckBox* CBoxShowMinutes() const { return FCBoxShowMinutes; }
  QComboBox* ComboInterval() const { return FComboInterval; }
  QLineEdit* EBoxDaysDestination() const { return FEBoxDaysDestination; }
  QLineEdit* EBoxSeparateTime() const { return FEBoxSeparateTime; }
  QPushButton* ButtonNow() const { return FButtonNow; }
  THintViewer* DataViewer() const { return FDataViewer; }
  // The slip key of the selected bar (empty when none is selected).
  const QString& SelectedSlipKey() const { return FSelectedSlipKey; }
  // The loaded day's entries of a staff member (nullptr when it has none).
  const TObjectList<TSlipTimeLineData>* StaffTimeLines(const QString& AStaffKey) const;

 protected:
  void AddActions() override;
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void TimerRefresh() override;
  void RefreshForm() override;
  void DoRefreshData() override;
  void RefreshData() override;
  // Another screen in its place takes the bar's card away with it.
  void hideEvent(QHideEvent* AEvent) override;

 private:
  // The bar's card is a window kept on top: it goes before anything else opens over the
  // chart and when the user clicks elsewhere on it, never left over another screen.
  void CloseDataViewer();
  void BuildDateTabs();
  void ApplyScheduleSpots(const QString& AStaffKey, const TLegacySchedule& ASchedule);
  void DecorateTimeLine(TTimeLine* ATimeLine, const TSlipTimeLineData& AData);
  // The staff member's entries of the day, found ignoring case.
  TObjectList<TSlipTimeLineData>* TimeLinesOf(const QString& AStaffKey) const;
  void SelectCell(bool ACanSelect);
  // The selected range and track; false when nothing usable is selected.
  bool SelectedRange(THMTime& AStart, THMTime& AEnd, QString& ATrackKey) const;
  int SmallImageIndex(const QString& AName) const;
  THMTime SeparateTime() const;
  int MinStayMinutes() const;

  TTimeTable* FTimeTable;
  QTabBar* FTabsDate;
  QPushButton* FButtonNow = nullptr;
  THintViewer* FDataViewer;
  QCheckBox* FCBoxShowMinutes;
  QComboBox* FComboInterval;
  QLineEdit* FEBoxDaysDestination;
  QLineEdit* FEBoxSeparateTime;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionCustomerInfo = nullptr;
  QAction* FActionList = nullptr;
  QMenu* FPopupTimeLineTool;
  QAction* FPopDisabledSelectedRange;

  std::unique_ptr<TObjectList<TStaff>> FStaffList;
  std::unique_ptr<TMasterList> FAggregates;
  std::unique_ptr<TObjectList<TLegacySchedule>> FSchedules;
  // The day's entries per staff key (folded), owned here; the bars borrow them.
  std::map<QString, std::unique_ptr<TObjectList<TSlipTimeLineData>>> FTimeLines;
  TDateTime FDisplayDate = 0;
  int FDayImageIndex = -1;
  bool FBuildingTabs = false;
  QString FSelectedSlipKey;
};

}  // namespace pelok
