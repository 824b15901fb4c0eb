#include "ui/timecards/attendanceform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "databases/inifiles.h"
#include "tests/support/eventwait.h"
#include "tests/support/testenv.h"
#include "tests/support/widgetinsight.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardregistration.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {
namespace {

class AttendanceFormTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  TAttendanceForm& Open(const QString& AStaff) {
    auto* form = Show<TAttendanceForm>("TAttendanceForm");
    form->SetStaffKey(AStaff);
    form->RefreshData(false);
    return *form;
  }
  static QStringList Row(const TAttendanceForm& AForm, int ARow, int AFrom, int ATo) {
    QStringList cells;
    for (int col = AFrom; col <= ATo; ++col) cells << AForm.Grid()->Cells(col, ARow);
    return cells;
  }
  // The summary lines below the totals row.
  static QStringList Summary(const TAttendanceForm& AForm) {
    QStringList lines;
    for (int row = 32; row < AForm.Grid()->RowCount(); ++row)
      lines << AForm.Grid()->Cells(TAttendanceForm::colRemark, row);
    return lines;
  }
};

// In the window at 1366x768: hiding the widget pane and showing it again leaves the last
// tool bar buttons (エクスポート) and the option button in sight; the same at the font size 14.
// The layouts settle after each step as in the running program. The clock-in list keeps
// its main captions beside the pane.
TEST_F(AttendanceFormTest, ToolBarStaysInSightWhenTheWidgetPaneComesBack) {
  const QString staff = AddStaff(1, "12_3", "2024-05-09");
  for (const int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    TMainForm& window = MainForm();
    window.InitUI();
    window.setWindowState(Qt::WindowNoState);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* form = OpenScreen<TAttendanceForm>("TAttendanceForm");
    ASSERT_NE(form, nullptr);
    form->SetStaffKey(staff);
    form->RefreshData(false);
    QWidget* viewport = window.findChild<QScrollArea*>("ScreensArea")->viewport();
    auto expectInSight = [&](const char* AWhen) {
      SCOPED_TRACE(AWhen);
      test::SettleEvents();
      EXPECT_LE(form->width(), viewport->width());
      for (QAction* action : form->actions()) {
        QToolButton* button = form->FindToolButton(action);
        if (!button || button->isHidden()) continue;
        EXPECT_TRUE(test::WhollyInside(*button, *viewport, window))
            << action->text().toStdString() << " at " << button->mapTo(&window, QPoint()).x();
      }
      EXPECT_TRUE(test::WhollyInside(*form->ButtonOption(), *viewport, window));
    };
    expectInSight("opened");
    window.ToggleWidgets();
    expectInSight("pane hidden");
    window.ToggleWidgets();
    expectInSight("pane shown again");
    test::SaveScreenshot(window, QStringLiteral("attendance-font%1.png").arg(fontSize));
    for (const char* screen : {"TTimeCardMenuForm", "TAttendanceListForm"}) {
      OpenScreen(screen);
      test::SaveScreenshot(window, QStringLiteral("%1-font%2.png").arg(screen).arg(fontSize));
    }
    // The clock-in list beside the pane: 出勤 and 一覧表 keep their captions (narrower at 14),
    // and no caption shown is cut by its button.
    TBaseChildForm* list = OpenScreen("TTimeCardListForm");
    ASSERT_NE(list, nullptr);
    test::SettleEvents();
    for (QAction* action : list->actions()) {
      QToolButton* button = list->FindToolButton(action);
      if (!button || button->isHidden()) continue;
      const std::string name = action->text().toStdString();
      EXPECT_TRUE(test::WhollyInside(*button, *viewport, window)) << name;
      if (action->text() == "出勤" || action->text() == "一覧表") {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << name;
      }
      if (!action->text().isEmpty() && button->toolButtonStyle() != Qt::ToolButtonIconOnly) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
      }
    }
    test::SaveScreenshot(window, QStringLiteral("TTimeCardListForm-font%1.png").arg(fontSize));
    TearDownWindow();
  }
  TUIUtils::SetStandardControlHeight(0);
}

TEST_F(AttendanceFormTest, StoredDaysCountByShiftAttendanceAndDetail) {
  const QString staff = AddStaff(1, "12_3", "2024-05-09");
  TLegacyTimeCard& half = Card(staff, 2, 3, "1000-1400", akNormal, tcsNormal, Half);
  half.SetIsHalf(true);
  Save(half);
  TLegacyTimeCard& absent = Card(staff, 6, 3, "", akAbsence);
  absent.SetAttendanceDetailKey(Sick);
  absent.SetMemo("発熱");
  Save(absent);
  Save(Card(staff, 7, 3, "", akAbsence, tcsHoliday, Holiday));
  Save(Card(staff, 9, 3, "1030-1900", akLate, tcsNormal, Normal));

  TAttendanceForm& form = Open(staff);
  // Planned days up to the leave date: 1 (normal, absent), 3 (national holiday, but the
  // shop is open: a normal day, absent), 4 (normal, absent), 5 (Sunday: closed), 8 (absent).
  EXPECT_DOUBLE_EQ(form.CountShift(tcsNormal), 0.5 + 1);
  EXPECT_DOUBLE_EQ(form.CountAttendance(akNormal), 0.5);
  EXPECT_DOUBLE_EQ(form.CountAttendance(akLate), 1);
  EXPECT_DOUBLE_EQ(form.CountAttendance(akAbsence), 1 + 4);
  EXPECT_DOUBLE_EQ(form.CountShift(tcsHoliday), 1 + 1);
  EXPECT_DOUBLE_EQ(form.CountShiftDetail(Half), 1);
  EXPECT_DOUBLE_EQ(form.CountShiftDetail(Holiday), 2);
  // A half day shows its work, the absence its reason and memo, the late day its kind.
  EXPECT_EQ(Row(form, 2, 2, 11),
            (QStringList{"10:00", "14:00", "", "", "04:00", "04:00", "", "", "半日", ""}));
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 6), "欠勤");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colRemark, 6), "病欠:発熱");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 7), "休み");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 9), "遅刻");
  EXPECT_EQ(form.RowMarks(9).Colors[TAttendanceForm::colKind - TAttendanceForm::colOver],
            QColor(Qt::red));
  // Days after the leave date stay empty.
  EXPECT_EQ(Row(form, 10, 2, 11), QStringList(10, QString()));
  EXPECT_EQ(form.Grid()->Cells(0, 10), "2024/05/10");
  const QStringList summary = Summary(form);
  EXPECT_EQ(summary.value(0), "出勤日数 :    1.5 日 ");
  EXPECT_TRUE(summary.contains("欠勤日数 :      5 日 ")) << summary.join('|').toStdString();
}

// The sheet's export as the user gets it: a half day, an absence with its reason and memo,
// a late day, the days after leaving, the totals and the summary lines.
TEST_F(AttendanceFormTest, TheExportKeepsItsGoldenBytes) {
  FLocalSetting->WriteString("Export", "StaffIDFormat", "000");
  const QString staff = AddStaff(1, "12_3", "2024-05-09");
  TLegacyTimeCard& half = Card(staff, 2, 3, "1000-1400", akNormal, tcsNormal, Half);
  half.SetIsHalf(true);
  Save(half);
  TLegacyTimeCard& absent = Card(staff, 6, 3, "", akAbsence);
  absent.SetAttendanceDetailKey(Sick);
  absent.SetMemo("発熱");
  Save(absent);
  Save(Card(staff, 9, 3, "1030-1900", akLate, tcsNormal, Normal));
  TAttendanceForm& form = Open(staff);
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("attendance_sheet.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "attendance_sheet");
}

TEST_F(AttendanceFormTest, ADayInTwoShopsMergesItsRanges) {
  const QString staff = AddStaff(1, "12_3");
  Save(Card(staff, 8, 3, "1000-1200,1230-1400"));
  Save(Card(staff, 8, 4, "1420-1800"));
  TAttendanceForm& form = Open(staff);
  EXPECT_EQ(Row(form, 8, 2, 6), (QStringList{"10:00", "18:00", "00:30", "00:20", "07:10"}));
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colRemark, 8),
            "A店(10:00～12:00) A店(12:30～14:00) B店(14:20～18:00) ");
  EXPECT_EQ(form.RowMarks(8).ShopKeys.split(',').size(), 2);
  // The travel column shows, as the month has travel.
  EXPECT_GT(form.Grid()->ColWidths(TAttendanceForm::colMove), 0);
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colMove, 32), "00:20");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colOver, 8), "");

  // Overtime over the legal day: the range work less the legal minutes, nothing more.
  FLocalSetting->WriteInteger("TimeCard", "OverCalcMethod", 1);
  FApplicationSetting->WriteString("TimeCard", "LegalMinutesPerDay", "400");
  form.RefreshData(false);
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colOver, 8), "00:30");
  // From the close time: the minutes after it (18:00 is before 19:00 here).
  Save(Card(staff, 9, 3, "1000-2015"));
  FLocalSetting->WriteInteger("TimeCard", "OverCalcMethod", 0);
  form.RefreshData(false);
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colOver, 8), "");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colOver, 9), "01:15");
}

TEST_F(AttendanceFormTest, PastDaysWithoutCardsGetAutomaticCardsOnce) {
  const QString staff = AddStaff(1, "12_3");
  Save(Card(staff, 2, 3, "1000-1900"));
  Open(staff);
  // 1..14 but the 2nd: 13 automatic cards, the Sundays (5, 12) as holidays, the others
  // absent; the 15th (today, a normal day) and later are not written.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE tags LIKE '%AUTO%'"), 13);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE tags LIKE '%AUTO%' AND "
                  "attendance=4 AND shift=0 AND shiftDetailKey=''"),
            11);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE shift=1 AND shiftDetailKey='" +
                  Holiday + "'"),
            2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE date>='2024-05-15'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy_log"), 0);
  const QString stamps = Str("SELECT GROUP_CONCAT(updateTime ORDER BY date) FROM timecard_legacy");

  TAttendanceForm& again = Open(staff);
  again.RefreshData(false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), 14);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(updateTime ORDER BY date) FROM timecard_legacy"), stamps);
  EXPECT_DOUBLE_EQ(again.CountAttendance(akAbsence), 11);
  // Today and later are planned in silver, counted nowhere.
  EXPECT_EQ(again.Grid()->Cells(TAttendanceForm::colKind, 15), "出勤");
  EXPECT_EQ(again.RowMarks(15).Colors[0], QColor(0xC0, 0xC0, 0xC0));
}

// Days before the first day of work are no absences, weekends neither, and get no
// automatic card: the hire date, else the day the record was made, as the overview counts.
// A card stored before it still shows.
TEST_F(AttendanceFormTest, DaysBeforeTheFirstDayOfWorkAreNoAbsences) {
  const QString hired = AddStaff(1, "12_3");
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE staff SET entranceDate='2024-05-10' WHERE staffKey='%1'").arg(hired));
  const QString recorded = AddStaff(2, "12_3");
  FDatabase->ExecSQL(QStringLiteral("UPDATE staff SET entranceDate=NULL,"
                                    "registerTime='2024-05-13 17:30:00' WHERE staffKey='%1'")
                         .arg(recorded));
  Save(Card(hired, 2, 3, "1000-1900"));
  struct TCase {
    QString Staff;
    double Absences;  // 10, 11, 13, 14 (12 is a Sunday); 13, 14
    int Cards;        // the automatic cards of the staff member, Sundays included
  };
  for (const TCase& c : {TCase{hired, 4, 5}, TCase{recorded, 2, 2}}) {
    SCOPED_TRACE(c.Staff.toStdString());
    TAttendanceForm& form = Open(c.Staff);
    EXPECT_DOUBLE_EQ(form.CountAttendance(akAbsence), c.Absences);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy WHERE tags LIKE '%AUTO%' AND "
                    "staffKey='" +
                    c.Staff + "'"),
              c.Cards);
    EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 1), "");
    EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 5), "");
    EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 13), "欠勤");
  }
  EXPECT_EQ(Open(hired).Grid()->Cells(TAttendanceForm::colIn, 2), "10:00");
}

TEST_F(AttendanceFormTest, TotalsAreHoursBeyondADay) {
  const QString staff = AddStaff(1, "12_3");
  for (int day = 1; day <= 13; ++day) Save(Card(staff, day, 3, "1000-1900"));
  Save(Card(staff, 14, 3, "1000-1605"));
  TAttendanceForm& form = Open(staff);
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colWeek, 32), "計");
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colWork, 32), "123:05");
  EXPECT_EQ(TotalTimeText(7385), "123:05");
  EXPECT_EQ(TotalTimeText(5), "00:05");
}

TEST_F(AttendanceFormTest, AStaffMemberWithoutAShopIsShownFromPlans) {
  const QString staff = AddStaff(5, "");
  const QString gone = AddStaff(6, "12_9");  // a shop row that does not exist
  Plan(staff, 10, tcsHoliday, Holiday);
  for (const QString& key : {staff, gone}) {
    SCOPED_TRACE(key.toStdString());
    TAttendanceForm& form = Open(key);
    EXPECT_FALSE(form.Grid()->isHidden());
    EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colKind, 1), "欠勤");
    if (key == staff) {
      EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colDetail, 10), "公休");
    }
  }
}

TEST_F(AttendanceFormTest, SummaryLinesAndColumnsFollowTheSettings) {
  const QString staff = AddStaff(1, "12_3", "2024-05-04");
  Save(Card(staff, 4, 3, "1000-1900"));  // a Saturday
  Save(Card(staff, 1, 3, "1030-1830", akLateAndEarly));
  struct TCase {
    const char* Key;
    bool Value;
    QStringList Summary;  // the lines below the totals row
    int HiddenCol;        // a column hidden by the setting, -1 none
    int ShownCol = -1;    // a column shown by the setting, -1 none
  };
  const QStringList normal = {"出勤日数 :      2 日 ",
                              "　平日 :      1 日  (08:00)",
                              "　土日祝 :      1 日  (09:00)",
                              "欠勤日数 :      2 日 ",
                              "[勤務詳細別集計]",
                              "通常 :      2 回 ",
                              "半日 :      0 回 ",
                              "公休 :      0 回 "};
  const TCase cases[] = {
      {"ShowSummary", true, normal, -1},
      {"ShowDaysSummary", false, normal.mid(1), -1},
      {"ShowAbsenceSummary", false, normal.mid(0, 3) + normal.mid(4), -1},
      {"ShowLateAndEarlyTime", true,
       normal.mid(0, 4) + QStringList{"遅刻 :      1 回  (00:30)", "早退 :      1 回  (00:30)"} +
           normal.mid(4),
       -1},
      {"UseShiftDetailGroup", true,
       normal.mid(0, 4) + QStringList{"[勤務詳細グループ集計]", "出勤系 :      2 回"}, -1},
      {"ShowShiftDetailSummary", false, normal.mid(0, 4), -1},
      {"ShowWorkTime",
       false,
       {"出勤日数 :      2 日 ", "　平日 :      1 日 ", "　土日祝 :      1 日 ",
        "欠勤日数 :      2 日 ", "[勤務詳細別集計]", "通常 :      2 回 ", "半日 :      0 回 ",
        "公休 :      0 回 "},
       TAttendanceForm::colWork},
      {"ShowBreakTime", false, normal, TAttendanceForm::colBreak},
      {"ShowShiftDetail", false, normal, TAttendanceForm::colDetail},
      {"ShowStayTime", true, normal, -1, TAttendanceForm::colStay},
      {"ShowOverTime", true, normal, -1, TAttendanceForm::colOver},
      {"ShowMemo", false, normal, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    FLocalSetting->WriteBool("Attendance", c.Key, c.Value);
    TAttendanceForm& form = Open(staff);
    // Row 33 on: the totals row is 32 and its line the first.
    QStringList lines;
    for (int row = 32; row < form.Grid()->RowCount(); ++row)
      lines << form.Grid()->Cells(TAttendanceForm::colRemark, row);
    EXPECT_EQ(lines, c.Summary) << lines.join('|').toStdString();
    if (c.HiddenCol >= 0) {
      EXPECT_LT(form.Grid()->ColWidths(c.HiddenCol), 0);
    }
    if (c.ShownCol >= 0) {
      EXPECT_GT(form.Grid()->ColWidths(c.ShownCol), 0);
    } else {
      // Stay and overtime are off by default.
      EXPECT_LT(form.Grid()->ColWidths(TAttendanceForm::colStay), 0);
      EXPECT_LT(form.Grid()->ColWidths(TAttendanceForm::colOver), 0);
    }
    // Travel is off in a month without travel.
    EXPECT_LT(form.Grid()->ColWidths(TAttendanceForm::colMove), 0);
    FLocalSetting->DeleteKey("Attendance", c.Key);
  }
  // Without summary lines, one compact text in the totals row.
  FLocalSetting->WriteBool("Attendance", "ShowSummary", false);
  TAttendanceForm& form = Open(staff);
  EXPECT_EQ(form.Grid()->RowCount(), 33);
  EXPECT_EQ(form.Grid()->Cells(TAttendanceForm::colRemark, 32), "欠勤:2回");
}

TEST_F(AttendanceFormTest, NoStaffAndForbiddenMonthsHideTheGrid) {
  auto* form = Show<TAttendanceForm>("TAttendanceForm");
  form->RefreshData(false);
  EXPECT_TRUE(form->Grid()->isHidden());
  EXPECT_EQ(form->LabelMessage()->text(), "スタッフを選択してください");
  EXPECT_TRUE(form->ButtonDisplaySetting()->isEnabled());
  EXPECT_NE(form->FindToolButton(form->ActionEdit()), nullptr);

  // A non-administrator allowed one month back sees April but not March.
  FApplicationSetting->WriteMasterValue("TimeCard", "AttendanceAccessKind", "2");
  const QString staff = AddStaff(1, "12_3");
  TAttendanceForm& sheet = Open(staff);
  EXPECT_EQ(sheet.MinDate(), EncodeDate(2024, 4, 1));
  sheet.Term().SetYM(202404);
  sheet.RefreshData(false);
  EXPECT_FALSE(sheet.Grid()->isHidden());
  sheet.Term().SetYM(202403);
  sheet.RefreshData(false);
  EXPECT_TRUE(sheet.Grid()->isHidden());
  EXPECT_EQ(sheet.LabelMessage()->text(), "この期間は表示が許可されていません");
}

// A showing reads the month's holidays once; the date column marks the holidays from them.
TEST_F(AttendanceFormTest, AShowingReadsTheHolidaysOnceAndMarksThem) {
  const QString staff = AddStaff(1, "12_3");
  TAttendanceForm& form = Open(staff);
  int calendarReads = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("calendar WHERE"))
      ++calendarReads;
  });
  form.RefreshData(false);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(calendarReads, 1);
  auto color = [&](int ADay) {
    TCellParam param;
    form.Grid()->GetCellParam(TAttendanceForm::colDate, ADay, param);
    return param.TextColor;
  };
  EXPECT_EQ(color(3), QColor(Qt::red));  // 憲法記念日, a Friday
  EXPECT_EQ(color(5), QColor(Qt::red));  // a Sunday
  EXPECT_EQ(color(4), QColor(Qt::blue));
  EXPECT_NE(color(2), QColor(Qt::red));
}

TEST_F(AttendanceFormTest, ShiftClickSelectsARunOfRows) {
  const QString staff = AddStaff(1, "12_3");
  TAttendanceForm& form = Open(staff);
  struct TStep {
    int Row;
    Qt::KeyboardModifiers Keys;
    QList<int> Selected;
  };
  const TStep steps[] = {
      {4, Qt::ShiftModifier, {1, 2, 3, 4}},   {6, Qt::NoModifier, {6}},
      {9, Qt::ShiftModifier, {6, 7, 8, 9}},   {7, Qt::ShiftModifier, {6, 7}},
      {3, Qt::ShiftModifier, {3, 4, 5, 6}},   {10, Qt::ControlModifier, {3, 4, 5, 6, 10}},
      {4, Qt::ControlModifier, {3, 5, 6, 10}}};
  for (const TStep& step : steps) {
    form.GridMouseDown(2, step.Row, step.Keys);
    QList<int> selected = form.SelectedRows();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, step.Selected) << step.Row;
  }
}

}  // namespace
}  // namespace pelok
