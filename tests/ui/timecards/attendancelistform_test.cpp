#include "ui/timecards/attendancelistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "databases/inifiles.h"
#include "lib/masteritems.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/timecardregistration.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

class AttendanceListFormTest : public test::TTimeCardScreenTest {
 protected:
  void SetUp() override {
    TTimeCardScreenTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
    Sato = AddStaff(1, "12_3");
    Suzuki = AddStaff(2, "12_3");
  }
  TAttendanceListForm& Open() {
    auto* form = Show<TAttendanceListForm>("TAttendanceListForm");
    form->RefreshData();
    return *form;
  }
  // The grid row of the staff member.
  static int RowOf(const TAttendanceListForm& AForm, const QString& AKey) {
    for (int row = 2; row < AForm.Grid()->RowCount(); ++row)
      if (AForm.Grid()->Cells(0, row) == AKey) return row;
    return -1;
  }
  static QString Day(const TAttendanceListForm& AForm, const QString& AKey, int ADay) {
    return AForm.Grid()->Cells(2 + ADay, RowOf(AForm, AKey));
  }
  QString Sato, Suzuki;
};

TEST_F(AttendanceListFormTest, DaysAfterTodayStayEmptyAndTodayShowsAnAbsence) {
  Save(Card(Sato, 14, 3, "1000-1900"));
  // A day in two shops shows its earliest card, whichever was stored first.
  Save(Card(Suzuki, 13, 4, "1500-1900", akLate));
  Save(Card(Suzuki, 13, 3, "1000-1400"));
  TAttendanceListForm& form = Open();
  EXPECT_EQ(Day(form, Suzuki, 13), "○");
  EXPECT_EQ(form.Grid()->Cells(1, 0), "2024年5月");
  EXPECT_EQ(form.Grid()->Cells(3, 0), "1");
  EXPECT_EQ(form.Grid()->Cells(3, 1), "水");
  EXPECT_EQ(form.TotalCol(), 3 + 31);
  EXPECT_EQ(Day(form, Sato, 14), "○");
  EXPECT_EQ(Day(form, Sato, 15), "欠");  // today, a normal day, not clocked in
  EXPECT_EQ(Day(form, Sato, 12), "休");  // Sunday: the shop is closed
  EXPECT_EQ(Day(form, Sato, 16), "");
  EXPECT_EQ(form.CellColor(3 + 14, RowOf(form, Sato)), QColor(Qt::red));
  // The overview only reads.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM timecard_legacy"), 3);
  const int row = RowOf(form, Sato);
  const int total = form.TotalCol();
  EXPECT_EQ(form.Grid()->Cells(total, row), "1日");
  // 1..15 without 12 and 5 (Sundays) and 14 (worked): 12 planned absences.
  EXPECT_EQ(form.Grid()->Cells(total + 1, row), "12日");
  EXPECT_EQ(form.Grid()->Cells(total, 1), "出勤");
}

// Days before a member's start are no absences: the hire date, else the day the record was
// made, starts the planned days.
TEST_F(AttendanceListFormTest, DaysBeforeAMembersStartAreNoAbsences) {
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE staff SET entranceDate='2024-05-10' WHERE staffKey='%1'").arg(Sato));
  FDatabase->ExecSQL(QStringLiteral("UPDATE staff SET entranceDate=NULL,"
                                    "registerTime='2024-05-13 17:30:00' WHERE staffKey='%1'")
                         .arg(Suzuki));
  TAttendanceListForm& form = Open();
  struct TCase {
    QString Staff;
    int Day;
    const char* Shown;
  };
  for (const TCase& c : {TCase{Sato, 9, ""}, TCase{Sato, 1, ""}, TCase{Sato, 10, "欠"},
                         TCase{Suzuki, 11, ""}, TCase{Suzuki, 13, "欠"}}) {
    SCOPED_TRACE(c.Day);
    EXPECT_EQ(Day(form, c.Staff, c.Day), c.Shown);
  }
  const int total = form.TotalCol();
  // 10, 11, 13, 14, 15 (12 is a Sunday); 13, 14, 15.
  EXPECT_EQ(form.Grid()->Cells(total + 1, RowOf(form, Sato)), "5日");
  EXPECT_EQ(form.Grid()->Cells(total + 1, RowOf(form, Suzuki)), "3日");
}

// Today a staff member who has not clocked in is no absence before the day's planned start
// (the shop opens at 10:00) has passed.
TEST_F(AttendanceListFormTest, TodayIsNoAbsenceBeforeThePlannedStart) {
  struct TCase {
    int Hour, Minute;
    const char* Shown;
    const char* Absences;  // 1..15 without the Sundays 5 and 12
  } cases[] = {{9, 30, "", "12日"}, {10, 0, "", "12日"}, {10, 1, "欠", "13日"}};
  TAttendanceListForm& form = Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Minute + c.Hour * 100);
    FClock.Set(EncodeDateTime(2024, 5, 15, c.Hour, c.Minute, 0, 0));
    form.RefreshData();
    EXPECT_EQ(Day(form, Sato, 15), c.Shown);
    EXPECT_EQ(Day(form, Sato, 14), "欠");
    EXPECT_EQ(form.Grid()->Cells(form.TotalCol() + 1, RowOf(form, Sato)), c.Absences);
  }
}

// Each showing finds the month's cards anew: a card stored since the last one shows, in
// its staff member's row only, and an earlier card of the day in another shop replaces it.
TEST_F(AttendanceListFormTest, AShowingFindsTheCardsStoredSinceTheLast) {
  TAttendanceListForm& form = Open();
  EXPECT_EQ(Day(form, Suzuki, 14), "欠");
  Save(Card(Suzuki, 14, 3, "1300-1900", akLate));
  form.RefreshData();
  EXPECT_EQ(Day(form, Suzuki, 14), "遅");
  EXPECT_EQ(Day(form, Sato, 14), "欠");
  Save(Card(Suzuki, 14, 4, "0900-1200"));
  form.RefreshData();
  EXPECT_EQ(Day(form, Suzuki, 14), "○");
  EXPECT_EQ(form.FindTimeCard(Suzuki, EncodeDate(2024, 5, 14))->ShopID(), 4);
  EXPECT_EQ(form.FindTimeCard(Sato, EncodeDate(2024, 5, 14)), nullptr);
}

TEST_F(AttendanceListFormTest, SymbolsByAttendanceAndShift) {
  struct TCase {
    int Day;
    TTimeCardShift Shift;
    TAttendanceKind Kind;
    QString Detail;
    bool Half;
    QString Symbol;
    QString Filtered;  // with the filter on the normal and half-day details
  };
  const QString none;
  const TCase cases[] = {
      {1, tcsNormal, akNormal, none, false, "○", "○"},
      {2, tcsNormal, akLate, none, false, "遅", "○"},
      {3, tcsNormal, akEarly, none, false, "早", "○"},
      {4, tcsNormal, akAbsence, none, false, "欠", "○"},
      {6, tcsNormal, akLateAndEarly, none, false, "遅/早", "○"},
      {7, tcsNormal, akNormal, Half, true, "半", "半"},
      {8, tcsNormal, akNormal, none, true, "半", ""},
      {9, tcsHoliday, akUnknown, Holiday, false, "休", ""},
      {10, tcsHoliday, akUnknown, none, false, "", ""},
      {13, tcsOfficial, akUnknown, none, false, "病欠", ""},
      {14, tcsNormal, akUnknown, none, false, "", "○"},
  };
  for (const TCase& c : cases) {
    TLegacyTimeCard& card = Card(Sato, c.Day, 3, "", c.Kind, c.Shift, c.Detail);
    card.SetIsHalf(c.Half);
    if (c.Shift == tcsOfficial) card.SetAttendanceDetailKey(Sick);
    Save(card);
    // The save sets the half-day flag from a detail; a card without one keeps it unset.
    if (c.Half && c.Detail.isEmpty())
      FDatabase->ExecSQL(
          QStringLiteral("UPDATE timecard_legacy SET isHalf=1 WHERE date='2024-05-%1'")
              .arg(c.Day, 2, 10, QChar('0')));
  }
  TAttendanceListForm& form = Open();
  for (const TCase& c : cases) EXPECT_EQ(Day(form, Sato, c.Day), c.Symbol) << c.Day;
  form.SetSelectedShiftKeys({Normal, Half});
  form.RefreshData();
  for (const TCase& c : cases) EXPECT_EQ(Day(form, Sato, c.Day), c.Filtered) << c.Day;
  // The hint of a stored day.
  EXPECT_EQ(form.CardHint(form.FindTimeCard(Sato, EncodeDate(2024, 5, 2))),
            "遅刻\r\n00:00 ～ 00:00");
  EXPECT_EQ(form.CardHint(form.FindTimeCard(Sato, EncodeDate(2024, 5, 9))), "公休");
  // Planned days outside the filter show nothing, but still count.
  EXPECT_EQ(Day(form, Sato, 11), "");
  EXPECT_EQ(form.Counts(Sato)->GetCount(akAbsence, 0), 3);  // day 4; 11 and 15 planned
}

TEST_F(AttendanceListFormTest, CountsSplitHalfDaysBetweenDetails) {
  AddShift("研修", "研", tcsNormal, 1);  // used by nobody
  TLegacyTimeCard& half = Card(Sato, 7, 3, "1000-1400", akNormal, tcsNormal, Half);
  Save(half);
  Save(Card(Sato, 8, 3, "1030-1900", akLate));
  TLegacyTimeCard& early = Card(Sato, 9, 3, "0900-1800", akLateAndEarly);
  Save(early);
  TAttendanceListForm& form = Open();
  const TTimecardCounts& counts = *form.Counts(Sato);
  EXPECT_DOUBLE_EQ(counts.GetCount(Half, 0.0), 0.5);
  EXPECT_DOUBLE_EQ(counts.GetCount(Holiday, 0.0), 0.5 + 2);  // the rest, two closed Sundays
  EXPECT_DOUBLE_EQ(counts.GetCount(Normal, 0.0), 2 + 10);    // two worked, ten planned
  EXPECT_DOUBLE_EQ(counts.WorkingDays, 0.5 + 2);
  EXPECT_EQ(counts.GetCount(akLate, 0), 1);
  EXPECT_EQ(counts.GetMinutes(akLate, 0), 30);  // 9:00 is not after 10:00: adds 0
  EXPECT_EQ(counts.GetMinutes(akEarly, 0), 60);
  EXPECT_DOUBLE_EQ(counts.GetCount(QString("HALF"), 7.0), 7.0);
  const int row = RowOf(form, Sato);
  EXPECT_EQ(form.Grid()->Cells(form.TotalCol() + 2, row), "2回");
  EXPECT_EQ(form.Grid()->Cells(form.TotalCol() + 3, row), "00:30");
  EXPECT_EQ(form.Grid()->Cells(form.TotalCol() + 6, 1), "○");  // the display name
  // A group or detail nobody used is hidden.
  EXPECT_LT(form.Grid()->ColWidths(form.TotalCol() + 6 + 3), 0);
  EXPECT_EQ(form.Grid()->ColWidths(form.TotalCol() + 6), 64);
}

// A key is counted under its master type as the key's own parsing names it: shift details,
// attendance details and shift groups, and nothing else.
TEST(TimecardCounts, KeysCountUnderTheirMasterType) {
  const char* const keys[] = {
      "SHIFT_1_5",  "SHIFTGROUP_1_1", "ATTENDANCE_2", "shift_1_5", "SHIFT",
      "_SHIFT_1",   "12_3",           "1_2_3",        "HALF",      "",
      "SHIFTS_1_1", "STAFFRANK_1_1",  "ATTENDANCE_",  "SHIFT__",   "SHIFTGROUP_x_y"};
  const QStringList counted{"SHIFT", "ATTENDANCE", "SHIFTGROUP"};
  for (const char* key : keys) {
    TTimecardCounts counts;
    const bool expected = counted.contains(GetMasterTypeFromKey(key));
    EXPECT_EQ(counts.Inc(QString(key), 1) > 0, expected) << key;
    EXPECT_EQ(counts.GetCount(QString(key), -1.0), expected ? 1.0 : -1.0) << key;
  }
  // Past its type, a key counts together with its other spellings.
  TTimecardCounts counts;
  counts.Inc(QString("SHIFT_1_A"), 1);
  counts.Inc(QString("SHIFT_1_a"), 0.5);
  EXPECT_EQ(counts.GetCount(QString("SHIFT_1_a"), 0.0), 1.5);
  EXPECT_EQ(counts.GetCount(QString("SHIFT_1_A"), 0.0), 1.5);
}

// The day headers: Sundays and the month's national holidays red, Saturdays blue.
TEST_F(AttendanceListFormTest, DayHeadersMarkSundaysHolidaysAndSaturdays) {
  TAttendanceListForm& form = Open();
  auto color = [&](int ADay) {
    TCellParam param;
    form.Grid()->GetCellParam(2 + ADay, 1, param);
    return param.TextColor;
  };
  EXPECT_EQ(color(3), QColor(Qt::red));  // 憲法記念日, a Friday
  EXPECT_EQ(color(5), QColor(Qt::red));  // a Sunday
  EXPECT_EQ(color(4), QColor(Qt::blue));
  EXPECT_NE(color(2), QColor(Qt::red));
  EXPECT_NE(color(2), QColor(Qt::blue));
}

TEST_F(AttendanceListFormTest, TheStaffFilterKeepsEveryoneSelectable) {
  AddStaff(3, "12_4");
  const QString gone = AddStaff(4, "12_3", "2024-04-30");
  TAttendanceListForm& form = Open();
  form.SetSelectedStaffKeys({Suzuki});
  form.RefreshData();
  EXPECT_EQ(RowOf(form, Sato), -1);
  EXPECT_EQ(RowOf(form, Suzuki), 2);
  EXPECT_EQ(form.Grid()->RowCount(), 3);
  // A staff member who left before the month has no row and is not offered.
  EXPECT_EQ(form.DisplayStaffKeys(), (QStringList{Sato, Suzuki, "STAFF_12_3"}));
  const QStringList trace = form.Trace().filter(gone + " ");
  ASSERT_EQ(trace.size(), 1);
  EXPECT_TRUE(trace[0].endsWith(" is not Enrolled")) << trace[0].toStdString();
  EXPECT_EQ(form.Trace().filter(" is not Selected").size(), 2);
}

TEST_F(AttendanceListFormTest, TheExportWritesStaffIDs) {
  FLocalSetting->WriteString("Export", "StaffIDFormat", "0000");
  Save(Card(Sato, 1, 3, "1000-1900"));
  TAttendanceListForm& form = Open();
  QTemporaryDir dir;
  const QString name = dir.filePath("list.csv");
  FModals.Expect([&](QDialog& ADialog) {
    dynamic_cast<QFileDialog&>(ADialog).findChild<QLineEdit*>("fileNameEdit")->setText(name);
    return int(mrOk);
  });
  form.ActionExport()->trigger();
  QFile actual(name);
  ASSERT_TRUE(actual.open(QIODevice::ReadOnly));
  QFile golden(test::TestDataDir() + "/attendance_list.csv");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(actual.readAll(), golden.readAll());
}

TEST_F(AttendanceListFormTest, MultiPrintPrintsAJobPerMonthAndStaffMember) {
  FLocalSetting->WriteInteger("AttendanceList-MultiPrint", "StartMonth", 202403);
  FLocalSetting->WriteInteger("AttendanceList-MultiPrint", "EndMonth", 202405);
  QTemporaryDir dir;
  test::TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(dir.filePath("job.pdf"));
  TAttendanceListForm& form = Open();
  for (const bool individually : {true, false}) {
    SCOPED_TRACE(individually);
    FLocalSetting->WriteBool("AttendanceList-MultiPrint", "PrintIndividually", individually);
    form.SetSelectedStaffKeys({});
    form.RefreshData();
    printers.Jobs = 0;
    const int runs = FModals.Runs();
    for (int i = 0; i < 2; ++i)  // the batch dialog, then the print dialog once
      FModals.Expect([](QDialog& ADialog) {
        QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
        return int(mrNone);
      });
    form.MultiPrint();
    EXPECT_EQ(FModals.Runs(), runs + 2);
    EXPECT_EQ(printers.Jobs, individually ? 6 : 3);
    EXPECT_EQ(form.Term().YM(), 202405);
  }
  // After printing one by one the overview stays on the last staff member printed.
  EXPECT_EQ(form.SelectedStaffKeys(), (QStringList{Sato, Suzuki}));
}

TEST_F(AttendanceListFormTest, TheSheetOpensOnTheRowsStaffMemberAndMonth) {
  // April: a month of work in both shops, late days, a half day and days off.
  for (int day = 1; day <= 30; ++day) {
    const TDateTime date = EncodeDate(2024, 4, day);
    if (DayOfWeek(date) == 1) continue;
    TLegacyTimeCard& card = Card(Suzuki, day, 3, day % 7 == 3 ? "1020-1900" : "1000-1900",
                                 day % 7 == 3 ? akLate : akNormal);
    card.SetDate(date);
    if (day % 10 == 4) {
      card.SetShiftDetailKey(Half);
      card.TimeRanges().SetAsString("1000-1400");
    }
    if (day % 9 == 5) {
      card.SetShift(tcsHoliday);
      card.SetAttendance(akUnknown);
      card.TimeRanges().Clear();
      card.SetShiftDetailKey(Holiday);
    }
    if (day == 11) card.SetMemo("研修の準備");
    Save(card);
    if (day == 18) {
      TLegacyTimeCard& other = Card(Suzuki, day, 4, "1920-2030");
      other.SetDate(date);
      Save(other);
    }
  }
  TAttendanceListForm& form = Open();
  form.Term().SetYM(202404);
  form.UpdateMonthSelectors();
  form.RefreshData();
  test::SaveScreenshot(MainForm(), "attendance-overview.png");
  const int row = RowOf(form, Suzuki);
  form.Grid()->SetRow(row);
  EXPECT_FALSE(form.ActionSchedule()->isEnabled());  // no schedule list registered
  // The row's pop-up offers the sheet; the tool bar's button opens it.
  QToolButton* button = form.FindToolButton(form.ActionAttendance());
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  auto* sheet = dynamic_cast<TAttendanceForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->StaffKey(), Suzuki);
  EXPECT_EQ(sheet->Term().YM(), 202404);
  EXPECT_EQ(sheet->Grid()->Cells(0, 1), "2024/04/01");
  EXPECT_EQ(sheet->Grid()->Cells(TAttendanceForm::colIn, 2), "10:00");
  test::SaveScreenshot(MainForm(), "attendance-sheet.png");
}

}  // namespace
}  // namespace pelok
