// The calendar widget in the main window's shop tab, and its schedule entry, which opens the
// schedule screen once that screen is registered.

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>

#include "tests/support/shellfixture.h"
#include "ui/shell/calendarwidget.h"
#include "ui/toolkit/basechildform.h"

namespace pelok {
namespace {

// An empty screen registered in place of the real one; its type is what the test looks for.
class TScheduleStub : public TBaseChildForm {
 public:
  TScheduleStub() { SetTitle("スケジュール"); }
};

class CalendarPaneTest : public test::TShellTest {
 protected:
  // Shows the main window and returns the calendar on its first page, or null if there is none, so
  // callers assert on it. The catalog entry is added before InitUI, which builds the pages.
  TCalendarWidget* OpenCalendar() {
    GetWidgetManager().AddCatalog<TCalendarWidget>("カレンダー");
    TMainForm& form = MainForm();
    form.InitUI();
    // Any maximised state is dropped first, so the size below takes effect.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 800);
    form.show();
    return form.PageWidgets()->widget(0)->findChild<TCalendarWidget*>();
  }
};

TEST_F(CalendarPaneTest, WithoutTheScheduleScreenTheEntryIsDisabled) {
  TCalendarWidget* calendar = OpenCalendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(MainForm().PageWidgets()->tabText(0), "店舗");
  EXPECT_FALSE(calendar->PopSchedule()->isEnabled());
  test::SaveScreenshot(MainForm(), "calendar-widget.png");
}

TEST_F(CalendarPaneTest, TheEntryOpensTheRegisteredScheduleScreen) {
  // Registered before the window is built, so that the entry is enabled when the calendar appears.
  FScreens.Register<TScheduleStub>("TScheduleForm");
  TCalendarWidget* calendar = OpenCalendar();
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(calendar->PopSchedule()->isEnabled());
  calendar->PopSchedule()->trigger();
  EXPECT_NE(dynamic_cast<TScheduleStub*>(MainForm().ActiveChildForm()), nullptr);
}

}  // namespace
}  // namespace pelok
