/*
 * Lays out one month as a grid of seven columns, paints it and turns mouse presses back into
 * dates. The year and month are the base: cell dates and the column of the 1st are computed from
 * them at each call, while the row count is stored and has to be renewed by Relayout when the
 * month changes. Painting and hit testing both take their rectangles from CellRect, so a press
 * lands on the cell that was drawn there.
 */
#include "ui/controls/calendars.h"

#include <QMouseEvent>
#include <QPainter>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

QString WeekdayCaption(int AColumn) {
  static const QString names[] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")};
  return AColumn >= 0 && AColumn < 7 ? names[AColumn] : QString();
}

// The colours are copied from the palette at construction, so a later palette change does not
// reach an existing setting.
TCellDrawSetting::TCellDrawSetting()
    : Color(QPalette().color(QPalette::WindowText)),
      BackgroundColor(QPalette().color(QPalette::Base)) {}

TExCalendar::TExCalendar(QWidget* AParent)
    : QWidget(AParent),
      FSaturdayDrawSetting(QColor(30, 144, 255), Qt::white),
      FHeaderDrawSetting(Qt::white, QColor(70, 130, 180)),
      FHolidayDrawSetting(QColor(255, 99, 71), Qt::white) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Date(), year, month, day);
  // Both parts go in together: SetYear would check the new year against the stored month, which is
  // still 0 here.
  SetYearMonth(year, month);
}

void TExCalendar::SetYearMonth(int AYear, int AMonth) {
  // Raises for a month that does not exist, before anything changes.
  EncodeDate(AYear, AMonth, 1);
  FYear = AYear;
  FMonth = AMonth;
  Relayout();
  update();
}

void TExCalendar::SetYear(int AValue) {
  // Called for its check alone: a bad year raises even before the comparison. A valid year equal
  // to the shown one causes no layout and no event.
  EncodeDate(AValue, FMonth, 1);
  if (AValue != FYear) SetYearMonth(AValue, FMonth);
}

void TExCalendar::SetMonth(int AValue) {
  EncodeDate(FYear, AValue, 1);
  if (AValue != FMonth) SetYearMonth(FYear, AValue);
}

void TExCalendar::SetHeaderHeight(int AValue) {
  if (AValue == FHeaderHeight) return;
  FHeaderHeight = AValue;
  update();
}

void TExCalendar::SetFixedRowHeight(int AValue) {
  if (AValue == FFixedRowHeight) return;
  FFixedRowHeight = AValue;
  Relayout();
  update();
}

void TExCalendar::SetHolidays(const TStringList& AValue) {
  FHolidays.Assign(&AValue);
  update();
}

bool TExCalendar::IsHoliday(TDate ADate) const {
  return !FHolidays.Values(DateToStr(ADate)).isEmpty();
}

int TExCalendar::FirstColumn() const {
  // DayOfWeek counts Sunday as 1, so a month that starts on Sunday gives 0 and one that starts on
  // Saturday gives 6.
  return DayOfWeek(EncodeDate(FYear, FMonth, 1)) - 1;
}

void TExCalendar::Relayout() {
  const int days = DaysInAMonth(FYear, FMonth);
  // Adding 6 rounds the division up to whole weeks, and the last 1 is the header row. 30 days from
  // a Saturday: (30 + 6 + 6) / 7 = 6 weeks, 7 rows; 28 days from a Sunday: 34 / 7 = 4 weeks, 5
  // rows.
  FRowCount = (days + FirstColumn() + 6) / 7 + 1;
  if (FFixedRowHeight > 0) setFixedHeight(FixedHeight());
  // Comes last, so the handler already sees the new row count. Calling SetYearMonth with the month
  // already shown raises it too.
  if (FOnMonthChanged) FOnMonthChanged(this);
}

int TExCalendar::FixedHeight() const {
  return FHeaderHeight + (FRowCount - 1) * std::max(FFixedRowHeight, 1);
}

TDate TExCalendar::CellDate(int ACol, int ARow) const {
  if (ARow <= 0) throw EListError(QStringLiteral("場所の指定が無効です"));
  // n is the day of the month, running below 1 before the 1st. With the 1st in column 3, cell (0,
  // 1) gives -2, which is three days before the 1st, and cell (3, 1) gives 1.
  const int n = ACol + 7 * (ARow - 1) - FirstColumn() + 1;
  return IncDay(EncodeDate(FYear, FMonth, 1), n - 1);
}

bool TExCalendar::InMonth(int ACol, int ARow) const {
  if (ARow <= 0) return false;
  const int n = ACol + 7 * (ARow - 1) - FirstColumn() + 1;
  return n >= 1 && n <= DaysInAMonth(FYear, FMonth);
}

QRect TExCalendar::CellRect(int ACol, int ARow) const {
  // The empty rectangle contains no point, so a cell outside the grid cannot be hit.
  if (ACol < 0 || ACol >= 7 || ARow < 0 || ARow >= FRowCount) return {};
  // The last column takes what the division leaves.
  const int colWidth = width() / 7;
  // At a width of 200 each column gets 28 pixels, and the last one starts at 168 and takes 32.
  const int left = ACol * colWidth;
  const int right = ACol == 6 ? width() : left + colWidth;
  if (ARow == 0) return QRect(left, 0, right - left, FHeaderHeight);
  // A month has at least four week rows, so the divisor is not zero; max keeps a row one pixel
  // high when the control is no taller than its header. Shared rows may leave a few pixels below
  // them: height 230, header 28 and 6 weeks give rows of 33 and 4 pixels over.
  const int rowHeight = FFixedRowHeight > 0
                            ? FFixedRowHeight
                            : std::max(1, (height() - FHeaderHeight) / (FRowCount - 1));
  const int top = FHeaderHeight + (ARow - 1) * rowHeight;
  return QRect(left, top, right - left, rowHeight);
}

bool TExCalendar::MouseToCell(const QPoint& APos, int& ACol, int& ARow) const {
  for (int row = 0; row < FRowCount; ++row)
    for (int col = 0; col < 7; ++col)
      if (CellRect(col, row).contains(APos)) {
        ACol = col;
        ARow = row;
        return true;
      }
  // A miss still assigns both outputs; points in a strip below the last row end here.
  ACol = -1;
  ARow = -1;
  return false;
}

void TExCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  for (int row = 0; row < FRowCount; ++row)
    for (int col = 0; col < 7; ++col) {
      // A copy, so what the hook changes holds for this cell in this painting and leaves the
      // stored settings alone.
      TCellDrawSetting setting = FDefaultDrawSetting;
      QString text;
      if (row == 0) {
        text = WeekdayCaption(col);
        setting = FHeaderDrawSetting;
      } else {
        const TDate date = CellDate(col, row);
        if (InMonth(col, row)) {
          text = QString::number(DayOf(date));
          if (col == 0) setting = FHolidayDrawSetting;
          if (col == 6) setting = FSaturdayDrawSetting;
          // Tested after the weekday columns, so a holiday on a Saturday gets the holiday colours.
          if (IsHoliday(date)) setting = FHolidayDrawSetting;
        } else {
          setting.BackgroundColor = palette().color(QPalette::Button);
        }
        // Runs after the built-in choices and can override them; cells of the neighbouring months
        // are passed too, though their text stays blank.
        if (FOnDrawDateCell) FOnDrawDateCell(this, col, row, date, setting);
      }
      const QRect cell = CellRect(col, row);
      painter.fillRect(cell, setting.BackgroundColor);
      painter.setPen(setting.Color);
      painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

void TExCalendar::mousePressEvent(QMouseEvent* AEvent) {
  // QWidget's handler ignores the event, so the press also travels on to the parent widget. No
  // button is checked below, so a right press reports a date as well.
  QWidget::mousePressEvent(AEvent);
  int col = 0;
  int row = 0;
  // Every date cell reports, the Sundays of the first column too.
  if (MouseToCell(AEvent->position().toPoint(), col, row) && row >= 1 && FOnDateClick)
    FOnDateClick(this, col, row, CellDate(col, row));
}

}  // namespace pelok
