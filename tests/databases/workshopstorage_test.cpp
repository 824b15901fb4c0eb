/*
 * Checks how a course is saved, loaded, listed and deleted, as one workshop row plus
 * workshop_detail rows for its days, lessons, students and tutors. Course builds an unsaved course
 * in memory; saving gives it the key that later loads and deletes use. Some tests read the tables
 * directly to pin the stored form, others load the course again and compare the objects. The
 * fixture's account supplies the update key stamped on the rows, which lets a test tell which save
 * or delete touched a row last.
 */
#include <gtest/gtest.h>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/workshops.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class WorkShopStorageTest : public test::TStorageTest {
 protected:
  // A course of 2024 with a day per date (two lessons each, 10:00-11:00 and 13:00-15:30),
  // the students and one tutor.
  static std::unique_ptr<TWorkShop> Course(std::initializer_list<TDate> ADays,
                                           std::initializer_list<const char*> AStudents = {"S1"},
                                           const char* ATutor = "T1") {
    auto course = std::make_unique<TWorkShop>();
    course->SetName("新人研修");
    course->SetYear(2024);
    course->SetPlace("本店");
    for (TDate date : ADays) {
      TWorkShopSchedule* day = course->AddSchedule(std::make_unique<TWorkShopSchedule>());
      day->SetDate(date);
      day->SetName("日");
      // The times are hours and minutes in one number: 1530 / 100 gives 15 and 1530 % 100 gives
      // 30, so the second lesson ends at 15:30.
      for (const auto& [from, to] : {std::pair{1000, 1100}, std::pair{1300, 1530}}) {
        TCurriculum* lesson = day->AddCurriculum(std::make_unique<TCurriculum>());
        lesson->SetDate(date);
        lesson->SetName(QStringLiteral("講義%1").arg(from));
        lesson->SetRange(TDateTimeRange(date + EncodeTime(from / 100, from % 100, 0, 0),
                                        date + EncodeTime(to / 100, to % 100, 0, 0)));
      }
    }
    for (const char* key : AStudents) {
      TWorkShopStaff* student = course->AddStudent(std::make_unique<TWorkShopStaff>());
      student->SetSourceKey(key);
      student->SetName(QStringLiteral("生徒") + key);
    }
    // Passing nullptr makes a course without a tutor, which keeps the default T1 out of the staff
    // searches.
    if (ATutor) {
      TWorkShopStaff* tutor = course->AddTutor(std::make_unique<TWorkShopStaff>());
      tutor->SetSourceKey(ATutor);
      tutor->SetIsOuter(true);
    }
    course->Update();
    return course;
  }
  // The days with their lessons' start times, the students and the tutors of a course.
  static QString Details(const TWorkShop& ACourse) {
    QStringList parts;
    for (const TWorkShopSchedule* day : ACourse.Schedules()) {
      QString text = FormatDateTime("mm/dd", day->Date());
      for (const TCurriculum* lesson : day->Curriculums())
        text += FormatDateTime(" hh:nn", lesson->Range().StartTime());
      parts << text;
    }
    // Students come before tutors, and an outer person is marked with a star. A list with nobody
    // in it still adds an empty part, so the commas keep their places: a course with student S3
    // and no tutor ends in "S3,".
    for (const auto* list : {&ACourse.Students(), &ACourse.Tutors()}) {
      QStringList people;
      for (const TWorkShopStaff* person : *list)
        people << person->SourceKey() + (person->IsOuter() ? "*" : "");
      parts << people.join(' ');
    }
    return parts.join(',');
  }
  const TDate kJan15 = EncodeDate(2024, 1, 15);
  const TDate kJan16 = EncodeDate(2024, 1, 16);
};

TEST_F(WorkShopStorageTest, ACourseIsStoredAsItsRowAndOneDetailPerDayLessonAndParticipant) {
  auto course = Course({kJan15, kJan16});
  // Saving returns the course's ID and also writes the new key into the object passed in. The
  // second course saved below gets 2.
  EXPECT_EQ(FDb->SaveWorkShop(*course), 1);
  EXPECT_EQ(course->Key(), "WORKSHOP_12_1");
  EXPECT_EQ(Str("SELECT CONCAT_WS(',',scheduleCount,studentCount,tutorCount,startDate,endDate) "
                "FROM workshop"),
            "2,1,1,2024-01-15,2024-01-16");
  // The kinds are 0 for days, 1 for lessons, 2 for students and 3 for tutors. A lesson's detailID
  // is the day's index times 1000 plus its index within the day, so the second lesson of the
  // second day is 1001. Its sourceKey is the key of its day, which is how loading can put it back
  // under the right one.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(detailKind,':',detailID,':',detailKey,':',sourceKey) "
                "ORDER BY detailKind,detailID SEPARATOR ' ') FROM workshop_detail"),
            "0:0:WORKSHOP_12_1_SCHEDULE_20240115:20240115 "
            "0:1:WORKSHOP_12_1_SCHEDULE_20240116:20240116 "
            "1:0:WORKSHOP_12_1_CURRICULUM_20240115_0:WORKSHOP_12_1_SCHEDULE_20240115 "
            "1:1:WORKSHOP_12_1_CURRICULUM_20240115_1:WORKSHOP_12_1_SCHEDULE_20240115 "
            "1:1000:WORKSHOP_12_1_CURRICULUM_20240116_0:WORKSHOP_12_1_SCHEDULE_20240116 "
            "1:1001:WORKSHOP_12_1_CURRICULUM_20240116_1:WORKSHOP_12_1_SCHEDULE_20240116 "
            "2:0:WORKSHOP_12_1_STUDENT_0:S1 3:0:WORKSHOP_12_1_TUTOR_0:T1");
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',param1,param2,param3,param4) FROM workshop_detail WHERE "
                "detailKind=1 AND detailID=1001"),
            "2024-01-16 13:00:00|2024-01-16 15:30:00|1|本店");
  // A day's row holds the span of its lessons, from the first start at 10:00 to the last end at
  // 15:30.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',param1,param2) FROM workshop_detail WHERE detailKind=0 AND "
                "detailID=0"),
            "2024-01-15 10:00:00|2024-01-15 15:30:00");
  EXPECT_EQ(FDb->SaveWorkShop(*Course({kJan15})), 2);
  EXPECT_EQ(FDb->GetWorkShopName("WORKSHOP_12_1"), "新人研修");
  EXPECT_EQ(FDb->GetWorkShopName("WORKSHOP_12_9"), "");
}

TEST_F(WorkShopStorageTest, LoadingSortsTheDaysAndReadsTheLessonTimesFromTheirStoredForm) {
  // Stored with the later day first.
  auto course = Course({kJan16, kJan15});
  FDb->SaveWorkShop(*course);
  std::unique_ptr<TWorkShop> loaded;
  // This form returns the number of courses found and hands the course over through the second
  // argument.
  EXPECT_EQ(FDb->LoadWorkShop(course->Key(), loaded), 1);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Schedules().Count(), 2);
  EXPECT_EQ(loaded->Schedules()[0]->Date(), kJan15);
  EXPECT_EQ(loaded->StartDate(), kJan15);
  EXPECT_EQ(loaded->EndDate(), kJan16);
  const TWorkShopSchedule* first = loaded->Schedules()[0];
  ASSERT_EQ(first->Curriculums().Count(), 2);
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", first->Curriculums()[1]->Range().StartTime()),
            "2024/01/15 13:00");
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", first->MaxTime()), "2024/01/15 15:30");
  // Each lesson and day is reached through its parent, and the day must point back to the loaded
  // course rather than to the one that was saved.
  EXPECT_EQ(first->WorkShop(), loaded.get());
  ASSERT_EQ(loaded->Tutors().Count(), 1);
  EXPECT_TRUE(loaded->Tutors()[0]->IsOuter());
  EXPECT_TRUE(loaded->IsStudent("S1"));
  EXPECT_EQ(first->Curriculums()[1]->Name(), "講義1300");
  EXPECT_EQ(loaded->Name(), "新人研修");
  EXPECT_EQ(loaded->Place(), "本店");

  // A lesson whose day row is gone is dropped.
  FDatabase->ExecSQL("DELETE FROM workshop_detail WHERE detailKind=0 AND detailID=0");
  loaded = FDb->LoadWorkShop(course->Key());
  ASSERT_EQ(loaded->Schedules().Count(), 1);
  EXPECT_EQ(loaded->Schedules()[0]->Curriculums().Count(), 2);

  // The two forms differ for an unknown key. The one that returns a course gives an empty one with
  // ID 0, never null; the one with an output argument returns 0 and leaves the caller's course as
  // it was, here still ID 1.
  std::unique_ptr<TWorkShop> none = FDb->LoadWorkShop("WORKSHOP_12_9");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ID(), 0);
  EXPECT_EQ(FDb->LoadWorkShop("WORKSHOP_12_9", loaded), 0);
  EXPECT_EQ(loaded->ID(), 1);
}

TEST_F(WorkShopStorageTest, ARemovedParticipantsRowIsDeletedAndRestamped) {
  auto course = Course({kJan15}, {"S1", "S2"});
  FDb->SaveWorkShop(*course);
  // Removing S1 moves S2 to index 0. The next save therefore rewrites detail 0 with S2, while
  // detail 1 keeps its old S2 and is flagged deleted; both carry the new update key.
  course->Students().Delete(0);
  FAccount.SetUpdateKey("second");
  FDb->SaveWorkShop(*course);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(detailID,sourceKey,deleted,updateKey) ORDER BY "
                "detailID) FROM workshop_detail WHERE detailKind=2"),
            "0S20second,1S21second");

  FAccount.SetUpdateKey("third");
  // One course row plus five live details: a day, two lessons, a student and a tutor. The student
  // row deleted earlier is not touched again, so it keeps the key "second" and is the single row
  // counted next.
  EXPECT_EQ(FDb->DeleteWorkShop(course->Key()), 1 + 5);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM workshop_detail WHERE deleted=0 OR updateKey<>'third'"), 1);
  EXPECT_EQ(Int("SELECT deleted FROM workshop"), 1);
}

// A course belongs to a period when its dates overlap it, even if it starts before or ends after.
// For April, courses 1, 2 and 3 qualify, the fourth is deleted and the fifth lies in May. S1 is a
// student of course 1 and a tutor of course 2, and both roles count.
TEST_F(WorkShopStorageTest, CoursesOfAYearAPeriodAndAStaffMember) {
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 3, 25), EncodeDate(2024, 4, 2)}, {"S1"}, nullptr));
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 4, 28), EncodeDate(2024, 5, 3)}, {"S2"}, "S1"));
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 4, 10)}, {"S2"}, nullptr));
  auto gone = Course({EncodeDate(2024, 4, 12)}, {"S1"});
  FDb->SaveWorkShop(*gone);
  FDb->DeleteWorkShop(gone->Key());
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 5, 12)}, {"S1"}));

  TObjectList<TWorkShop> list(true);
  EXPECT_EQ(FDb->LoadWorkShops(2024, list), 4);
  const TDate from = EncodeDate(2024, 4, 1), to = EncodeDate(2024, 4, 30);
  EXPECT_EQ(FDb->LoadWorkShops(from, to, list), 3);
  EXPECT_EQ(FDb->LoadWorkShops("S1", from, to, list), 2);
  // The same list was filled by the earlier loads, so this also shows that a load replaces its
  // contents: course 3 from the previous call must be gone.
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_TRUE(list[i]->Key() == "WORKSHOP_12_1" || list[i]->Key() == "WORKSHOP_12_2");
  EXPECT_EQ(FDb->LoadWorkShops("S3", from, to, list), 0);
}

TEST_F(WorkShopStorageTest, EveryCourseOfAListGetsItsOwnDetailsFromOneRead) {
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 3, 25), EncodeDate(2024, 3, 26)}, {"S1", "S2"}));
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 4, 10)}, {"S3"}, nullptr));
  FDb->SaveWorkShop(*Course({EncodeDate(2024, 5, 12)}, {}, "T2"));
  int statements = 0;
  // Counts the statements sent during the list load. Two are expected for three courses, one for
  // the course rows and one for all their details, so the number must not grow with the list.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  TObjectList<TWorkShop> list(true);
  ASSERT_EQ(FDb->LoadWorkShops(2024, list), 3);
  // The hook is taken off before the comparisons, as loading each course alone sends statements of
  // its own.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 2);
  QStringList loaded;
  for (const TWorkShop* course : list) {
    loaded << course->Key() + ":" + Details(*course);
    // The same as the course loaded alone.
    EXPECT_EQ(Details(*course), Details(*FDb->LoadWorkShop(course->Key())));
  }
  // The order of the list is not part of this check, so the texts are sorted before they are
  // compared.
  loaded.sort();
  EXPECT_EQ(loaded.join(" | "),
            "WORKSHOP_12_1:03/25 10:00 13:00,03/26 10:00 13:00,S1 S2,T1* | "
            "WORKSHOP_12_2:04/10 10:00 13:00,S3, | "
            "WORKSHOP_12_3:05/12 10:00 13:00,,T2*");
}

TEST_F(WorkShopStorageTest, AFailedRewriteLeavesTheStoredCourseWhole) {
  auto course = Course({kJan15}, {"S1", "S2"});
  FDb->SaveWorkShop(*course);
  // The update times are included, so a row rewritten with the same content can still show up as a
  // change.
  const QString rows =
      "SELECT GROUP_CONCAT(CONCAT(detailKind,detailID,deleted,updateTime) ORDER "
      "BY detailKind,detailID) FROM workshop_detail";
  const QString before = Str(rows) + Str("SELECT CONCAT(name,deleted) FROM workshop");
  FDatabase->ExecStatement(
      "CREATE TRIGGER detail_fails BEFORE INSERT ON workshop_detail FOR EACH ROW "
      "IF NEW.sourceKey='S9' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='tutor refused'; END "
      "IF");
  // The edit touches a student, the tutor and the course name, but only the insert with S9 is
  // refused. The other changes must be undone with it, which the comparison with the earlier
  // snapshot shows.
  course->Students().Delete(1);
  course->Tutors()[0]->SetSourceKey("S9");
  course->SetName("変更");
  try {
    FDb->SaveWorkShop(*course);
    FAIL() << "saved past the trigger";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("tutor refused")) << E.what();
  }
  EXPECT_EQ(Str(rows) + Str("SELECT CONCAT(name,deleted) FROM workshop"), before);
}

}  // namespace
}  // namespace pelok
