#pragma once
// The schedule calendar ("スケジュール"): one month of the workstation's shop as a
// seven-column calendar. Each day cell carries its day number, the national holiday's name
// in red, a shaded "定休日" mark on the shop's closed days and one box per further calendar
// entry of the day. A day is selected by a click; the tool menu opens the slip list on it.
// The calendar follows the date broadcasts of the other totals screens.

#include <QHash>
#include <memory>

#include "lib/calendars.h"
#include "lib/objectlist.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QMenu;
class QPainter;

namespace pelok {

class TExGrid;
struct TCellParam;

class TScheduleForm : public TCustomTotalizationForm {
 public:
  explicit TScheduleForm(QWidget* AParent = nullptr);
  ~TScheduleForm() override;

  void RefreshData() override;

  TExGrid* Calendar() const { return FCalendar; }
  QMenu* PopupTool() const { return FPopupTool; }
  QAction* ActionTool() const { return FActionTool; }
  QAction* ActionAddSchedule() const { return FActionAddSchedule; }
  QAction* ItemSlipList() const { return FItemSlipList; }
  int StartCol() const { return FStartCol; }
  // The day of the current cell; the last valid one when the cell holds no day.
  TDateTime SelectedDate();
  // Shows ADate's month and selects its day.
  void SetSelectedDate(TDateTime ADate);
  // The day's entries (borrowed from the loaded calendars); nullptr for a day not shown.
  const TCalendarItemList* DayItems(TDateTime ADate) const;

  void ActionToolExecute();
  // "伝票一覧": the slip list on the selected day.
  void N3Click();

 protected:
  void InitControls() override;
  void AddActions() override;
  void ReceiveDateMessage(const void* ASender, const TDateMessage& AMessage) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void LayoutCalendar();
  void CalendarGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CalendarDrawCell(int ACol, int ARow, const QRect& ARect, QPainter& ACanvas);

  TExGrid* FCalendar = nullptr;
  int FHeaderHeight = 24;
  TObjectList<TCalendar> FCalendars{true};
  // Per day (its date number) the day's entries, not owning them.
  QHash<int, std::shared_ptr<TCalendarItemList>> FDayItems;
  TCalendar* FBusinessCalendar = nullptr;
  TCalendar* FHolidayCalendar = nullptr;
  TDateTime FSelectedDate = 0;
  int FStartCol = 0;

  QMenu* FPopupTool = nullptr;
  QAction* FActionTool = nullptr;
  QAction* FActionAddSchedule = nullptr;
  QAction* FItemSlipList = nullptr;
};

}  // namespace pelok
