/*
 * Drives the course editor dialog through its buttons, grids and input boxes, and checks what it
 * shows and what it leaves in the course it was given. A test queues an action for the modal
 * dialog and then executes it: assertions inside the action see the open dialog and its draft,
 * while those after Run see the result of OK or Cancel. Schedule dialogs and message boxes that
 * open during an action need an answer queued before the click that raises them. The last test
 * also takes a course through the database and back.
 */
#include "ui/masters/workshopeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "lib/formats.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopscheduleeditor.h"

namespace pelok {
namespace {

// Holds four staff, S0 to S3 in the order of the SetUp list, and the steps for running the editor
// on a course.
class WorkShopEditorTest : public test::TEditorTest<TWorkShopEditor> {
 protected:
  // The text of the last message box, once the queued events ran; empty without one.
  QString LastBox() {
    QApplication::processEvents();
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }
  void SetUp() override {
    test::TEditorTest<TWorkShopEditor>::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the fixture would go on with a half-built base.
    if (HasFatalFailure()) return;
    // The first day added to an empty course takes this date, so another clock would change the
    // dates and weekdays expected below.
    FClock.Set(EncodeDateTime(2025, 6, 16, 10, 0, 0, 0));
    for (const char* name : {"佐藤", "鈴木", "高橋", "田中"}) {
      auto staff = std::make_unique<TStaff>();
      staff->SetKey(QStringLiteral("STAFF-") + QString::fromUtf8(name));
      staff->SetName(QString::fromUtf8(name));
      FStaffs.Add(std::move(staff));
    }
  }
  // Runs AAction inside the editor's modal run and returns true after an accepted OK, false after
  // Cancel. An action that clicked OK itself returns mrNone; one that cancels returns mrCancel.
  // Capturing by reference works because Execute runs the action before this function returns.
  bool Run(TWorkShop& ACourse, std::function<int(TWorkShopEditor&)> AAction) {
    TWorkShopEditor& editor = GetWorkShopEditor();
    editor.SetWorkShop(&ACourse);
    editor.SetStaffs(&FStaffs);
    editor.SetShops(nullptr);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  // The schedule editor's run inside the course editor: OK at once.
  void ExpectScheduleOK() {
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TWorkShopScheduleEditor&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
  }
  // A course of 2025 with three days from 2025-06-16, S0 and S1 as students and S2 and S3
  // as tutors; S3 teaches only on the first two days (an off-the-job course).
  std::unique_ptr<TWorkShop> MakeCourse() {
    auto course = std::make_unique<TWorkShop>();
    course->SetYear(2025);
    course->SetName("接客研修");
    course->SetShortName("接");
    course->SetKind(tkOffJT);
    for (int i = 0; i < 3; ++i) course->AddSchedule();
    course->AddStudent(*FStaffs[0]);
    course->AddStudent(*FStaffs[1]);
    course->AddTutor(*FStaffs[2]);
    course->AddTutor(*FStaffs[3]);
    for (int i = 0; i < 3; ++i) {
      TWorkShopSchedule* day = course->Schedules()[i];
      day->SetKind(tkOffJT);
      day->TutorKeys().Add(FStaffs[2]->Key());
      // S3's key goes to days 0 and 1 only, so the three days have 2, 2 and 1 tutors.
      if (i < 2) day->TutorKeys().Add(FStaffs[3]->Key());
    }
    course->Update();
    return course;
  }
  TObjectList<TStaff> FStaffs{true};
};

TEST_F(WorkShopEditorTest, AddingDaysDefaultsAndCopiesLessons) {
  TWorkShop course;
  course.SetYear(2025);
  EXPECT_TRUE(Run(course, [&](TWorkShopEditor& AEditor) {
    TExGrid* grid = AEditor.ScheduleGrid();
    // A course without days still shows one blank row under the header, hence 2 rows and no object
    // behind row 1.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Objects(0, 1), nullptr);
    EXPECT_TRUE(Find<QPushButton>(AEditor, "ButtonEdit")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(AEditor, "ButtonUp")->isEnabled());
    EXPECT_FALSE(AEditor.PageMain()->isTabVisible(3));  // no admin page by default

    // The click returns only after the schedule editor has closed, so its answer has to be queued
    // first, once per click.
    ExpectScheduleOK();
    Find<QPushButton>(AEditor, "ButtonAdd")->click();
    ExpectScheduleOK();
    Find<QPushButton>(AEditor, "ButtonAdd")->click();
    EXPECT_EQ(grid->Cells(1, 1), "6月16日(月)");
    EXPECT_EQ(grid->Cells(1, 2), "6月17日(火)");
    EXPECT_EQ(grid->Cells(2, 1), "OJT");
    EXPECT_EQ(grid->Cells(4, 2), "09:00～12:00");

    // A day added and cancelled goes again.
    FModals.Expect([](QDialog&) { return int(mrCancel); });
    Find<QPushButton>(AEditor, "ButtonAdd")->click();
    EXPECT_EQ(AEditor.Draft()->Schedules().Count(), 2);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  ASSERT_EQ(course.Schedules().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TWorkShopSchedule* day = course.Schedules()[i];
    EXPECT_EQ(day->Date(), EncodeDate(2025, 6, 16 + i));
    ASSERT_EQ(day->Curriculums().Count(), 1);
    EXPECT_EQ(day->Curriculums()[0]->Name(), "(講座名)");
    // Lesson times include the date, so a copied lesson has to move with its day: for i = 1 it
    // starts on 17 June at 09:00, not on 16 June.
    EXPECT_EQ(day->Curriculums()[0]->Range().StartTime(),
              EncodeDateTime(2025, 6, 16 + i, 9, 0, 0, 0));
    EXPECT_EQ(day->Curriculums()[0]->Range().EndTime(),
              EncodeDateTime(2025, 6, 16 + i, 12, 0, 0, 0));
  }
}

TEST_F(WorkShopEditorTest, MultiDayAddCopiesTheDayOntoEveryPickedDate) {
  TWorkShop course;
  course.SetYear(2025);
  EXPECT_TRUE(Run(course, [&](TWorkShopEditor& AEditor) {
    FModals.Expect([](QDialog& ADialog) {
      auto& editor = static_cast<TWorkShopScheduleEditor&>(ADialog);
      editor.findChild<QCheckBox*>("CBoxMultiDays")->setChecked(true);
      TExGrid* grid = editor.GridCalendar();
      // Finds the two dates by asking the editor for the date of each cell, so the test doesn't
      // depend on where the month begins in the grid. Row 0 is skipped as the header, and a match
      // calls the grid's click handler directly.
      for (int day : {18, 25})
        for (int row = 1; row < grid->RowCount(); ++row)
          for (int col = 0; col < 7; ++col)
            if (editor.CellToDate(col, row) == EncodeDate(2025, 6, day))
              grid->OnCellClick(grid, col, row);
      test::SaveScreenshot(editor, "workshop-schedule-editor.png");
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    Find<QPushButton>(AEditor, "ButtonAdd")->click();
    EXPECT_EQ(AEditor.ScheduleGrid()->Cells(1, 2), "6月25日(水)");
    test::SaveScreenshot(AEditor, "workshop-editor.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // Two dates were picked and two days result; the clock's own date, 16 June, isn't among them.
  ASSERT_EQ(course.Schedules().Count(), 2);
  EXPECT_EQ(course.Schedules()[0]->Date(), EncodeDate(2025, 6, 18));
  EXPECT_EQ(course.Schedules()[1]->Date(), EncodeDate(2025, 6, 25));
  ASSERT_EQ(course.Schedules()[1]->Curriculums().Count(), 1);
  EXPECT_EQ(course.Schedules()[1]->Curriculums()[0]->Range().StartTime(),
            EncodeDateTime(2025, 6, 25, 9, 0, 0, 0));
}

TEST_F(WorkShopEditorTest, GridsShowTutorDaysDeletedStaffAndCounts) {
  std::unique_ptr<TWorkShop> course = MakeCourse();
  // Marked after the course was built, so S1 is already a student in it. The editor keeps such a
  // student in the list and in the count of 2, and adds a note in column 3.
  FStaffs[1]->SetDeleted(true);
  EXPECT_FALSE(Run(*course, [&](TWorkShopEditor& AEditor) {
    TExGrid* schedules = AEditor.ScheduleGrid();
    EXPECT_EQ(schedules->Cells(2, 1), "OFF-JT");
    EXPECT_EQ(schedules->Cells(3, 1), "2人");
    EXPECT_EQ(schedules->Cells(3, 3), "1人");
    TExGrid* tutors = AEditor.TutorGrid();
    EXPECT_EQ(tutors->Cells(1, 1), "高橋");
    // A tutor on all 3 days reads as the whole term; S3, on 2 of them, gets the dates listed, with
    // a space after the last one too.
    EXPECT_EQ(tutors->Cells(3, 1), "全日程");
    EXPECT_EQ(tutors->Cells(3, 2), "6/16 6/17 ");
    TExGrid* students = AEditor.StudentGrid();
    EXPECT_EQ(students->Cells(3, 1), "");
    EXPECT_EQ(students->Cells(3, 2), "削除済みです");
    EXPECT_EQ(Find<QLabel>(AEditor, "LabelStudentInfo")->text(), "2 人");

    // Reordering and removing tutors; the days lose the removed tutor's key.
    AEditor.PageMain()->setCurrentIndex(2);
    EXPECT_FALSE(Find<QPushButton>(AEditor, "ButtonEdit")->isEnabled());
    tutors->SetRow(2);
    Find<QPushButton>(AEditor, "ButtonUp")->click();
    EXPECT_EQ(tutors->Cells(1, 1), "田中");
    // The selection moves with the tutor from row 2 to row 1, so the Del that follows removes S3
    // and not S2.
    EXPECT_EQ(tutors->Row(), 1);
    Find<QPushButton>(AEditor, "ButtonDel")->click();
    EXPECT_EQ(tutors->Cells(1, 1), "高橋");
    EXPECT_EQ(AEditor.Draft()->Schedules()[0]->TutorKeys().Count(), 1);
    return int(mrCancel);
  }));
  EXPECT_EQ(course->Tutors().Count(), 2);  // Cancel leaves the course as it was
}

TEST_F(WorkShopEditorTest, InputChecksKeepTheDialogOpen) {
  std::unique_ptr<TWorkShop> course = MakeCourse();
  // S2 is already a tutor, so this third student creates the overlap that OK has to refuse.
  course->AddStudent(*FStaffs[2]);
  EXPECT_TRUE(Run(*course, [&](TWorkShopEditor& AEditor) {
    auto* year = Find<QLineEdit>(AEditor, "EBoxYear");
    year->setText("1999");
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    // The overlap exists at this point too, but the year is reported; the overlap comes up once
    // the year is right.
    EXPECT_EQ(LastBox(), "年度の入力が不正です");
    year->setText("2025");
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    EXPECT_EQ(LastBox(), "受講生と講師が重複しています:高橋");
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    AEditor.PageMain()->setCurrentIndex(1);
    // Row 3 is S2, the third student. Without that entry OK is accepted, and 2 students remain.
    AEditor.StudentGrid()->SetRow(3);
    Find<QPushButton>(AEditor, "ButtonDel")->click();
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(course->Students().Count(), 2);
}

TEST_F(WorkShopEditorTest, AdminPageRequestDatesAndRoundTrip) {
  FApplicationSetting->WriteBool("WorkShop", "IsAdmin", true);
  std::unique_ptr<TWorkShop> course = MakeCourse();
  course->SetRequestStart(EncodeDate(2025, 6, 1));  // before the start: reads as unset
  course->SetRequestEnd(EncodeDate(2025, 7, 1));
  EXPECT_TRUE(Run(*course, [&](TWorkShopEditor& AEditor) {
    EXPECT_TRUE(AEditor.PageMain()->isTabVisible(3));
    AEditor.PageMain()->setCurrentIndex(3);
    EXPECT_FALSE(AEditor.PanelTool()->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(AEditor, "CBoxRequestStart")->isChecked());
    // The unticked start shows 16 June, the clock's date, and not the stored 1 June; OK then
    // stores 0, the value for unset.
    EXPECT_EQ(Find<QDateEdit>(AEditor, "DBoxRequestStart")->date(), QDate(2025, 6, 16));
    EXPECT_TRUE(Find<QCheckBox>(AEditor, "CBoxRequestEnd")->isChecked());
    EXPECT_EQ(Find<QDateEdit>(AEditor, "DBoxRequestEnd")->date(), QDate(2025, 7, 1));
    Find<QComboBox>(AEditor, "ComboRequestStatus")->setCurrentIndex(1);
    Find<QComboBox>(AEditor, "ComboPlace")->setEditText("本社研修室");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(course->RequestStart(), 0.0);
  EXPECT_EQ(course->RequestEnd(), EncodeDate(2025, 7, 1));
  EXPECT_EQ(course->RequestStatus(), wsrsRequesting);
  EXPECT_EQ(course->Place(), "本社研修室");
  EXPECT_EQ(course->Kind(), tkOffJT);

  FDb->SaveWorkShop(*course);
  ASSERT_FALSE(course->Key().isEmpty());
  std::unique_ptr<TWorkShop> loaded = FDb->LoadWorkShop(course->Key());
  ASSERT_NE(loaded, nullptr);
  // What was edited comes back: the days with their lessons and tutors, the participants
  // and the request.
  auto participants = [](const TObjectList<TWorkShopStaff>& AList) {
    QStringList keys;
    for (const TWorkShopStaff* entry : AList) keys << entry->SourceKey() + ":" + entry->Name();
    return keys;
  };
  auto days = [](const TWorkShop& ACourse) {
    QStringList result;
    for (const TWorkShopSchedule* day : ACourse.Schedules())
      result << DateToStr(day->Date()) + " " + QString::number(int(day->Kind())) + " " +
                    day->TutorKeys().CommaText() + " " + day->TimesToString("hh:nn", "-", ",");
    return result;
  };
  EXPECT_EQ(days(*loaded), days(*course));
  // The comparison above would also pass with two empty lists; the fixed count rules that out, as
  // it does for the tutors below.
  EXPECT_EQ(days(*loaded).size(), 3);
  EXPECT_EQ(participants(loaded->Students()), participants(course->Students()));
  EXPECT_EQ(participants(loaded->Tutors()), participants(course->Tutors()));
  EXPECT_EQ(loaded->Tutors().Count(), 2);
  EXPECT_EQ(loaded->RequestStart(), 0.0);
  EXPECT_EQ(loaded->RequestEnd(), EncodeDate(2025, 7, 1));
  EXPECT_EQ(loaded->RequestStatus(), wsrsRequesting);
  EXPECT_EQ(loaded->Place(), "本社研修室");
  EXPECT_EQ(loaded->Kind(), tkOffJT);
  TObjectList<TWorkShop> live{true};
  EXPECT_EQ(FDb->LoadWorkShops(2025, live), 1);
  EXPECT_GT(FDb->DeleteWorkShop(course->Key()), 0);
  EXPECT_EQ(FDb->LoadWorkShops(2025, live), 0);
}

}  // namespace
}  // namespace pelok
