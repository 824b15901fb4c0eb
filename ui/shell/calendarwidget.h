#pragma once
// The calendar of the main window's widget pane: a month with a month selector, the
// national holidays with their names as hints, today highlighted, and the selected date
// broadcast to the totals screens as a TDateMessage. Its option menu opens the schedule
// screen through OnShowSchedule, which the main window assigns when that screen exists.

#include <functional>

#include "lib/datetime.h"
#include "lib/stringlist.h"
#include "ui/toolkit/widgets.h"

class QAction;
class QMenu;
class QToolButton;

namespace pelok {

class TExCalendar;
class TMonthSelector;

class TCalendarWidget : public TCustomWidget {
 public:
  using TCalendarEvent = std::function<void(TCalendarWidget* ASender, TDateTime ADate)>;

  explicit TCalendarWidget(QWidget* AParent = nullptr);
  ~TCalendarWidget() override;

  int Year() const { return FYear; }
  int Month() const { return FMonth; }
  // The writers rebuild only on a change.
  void SetYear(int AValue);
  void SetMonth(int AValue);
  // Shows the month and reloads its national holidays.
  void SetYearMonth(int AYear, int AMonth);
  // The selected date.
  TDateTime Date() const { return FDate; }
  // Selects a date of the month shown; a date that differs from the stored one is stored
  // and sent to every subscriber of TDateMessage. False for a date outside the month.
  bool SelectDate(TDate ADate);

  // Without it the schedule entry of the option menu is disabled.
  void SetOnShowSchedule(TCalendarEvent AValue);

  TExCalendar* GridCalendar() const { return FGridCalendar; }
  TMonthSelector* MonthSelector() const { return FMonthSelector; }
  QToolButton* ButtonPrior() const { return FButtonPrior; }
  QToolButton* ButtonNext() const { return FButtonNext; }
  QToolButton* ButtonOption() const { return FButtonOption; }
  QMenu* PopupOption() const { return FPopupOption; }
  QAction* PopSchedule() const { return FPopSchedule; }
  const TStringList& NationalHolidays() const { return FHolidays; }

 protected:
  void FormCreate() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void RebuildMonth();
  void ArrowClick(int ADirection);
  void SetDrawParams(int ACol, int ARow, TDate ADate, struct TCellDrawSetting& ASetting) const;

  int FYear = 0;
  int FMonth = 0;
  TDateTime FDate = 0;
  TStringList FHolidays;
  TCalendarEvent FOnShowSchedule;
  TExCalendar* FGridCalendar = nullptr;
  QToolButton* FButtonPrior = nullptr;
  QToolButton* FButtonMonth = nullptr;
  QToolButton* FButtonNext = nullptr;
  QToolButton* FButtonOption = nullptr;
  QMenu* FPopupOption = nullptr;
  QAction* FPopSchedule = nullptr;
  TMonthSelector* FMonthSelector = nullptr;
};

}  // namespace pelok
