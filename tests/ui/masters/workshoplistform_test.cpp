/*
 * Checks three views of a year's courses: the course list, the matrix of staff against courses and
 * the detail list of participants. AddCourse stores courses in the test database, and Open then
 * builds a form and fills its grid from there, so the tests add their courses before opening a
 * form. Results are read from the grid by column and then row, with row 0 as the header. The last
 * test compares the grids with stored CSV files and checks the column widths beside them.
 */
#include "ui/masters/workshoplistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "databases/connection.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "tests/support/totalsfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopeditor.h"

namespace pelok {
namespace {

class WorkShopListFormTest : public test::TTotalsTestOf<test::TScreenTest> {
 protected:
  // The text of the last message box, once the queued events ran; empty without one.
  QString LastBox() {
    QApplication::processEvents();
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }
  void SetUp() override {
    TTotalsTestOf::SetUp();
    if (HasFatalFailure()) return;
    // The forms open on the year of this clock, 2025, which is also the year AddCourse gives its
    // courses.
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));
    AddShop("12_1", "A店", "A", 1);
    // The fourth argument is the sort position: 2, 1 and 3 for the three keys. The staff matrix
    // therefore has an order of its own, and sorting by key instead would fail the test.
    AddStaff("STAFF_12_1", 1, "12_1", 2, 0);
    AddStaff("STAFF_12_2", 2, "12_1", 1, 0);
    AddStaff("STAFF_12_3", 3, "12_1", 3, 0);
  }
  // Stores a course with ADays consecutive days from AFirst, so 18 June with 2 days gives 18 and
  // 19 June. Names use the last character of the key: STAFF_12_3 becomes 受講者3 as a student and 講師3
  // as a tutor. Returns the key the course has after saving.
  QString AddCourse(const QString& AName, const QString& AShortName, TDate AFirst, int ADays,
                    QStringList AStudents, QStringList ATutors) {
    TWorkShop course;
    course.SetName(AName);
    course.SetShortName(AShortName);
    course.SetYear(2025);
    for (int i = 0; i < ADays; ++i) {
      TWorkShopSchedule* day = course.AddSchedule(std::make_unique<TWorkShopSchedule>());
      day->SetDate(AFirst + i);
      day->AddCurriculum();
    }
    for (const QString& key : AStudents) {
      TWorkShopStaff* student = course.AddStudent(std::make_unique<TWorkShopStaff>());
      student->SetSourceKey(key);
      student->SetName(QStringLiteral("受講者") + key.right(1));
      student->SetMemo(QStringLiteral("店") + key.right(1));
    }
    for (const QString& key : ATutors) {
      TWorkShopStaff* tutor = course.AddTutor(std::make_unique<TWorkShopStaff>());
      tutor->SetSourceKey(key);
      tutor->SetName(QStringLiteral("講師") + key.right(1));
    }
    course.Update();
    FDb->SaveWorkShop(course);
    return course.Key();
  }
  // The grid's column widths, "28,160,...".
  static QString Widths(const TExGrid& AGrid) {
    QStringList widths;
    for (int col = 0; col < AGrid.ColCount(); ++col)
      widths << QString::number(AGrid.ColWidths(col));
    return widths.join(QLatin1Char(','));
  }
  // T is one of the list forms. The caller owns the result and has to keep it alive while it uses
  // a reference to the grid.
  template <class T>
  std::unique_ptr<T> Open() {
    auto form = std::make_unique<T>();
    Prepare(*form);
    form->resize(1400, 500);
    form->show();
    form->RefreshDisplay();
    return form;
  }
};

TEST_F(WorkShopListFormTest, CourseListSortsThroughTheStatementAndFormatsTerms) {
  AddCourse("接客", "C", EncodeDate(2025, 6, 18), 2, {"STAFF_12_1"}, {"STAFF_12_2", "STAFF_12_3"});
  AddCourse("技術", "", EncodeDate(2025, 7, 1), 1, {"STAFF_12_1", "STAFF_12_2"}, {"STAFF_12_3"});
  auto form = Open<TWorkshopListForm>();
  TExGrid& grid = *form->Grid();
  EXPECT_EQ(form->ActionYear()->text(), "2025年");
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColCount(), 9);  // no request columns without the administrator setting
  EXPECT_EQ(grid.Rows(1).mid(1),
            QStringList({"接客", "C", "OJT", "2025年6月18日(水) ～ 2025年6月19日(木)", "1人", "2人",
                         "", ""}));
  EXPECT_EQ(grid.Cells(4, 2), "2025年7月1日(火)");
  test::SaveScreenshot(*form, "workshop-list.png");

  QStringList statements;
  // Records the statements that read the course table, to show that the order is asked of the
  // database. The hook refers to a local list, so it is removed before that list goes out of
  // scope.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("FROM workshop WHERE"))
      statements << AEvent.Statement;
  });
  // Column 6 is the number of tutors. The first click sorts upwards, the second downwards, which
  // puts the course with 2 tutors above the one with 1.
  form->GridFixedClick(6);
  form->GridFixedClick(6);
  FDb->Connection()->SetStatementHook(nullptr);
  ASSERT_EQ(statements.size(), 2);
  EXPECT_TRUE(statements[0].endsWith("ORDER BY tutorCount")) << statements[0].toStdString();
  EXPECT_TRUE(statements[1].endsWith("ORDER BY tutorCount DESC")) << statements[1].toStdString();
  EXPECT_EQ(grid.Cells(1, 1), "接客");

  // The year menu: seven exclusive years around the shown one.
  QMenu* years = form->PopupYear();
  ASSERT_EQ(years->actions().size(), 7);
  EXPECT_TRUE(years->actions()[3]->isChecked());
  // Entry 3 is the shown 2025, so entry 2 is 2024. That year has no courses, and the grid keeps
  // one blank row under its header, hence 2 rows.
  years->actions()[2]->trigger();
  EXPECT_EQ(form->Year(), 2024);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(1, 1), "");
}

TEST_F(WorkShopListFormTest, TermTexts) {
  const TDate start = EncodeDate(2025, 6, 18);
  EXPECT_EQ(FormatWorkShopTerm(start, start), "2025年6月18日(水)");
  // A date of 0 means unset. With both ends unset the course term is empty text, while the request
  // term says so in words.
  EXPECT_EQ(FormatWorkShopTerm(0, 0), "");
  EXPECT_EQ(FormatRequestTerm(0, start), "～2025年6月18日(水)");
  EXPECT_EQ(FormatRequestTerm(start, 0), "2025年6月18日(水)～");
  EXPECT_EQ(FormatRequestTerm(0, 0), "未設定");
}

TEST_F(WorkShopListFormTest, DeleteAsksAndMarksTheCourse) {
  AddCourse("接客", "C", EncodeDate(2025, 6, 18), 1, {"STAFF_12_1"}, {});
  auto form = Open<TWorkshopListForm>();
  form->Grid()->SetRow(1);
  FBoxes.Expect(mrCancel);
  form->ActionDelExecute();
  EXPECT_EQ(LastBox(), "「接客」を削除します。\r\nよろしいですか？");
  EXPECT_EQ(form->Grid()->Cells(1, 1), "接客");
  FBoxes.Expect(mrYes);
  form->ActionDelExecute();
  EXPECT_EQ(form->Grid()->Cells(1, 1), "");
}

TEST_F(WorkShopListFormTest, ByStaffMatrixFiltersAndCounts) {
  AddCourse("接客", "C", EncodeDate(2025, 6, 18), 1, {"STAFF_12_1", "STAFF_12_2"}, {"STAFF_12_3"});
  AddCourse("技術", "", EncodeDate(2025, 7, 1), 1, {"STAFF_12_1"}, {});
  auto form = Open<TWorkShopListByStaffForm>();
  TExGrid& grid = *form->Grid();
  EXPECT_TRUE(form->EBoxKeyword()->isVisible());
  EXPECT_EQ(form->EBoxKeyword()->placeholderText(), "一覧を名前で絞り込み");
  // Four leading columns, one for each of the 2 courses and the total make 7.
  ASSERT_EQ(grid.ColCount(), 7);
  EXPECT_TRUE(grid.Cells(4, 0).startsWith("接客(C)\r\n   "));
  EXPECT_EQ(grid.Cells(6, 0), "合計");
  // S3 only teaches: no row. Sorted by SortIndex: S2 (1) before S1 (2).
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 1), "STAFF_12_2");
  EXPECT_EQ(grid.Rows(2).mid(4), QStringList({"○", "○", "2"}));
  EXPECT_EQ(grid.Rows(1).mid(4), QStringList({"○", "", "1"}));
  EXPECT_EQ(grid.Cells(1, 1), "A");
  test::SaveScreenshot(*form, "workshop-by-staff.png");

  form->EBoxKeyword()->setText(grid.Cells(3, 2));
  // In Qt, setText doesn't emit returnPressed, so the signal that applies the filter is sent by
  // hand.
  emit form->EBoxKeyword()->returnPressed();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(0, 1), "STAFF_12_1");

  // Edit works on the course of the selected column.
  grid.SetCol(5);
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TWorkShopEditor&>(ADialog);
    EXPECT_EQ(editor.Draft()->Name(), "技術");
    editor.findChild<QLineEdit*>("EBoxName")->setText("技術研修");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form->ActionEditExecute();
  EXPECT_TRUE(grid.Cells(5, 0).startsWith("技術研修"));
}

TEST_F(WorkShopListFormTest, DetailListsStudentsAndTutorsPerCourse) {
  const QString first = AddCourse("接客", "C", EncodeDate(2025, 6, 18), 2,
                                  {"STAFF_12_1", "STAFF_12_2"}, {"STAFF_12_3"});
  AddCourse("技術", "", EncodeDate(2025, 7, 1), 1, {"STAFF_12_1"}, {});
  auto form = Open<TWorkShopDetailForm>();
  TExGrid& grid = *form->Grid();
  EXPECT_FALSE(form->ActionAdd()->isVisible());
  EXPECT_TRUE(form->ActionSelect()->isVisible());
  // Entry 0 brings back the full list and the others pick one course, so 2 courses give 3 entries.
  ASSERT_EQ(form->PopupSelect()->actions().size(), 3);
  // The first course: two students, so two rows with the kind and dates on the second;
  // the second: one student, one row more than its list.
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cells(1, 1), "接客(C)");
  EXPECT_EQ(grid.Cells(1, 2), "OJT");
  EXPECT_EQ(grid.Cells(2, 2), "(6/18 6/19 )");
  EXPECT_EQ(grid.Cells(5, 1), "講師3");
  EXPECT_EQ(grid.Cells(1, 3), "技術");
  EXPECT_EQ(grid.Cells(1, 4), "");

  form->PopupSelect()->actions()[1]->trigger();
  EXPECT_EQ(form->WorkShopKey(), first);
  EXPECT_EQ(form->ActionSelect()->text(), "接客");
  EXPECT_EQ(grid.Cells(1, 3), "");
  form->PopupSelect()->actions()[0]->trigger();
  EXPECT_EQ(grid.Cells(1, 3), "技術");
}

// What each of the three lists shows, as its grid writes it to a CSV file.
TEST_F(WorkShopListFormTest, TheListsKeepTheirBytes) {
  FApplicationSetting->WriteBool("WorkShop", "IsAdmin", true);
  AddCourse("接客", "C", EncodeDate(2025, 6, 18), 2, {"STAFF_12_1", "STAFF_12_2"}, {"STAFF_12_3"});
  AddCourse("技術", "", EncodeDate(2025, 7, 1), 1, {"STAFF_12_1"}, {});
  // STAFF_12_1 and STAFF_12_2 are students and tutors at once. The editor's OK refuses such an
  // overlap, but AddCourse saves directly, so the lists have to cope with it.
  AddCourse("経営", "M", EncodeDate(2025, 8, 4), 3, {"STAFF_12_2", "STAFF_12_3", "STAFF_12_1"},
            {"STAFF_12_1", "STAFF_12_2"});
  QTemporaryDir dir;
  auto list = Open<TWorkshopListForm>();
  test::ExpectGridCsvGolden(*list->Grid(), dir.filePath("a.csv"), "workshop_list.csv");
  test::SaveScreenshot(*list, "workshop_list.png");
  // A CSV file carries no column widths, so they are checked separately. The administrator setting
  // adds two request columns, making 11 instead of 9.
  EXPECT_EQ(Widths(*list->Grid()), "28,200,40,52,300,60,60,120,300,120,300");
  auto byStaff = Open<TWorkShopListByStaffForm>();
  test::ExpectGridCsvGolden(*byStaff->Grid(), dir.filePath("b.csv"), "workshop_by_staff.csv");
  test::SaveScreenshot(*byStaff, "workshop_by_staff.png");
  EXPECT_EQ(Widths(*byStaff->Grid()), "28,100,120,120,200,200,200,60");
  // Columns 4 to 6 are the three courses, so both clicks sort by the second one; the widths have
  // to stay as they were.
  byStaff->GridFixedClick(5);
  byStaff->GridFixedClick(5);
  test::ExpectGridCsvGolden(*byStaff->Grid(), dir.filePath("c.csv"),
                            "workshop_by_staff_sorted.csv");
  test::SaveScreenshot(*byStaff, "workshop_by_staff_sorted.png");
  EXPECT_EQ(Widths(*byStaff->Grid()), "28,100,120,120,200,200,200,60");
  auto detail = Open<TWorkShopDetailForm>();
  test::ExpectGridCsvGolden(*detail->Grid(), dir.filePath("d.csv"), "workshop_detail.csv");
  test::SaveScreenshot(*detail, "workshop_detail.png");
  EXPECT_EQ(Widths(*detail->Grid()), "28,200,300,120,120,120");
  detail->GridFixedClick(3);
  test::ExpectGridCsvGolden(*detail->Grid(), dir.filePath("e.csv"), "workshop_detail_sorted.csv");
  test::SaveScreenshot(*detail, "workshop_detail_sorted.png");
  EXPECT_EQ(Widths(*detail->Grid()), "28,200,300,120,120,120");
  list->SetYear(2024);
  byStaff->SetYear(2024);
  detail->SetYear(2024);
  test::ExpectGridCsvGolden(*list->Grid(), dir.filePath("f.csv"), "workshop_list_empty.csv");
  test::SaveScreenshot(*list, "workshop_list_empty.png");
  EXPECT_EQ(Widths(*list->Grid()), "28,200,40,52,300,60,60,120,300,120,300");
  test::ExpectGridCsvGolden(*byStaff->Grid(), dir.filePath("g.csv"), "workshop_by_staff_empty.csv");
  test::SaveScreenshot(*byStaff, "workshop_by_staff_empty.png");
  // Without courses the three columns of width 200 are gone, leaving 5 of 8; the other two lists
  // keep their columns in an empty year.
  EXPECT_EQ(Widths(*byStaff->Grid()), "28,100,120,120,200,60");
  test::ExpectGridCsvGolden(*detail->Grid(), dir.filePath("h.csv"), "workshop_detail_empty.csv");
  test::SaveScreenshot(*detail, "workshop_detail_empty.png");
  EXPECT_EQ(Widths(*detail->Grid()), "28,200,300,120,120,120");
}

}  // namespace
}  // namespace pelok
