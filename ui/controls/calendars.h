#pragma once
// A month calendar control: seven columns from Sunday, one header row of weekday names,
// Saturday, Sunday and holiday colours, a holiday list supplied by its owner, a hook per
// date cell for other colours and a date-click event. The calendar widget of the main
// window builds on it.

#include <QColor>
#include <QWidget>
#include <functional>

#include "lib/datetime.h"
#include "lib/stringlist.h"

namespace pelok {

// The colours of one calendar cell.
struct TCellDrawSetting {
  QColor Color;
  QColor BackgroundColor;

  // Window text on the window colour.
  TCellDrawSetting();
  TCellDrawSetting(const QColor& AColor, const QColor& ABackgroundColor)
      : Color(AColor), BackgroundColor(ABackgroundColor) {}
  void Assign(const TCellDrawSetting& ASource) { *this = ASource; }
};

class TExCalendar : public QWidget {
 public:
  using TNotifyEvent = std::function<void(TExCalendar* ASender)>;
  using TDateCellClickEvent =
      std::function<void(TExCalendar* ASender, int ACol, int ARow, TDate ADate)>;
  using TDrawDateCellEvent = std::function<void(TExCalendar* ASender, int ACol, int ARow,
                                                TDate ADate, TCellDrawSetting& ASetting)>;

  // Shows the current month of the clock.
  explicit TExCalendar(QWidget* AParent = nullptr);

  int Year() const { return FYear; }
  int Month() const { return FMonth; }
  // An invalid year or month raises EInvalidDate and keeps the month shown; the writers of
  // one part lay out again only on a change.
  void SetYear(int AValue);
  void SetMonth(int AValue);
  void SetYearMonth(int AYear, int AMonth);

  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int AValue);
  // Rows of this height instead of rows that share the control's height; 0: share.
  int FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int AValue);

  TCellDrawSetting& SaturdayDrawSetting() { return FSaturdayDrawSetting; }
  TCellDrawSetting& DefaultDrawSetting() { return FDefaultDrawSetting; }
  TCellDrawSetting& HeaderDrawSetting() { return FHeaderDrawSetting; }
  TCellDrawSetting& HolidayDrawSetting() { return FHolidayDrawSetting; }
  // Lines date ("yyyy/MM/dd") = name; a date whose line has a value is a holiday.
  const TStringList& Holidays() const { return FHolidays; }
  void SetHolidays(const TStringList& AValue);
  bool IsHoliday(TDate ADate) const;

  void SetOnMonthChanged(TNotifyEvent AValue) { FOnMonthChanged = std::move(AValue); }
  void SetOnDateClick(TDateCellClickEvent AValue) { FOnDateClick = std::move(AValue); }
  void SetOnDrawDateCell(TDrawDateCellEvent AValue) { FOnDrawDateCell = std::move(AValue); }

  // Header row and the weeks the month touches.
  int RowCount() const { return FRowCount; }
  static constexpr int ColCount() { return 7; }
  // The date of a cell below the header: days before the 1st belong to the month before,
  // days after the last to the month after. The header row raises EListError.
  TDate CellDate(int ACol, int ARow) const;
  // Whether the cell's date lies in the month shown.
  bool InMonth(int ACol, int ARow) const;
  QRect CellRect(int ACol, int ARow) const;
  bool MouseToCell(const QPoint& APos, int& ACol, int& ARow) const;
  // The height that shows every row at FixedRowHeight.
  int FixedHeight() const;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  void Relayout();
  // Weekday of the 1st, Sunday 0.
  int FirstColumn() const;

  int FYear = 0;
  int FMonth = 0;
  int FRowCount = 2;
  int FHeaderHeight = 28;
  int FFixedRowHeight = 0;
  TCellDrawSetting FSaturdayDrawSetting;
  TCellDrawSetting FDefaultDrawSetting;
  TCellDrawSetting FHeaderDrawSetting;
  TCellDrawSetting FHolidayDrawSetting;
  TStringList FHolidays;
  TNotifyEvent FOnMonthChanged;
  TDateCellClickEvent FOnDateClick;
  TDrawDateCellEvent FOnDrawDateCell;
};

// "日" to "土".
QString WeekdayCaption(int AColumn);

}  // namespace pelok
