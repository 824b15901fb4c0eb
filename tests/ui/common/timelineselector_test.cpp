/*
 * Checks the time line selector against staff, schedules and slips saved for 28 May 2024. The Add
 * helpers store the data, then Run sets shop, day and time on the shared selector and queues a
 * callback that acts on it and presses OK or Cancel. Drag selects time on the table with mouse
 * events, while Captions and Spots turn tracks and disabled times into strings that can be
 * compared. What OK chose is read from Selected once Execute has returned.
 */
#include "ui/common/timelineselector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/timetable.h"

namespace pelok {
namespace {

class TimeLineSelectorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // shops would be saved on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // The fixed clock makes "now" testable: ScrollsToAtOrToNow expects 10:37 when no time is
    // given.
    FClock.Set(EncodeDateTime(2024, 5, 28, 10, 37, 0, 0));
    AddShop(3, "本店");
    AddShop(4, "駅前店");
  }
  void AddShop(int AID, const QString& AName) {
    TShop shop;
    shop.SetID(AID);
    // The key joins company 12 and the shop's ID, so shop 3 gets "12_3", the default shop key of
    // the helpers below.
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    FDb->SaveShop(&shop);
  }
  QString AddStaff(const QString& AFamily, bool AStylist = true,
                   const QString& AShopKey = QStringLiteral("12_3"), bool ASuspended = false) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    // The short name is the first character, so 佐藤 becomes 佐, which the bar's tooltip shows.
    staff.SetShortName(AFamily.left(1));
    staff.SetShopKey(AShopKey);
    staff.DisplayShopKeys().Add(AShopKey);
    staff.SetIsStylist(AStylist);
    staff.SetSuspended(ASuspended);
    FDb->SaveStaff(&staff);
    // The key is read only after the save, as nothing here sets one.
    return staff.Key();
  }
  // AHalf and AShift together decide which hours are blocked. In the tests a half day with
  // tcsHoliday blocks the morning (0800-1300), a half day with tcsNormal blocks the afternoon
  // (1300-2200), and a whole holiday blocks 0800-2200.
  void AddSchedule(const QString& AStaffKey, bool AHalf, TTimeCardShift AShift,
                   const QString& AName) {
    TLegacySchedule schedule;
    schedule.SetSourceKey(AStaffKey);
    schedule.SetDate(EncodeDate(2024, 5, 28));
    schedule.SetIsHalf(AHalf);
    schedule.SetShift(AShift);
    schedule.SetName(AName);
    FDb->SaveSchedule(schedule);
  }
  // Writes the slip row directly. AVisit and ALeave are hhmm numbers, so 1430 is 14:30, and
  // AAggregates is a sum of category bits. The slip key is the shop key plus the ID: slip 1 of
  // shop 12_3 becomes "12_3_1". Each arg call fills the lowest marker left, so the calls must stay
  // in the order of %1 to %7.
  void AddSlip(int AID, const QString& AStaffKey, int AVisit, int ALeave, int AAggregates = 0,
               const QString& AParams = {}, const QString& AShopKey = QStringLiteral("12_3")) {
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(companyID,shopID,slipID,shopKey,slipKey,status,date,visitTime,"
            "leaveTime,staffKey,customerCode,customerShopID,customerName,aggregates,memo,summary,"
            "deleted) VALUES (12,3,%1,'%2','%2_%1',0,'2024-05-28',%3,%4,'%5','C%1',3,'顧客%1',%6,"
            "'メモ%1','MenuCount=1\r\nItems[0].Name=カット\r\nCustomer.Params=%7',0)")
            .arg(AID)
            .arg(AShopKey)
            .arg(AVisit)
            .arg(ALeave)
            .arg(AStaffKey)
            .arg(AAggregates)
            .arg(AParams));
  }
  void AddAggregate(const QString& AName, int ABit, TColor AColor) {
    TAggregateCategory category;
    category.SetName(AName);
    category.SetValue(QString::number(ABit));
    category.SetColor(AColor);
    FDb->SaveMaster(&category);
  }

  TTimeLineSelector& Selector() { return GetTimeLineSelector(); }
  TTimeTable& Table() { return *Selector().TimeTable(); }

  // Runs the selector on 28 May at 11:00 of shop 12_3; AAction drives it while it is shown,
  // then OK is pressed (or Cancel).
  bool Run(const std::function<void()>& AAction, bool AOk = true) {
    Selector().SetShopKey("12_3");
    Selector().SetDate(EncodeDate(2024, 5, 28));
    Selector().SetAt(THMTime(1100));
    // AAction is captured by copy, so the queued callback does not depend on the caller's function
    // object.
    FModals.Expect([=, this](QDialog&) {
      // Lets the dialog finish showing before the action asks for cells and their positions.
      QApplication::processEvents();
      if (AAction) AAction();
      (AOk ? Selector().ButtonOK() : Selector().ButtonCancel())->click();
      return int(mrNone);
    });
    return Selector().Execute();
  }
  // Drags across ACells cells of the key's first track from the cell of AFrom.
  void Drag(const QString& AKey, int AFrom, int ACells) {
    std::vector<TTimeTrack*> tracks;
    // An ASSERT here only leaves Drag; the calling test goes on with nothing selected.
    ASSERT_GT(Table().GetTracks(AKey, tracks), 0) << AKey.toStdString();
    const int row = Table().GetTrackCell(tracks.front());
    const int col = Table().GetTimeCell(THMTime(AFrom));
    // Scrolls the start time into view before the rectangles are taken. A cell out of view could
    // give an empty rectangle, which the ASSERT below catches before any mouse event is sent.
    Table().ShowTime(THMTime(AFrom));
    QWidget* viewport = Table().viewport();
    const QRect first = Table().CellRect(col, row);
    // ACells counts the starting cell too: three cells from column c end at c + 2.
    const QRect last = Table().CellRect(col + ACells - 1, row);
    ASSERT_FALSE(first.isEmpty() || last.isEmpty());
    QTest::mousePress(viewport, Qt::LeftButton, {}, first.center());
    QTest::mouseMove(viewport, last.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, last.center());
  }
  QStringList Captions() {
    QStringList captions;
    for (const auto& track : Table().Tracks()) captions << track->Caption();
    return captions;
  }
  // The spots of the key's tracks as "hhmm-hhmm".
  QStringList Spots(const QString& AKey) {
    // There is one entry for each disabled spot, so a staff member with two tracks lists the same
    // range twice.
    QStringList spots;
    for (const auto& spot : Table().DisabledSpots())
      if (spot->Track->Key() == AKey) spots << spot->Range.AsString();
    return spots;
  }
};

TEST_F(TimeLineSelectorTest, DateTabsListTheDayAndTheDaysAfter) {
  TTimeLineSelector& selector = Selector();
  selector.SetDate(EncodeDate(2024, 5, 28));
  QTabBar* tabs = selector.TabsDate();
  // The starting day and the seven after it.
  ASSERT_EQ(tabs->count(), 8);
  EXPECT_EQ(tabs->tabText(0), "28日(火)   ");
  // The tab of the 1st names the month, while those of the 28th and the 4th show the day alone. 28
  // May plus 4 days is 1 June, and plus 7 is 4 June.
  EXPECT_EQ(tabs->tabText(4), "6月1日(土)  ");
  EXPECT_EQ(tabs->tabText(7), "4日(火)   ");
  EXPECT_TRUE(SameDate(selector.DisplayDate(), EncodeDate(2024, 5, 28)));
  EXPECT_EQ(selector.DatePicker()->date(), QDate(2024, 5, 28));

  // The same day again keeps the tabs as they are.
  tabs->setTabText(0, "x");
  selector.SetDate(EncodeDate(2024, 5, 28));
  EXPECT_EQ(tabs->tabText(0), "x");

  // A tab shows its day; the day buttons move the first day.
  tabs->setCurrentIndex(2);
  EXPECT_TRUE(SameDate(selector.DisplayDate(), EncodeDate(2024, 5, 30)));
  // The third tab is current here, yet moving the first day to the 29th also makes the 29th the
  // day shown: the choice goes back to the first tab.
  selector.ButtonNextDay()->click();
  EXPECT_TRUE(SameDate(selector.Date(), EncodeDate(2024, 5, 29)));
  EXPECT_TRUE(SameDate(selector.DisplayDate(), EncodeDate(2024, 5, 29)));
  EXPECT_EQ(tabs->tabText(0), "29日(水)   ");
  selector.ButtonPriorDay()->click();
  selector.ButtonPriorDay()->click();
  EXPECT_TRUE(SameDate(selector.Date(), EncodeDate(2024, 5, 27)));

  // The setting counts the days after the first, so 2 gives three tabs. It is written before
  // SetDate, which builds the tabs anew for the new day.
  FLocalSetting->WriteInteger("TimeLine", "DaysDestination", 2);
  selector.SetDate(EncodeDate(2024, 6, 30));
  EXPECT_EQ(selector.TabDays().size(), 3);
  EXPECT_EQ(tabs->tabText(1), "7月1日(月)  ");
}

TEST_F(TimeLineSelectorTest, TracksBarsAndDisabledTime) {
  const QString sato = AddStaff("佐藤");
  const QString kato = AddStaff("加藤");
  const QString ito = AddStaff("伊藤");
  // No stylist and without a slip on the day, so no track is expected for this one.
  const QString helper = AddStaff("助手", false);
  // No stylist and from another shop, but slip 3 in shop 12_3 is enough to give this one a track.
  const QString guest = AddStaff("他店", false, "12_4");
  const QString resting = AddStaff("休職", true, "12_3", true);
  AddSchedule(sato, true, tcsHoliday, "午前休");
  AddSchedule(kato, true, tcsNormal, "午後休");
  AddSchedule(ito, false, tcsHoliday, "休み");
  AddAggregate("カット", 1, 0x0000FF);
  AddAggregate("カラー", 2, 0x00FF00);
  // Aggregates 3 is 1 + 2, so the slip counts in both カット and カラー, and the bar takes the green of
  // the latter.
  AddSlip(1, sato, 1400, 1500, 3, "RETURN,BIRTHMONTH,NEXT");
  // 14:30 to 15:30 overlaps the first slip's 14:00 to 15:00, so 佐藤 needs a second track. That
  // track has an empty caption.
  AddSlip(2, sato, 1430, 1530);
  AddSlip(3, guest, 1000, 1100);
  AddSlip(4, kato, 1000, 1100, 0, {}, "12_4");

  Run(
      [&] {
        EXPECT_EQ(Captions(), QStringList({"佐藤  [午前休]", "", "加藤", "伊藤  [休み]", "他店",
                                           "休職 [休職]"}))
            << Captions().join(";").toStdString();
        // The morning off blocks both of 佐藤's tracks, hence the same range twice.
        EXPECT_EQ(Spots(sato), QStringList({"0800-1300", "0800-1300"}));
        EXPECT_EQ(Spots(kato), QStringList({"1300-2200"}));
        EXPECT_EQ(Spots(ito), QStringList({"0800-2200"}));
        EXPECT_EQ(Spots(resting), QStringList({"0800-2200"}));
        EXPECT_TRUE(Spots(guest).isEmpty());
        EXPECT_EQ(Table().Tracks().back()->FontColor(), QColor(Qt::gray));
        // An invalid colour means that the track sets none of its own, unlike the grey one of the
        // suspended staff member.
        EXPECT_FALSE(Table().Tracks().front()->FontColor().isValid());

        // The first slip: the colour of the last category it counts in, the state image, the
        // marks of its customer, and a tooltip of the hint's title and body.
        TTimeLine* bar = Table().Tracks().front()->Lines().front().get();
        EXPECT_EQ(bar->Caption(), "[C1] 顧客1");
        EXPECT_EQ(bar->Color(), QColor(0x00, 0xFF, 0x00));
        EXPECT_GE(bar->ImageIndex(), 0);
        // Two marks are expected although the customer's params hold three names.
        EXPECT_EQ(bar->SubImages().size(), 2);
        EXPECT_EQ(bar->toolTip(),
                  "<qt><b>[C1] 顧客1</b><br>14:00 ～ 15:00<br>佐<br>カット<br><br>メモ1</qt>");
        EXPECT_EQ(static_cast<TSlipTimeLineData*>(bar->RelativeObject())->Key(), "12_3_1");
        Table().ShowTime(THMTime(1300));
        test::SaveScreenshot(Selector(), "timeline-selector.png");
      },
      false);
  Q_UNUSED(helper);
}

TEST_F(TimeLineSelectorTest, OkReturnsTheShopDayStaffAndTime) {
  const QString sato = AddStaff("佐藤");
  ASSERT_TRUE(Run([&] {
    Selector().TabsDate()->setCurrentIndex(1);
    // Three cells of 15 minutes start at 10:00, 10:15 and 10:30, so the range ends at 10:45.
    Drag(sato, 1000, 3);
  }));
  const TSlipTimeLineData& selected = Selector().Selected();
  EXPECT_EQ(selected.ShopID(), 3);
  EXPECT_EQ(selected.ShopKey(), "12_3");
  EXPECT_TRUE(SameDate(selected.Date(), EncodeDate(2024, 5, 29)));
  EXPECT_EQ(selected.StaffKey(), sato);
  EXPECT_EQ(selected.Range().AsString(), "1000-1045");
  // The next run opens on the chosen day.
  EXPECT_TRUE(SameDate(Selector().Date(), EncodeDate(2024, 5, 29)));

  // A selection that ends on the last column ends at 2:00.
  Selector().SetShopKey("12_3");
  // Queued directly because Run would set the day and time again; this way the dialog opens on the
  // day chosen before.
  FModals.Expect([&](QDialog&) {
    QApplication::processEvents();
    Drag(sato, 145, 1);
    Selector().ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(Selector().Execute());
  EXPECT_EQ(Selector().Selected().Range().AsString(), "0145-0200");
}

TEST_F(TimeLineSelectorTest, OkRefusesAMissingStaffOrTime) {
  const QString sato = AddStaff("佐藤");
  struct TCase {
    const char* Name;
    std::function<void()> Action;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {"nothing selected", [] {}, "スタッフが選択されていません"},
      {"a track of nobody in the list",
       [&] {
         // The track can be dragged on, but its key belongs to no saved staff member, so OK must
         // refuse it as if no one were selected.
         Table().AddTrack("STAFF_12_99", "誰か");
         Table().UpdateAll();
         Drag("STAFF_12_99", 1000, 2);
       },
       "スタッフが選択されていません"},
      {"全店舗 has no tracks",
       [&] {
         Drag(sato, 1000, 2);
         Selector().ComboShop()->setCurrentIndex(0);
       },
       "スタッフが選択されていません"},
      {"a cell at 0:00", [&] { Drag(sato, 0, 2); }, "時刻の選択が不正です"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FBoxes.Expect(mrOk);
    // The case presses OK itself and the dialog must stay open. Passing false then makes Run close
    // it with Cancel, so the result is false.
    EXPECT_FALSE(Run(
        [&] {
          c.Action();
          Selector().ButtonOK()->click();
          EXPECT_TRUE(Selector().isVisible());
        },
        false));
    ASSERT_FALSE(FBoxes.Boxes().empty());
    // The boxes of earlier cases stay in the list, so the newest is the one to compare.
    EXPECT_EQ(FBoxes.Boxes().back().Text, c.Message);
  }
  EXPECT_EQ(Selector().ComboShop()->itemText(0), "全店舗");
}

TEST_F(TimeLineSelectorTest, IntervalBelowOneReadsAsFifteen) {
  AddStaff("佐藤");
  for (const auto& [stored, expected] : std::vector<std::pair<QString, int>>{
           {"30", 30}, {"0", 15}, {"-5", 15}, {"abc", 15}, {"20", 20}}) {
    // Written as text so that a value that is no number can be stored too; "abc" then falls back
    // to 15 like 0 and -5.
    FLocalSetting->WriteString("TimeLine", "Interval", stored);
    Run([&] { EXPECT_EQ(Table().Interval(), expected) << stored.toStdString(); }, false);
  }
}

TEST_F(TimeLineSelectorTest, ScrollsToAtOrToNow) {
  AddStaff("佐藤");
  Run(
      [&] {
        // 11:00 is placed in the middle: its column less half the visible ones, but not below
        // column 1.
        EXPECT_EQ(Table().LeftCol(),
                  std::max(1, Table().GetTimeCell(THMTime(1100)) - Table().VisibleColCount() / 2));
        EXPECT_EQ(Selector().windowTitle(), "タイムラインの選択");
      },
      false);
  // A time of 0:00 counts as none given, so Execute replaces it with the clock's 10:37.
  Selector().SetAt(THMTime(0, 0));
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(Selector().At(), THMTime(1037));
    return int(mrCancel);
  });
  Selector().Execute();
}

}  // namespace
}  // namespace pelok
