/*
 * Checks the three monthly tables built from saved courses: courses by day, students by day, and
 * days by course. Tests save courses through AddCourse, open a form for a month with Open and read
 * the result from its grid. Cell texts come from the grid directly, while colours and displayed
 * texts come through Param. The last test also compares each table's export with a stored file,
 * counts its printed pages and checks its column widths, for a month with courses and one without.
 */
#include "ui/masters/workshopscheduleform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include "lib/periods.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "tests/support/totalsfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Adds shops, staff, course builders and grid lookups to the totals fixture, which is itself
// layered on the screen fixture.
class WorkShopScheduleFormTest : public test::TTotalsTestOf<test::TScreenTest> {
 protected:
  void SetUp() override {
    TTotalsTestOf::SetUp();
    // The steps below need the base fixture, and a failed ASSERT in there does not stop this
    // function by itself.
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));
    AddShop("12_1", "A店", "A", 1);
    AddShop("12_2", "B店", "B", 2);
    // The fourth argument is the SortIndex. STAFF_12_1 has 3 and STAFF_12_3 has 1, so sorting by
    // it gives a different order from sorting by key.
    AddStaff("STAFF_12_1", 1, "12_1", 3, 0);
    AddStaff("STAFF_12_2", 2, "12_1", 2, 0);
    AddStaff("STAFF_12_3", 3, "12_2", 1, 0);
    AddStaff("STAFF_12_4", 4, "12_2", 4, 1);
  }
  // A course with one default lesson (9:00-12:00) on each day and the students.
  void AddCourse(const QString& AName, const QString& AShortName,
                 std::initializer_list<TDate> ADays, std::initializer_list<const char*> AStudents) {
    TWorkShop course;
    course.SetName(AName);
    course.SetShortName(AShortName);
    course.SetYear(2025);
    for (const TDate date : ADays) {
      // The course takes the new day over and returns a plain pointer for filling it in.
      TWorkShopSchedule* day = course.AddSchedule(std::make_unique<TWorkShopSchedule>());
      day->SetDate(date);
      day->AddCurriculum();
    }
    for (const char* key : AStudents) {
      // A student is tied to a staff record by its key alone, so the keys must match those added
      // in SetUp.
      TWorkShopStaff* student = course.AddStudent(std::make_unique<TWorkShopStaff>());
      student->SetSourceKey(QString::fromLatin1(key));
    }
    course.Update();
    FDb->SaveWorkShop(course);
  }
  // Opens a form of type T for a month given as year times 100 plus month, such as 202506. The
  // form is prepared, shown and refreshed before the term is set, so the grid a test reads is the
  // one SetTerm leaves. The caller owns the form and must keep it alive while using its grid.
  template <class T>
  std::unique_ptr<T> Open(int AYM) {
    auto form = std::make_unique<T>();
    Prepare(*form);
    // A fixed size, so that screenshots do not depend on the default window size.
    form->resize(1400, 500);
    form->show();
    form->RefreshDisplay();
    TTermData term;
    term.SetYM(AYM);
    form->SetTerm(term);
    return form;
  }
  // The grid's column widths, "28,160,...".
  static QString Widths(const TExGrid& AGrid) {
    QStringList widths;
    for (int col = 0; col < AGrid.ColCount(); ++col)
      widths << QString::number(AGrid.ColWidths(col));
    return widths.join(QLatin1Char(','));
  }
  // Finds the column whose header is the given day number, or returns -1. The search starts at
  // column 3, the first day column, behind the three leading ones.
  static int DayCol(const TExGrid& AGrid, int ADay) {
    for (int col = 3; col < AGrid.ColCount(); ++col)
      if (AGrid.Cells(col, 0) == QString::number(ADay)) return col;
    return -1;
  }
  // Returns the first row with this text, or -1. The header row is searched too, so a caller
  // looking for data should expect a result above 0.
  static int RowOf(const TExGrid& AGrid, int ACol, const QString& AText) {
    for (int row = 0; row < AGrid.RowCount(); ++row)
      if (AGrid.Cells(ACol, row) == AText) return row;
    return -1;
  }
  // Asks the grid for the parameters of one cell, so colours can be checked without sampling
  // pixels. Its Text may differ from Cells: the per-day table stores 2025/06/18 but shows 18.
  static TCellParam Param(TExGrid& AGrid, int ACol, int ARow) {
    TCellParam param;
    param.Init(&AGrid);
    AGrid.GetCellParam(ACol, ARow, param);
    return param;
  }
};

// A course with days in May and June must appear in both months, each marking just its own days:
// the 25th and 31st, then the 5th.
TEST_F(WorkShopScheduleFormTest, ACourseAcrossAMonthEndShowsInBothMonths) {
  AddCourse("研修X", "", {EncodeDate(2025, 5, 25), EncodeDate(2025, 5, 31), EncodeDate(2025, 6, 5)},
            {"STAFF_12_1"});
  for (const int ym : {202505, 202506}) {
    SCOPED_TRACE(ym);
    auto form = Open<TWorkShopScheduleForm>(ym);
    TExGrid& grid = *form->Grid();
    // Three leading columns plus one for each day: 34 in May and 33 in June.
    EXPECT_EQ(grid.ColCount(), 3 + (ym == 202505 ? 31 : 30));
    EXPECT_EQ(grid.Cells(1, 0), ym == 202505 ? "2025年5月" : "2025年6月");
    // Two header rows and one course. It is an ASSERT because row 2 is read next.
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(1, 2), "研修X");
    EXPECT_EQ(grid.Cells(2, 2), "OJT");
    // Collects the header numbers of the marked columns, so a stray or missing mark shows up as a
    // wrong day in the failure text.
    QStringList marked;
    for (int col = 3; col < grid.ColCount(); ++col)
      if (grid.Cells(col, 2) == "○") marked << grid.Cells(col, 0);
    EXPECT_EQ(marked, ym == 202505 ? QStringList({"25", "31"}) : QStringList({"5"}));
    // Sundays are red in the header: 2025-06-01 and 2025-05-25 are Sundays.
    EXPECT_EQ(Param(grid, DayCol(grid, ym == 202505 ? 25 : 1), 0).TextColor, QColor(Qt::red));
  }
  // A month without courses keeps one empty data row.
  auto empty = Open<TWorkShopScheduleForm>(202508);
  EXPECT_EQ(empty->Grid()->RowCount(), 3);
  EXPECT_EQ(empty->Grid()->Cells(1, 2), "");
}

// STAFF_12_1 attends two courses on the 18th, which must share one cell in red; a day with a
// single course keeps another colour.
TEST_F(WorkShopScheduleFormTest, ByStudentJoinsDoubleBookingsInRed) {
  AddCourse("接客", "C", {EncodeDate(2025, 6, 18)}, {"STAFF_12_1", "STAFF_12_3"});
  AddCourse("技術", "", {EncodeDate(2025, 6, 18), EncodeDate(2025, 6, 19)}, {"STAFF_12_1"});
  auto form = Open<TWorkShopScheduleByStaffForm>(202506);
  TExGrid& grid = *form->Grid();
  EXPECT_FALSE(form->ActionAdd()->isVisible());
  // Sorted by SortIndex: S3 (1) before S1 (3); S2 attends nothing.
  ASSERT_EQ(grid.RowCount(), 4);
  // The data starts at row 2, below the two header rows.
  EXPECT_EQ(grid.Cells(0, 2), "STAFF_12_3");
  EXPECT_EQ(grid.Cells(0, 3), "STAFF_12_1");
  EXPECT_EQ(grid.Cells(2, 3), "A");
  const int col18 = DayCol(grid, 18);
  const QString cell = grid.Cells(col18, 3);
  // A course without a short name is shown as ○. Either order is accepted, since both courses
  // start on the 18th.
  EXPECT_TRUE(cell == "C/○" || cell == "○/C") << cell.toStdString();
  EXPECT_EQ(Param(grid, col18, 3).TextColor, QColor(Qt::red));
  test::SaveScreenshot(*form, "workshop-schedule-by-staff.png");
  EXPECT_EQ(grid.Cells(DayCol(grid, 19), 3), "○");
  EXPECT_NE(Param(grid, DayCol(grid, 19), 3).TextColor, QColor(Qt::red));
  EXPECT_EQ(grid.Cells(col18, 2), "C");

  // "受講者" twice: by name, then reversed.
  form->HeaderClick(1);
  EXPECT_EQ(form->SortCol(), 1);
  EXPECT_FALSE(form->SortDesc());
  // Keeps the names in ascending order, so that after the second click the two rows, read from the
  // bottom up, must give the same list.
  const QStringList byName{grid.Cells(1, 2), grid.Cells(1, 3)};
  // Less than or equal, so equal names would pass as well.
  EXPECT_LE(QString::compare(byName[0], byName[1]), 0);
  form->HeaderClick(1);
  EXPECT_TRUE(form->SortDesc());
  EXPECT_EQ(QStringList({grid.Cells(1, 3), grid.Cells(1, 2)}), byName);
}

// Here the days are rows and the courses are columns, and a cell gives the hours and the number of
// students.
TEST_F(WorkShopScheduleFormTest, PerDayTableShowsLengthAndStudents) {
  AddCourse("接客", "C", {EncodeDate(2025, 6, 18)}, {"STAFF_12_1", "STAFF_12_3"});
  AddCourse("技術", "", {EncodeDate(2025, 6, 19)}, {"STAFF_12_1"});
  auto form = Open<TWorkShopScheduleDetailForm>(202506);
  TExGrid& grid = *form->Grid();
  // One header row plus the 30 days of June.
  EXPECT_EQ(grid.RowCount(), 31);
  const int row18 = RowOf(grid, 0, "2025/06/18");
  // RowOf gives -1 for a missing date, which must not be used as a row below.
  ASSERT_GT(row18, 0);
  // The two courses may come in either order in columns 2 and 3, so the other one is at 5 minus
  // this: 3 for 2, and 2 for 3.
  const int course = grid.Cells(2, 0) == "接客(C)" ? 2 : 3;
  EXPECT_EQ(grid.Cells(course, 0), "接客(C)");
  EXPECT_EQ(grid.Cells(5 - course, 0), "技術");
  // The default lesson runs from 9:00 to 12:00, hence 3 hours, and two students are enrolled.
  EXPECT_EQ(grid.Cells(course, row18), "3時間 2人受講");
  EXPECT_EQ(Param(grid, 0, row18).Text, "18");
  // Saturday 6/21 blue, Sunday 6/22 red.
  EXPECT_EQ(Param(grid, 1, RowOf(grid, 0, "2025/06/21")).TextColor, QColor(Qt::blue));
  EXPECT_EQ(Param(grid, 1, RowOf(grid, 0, "2025/06/22")).TextColor, QColor(Qt::red));
}

// Each table's export and its printed pages, with courses and without.
TEST_F(WorkShopScheduleFormTest, TheTablesKeepTheirExportsAndPages) {
  AddCourse("接客", "C", {EncodeDate(2025, 6, 18), EncodeDate(2025, 6, 30)},
            {"STAFF_12_1", "STAFF_12_3"});
  AddCourse("技術", "", {EncodeDate(2025, 6, 18), EncodeDate(2025, 6, 19)}, {"STAFF_12_1"});
  // Takes the base form by reference, so one lambda serves the three tables. An ASSERT inside
  // leaves only the lambda, and the remaining tables are still checked.
  auto expect = [this](TWorkShopScheduleForm& AForm, const QString& AName, int APages,
                       const QString& AWidths) {
    SCOPED_TRACE(AName.toStdString());
    // The directory and the files in it are removed when the lambda returns.
    QTemporaryDir dir;
    ASSERT_TRUE(AForm.ExportToFile(dir.filePath(AName)));
    test::ExpectGoldenFile(dir.filePath(AName), test::TestDataDir() + "/" + AName);
    // Printing must come before the page count, which reads the PDF written here.
    EXPECT_GT(PrintToPdf(AForm, dir.filePath("schedule.pdf")), 1000);
    EXPECT_EQ(test::PdfPageCount(dir.filePath("schedule.pdf")), APages);
    EXPECT_EQ(Widths(*AForm.Grid()), AWidths);
    test::SaveScreenshot(AForm, AName + ".png");
  };
  // The day columns have the set width; an empty month's blank course column keeps the
  // width it had.
  auto days = [](const char* AFirst, int ACount) {
    // Appends one ",40" per day: "28,200,52" with 30 gives three leading widths and thirty day
    // widths.
    return QString::fromLatin1(AFirst) + QStringLiteral(",40").repeated(ACount);
  };
  // June has both courses, August has none.
  for (const int ym : {202506, 202508}) {
    const QString month = QString::number(ym);
    const int count = ym == 202506 ? 30 : 31;
    auto courses = Open<TWorkShopScheduleForm>(ym);
    expect(*courses, "workshop_schedule_" + month + ".csv", 1, days("28,200,52", count));
    auto perDay = Open<TWorkShopScheduleDetailForm>(ym);
    // June has two course columns of 200; August keeps a single blank one.
    expect(*perDay, "workshop_schedule_days_" + month + ".csv", 1,
           ym == 202506 ? "28,28,200,200" : "28,28,200");
    auto students = Open<TWorkShopScheduleByStaffForm>(ym);
    expect(*students, "workshop_schedule_students_" + month + ".csv", 1, days("28,100,80", count));
  }
}

}  // namespace
}  // namespace pelok
