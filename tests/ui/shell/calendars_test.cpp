/*
 * Tests the plain month grid and the calendar widget built around it. The grid tests use a bare
 * TExCalendar and check week counts, cell dates, colours and clicks. The widget tests add holidays
 * to the database, create the widget through the widget manager and check how the grid, month
 * selector, arrows, tooltips and date messages work together. Both pin the clock before the
 * calendar is created, because it opens on today's month.
 */
#include "ui/controls/calendars.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <map>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"
#include "ui/common/datemessage.h"
#include "ui/controls/monthselector.h"
#include "ui/shell/calendarwidget.h"

namespace pelok {
namespace {

class ExCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FCalendar.resize(350, 300);
    FCalendar.show();
  }

  // Must stay above FCalendar: members are built in the order they are declared, so the clock is
  // already pinned when the calendar picks its first month.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 28, 10, 37, 0, 0)};
  TExCalendar FCalendar;
};

// The rows needed are the blank days before the 1st plus the month's length, divided by 7 and
// rounded up. February 2015 starts on a Sunday, so 28 days fit 4 rows; August 2020 starts on a
// Saturday, so 6 + 31 = 37 needs 6.
TEST_F(ExCalendarTest, MonthsTakeTheWeeksTheyTouch) {
  EXPECT_EQ(FCalendar.Year(), 2024);
  EXPECT_EQ(FCalendar.Month(), 5);
  struct TCase {
    int Year, Month, Rows;
  } cases[] = {{2015, 2, 4}, {2020, 8, 6}, {2024, 5, 5}, {2024, 3, 6}, {2021, 2, 5}};
  for (const TCase& c : cases) {
    FCalendar.SetYearMonth(c.Year, c.Month);
    // One more row for the weekday header.
    EXPECT_EQ(FCalendar.RowCount(), c.Rows + 1) << c.Year << "/" << c.Month;
  }
  int changes = 0;
  // Attached after the loop, so the month changes made there are not counted.
  FCalendar.SetOnMonthChanged([&](TExCalendar*) { ++changes; });
  // The loop ended on February 2021, so this sets the month already shown and must not raise the
  // event.
  FCalendar.SetMonth(2);
  EXPECT_EQ(changes, 0);
  FCalendar.SetMonth(3);
  EXPECT_EQ(changes, 1);
  // A month that does not exist changes nothing.
  EXPECT_THROW(FCalendar.SetYearMonth(2024, 13), EInvalidDate);
  EXPECT_THROW(FCalendar.SetMonth(0), EInvalidDate);
  EXPECT_EQ(FCalendar.Month(), 3);
  EXPECT_EQ(changes, 1);
}

TEST_F(ExCalendarTest, CellsRunFromTheMonthBeforeToTheMonthAfter) {
  FCalendar.SetYearMonth(2024, 3);  // the 1st is a Friday
  // Friday is column 5 because weeks start on Sunday. Column 0 is five days earlier, 25 February
  // in a leap year.
  EXPECT_EQ(FCalendar.CellDate(5, 1), EncodeDate(2024, 3, 1));
  EXPECT_EQ(FCalendar.CellDate(0, 1), EncodeDate(2024, 2, 25));
  EXPECT_FALSE(FCalendar.InMonth(4, 1));
  // The cell after the 31st (a Sunday) is the 1st of April.
  EXPECT_EQ(FCalendar.CellDate(0, 6), EncodeDate(2024, 3, 31));
  EXPECT_EQ(FCalendar.CellDate(1, 6), EncodeDate(2024, 4, 1));
  // Row 0 is the header and has no date, which is an error here and not a zero date.
  EXPECT_THROW(FCalendar.CellDate(3, 0), EListError);
}

// A holiday's red wins over Saturday's blue: the 4th is red, while the 11th, a plain Saturday, is
// blue. The 7th is a Tuesday listed without a name and keeps the default colour.
TEST_F(ExCalendarTest, ColoursFollowWeekdaysAndHolidays) {
  FCalendar.SetYearMonth(2024, 5);
  TStringList holidays;
  holidays.Add("2024/05/04=みどりの日");  // a Saturday
  holidays.Add("2024/05/07=");
  FCalendar.SetHolidays(holidays);
  std::map<int, TCellDrawSetting> settings;
  FCalendar.SetOnDrawDateCell([&](TExCalendar*, int, int, TDate ADate, TCellDrawSetting& ASetting) {
    // Keys are day numbers counted from 1 May, so 30 April is 0 and earlier days are negative.
    settings[int(ADate - EncodeDate(2024, 5, 1)) + 1] = ASetting;
  });
  // Grabbing paints the widget at once, which is what calls the handler and fills the map.
  FCalendar.grab();
  const QColor red(255, 99, 71);
  EXPECT_EQ(settings[4].Color, red);
  EXPECT_EQ(settings[5].Color, red);
  EXPECT_EQ(settings[11].Color, QColor(30, 144, 255));
  EXPECT_EQ(settings[7].Color, FCalendar.DefaultDrawSetting().Color);
  // The days before the 1st: no number, the button face.
  EXPECT_EQ(settings[0].BackgroundColor, FCalendar.palette().color(QPalette::Button));
}

TEST_F(ExCalendarTest, APressOnAnyDateCellReportsItsDate) {
  FCalendar.SetYearMonth(2024, 5);
  std::vector<TDate> dates;
  FCalendar.SetOnDateClick([&](TExCalendar*, int, int, TDate ADate) { dates.push_back(ADate); });
  // 1 May 2024 is a Wednesday, column 3 of row 1, so column 0 of row 2 is the 5th. The third press
  // lands on the header and must report nothing.
  QTest::mouseClick(&FCalendar, Qt::LeftButton, {}, FCalendar.CellRect(0, 2).center());
  QTest::mouseClick(&FCalendar, Qt::LeftButton, {}, FCalendar.CellRect(3, 1).center());
  QTest::mouseClick(&FCalendar, Qt::LeftButton, {}, FCalendar.CellRect(3, 0).center());
  EXPECT_EQ(dates, (std::vector<TDate>{EncodeDate(2024, 5, 5), EncodeDate(2024, 5, 1)}));
}

class CalendarWidgetTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // The clock and the holidays have to be in place before the widget is added, because it reads
    // both for its first month.
    FClock.Set(EncodeDateTime(2024, 5, 28, 10, 37, 0, 0));
    AddHoliday("2024-05-03", "憲法記念日");
    AddHoliday("2024-05-04", "みどりの日");
    AddHoliday("2024-06-30", "架空の日");
    GetWidgetManager().AddCatalog<TCalendarWidget>("カレンダー");
    FWidget = static_cast<TCalendarWidget*>(GetWidgetManager().Add("カレンダー"));
    // A fixed size keeps the cells large enough for the pixel offset used in Background.
    FWidget->resize(280, 260);
    FWidget->show();
  }

  // Finds the centre of a day's cell. InMonth keeps out neighbouring months, whose cells can carry
  // the same day number; a day that is not found gives the point (0, 0).
  QPoint DayCentre(int ADay) const {
    const TExCalendar* grid = FWidget->GridCalendar();
    for (int row = 1; row < grid->RowCount(); ++row)
      for (int col = 0; col < 7; ++col)
        if (grid->InMonth(col, row) && DayOf(grid->CellDate(col, row)) == ADay)
          return grid->CellRect(col, row).center();
    return {};
  }

  // Sends a move event with no button pressed straight to the grid, so the tooltip is updated
  // before this returns and the real pointer does not matter.
  void MoveTo(int ADay) {
    QWidget* grid = FWidget->GridCalendar();
    const QPoint pos = DayCentre(ADay);
    QMouseEvent move(QEvent::MouseMove, pos, grid->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
  }

  // Paints the grid and samples a point left of and above the cell's centre, away from the middle
  // of the cell.
  QColor Background(int ADay) const {
    const QImage picture = FWidget->GridCalendar()->grab().toImage();
    return picture.pixelColor(DayCentre(ADay) + QPoint(-10, -6));
  }

  TCalendarWidget* FWidget = nullptr;
};

TEST_F(CalendarWidgetTest, ShowsTodaysMonthWithItsHolidays) {
  EXPECT_EQ(FWidget->Title(), "カレンダー");
  EXPECT_EQ(FWidget->Year(), 2024);
  EXPECT_EQ(FWidget->Month(), 5);
  EXPECT_EQ(FWidget->MonthSelector()->Caption(), "2024年05月");
  EXPECT_EQ(FWidget->NationalHolidays().Values("2024/05/04"), "みどりの日");
  // Just the two May holidays are loaded; the one on 30 June appears when the month changes.
  EXPECT_EQ(FWidget->NationalHolidays().Count(), 2);
  // The name of the holiday under the mouse is the hint.
  MoveTo(3);
  EXPECT_EQ(FWidget->GridCalendar()->toolTip(), "憲法記念日");
  MoveTo(8);
  EXPECT_EQ(FWidget->GridCalendar()->toolTip(), "");
  // Today has the highlight, a plain day the grid colour.
  EXPECT_EQ(Background(28), FWidget->palette().color(QPalette::Highlight));
  EXPECT_EQ(Background(27), FWidget->palette().color(QPalette::Base));

  // The arrows move the month and reload its holidays: February 2015 takes 4 weeks.
  FWidget->ButtonNext()->click();
  EXPECT_EQ(FWidget->Month(), 6);
  EXPECT_EQ(FWidget->NationalHolidays().Count(), 1);
  // This does not move the month selector, and the arrows step from the selector's month. It is
  // still at June, so the prior button leads to May and not to February 2015.
  FWidget->SetYearMonth(2015, 3);
  FWidget->ButtonPrior()->click();
  EXPECT_EQ(FWidget->Month(), 5);
  // With the selector itself at March 2015, the same button reaches February.
  FWidget->MonthSelector()->SetYearMonth(2015, 3, false);
  FWidget->ButtonPrior()->click();
  EXPECT_EQ(FWidget->Year(), 2015);
  EXPECT_EQ(FWidget->Month(), 2);
  // Four weeks plus the header row.
  EXPECT_EQ(FWidget->GridCalendar()->RowCount(), 5);
  FWidget->SetYearMonth(2020, 8);
  EXPECT_EQ(FWidget->GridCalendar()->RowCount(), 7);
}

// Today's highlight must win over the other day styles: 4 May is a Saturday and a holiday, 26 May
// is a Sunday.
TEST_F(CalendarWidgetTest, TodayKeepsTheHighlightOnASundayOrAHoliday) {
  FClock.Set(EncodeDateTime(2024, 5, 4, 9, 0, 0, 0));
  FWidget->GridCalendar()->update();
  EXPECT_EQ(Background(4), FWidget->palette().color(QPalette::Highlight));
  FClock.Set(EncodeDateTime(2024, 5, 26, 9, 0, 0, 0));
  EXPECT_EQ(Background(26), FWidget->palette().color(QPalette::Highlight));
}

TEST_F(CalendarWidgetTest, ADateChosenTwiceIsSentOnce) {
  QObject subscriber;
  std::vector<TDateTime> received;
  TMessageManager::DefaultManager().SubscribeToMessage<TDateMessage>(
      &subscriber, [&](const void* ASender, const TDateMessage& AMessage) {
        // The sender lets a receiver tell which widget the date came from.
        EXPECT_EQ(ASender, FWidget);
        received.push_back(AMessage.Date);
      });
  // The second click repeats the current date and sends nothing. Column 0 of row 1, clicked next,
  // is 28 April and is ignored, so only the 12th and 13th arrive.
  QTest::mouseClick(FWidget->GridCalendar(), Qt::LeftButton, {}, DayCentre(12));
  QTest::mouseClick(FWidget->GridCalendar(), Qt::LeftButton, {}, DayCentre(12));
  // A cell outside the month is no date.
  QTest::mouseClick(FWidget->GridCalendar(), Qt::LeftButton, {},
                    FWidget->GridCalendar()->CellRect(0, 1).center());
  QTest::mouseClick(FWidget->GridCalendar(), Qt::LeftButton, {}, DayCentre(13));
  EXPECT_EQ(received, (std::vector<TDateTime>{EncodeDate(2024, 5, 12), EncodeDate(2024, 5, 13)}));
  EXPECT_EQ(FWidget->Date(), EncodeDate(2024, 5, 13));
}

// The entry is disabled until a handler is set, and the handler then receives the selected date.
TEST_F(CalendarWidgetTest, TheScheduleEntryNeedsItsEvent) {
  EXPECT_FALSE(FWidget->PopSchedule()->isEnabled());
  std::vector<TDateTime> shown;
  FWidget->SetOnShowSchedule([&](TCalendarWidget*, TDateTime ADate) { shown.push_back(ADate); });
  ASSERT_TRUE(FWidget->PopSchedule()->isEnabled());
  FWidget->SelectDate(EncodeDate(2024, 5, 20));
  FWidget->PopSchedule()->trigger();
  EXPECT_EQ(shown, std::vector<TDateTime>{EncodeDate(2024, 5, 20)});
}

TEST_F(CalendarWidgetTest, Picture) {
  // Selecting a day within the shown month must leave the caption and the loaded holidays as they
  // were.
  FWidget->SelectDate(EncodeDate(2024, 5, 15));
  EXPECT_EQ(FWidget->MonthSelector()->Caption(), "2024年05月");
  EXPECT_EQ(FWidget->NationalHolidays().Count(), 2);
  test::SaveScreenshot(*FWidget, "calendar-widget.png");
}

}  // namespace
}  // namespace pelok
