/*
 * Drives the time line screen with real mouse events over a database seeded for one working day in
 * shop 12_3. SetUp sets the clock and stores shops, staff and half-day schedules; a test that
 * needs slips stores them before its first call of Form(), which builds, shows and loads the
 * screen once. The helpers for rows, bars and clicks all go through that same form, so data stored
 * later reaches the chart only at a reload. Answers to dialogs and message boxes are queued in
 * FModals and FBoxes before the action that opens them.
 */
#include "ui/front/timelineform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "lib/customers.h"
#include "lib/messages.h"
#include "lib/slips.h"
#include "lib/timecards.h"
#include "tests/support/customercarddouble.h"
#include "tests/support/screenfixture.h"
#include "tests/support/slipeditordouble.h"
#include "ui/common/customercard.h"
#include "ui/common/namededitors.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/timetable.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

using test::TSlipEditorDouble;

// Holds a roster of staff numbered 1 to 6, where a number stands for one situation the chart must
// handle. Tests name them by key, such as STAFF_12_4 for the one whose first half is off.
class TimeLineFormTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so without this check
    // the inserts below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // The same day as the dates written by AddSchedule and AddSlip, so their rows belong to the
    // day the form opens with.
    FClock.Set(EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,shortName,visible,sortIndex,kind,"
        "deleted,updateTime) VALUES (12,3,'12_3','本店','本',1,1,0,0,'2024-01-01'),"
        "(12,4,'12_4','駅前店','駅',1,2,0,0,'2024-01-01')");
    AddStaff(1, "12_3", 0);
    AddStaff(2, "12_4", 0);     // of another shop
    AddStaff(3, "12_3", 1);     // suspended, no schedule
    AddStaff(4, "12_3", 0);     // half day, first half off
    AddStaff(5, "12_3", 0);     // half day, first half working
    AddStaff(6, "12_3", 0, 1);  // deleted, no slip: no track
    AddSchedule("STAFF_12_4", tcsHoliday, tcsNormal);
    AddSchedule("STAFF_12_5", tcsNormal, tcsHoliday);
    // Takes the place of the slip editor, so that adding a slip opens a dialog whose Slip a test
    // can read.
    DialogRegistry().Register<TSlipEditorDouble>(SlipEditorClassName());
  }
  void TearDown() override {
    // The form goes first, while the database, clock and settings of the base fixture still exist.
    FForm.reset();
    // The registry is not a member of this fixture, so the double is taken out by hand and cannot
    // meet the next registration.
    DialogRegistry().Unregister(SlipEditorClassName());
    test::TScreenTest::TearDown();
  }
  // QString::arg replaces every %1 at once, so AID fills the id, the key, the names and the sort
  // index together: 4 gives STAFF_12_4 with the caption 姓4 名4. AShop likewise fills both the home
  // shop and the shops where the person is displayed.
  void AddStaff(int AID, const QString& AShop, int ASuspended, int ADeleted = 0) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                      "familyName,firstName,shortName,sortIndex,isStylist,"
                                      "suspended,displayShopKeys,deleted) VALUES (12,%1,"
                                      "'STAFF_12_%1','%2','姓%1','名%1','S%1',%1,1,%3,'%2',%4)")
                           .arg(AID)
                           .arg(AShop)
                           .arg(ASuspended)
                           .arg(ADeleted));
  }
  // Stores a half day: AShift is the first half and ASubShift the second. The name 半休 matters too,
  // because the track's caption repeats it in brackets.
  void AddSchedule(const QString& AStaff, TTimeCardShift AShift, TTimeCardShift ASubShift) {
    TLegacySchedule schedule;
    schedule.SetSourceKey(AStaff);
    schedule.SetDate(EncodeDate(2024, 5, 10));
    schedule.SetShift(AShift);
    schedule.SetSubShift(ASubShift);
    schedule.SetIsHalf(true);
    schedule.SetName("半休");
    FDb->SaveSchedule(schedule);
  }
  // AVisit and ALeave are clock times written as hour times 100 plus minutes: 1030 is 10:30 and 30
  // is 00:30. A leave time below the visit time therefore means the next day. Customer code and
  // name are the same for all slips, even when ACustomer is empty.
  void AddSlip(int AID, const QString& AStaff, int AVisit, int ALeave,
               const QString& ACustomer = "CUSTOMER_12_3_1") {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,"
                                      "customerKey,customerCode,customerName,customerShopID,date,"
                                      "visitTime,leaveTime,status,staffKey,deleted) VALUES "
                                      "(12,3,'12_3',%1,'SLIP_12_3_%1','%2','7','山田 花子',3,"
                                      "'2024-05-10',%3,%4,0,'%5',0)")
                           .arg(AID)
                           .arg(ACustomer)
                           .arg(AVisit)
                           .arg(ALeave)
                           .arg(AStaff));
  }
  // Built at first use so that a test can still write slips and settings that the form reads while
  // loading. The size is set and the window shown before the refresh, because the mouse helpers
  // need cells and bars with real positions.
  TTimeLineForm& Form() {
    if (!FForm) {
      FForm = std::make_unique<TTimeLineForm>();
      Prepare(*FForm);
      FForm->resize(1200, 700);
      FForm->show();
      FForm->RefreshDisplay();
    }
    return *FForm;
  }
  TTimeTable& Table() { return *Form().TimeTable(); }
  // Returns the topmost row of a staff member, who has several when slips overlap, or -1 without a
  // track. The search starts at 1, so row 0 is never asked for a track.
  int TrackRow(const QString& AKey) {
    for (int row = 1; row < Table().RowCount(); ++row)
      if (Table().GetCellTrack(row)->Key() == AKey) return row;
    return -1;
  }
  // Drags over ACells cells from AFrom on the staff member's first track.
  void Select(const QString& AStaff, const THMTime& AFrom, int ACells) {
    // Scrolling comes first, since CellRect must give a place inside the viewport for the mouse
    // events to land on it. The staff member must have a track.
    Table().ShowTime(AFrom);
    const int col = Table().GetTimeCell(AFrom);
    const int row = TrackRow(AStaff);
    QWidget* viewport = Table().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Table().CellRect(col, row).center());
    // The first cell counts too, hence the minus one: three 15-minute cells from 10:00 end on the
    // cell of 10:30 and select 10:00 to 10:45. With one cell, press and release fall on the same
    // spot.
    QTest::mouseMove(viewport, Table().CellRect(col + ACells - 1, row).center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {},
                        Table().CellRect(col + ACells - 1, row).center());
  }
  // Finds a bar by the slip key it carries, or gives null. The track owns the bar, so look it up
  // again after a reload instead of keeping the pointer.
  TTimeLine* Bar(const QString& ASlipKey) {
    for (const auto& track : Table().Tracks())
      for (const auto& line : track->Lines())
        if (line->Relative() == ASlipKey) return line.get();
    return nullptr;
  }
  void ClickBar(const QString& ASlipKey) {
    TTimeLine* bar = Bar(ASlipKey);
    // ASSERT leaves only this helper; the calling test goes on, so its own checks after the click
    // must still be able to fail.
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, 4));
    // Lets work that the click put in the event queue finish before the caller looks at its
    // effects.
    QApplication::processEvents();
  }
  // Writes the blocked ranges of one staff member as text, such as "08:00-13:00", joined by
  // commas; nothing blocked gives an empty string. In these formats nn stands for minutes.
  QString Spots(const QString& AStaff) {
    QStringList spots;
    for (const auto& spot : Table().DisabledSpots())
      if (spot->Track->Key() == AStaff)
        spots << spot->Range.StartTime().ToString("hh:nn") + "-" +
                     spot->Range.EndTime().ToString("hh:nn");
    return spots.join(',');
  }

  std::unique_ptr<TTimeLineForm> FForm;
};

TEST_F(TimeLineFormTest, TracksFollowStaffSlipsAndSchedules) {
  AddSlip(1, "STAFF_12_1", 1000, 1100);
  AddSlip(2, "STAFF_12_1", 1030, 1130);
  AddSlip(3, "STAFF_12_2", 1200, 1300);
  AddSlip(4, "STAFF_12_9", 1200, 1300);  // nobody's slip
  Form();
  std::vector<TTimeTrack*> tracks;
  // Slips 1 and 2 share 10:30 to 11:00, and bars on one track may not overlap, so the staff member
  // gets a second track.
  EXPECT_EQ(Table().GetTracks("STAFF_12_1", tracks), 2);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0]->Caption(), "姓1 名1");
  EXPECT_NE(Bar("SLIP_12_3_1")->Track(), Bar("SLIP_12_3_2")->Track());
  EXPECT_GE(TrackRow("STAFF_12_2"), 1);  // another shop's staff with a slip here
  EXPECT_EQ(TrackRow("STAFF_12_6"), -1);
  EXPECT_EQ(Bar("SLIP_12_3_4"), nullptr);

  // The span from 08:00 to 22:00 is split at 13:00. A first half off blocks 08:00-13:00, a second
  // half off blocks 13:00-22:00, suspension blocks the whole span, and a staff member without a
  // schedule is not blocked at all.
  EXPECT_EQ(Spots("STAFF_12_4"), "08:00-13:00");
  EXPECT_EQ(Spots("STAFF_12_5"), "13:00-22:00");
  EXPECT_EQ(Spots("STAFF_12_3"), "08:00-22:00");
  EXPECT_EQ(Spots("STAFF_12_1"), "");
  EXPECT_EQ(Table().GetCellTrack(TrackRow("STAFF_12_3"))->FontColor(), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(Table().GetCellTrack(TrackRow("STAFF_12_4"))->Caption(), "姓4 名4  [半休]");
  EXPECT_EQ(Bar("SLIP_12_3_1")->Caption(), "[7] 山田 花子");
}

TEST_F(TimeLineFormTest, AddingWidensShortStaysByMinutesAndSetsTheState) {
  // Three cells are 45 minutes, so a minimum of 60 moves the end to 11:00 and one of 120 moves it
  // to 12:00; six cells are 90 minutes and stay at 11:30. The state comes from the clock: two
  // hours ahead is a reservation, 45 minutes ahead already a visit, a clock equal to the leave
  // time still a visit, and one past it is paid.
  struct TCase {
    int Cells;      // 15-minute cells from 10:00
    int MinStay;    // Slip/MinStayMinutes
    TDateTime Now;  // the clock
    QString Leave;  // the slip's leave time
    TSlipState State;
  } cases[] = {
      {3, 60, EncodeDateTime(2024, 5, 10, 9, 15, 0, 0), "11:00", ssVisited},
      {6, 60, EncodeDateTime(2024, 5, 10, 8, 0, 0, 0), "11:30", ssReserve},
      {3, 120, EncodeDateTime(2024, 5, 10, 12, 0, 0, 0), "12:00", ssVisited},
      {3, 60, EncodeDateTime(2024, 5, 10, 12, 0, 0, 0), "11:00", ssPaid},
  };
  // One form serves all cases, so the setting and the clock changed in the loop must be read when
  // the slip is added, not just when the form is built.
  Form();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Leave.toStdString() + " " + QString::number(test.MinStay).toStdString());
    FLocalSetting->WriteInteger("Slip", "MinStayMinutes", test.MinStay);
    FClock.Set(test.Now);
    Select("STAFF_12_1", THMTime(10, 0), test.Cells);
    ASSERT_TRUE(Form().ActionAdd()->isEnabled());
    QString leave;
    // No case expects this state, so the comparison fails if the editor never opens.
    TSlipState state = ssNotVisit;
    QString staff;
    // The slip is read while the editor is open and its values are copied out for the checks
    // below. Cancelling stores nothing, which leaves the cells from 10:00 free for the next case.
    FModals.Expect([&](QDialog& ADialog) {
      const TSlip& slip = *dynamic_cast<TSlipEditorDouble&>(ADialog).Slip;
      leave = slip.LeaveTime().ToString("hh:nn");
      state = slip.Status();
      staff = slip.StaffKey();
      EXPECT_EQ(slip.VisitTime(), THMTime(10, 0));
      EXPECT_EQ(slip.ShopKey(), "12_3");
      return int(mrCancel);
    });
    Form().ActionAdd()->trigger();
    EXPECT_EQ(leave, test.Leave);
    EXPECT_EQ(state, test.State);
    EXPECT_EQ(staff, "STAFF_12_1");
  }
}

TEST_F(TimeLineFormTest, ABarClickSendsOneCustomerMessageFromTheForm) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  AddSlip(2, "STAFF_12_1", 1200, 1300, "");
  Form();
  QObject receiver;
  std::vector<std::pair<const void*, QString>> messages;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &receiver, [&](const void* ASender, const TCustomerMessageData& AMessage) {
        messages.emplace_back(ASender, AMessage.CustomerKey + "/" + AMessage.ShopKey + "/" +
                                           QString::number(AMessage.Param));
      });
  ClickBar("SLIP_12_3_1");
  ASSERT_EQ(messages.size(), 1u);
  // Senders are compared by address: listeners must be given the form, not the bar that was
  // clicked.
  EXPECT_EQ(messages[0].first, &Form());
  // The parts are customer key, shop key and Param, as joined by the subscriber above.
  EXPECT_EQ(messages[0].second, "CUSTOMER_12_3_5/12_3/0");
  EXPECT_TRUE(Form().ActionEdit()->isEnabled());
  EXPECT_TRUE(Form().DataViewer()->isVisible());
  EXPECT_TRUE(Form().DataViewer()->BodyText().startsWith("10:00 ～ 11:00"));
  ClickBar("SLIP_12_3_2");  // no customer: no message
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TimeLineFormTest, CustomerInfoShowsTheSharedCardOnceOneIsRegistered) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  Form();
  ClickBar("SLIP_12_3_1");
  // The bar has a customer, but no card class is registered yet, so there is nothing the action
  // could open.
  EXPECT_FALSE(Form().ActionCustomerInfo()->isEnabled());
  GetWidgetManager().AddCatalog<test::TCustomerCardDouble>(CustomerCardCaption());
  // Clicking again makes the form work out the state of its actions anew, now with a card in the
  // catalog.
  ClickBar("SLIP_12_3_1");
  ASSERT_TRUE(Form().ActionCustomerInfo()->isEnabled());
  Form().ActionCustomerInfo()->trigger();
  TCustomerCardWidget* card = SharedCustomerCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  // The shared card opens as a window of its own, not as a child embedded in the form.
  EXPECT_TRUE(card->isWindow());
  EXPECT_EQ(card->CustomerKey(), "CUSTOMER_12_3_5");
  EXPECT_EQ(card->ShopKey(), "12_3");
}

TEST_F(TimeLineFormTest, AFailedReloadKeepsTheBarsItShows) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  Form();
  // Only the slip query fails; statements of the reload that run before it succeed. The match is
  // on the SQL text, so a reworded query must be reworded here too, or nothing is thrown.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("FROM slip WHERE shopKey"))
      throw EApplicationError("link lost");
  });
  EXPECT_THROW(Form().RefreshDataAt(-1), EApplicationError);
  // Taken off before the click, so that later statements run normally.
  FDb->Connection()->SetStatementHook(nullptr);
  QObject receiver;
  QString received;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &receiver,
      [&](const void*, const TCustomerMessageData& AMessage) { received = AMessage.CustomerKey; });
  ClickBar("SLIP_12_3_1");
  EXPECT_EQ(received, "CUSTOMER_12_3_5");
  // The bar and the staff member's list of lines must both survive, so a reload may not clear them
  // before the new slips have been read.
  ASSERT_NE(Form().StaffTimeLines("STAFF_12_1"), nullptr);
  EXPECT_EQ(Form().StaffTimeLines("STAFF_12_1")->Count(), 1);
}

TEST_F(TimeLineFormTest, AReloadWhileTheDeleteQuestionIsOpenStillDeletesThatSlip) {
  AddSlip(1, "STAFF_12_1", 1000, 1100);
  AddSlip(2, "STAFF_12_1", 1200, 1300);
  Form();
  ClickBar("SLIP_12_3_2");
  // The reload runs while the question is still open, before the answer is handled. Bars are
  // rebuilt in between, so the action has to remember which slip it asked about and not rely on
  // the bar.
  FBoxes.Expect(mrYes, [this] { Form().RefreshDataAt(-1); });
  Form().ActionDel()->trigger();
  // Deleting sets a flag and keeps the row, which is why both slips can still be queried.
  EXPECT_EQ(FDatabase->GetIntValue("SELECT deleted FROM slip WHERE slipKey='SLIP_12_3_2'"), 1);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT deleted FROM slip WHERE slipKey='SLIP_12_3_1'"), 0);
  EXPECT_EQ(Bar("SLIP_12_3_2"), nullptr);
}

TEST_F(TimeLineFormTest, OptionsKeepToTheFourIntervalsAndATime) {
  // Neither stored value is usable: 25 is not an offered interval and gives 15, and 0 days still
  // leaves one date tab.
  FLocalSetting->WriteInteger("TimeLine", "Interval", 25);
  FLocalSetting->WriteInteger("TimeLine", "DaysDestination", 0);
  Form();
  EXPECT_EQ(Table().Interval(), 15);
  EXPECT_EQ(Form().TabsDate()->count(), 1);
  // The text is not a time, so the separating time is stored as 1300, which is 13:00.
  Form().EBoxSeparateTime()->setText("なし");
  Form().ComboInterval()->setCurrentIndex(3);
  Form().ButtonRefreshClick();
  EXPECT_EQ(FLocalSetting->ReadInteger("TimeLine", "SeparateTime", 0), 1300);
  EXPECT_EQ(FLocalSetting->ReadInteger("TimeLine", "Interval", 0), 30);
  EXPECT_EQ(Table().Interval(), 30);
}

// The bar's card, a window kept on top, goes before the slip editor opens over the chart,
// when an empty cell is clicked and when another screen takes the chart's place.
TEST_F(TimeLineFormTest, TheBarsCardGoesWhenTheChartIsLeft) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  Form();
  // Starts as true so that the check fails if the double click never opens the editor.
  bool shownUnderEditor = true;
  FModals.Expect([&](QDialog&) {
    shownUnderEditor = Form().DataViewer()->isVisible();
    return int(mrCancel);
  });
  TTimeLine* bar = Bar("SLIP_12_3_1");
  ASSERT_NE(bar, nullptr);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(4, 4));
  QApplication::processEvents();
  EXPECT_FALSE(shownUnderEditor);
  EXPECT_FALSE(Form().DataViewer()->isVisible());

  ClickBar("SLIP_12_3_1");
  ASSERT_TRUE(Form().DataViewer()->isVisible());
  // 13:00 lies after the only slip, which ends at 11:00, so this clicks an empty cell.
  Select("STAFF_12_1", THMTime(13, 0), 1);
  EXPECT_FALSE(Form().DataViewer()->isVisible());

  ClickBar("SLIP_12_3_1");
  ASSERT_TRUE(Form().DataViewer()->isVisible());
  Form().hide();
  EXPECT_FALSE(Form().DataViewer()->isVisible());
}

// A visit from 23:30 to 00:30 is one bar of an hour on the working day, as long as one from
// 10:00 to 11:00, and its card tells its times.
TEST_F(TimeLineFormTest, ALateVisitsBarRunsPastMidnight) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  // Leaves at 00:30, a smaller number than the visit time; the bar must treat it as the next day.
  AddSlip(2, "STAFF_12_1", 2330, 30, "CUSTOMER_12_3_5");
  Form();
  // A bar outside the scrolled view cannot be clicked, and ClickBar insists that it is visible.
  Table().ShowTime(THMTime(23, 0));
  TTimeLine* late = Bar("SLIP_12_3_2");
  ASSERT_NE(late, nullptr);
  ASSERT_TRUE(late->isVisible());
  ClickBar("SLIP_12_3_2");
  EXPECT_TRUE(Form().DataViewer()->BodyText().startsWith("23:30 ～ 00:30"));
  EXPECT_EQ(late->x(),
            Table().CellRect(Table().GetTimeCell(THMTime(23, 30)), TrackRow("STAFF_12_1")).left());
  test::SaveScreenshot(Form(), "timeline-late.png");
  Table().ShowTime(THMTime(10, 0));
  TTimeLine* morning = Bar("SLIP_12_3_1");
  ASSERT_TRUE(morning->isVisible());
  // Both stays last 60 minutes. Plain subtraction of the clock times would give minus 23 hours for
  // the late one. Scrolling does not reload, so the pointer taken earlier still serves.
  EXPECT_EQ(late->width(), morning->width());
}

TEST_F(TimeLineFormTest, Screenshot) {
  AddSlip(1, "STAFF_12_1", 1000, 1100, "CUSTOMER_12_3_5");
  AddSlip(2, "STAFF_12_1", 1030, 1130);
  AddSlip(3, "STAFF_12_2", 1200, 1330);
  Form();
  // Starts the view near the slips, which together run from 10:00 to 13:30.
  Table().ShowTime(THMTime(11, 0));
  // The two overlapping slips of one staff member on two tracks, all three in view.
  for (const char* key : {"SLIP_12_3_1", "SLIP_12_3_2", "SLIP_12_3_3"}) {
    ASSERT_NE(Bar(key), nullptr) << key;
    EXPECT_TRUE(Bar(key)->isVisible()) << key;
  }
  EXPECT_NE(Bar("SLIP_12_3_1")->Track(), Bar("SLIP_12_3_2")->Track());
  EXPECT_FALSE(Bar("SLIP_12_3_1")->Caption().isEmpty());
  test::SaveScreenshot(Form(), "timeline.png");
}

}  // namespace
}  // namespace pelok
