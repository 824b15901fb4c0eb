/*
 * Drives the month calendar screen and checks its cells, its selected day and the screens reached
 * to and from it. Holidays and closed days are stored before the form opens, so they are there
 * whenever it loads them. The form is opened by class name, from the calendar pane's action, or
 * moved by a broadcast date, and the checks then read its grid and selection. The clock is fixed
 * before anything opens, because the month shown and the selected day follow from it.
 */
#include "ui/front/scheduleform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontregistration.h"
#include "ui/shell/calendarwidget.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// The workstation's shop 12_3; the clock stands in April 2026, whose 1st is a Wednesday.
class ScheduleFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    // A fatal assertion inside the base set-up returns from that function alone, so the check
    // after it is what keeps this body from running on a half-built fixture.
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2026, 4, 2, 10, 0, 0, 0));
    TShop own;
    own.SetID(3);
    own.SetKey("12_3");
    own.SetName("本店");
    FDb->SaveShop(&own);
    RegisterFrontScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void TearDown() override {
    // The shared dialogs go first, while what the base fixture provides still exists.
    DialogHolder().Clear();
    TShellTest::TearDown();
  }
  void StoreClosedDay(TDate ADate) {
    TShopDailyData closed;
    closed.SetShopID(3);
    closed.SetShopKey("12_3");
    closed.SetDate(ADate);
    closed.SetActive(false);
    FDb->SaveShopDailyData(closed);
  }
  TScheduleForm* Open() {
    MainForm().resize(1200, 800);
    MainForm().show();
    return OpenScreen<TScheduleForm>("TScheduleForm");
  }
};

TEST_F(ScheduleFormTest, TheMonthStartsInItsWeekdayColumnAndAClickSelectsTheDay) {
  AddHoliday("2026-04-29", "昭和の日");
  StoreClosedDay(EncodeDate(2026, 4, 29));

  TScheduleForm* form = Open();
  ASSERT_NE(form, nullptr);
  TExGrid* calendar = form->Calendar();
  EXPECT_EQ(calendar->Cells(3, 0), "水");
  EXPECT_EQ(form->StartCol(), 3);
  EXPECT_EQ(calendar->Cells(3, 1), "1");
  EXPECT_EQ(calendar->Cells(2, 1), "");
  // Sunday is column 0, so the 1st stands in column 3. The 30th is 29 cells further: 3 + 29 = 32 =
  // 4 * 7 + 4, hence column 4 of the fifth week, which is row 5 below the heading row.
  EXPECT_EQ(calendar->Cells(4, 5), "30");
  EXPECT_EQ(calendar->RowCount(), 6);
  const QRect cell = calendar->CellRect(3, 1);
  ASSERT_FALSE(cell.isEmpty());
  QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(form->SelectedDate(), EncodeDate(2026, 4, 1));

  // A national holiday that is also a closed day carries both entries.
  const TCalendarItemList* items = form->DayItems(EncodeDate(2026, 4, 29));
  ASSERT_NE(items, nullptr);
  QStringList names;
  for (const TCalendarItem* item : *items) names << item->Name();
  // The order of the entries is not part of the check, so the names are sorted before they are
  // compared.
  names.sort();
  EXPECT_EQ(names, QStringList({"定休日", "昭和の日"}));
}

TEST_F(ScheduleFormTest, TheCalendarPanesScheduleEntryOpensTheCalendar) {
  AddHoliday("2026-04-29", "昭和の日");
  StoreClosedDay(EncodeDate(2026, 4, 29));
  StoreClosedDay(EncodeDate(2026, 4, 8));
  GetWidgetManager().AddCatalog<TCalendarWidget>("カレンダー");
  MainForm().InitUI();
  // A maximized or full-screen state is dropped first, so that the size set next takes effect.
  MainForm().setWindowState(Qt::WindowNoState);
  MainForm().resize(1400, 860);
  MainForm().show();
  auto* pane = MainForm().PageWidgets()->widget(0)->findChild<TCalendarWidget*>();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->PopSchedule()->isEnabled());
  pane->PopSchedule()->trigger();
  auto* form = dynamic_cast<TScheduleForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Calendar()->Cells(3, 1), "1");
  // Today's cell is the selected one.
  EXPECT_EQ(form->SelectedDate(), EncodeDate(2026, 4, 2));
  EXPECT_EQ(form->Calendar()->Col(), 4);
  test::SaveScreenshot(MainForm(), "schedule-calendar.png");
}

TEST_F(ScheduleFormTest, ADateBroadcastSwitchesTheMonthAndTheSlipListOpensOnTheDay) {
  TScheduleForm* form = Open();
  ASSERT_NE(form, nullptr);
  TMessageManager::DefaultManager().SendMessage(nullptr, TDateMessage{EncodeDate(2025, 5, 20)});
  EXPECT_EQ(form->Term().YM(), 202505);
  EXPECT_EQ(form->SelectedDate(), EncodeDate(2025, 5, 20));
  // May 2025 starts on a Thursday: the 20th is a Tuesday of the fourth week.
  EXPECT_EQ(form->Calendar()->Col(), 2);
  // The 1st is in column 4, so the 20th is at 4 + 19 = 23 = 3 * 7 + 2: column 2 of the week with
  // index 3, one lower for the heading row.
  EXPECT_EQ(form->Calendar()->Row(), 4);

  for (QAction* item : form->PopupTool()->actions())
    EXPECT_EQ(item->isEnabled(), item == form->ItemSlipList()) << item->text().toStdString();
  form->ItemSlipList()->trigger();
  auto* slips = dynamic_cast<TCustomTotalizationForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(slips, nullptr);
  EXPECT_EQ(slips->ClassName(), "TSlipListForm");
  EXPECT_EQ(slips->Term().Date(), EncodeDate(2025, 5, 20));
}

}  // namespace
}  // namespace pelok
