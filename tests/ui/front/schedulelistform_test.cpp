/*
 * Checks the staff shift table of a month: staff in rows, days in columns, with a stored plan or a
 * default worked out from the shop's days in the cells. The tests select cells with mouse clicks
 * and then hand a pop-up item to the form, because a choice acts on the current selection. Results
 * are read both from the grid and by SQL from the schedule table, which tells a shown default from
 * a stored plan. The set-up must save shops, shift details and staff before the form opens, as the
 * tests rely on the keys those saves give.
 */
#include "ui/front/schedulelistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "lib/calendars.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontregistration.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {
namespace {

// The workstation's shop 12_3 opens 10:00 to 19:00, is closed on Mondays by its defaults
// and on Tuesdays by a closing rule; 12_2 is a second shop. The clock stands on Monday
// 2025-04-07.
class ScheduleListFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // An assertion that fails in the base set-up does not leave this function by itself, so it is
    // asked for here before the database is used.
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 4, 7, 10, 0, 0, 0));
    TShop own;
    own.SetID(3);
    own.SetKey("12_3");
    own.SetName("本店");
    auto general = std::make_unique<TShopDailyData>();
    general->SetOpenTime(THMTime(1000));
    general->SetCloseTime(THMTime(1900));
    // The shop takes ownership of the default, so the local pointer is null afterwards and must
    // not be used again.
    own.SetDailyDefs(sdtGeneral, std::move(general));
    auto monday = std::make_unique<TShopDailyData>();
    monday->SetActive(false);
    own.SetDailyDefs(sdtMonday, std::move(monday));
    // The rule counts weekdays from Sunday as 1, so 3 is Tuesday.
    own.HolidayDefs() << THolidayDef{rkDayOfWeek, 3};
    FDb->SaveShop(&own);
    TShop other;
    other.SetID(2);
    other.SetKey("12_2");
    other.SetName("二号店");
    FDb->SaveShop(&other);
    FDay = AddDetail("日勤", tcsNormal, 1);
    FHalf = AddDetail("半休", tcsNormal, 0.5);
    FOff = AddDetail("公休", tcsHoliday, 1);
    // Six people should be listed: these four, the suspended one and the helper whose home is 12_2
    // but who is also displayed in 12_3. The last one added is displayed in 12_2 alone and must
    // stay off the list.
    for (int i = 1; i <= 4; ++i) FStaff << AddStaff(QStringLiteral("スタッフ%1").arg(i), "12_3");
    FSuspended = AddStaff("休職中", "12_3", true);
    FFromOther = AddStaff("応援", "12_2", false, {"12_2", "12_3"});
    AddStaff("他店", "12_2", false, {"12_2"});
    RegisterFrontScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void TearDown() override {
    DialogHolder().Clear();
    TShellTest::TearDown();
  }
  QString AddDetail(const QString& AName, TTimeCardShift AShift, double ARate) {
    TShiftDetail detail;
    detail.SetName(AName);
    // The first character becomes the short name, and that is what a cell shows: "日勤" appears as
    // "日" and "公休" as "公".
    detail.SetShortName(AName.left(1));
    detail.SetShift(AShift);
    detail.SetDayRate(ARate);
    FDb->SaveMaster(&detail);
    // The key is read after the save because nothing here sets one before it.
    return detail.Key();
  }
  QString AddStaff(const QString& AName, const QString& AShop, bool ASuspended = false,
                   const QStringList& ADisplay = {"12_3"}) {
    TStaff staff;
    staff.SetFamilyName(AName);
    staff.SetShopKey(AShop);
    // The home shop and the shops a person is displayed in are separate: being listed in this
    // screen depends on the second, as the helper from 12_2 shows.
    for (const QString& shop : ADisplay) staff.DisplayShopKeys().Add(shop);
    staff.SetSuspended(ASuspended);
    FDb->SaveStaff(&staff);
    return staff.Key();
  }
  TScheduleListForm* Open() {
    MainForm().resize(1400, 800);
    MainForm().show();
    return OpenScreen<TScheduleListForm>("TScheduleListForm");
  }
  // The pop-up item at the path of captions.
  static QAction* Item(TScheduleListForm& AForm, const QStringList& APath) {
    QMenu* menu = AForm.PopupShift();
    for (int i = 0; i < APath.size(); ++i) {
      QAction* found = nullptr;
      // Captions are compared level by level. The loop does not stop at a match, so of two equal
      // captions on one level the last would win.
      for (QAction* action : menu->actions())
        if (action->text() == APath[i]) found = action;
      // A caption that is not found gives null, which Choose turns into a test failure showing the
      // whole path.
      if (!found) return nullptr;
      if (i == APath.size() - 1) return found;
      menu = found->menu();
    }
    return nullptr;
  }
  static void Choose(TScheduleListForm& AForm, const QStringList& APath) {
    QAction* item = Item(AForm, APath);
    // The assertion needs a function returning void, and it leaves this helper alone: after a
    // failure the calling test goes on with its next line.
    ASSERT_NE(item, nullptr) << APath.join('>').toStdString();
    AForm.PopupItemClick(item);
  }
  // The grid row of a staff member; -1 when not listed.
  static int RowOf(TScheduleListForm& AForm, const QString& AKey) {
    // Rows 0 and 1 are headings, so the search begins at row 2. Column 0 holds the staff key.
    for (int r = 2; r < AForm.Grid()->RowCount(); ++r)
      if (AForm.Grid()->Cells(0, r) == AKey) return r;
    return -1;
  }
  static void Click(TScheduleListForm& AForm, int ACol, int ARow,
                    Qt::KeyboardModifiers AModifiers = {}) {
    // A heading cannot take the focus here, so a click on row 0 focuses row 2 of the same column
    // while the click itself still goes to the heading. The rectangle is read afterwards, so that
    // any scrolling is already in it.
    AForm.Grid()->FocusCell(ACol, std::max(ARow, 2));
    const QRect cell = AForm.Grid()->CellRect(ACol, ARow);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(AForm.Grid()->viewport(), Qt::LeftButton, AModifiers, cell.center());
  }
  // The grid's column widths, "28,100,...".
  static QString Widths(const TExGrid& AGrid) {
    QStringList widths;
    for (int col = 0; col < AGrid.ColCount(); ++col)
      widths << QString::number(AGrid.ColWidths(col));
    return widths.join(QLatin1Char(','));
  }
  qint64 StoredRows(const QString& ADate) {
    // Counts the rows of the date for the whole staff, without those marked deleted, so a caller
    // that expects 1 also proves that no other person got a plan.
    return Int("SELECT COUNT(*) FROM schedule_legacy WHERE deleted=0 AND date='" + ADate + "'");
  }

  QString FDay, FHalf, FOff, FSuspended, FFromOther;
  QStringList FStaff;
};

// Day columns: 3 is April 1st (a Tuesday), 8 the 6th (Sunday), 9 the 7th (Monday), 4 the 2nd.
TEST_F(ScheduleListFormTest, ListsTheShopsStaffWithDefaultPlansFromTheShopDays) {
  // A half day whose first half is work and whose second half is a holiday. With the detail keys
  // emptied, the cell has to fall back on the captions of the two kinds, "○/休".
  TLegacySchedule half;
  half.SetSourceKey(FStaff[0]);
  half.SetDate(EncodeDate(2025, 4, 2));
  half.SetShift(tcsNormal);
  half.SetIsHalf(true);
  half.SetSubShift(tcsHoliday);
  half.SetShiftDetailKey("");
  FDb->SaveSchedule(half);
  // The half day's details point at no master: the kinds' captions stand.
  FDatabase->ExecSQL("UPDATE schedule_legacy SET shiftDetailKey='',subShiftDetailKey=''");

  TScheduleListForm* form = Open();
  ASSERT_NE(form, nullptr);
  TExGrid* grid = form->Grid();
  EXPECT_EQ(grid->Cells(1, 0), "2025年4月");
  // Three columns stand before the days, so day d is in column d + 2; April brings 30 of them.
  EXPECT_EQ(grid->ColCount(), 3 + 30);
  EXPECT_EQ(form->DisplayStaffKeys(),
            QStringList({FStaff[0], FStaff[1], FStaff[2], FStaff[3], FSuspended, FFromOther}));
  EXPECT_EQ(grid->Cells(3, 0), "1");
  EXPECT_EQ(grid->Cells(3, 1), "火");
  const int first = RowOf(*form, FStaff[0]);
  EXPECT_EQ(grid->Cells(4, first), "○/休");
  EXPECT_EQ(form->CellSchedule(4, first)->Name(), "○/休");
  // The closing rule (Tuesday) and the Monday default close the shop; Wednesday is open.
  const int second = RowOf(*form, FStaff[1]);
  EXPECT_EQ(grid->Cells(3, second), "休");
  EXPECT_EQ(grid->Cells(9, second), "休");
  EXPECT_EQ(grid->Cells(4, second), "○");
  // The time is compared as hours and minutes in one number: 1000 is the shop's opening at 10:00.
  EXPECT_EQ(int(form->CellSchedule(4, second)->LimitTime()), 1000);
  // An ID of 0 marks a plan worked out for display and not read from the table.
  EXPECT_EQ(form->CellSchedule(4, second)->ID(), 0);
  EXPECT_EQ(grid->Cells(4, RowOf(*form, FSuspended)), "休");
  // Only the stored plan is stored.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM schedule_legacy"), 1);

  TCellParam param;
  // Column 8 is Sunday the 6th and column 7 is Saturday the 5th. One is read in the day row and
  // the other in the weekday row, so the colours are checked in both heading rows.
  grid->GetCellParam(8, 0, param);
  EXPECT_EQ(param.TextColor, QColor(Qt::red));
  grid->GetCellParam(7, 1, param);
  EXPECT_EQ(param.TextColor, QColor(Qt::blue));
  test::SaveScreenshot(*form, "schedule-list.png");
}

TEST_F(ScheduleListFormTest, PopupChoicesSetHalvesAndWholeDaysAndStoreOneRowPerCell) {
  TScheduleListForm* form = Open();
  ASSERT_NE(form, nullptr);
  const int row = RowOf(*form, FStaff[0]);
  // Detail items carry the detail's key and the kind above 1000.
  QAction* item = Item(*form, {"出勤", "半休"});
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(ObjectTag(item), 1000 + tcsNormal);
  EXPECT_EQ(ObjectHint(item), FHalf);

  // The cell is selected first, since the choices take no cell of their own. The two calls that
  // follow fill the morning and the afternoon of one plan, which therefore remains a single stored
  // row.
  Click(*form, 4, row);
  Choose(*form, {"午前", "日勤"});
  Choose(*form, {"午後", "公休"});
  TLegacySchedule* plan = form->CellSchedule(4, row);
  EXPECT_TRUE(plan->IsHalf());
  EXPECT_EQ(plan->ShiftDetailKey(), FDay);
  EXPECT_EQ(plan->SubShift(), tcsHoliday);
  EXPECT_EQ(plan->SubShiftDetailKey(), FOff);
  EXPECT_EQ(form->Grid()->Cells(4, row), "日/公");
  EXPECT_EQ(StoredRows("2025-04-02"), 1);

  // A half-day detail makes a half day; a whole-day one makes it whole again.
  Click(*form, 5, row);
  Choose(*form, {"出勤", "半休"});
  EXPECT_TRUE(form->CellSchedule(5, row)->IsHalf());
  Choose(*form, {"出勤", "日勤"});
  // The plan is asked for again after a choice instead of keeping a pointer, which need not
  // outlive the change.
  EXPECT_FALSE(form->CellSchedule(5, row)->IsHalf());
  EXPECT_EQ(form->Grid()->Cells(5, row), "日");

  // Ctrl adds a cell; deletion removes the stored rows of the selection.
  Click(*form, 4, row, Qt::ControlModifier);
  // Cell 5 is still selected from the last plain click, so adding cell 4 makes two.
  EXPECT_EQ(form->SelectedCells().size(), 2);
  Choose(*form, {"削除"});
  EXPECT_EQ(StoredRows("2025-04-02") + StoredRows("2025-04-03"), 0);
  // With its row gone the cell shows the default again, and Wednesday the 2nd is a day on which
  // the shop is open.
  EXPECT_EQ(form->Grid()->Cells(4, RowOf(*form, FStaff[0])), "○");
}

TEST_F(ScheduleListFormTest, AllStaffOfADayChangesOnlyTheRowsShown) {
  TScheduleListForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetSelectedStaffKeys({FStaff[0], FStaff[1], FStaff[2]});
  form->RefreshData();
  EXPECT_EQ(form->Grid()->RowCount(), 2 + 3);
  EXPECT_FALSE(form->AllStaffMenu()->isVisible());
  // Row 0 is the day heading: a click there chooses the whole day and brings up the menu for it.
  Click(*form, 4, 0);
  EXPECT_TRUE(form->AllStaffMenu()->isVisible());
  EXPECT_EQ(form->Grid()->Col(), 4);
  // The answer is queued before the choice, because the question appears while Choose is still
  // running.
  FBoxes.Expect(mrYes);
  Choose(*form, {"休み", "公休"});
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "2025年4月2日(水)の全スタッフを「公休」に設定します。\r\nよろしいですか？");
  // Six people belong to the shop's list but three are shown, so 3 proves that the hidden ones
  // were left alone. The next query then names the three by key.
  EXPECT_EQ(StoredRows("2025-04-02"), 3);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM schedule_legacy WHERE shiftDetailKey='" + FOff +
                "' AND sourceKey IN ('" + FStaff[0] + "','" + FStaff[1] + "','" + FStaff[2] + "')"),
            3);
  // A click on a day cell ends the whole-day mode.
  Click(*form, 5, 2);
  EXPECT_FALSE(form->AllStaffMenu()->isVisible());
}

// The export, the printed pages and the column widths, with staff listed and with none.
TEST_F(ScheduleListFormTest, TheListKeepsItsExportPagesAndWidths) {
  TLegacySchedule plan;
  plan.SetSourceKey(FStaff[1]);
  plan.SetDate(EncodeDate(2025, 4, 9));
  plan.SetShift(tcsHoliday);
  plan.SetShiftDetailKey(FOff);
  FDb->SaveSchedule(plan);
  TScheduleListForm* form = Open();
  ASSERT_NE(form, nullptr);
  auto expect = [&](const QString& AName, int APages) {
    SCOPED_TRACE(AName.toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(form->ExportToFile(dir.filePath(AName)));
    test::ExpectGoldenFile(dir.filePath(AName), test::TestDataDir() + "/" + AName);
    EXPECT_GT(PrintToPdf(*form, dir.filePath("schedule.pdf")), 1000);
    EXPECT_EQ(test::PdfPageCount(dir.filePath("schedule.pdf")), APages);
    // The widths are read after the export and the print, so neither of them may leave the grid
    // changed.
    EXPECT_EQ(Widths(*form->Grid()), "28,100,-1" + QStringLiteral(",40").repeated(30));
    test::SaveScreenshot(*form, AName + ".png");
  };
  expect("schedule_list.csv", 1);
  // No staff member has this key, so the list comes out empty. The grid still keeps one blank row
  // below its two headings, which makes 3.
  form->SetSelectedStaffKeys({"STAFF_12_99"});
  form->RefreshData();
  EXPECT_EQ(form->Grid()->RowCount(), 3);
  expect("schedule_list_empty.csv", 1);
}

}  // namespace
}  // namespace pelok
