/*
 * Exercises training courses: their days, the lessons of a day, and the students and tutors taking
 * part. A course owns its days and participants, and a day owns its lessons and holds lists of
 * participant keys. Adding through the course links a day to it and sets the day's kind, whereas
 * Update sorts the days, restores the links and recomputes the time ranges and the course's span.
 * Much of the checking is about what holds before Update and what holds after it. The fixture pins
 * the clock, because new objects take their default dates from it.
 */
#include "lib/workshops.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Seconds and milliseconds are zero, so results can be compared with times given to the minute.
TDateTime At(TDate ADate, int AHour, int AMinute) {
  return ComposeDateTime(ADate, EncodeTime(AHour, AMinute, 0, 0));
}

// Times are written as hhnn numbers: 1030 splits into 1030 / 100 = 10 hours and 1030 % 100 = 30
// minutes. Morning times go without a leading zero, as 0900 would be read as an octal literal and
// not compile. SetDate comes after SetRange and places the range on the given date, keeping its
// times.
std::unique_ptr<TCurriculum> Lesson(const QString& AName, TDate ADate, int AStart, int AEnd) {
  auto lesson = std::make_unique<TCurriculum>();
  lesson->SetName(AName);
  lesson->SetRange(
      TDateTimeRange(At(ADate, AStart / 100, AStart % 100), At(ADate, AEnd / 100, AEnd % 100)));
  lesson->SetDate(ADate);
  return lesson;
}

// "name hhnn-hhnn yyyymmdd" per lesson.
QString Lessons(const TWorkShopSchedule& ADay) {
  QStringList parts;
  // The range contributes just its times, and the date printed is the lesson's own. A range left
  // on another day would therefore not show in this text.
  for (const TCurriculum* lesson : ADay.Curriculums()) {
    parts << lesson->Name() + QLatin1Char(' ') +
                 lesson->Range().ToString(QStringLiteral("hhnn"), QStringLiteral("-")) +
                 QLatin1Char(' ') + FormatDateTime(QStringLiteral("yyyymmdd"), lesson->Date());
  }
  return parts.join(QStringLiteral(", "));
}

// The day has no lessons and belongs to no course. A course that receives it through AddSchedule
// replaces AKind with its own main kind, so tests wanting a certain kind set it after adding.
std::unique_ptr<TWorkShopSchedule> DayOn(TDate ADate, TTrainingKind AKind = tkOJT) {
  auto day = std::make_unique<TWorkShopSchedule>();
  day->SetDate(ADate);
  day->SetKind(AKind);
  return day;
}

// Stands for a staff record from which a participant is made. Tests often pass a temporary that
// dies at the end of the statement, so the participant has to keep its own copy of key and name.
std::unique_ptr<TBaseObject> Staff(const QString& AKey, const QString& AName) {
  auto staff = std::make_unique<TBaseObject>();
  staff->SetKey(AKey);
  staff->SetName(AName);
  return staff;
}

class WorkShopTest : public ::testing::Test {
 protected:
  // The clock stands at 08:00 while Today is the bare date, so a default date that kept the time
  // of day would not match.
  test::TPinnedClock Clock{EncodeDateTime(2024, 5, 1, 8, 0, 0, 0)};
  const TDate Today = EncodeDate(2024, 5, 1);
};

TEST(WorkShopCaptions, AllValues) {
  EXPECT_EQ(GetTrainingKindCaption(tkOJT), QStringLiteral("OJT"));
  EXPECT_EQ(GetTrainingKindCaption(tkOffJT), QStringLiteral("OFF-JT"));
  EXPECT_EQ(GetWorkShopStaffKindCaption(wsskStudent), QStringLiteral("受講者"));
  EXPECT_EQ(GetWorkShopStaffKindCaption(wsskTutor), QStringLiteral("講師"));
  EXPECT_EQ(GetWorkShopStaffKindCaption(wsskManager), QStringLiteral("管理者"));
  EXPECT_EQ(GetWorkShopRequestStatusCaption(wsrsNotRequest), QStringLiteral("未申請"));
  EXPECT_EQ(GetWorkShopRequestStatusCaption(wsrsRequesting), QStringLiteral("申請中"));
  EXPECT_EQ(GetWorkShopRequestStatusCaption(wsrsCompleted), QStringLiteral("完了"));
  EXPECT_EQ(GetWorkShopRequestStatusCaption(wsrsRequestFail), QStringLiteral("不可"));
  // A number outside the four statuses gives empty text instead of failing.
  EXPECT_EQ(GetWorkShopRequestStatusCaption(TWorkShopRequestStatus(4)), QString());
}

TEST_F(WorkShopTest, Defaults) {
  TWorkShop course;
  EXPECT_EQ(course.Kind(), tkOJT);
  EXPECT_EQ(course.Year(), 2024);
  EXPECT_TRUE(SameDateTime(course.StartDate(), Today));
  EXPECT_TRUE(SameDateTime(course.EndDate(), Today));
  EXPECT_EQ(course.RequestStatus(), wsrsNotRequest);
  // The request dates start at 0, unlike the course dates, which start at today.
  EXPECT_EQ(course.RequestStart(), 0);
  EXPECT_EQ(course.LockStatus(), lsUnlocked);
  // A course without days has no period to describe, even though its start and end dates are set.
  EXPECT_EQ(course.GetScheduleInfo(true), QString());

  TCurriculum lesson;
  // This placeholder name matters elsewhere: TimesToString treats a lesson still carrying it as
  // unnamed.
  EXPECT_EQ(lesson.Name(), QStringLiteral("(講座名)"));
  EXPECT_TRUE(SameDateTime(lesson.Date(), Today));
  EXPECT_TRUE(SameDateTime(lesson.Range().StartTime(), At(Today, 9, 0)));
  EXPECT_TRUE(SameDateTime(lesson.Range().EndTime(), At(Today, 12, 0)));

  TWorkShopSchedule day;
  EXPECT_EQ(day.Kind(), tkOJT);
  EXPECT_EQ(day.WorkShop(), nullptr);
  EXPECT_FALSE(day.CheckDupplicates());
  EXPECT_TRUE(SameDateTime(day.Date(), Today));
}

// Setting a lesson's date carries its range along: the default 9:00-12:00 moves from today to 10
// March with its times unchanged.
TEST_F(WorkShopTest, LessonDateMovesItsRange) {
  TCurriculum lesson;
  const TDate day = EncodeDate(2024, 3, 10);
  lesson.SetDate(day);
  EXPECT_TRUE(SameDateTime(lesson.Range().StartTime(), At(day, 9, 0)));
  // Another time on the same day changes nothing.
  lesson.SetDate(At(day, 15, 0));
  EXPECT_TRUE(SameDateTime(lesson.Date(), day));
  EXPECT_TRUE(SameDateTime(lesson.Range().EndTime(), At(day, 12, 0)));
  // Name and date are joined without a separator, so the text runs "(講座名)Date=".
  EXPECT_EQ(lesson.GetInformation(),
            QStringLiteral("(講座名)Date=2024-03-10 2024-03-10 09:00 - 2024-03-10 12:00"));
}

TEST_F(WorkShopTest, FirstDayOfANewCourse) {
  TWorkShop course;
  course.SetKind(tkOffJT);
  // The course keeps ownership; the returned pointer is the object in its list and lives as long
  // as that entry.
  TWorkShopSchedule* day = course.AddSchedule();
  ASSERT_EQ(course.Schedules().Count(), 1);
  EXPECT_EQ(day, course.Schedules()[0]);
  EXPECT_EQ(day->WorkShop(), &course);
  EXPECT_EQ(day->Kind(), tkOffJT);  // the course's own kind, as it has no days
  EXPECT_TRUE(SameDateTime(day->Date(), Today));
  // The first day does not start empty: it gets one default lesson.
  EXPECT_EQ(Lessons(*day), QStringLiteral("(講座名) 0900-1200 20240501"));
  EXPECT_TRUE(day->Ranges().empty());  // rebuilt by the next Update
  course.Update();
  // GetTotalMinutes counts from the ranges, which is why Update has to run first. 9:00-12:00 gives
  // 180.
  EXPECT_EQ(day->GetTotalMinutes(), 180);
}

// The new day copies the last day's lessons onto the following day, also when today
// already is that day (the new day's date then does not change).
TEST_F(WorkShopTest, NextDayCopiesTheLastDaysLessons) {
  // The first date is well away from the course. The second equals the day to be created, where a
  // setter that skips unchanged dates could leave the copied lessons on 10 March.
  for (const TDate today : {EncodeDate(2024, 5, 1), EncodeDate(2024, 3, 11)}) {
    Clock.Set(today);
    TWorkShop course;
    auto first = DayOn(EncodeDate(2024, 3, 10));
    first->AddCurriculum(Lesson(QStringLiteral("接客"), EncodeDate(2024, 3, 10), 900, 1200));
    first->AddCurriculum(Lesson(QStringLiteral("技術"), EncodeDate(2024, 3, 10), 1300, 1500));
    // After the move, first is null, so the day is reached through the course from here on.
    course.AddSchedule(std::move(first));
    TWorkShopSchedule* next = course.AddSchedule();
    SCOPED_TRACE(DateToStr(today).toStdString());
    ASSERT_EQ(course.Schedules().Count(), 2);
    // The date follows the last day and not the clock: 10 March leads to 11 March even when today
    // is 1 May.
    EXPECT_TRUE(SameDateTime(next->Date(), EncodeDate(2024, 3, 11)));
    EXPECT_EQ(Lessons(*next), QStringLiteral("接客 0900-1200 20240311, 技術 1300-1500 20240311"));
    // Copies: the last day keeps its own lessons.
    EXPECT_EQ(Lessons(*course.Schedules()[0]),
              QStringLiteral("接客 0900-1200 20240310, 技術 1300-1500 20240310"));
    // Different objects, so a change to a lesson of the new day cannot reach the previous one.
    EXPECT_NE(next->Curriculums()[0], course.Schedules()[0]->Curriculums()[0]);
  }
}

TEST_F(WorkShopTest, AddCurriculum) {
  auto day = DayOn(EncodeDate(2024, 3, 10));
  day->AddCurriculum(Lesson(QStringLiteral("A"), EncodeDate(2024, 3, 10), 900, 1030));
  // Without an argument, the new lesson starts where the last one ends, here 10:30, and runs to
  // 12:00.
  TCurriculum* added = day->AddCurriculum();
  EXPECT_EQ(added, day->Curriculums()[1]);
  EXPECT_EQ(Lessons(*day), QStringLiteral("A 0900-1030 20240310, (講座名) 1030-1200 20240310"));
  // A given lesson keeps its times and comes onto the day.
  day->AddCurriculum(Lesson(QStringLiteral("B"), EncodeDate(2024, 1, 5), 1400, 1500));
  // Sections count from 0, so this picks the third lesson, which was given for 5 January and now
  // has the day's date.
  EXPECT_EQ(Lessons(*day).section(QStringLiteral(", "), 2), QStringLiteral("B 1400-1500 20240310"));
  // The first default lesson of an empty day is 9:00-12:00.
  auto empty = DayOn(EncodeDate(2024, 3, 12));
  empty->AddCurriculum();
  EXPECT_EQ(Lessons(*empty), QStringLiteral("(講座名) 0900-1200 20240312"));
}

// The day's date is passed on to the lessons it already holds; their times stay.
TEST_F(WorkShopTest, DayDateMovesItsLessons) {
  auto day = DayOn(EncodeDate(2024, 3, 10));
  day->AddCurriculum(Lesson(QStringLiteral("A"), EncodeDate(2024, 3, 10), 900, 1000));
  day->SetDate(EncodeDate(2024, 6, 2));
  EXPECT_EQ(Lessons(*day), QStringLiteral("A 0900-1000 20240602"));
}

TEST_F(WorkShopTest, Participants) {
  TWorkShop course;
  auto staff = Staff(QStringLiteral("STAFF_1_2"), QStringLiteral("山田"));
  // The participant takes over both Key and SourceKey from the staff record. Callers must expect
  // null, which is the answer for someone already in the list.
  TWorkShopStaff* student = course.AddStudent(*staff);
  ASSERT_NE(student, nullptr);
  EXPECT_EQ(student->Kind(), wsskStudent);
  EXPECT_EQ(student->Key(), QStringLiteral("STAFF_1_2"));
  EXPECT_EQ(student->SourceKey(), QStringLiteral("STAFF_1_2"));
  EXPECT_EQ(student->Name(), QStringLiteral("山田"));
  // The same staff member again (keys compare ignoring ASCII case) adds nothing.
  staff->SetKey(QStringLiteral("staff_1_2"));
  EXPECT_EQ(course.AddStudent(*staff), nullptr);
  EXPECT_EQ(course.Students().Count(), 1);

  // Students and tutors are separate lists, so the same person can be in both. The staff key is in
  // lower case by now, and the tutor keeps it that way.
  TWorkShopStaff* tutor = course.AddTutor(*staff);
  ASSERT_NE(tutor, nullptr);
  EXPECT_EQ(tutor->Kind(), wsskTutor);
  EXPECT_EQ(tutor->GetInformation(), QStringLiteral("山田 Kind=講師"));

  // Without a staff record a blank participant is added, and its kind follows from the list it
  // goes into.
  TWorkShopStaff* blank = course.AddStudent();
  EXPECT_EQ(blank->Kind(), wsskStudent);
  EXPECT_EQ(course.AddTutor()->Kind(), wsskTutor);
  auto manager = std::make_unique<TWorkShopStaff>();
  manager->SetKind(wsskManager);
  // A ready-made participant keeps its own kind, so the tutor list can also hold a manager.
  EXPECT_EQ(course.AddTutor(std::move(manager))->Kind(), wsskManager);
  // The students are the one made from the staff record and the blank one; the rejected duplicate
  // left no trace. The tutors are the copy, the blank one and the manager.
  EXPECT_EQ(course.Students().Count(), 2);
  EXPECT_EQ(course.Tutors().Count(), 3);

  // IsStudent and IsTutor compare SourceKey exactly.
  EXPECT_TRUE(course.IsStudent(QStringLiteral("STAFF_1_2")));
  EXPECT_FALSE(course.IsStudent(QStringLiteral("STAFF_1_3")));
  // The tutor was made after the key changed to lower case, so its SourceKey matches this spelling
  // and not the upper-case one. Adding ignores case, but this lookup does not.
  EXPECT_TRUE(course.IsTutor(QStringLiteral("staff_1_2")));
  EXPECT_FALSE(course.IsTutor(QStringLiteral("STAFF_1_2")));
}

TEST_F(WorkShopTest, DeleteStudentAlsoLeavesTheDays) {
  TWorkShop course;
  course.AddStudent(*Staff(QStringLiteral("STAFF_1_1"), QStringLiteral("A")));
  course.AddStudent(*Staff(QStringLiteral("STAFF_1_2"), QStringLiteral("B")));
  course.AddTutor(*Staff(QStringLiteral("STAFF_1_9"), QStringLiteral("T")));
  // The second day copies the lessons of the first but not its keys, so both days end up with the
  // same three student keys.
  for (int d = 0; d < 2; ++d) {
    TWorkShopSchedule* day = course.AddSchedule();
    day->StudentKeys().Add(QStringLiteral("STAFF_1_1"));
    day->StudentKeys().Add(QStringLiteral("staff_1_2"));
    day->StudentKeys().Add(QStringLiteral("STAFF_1_2"));
    day->TutorKeys().Add(QStringLiteral("STAFF_1_9"));
  }
  // An unknown key gives -1 and leaves the course's list and the lists of its days as they were.
  EXPECT_EQ(course.DeleteStudent(QStringLiteral("STAFF_1_7")), -1);
  EXPECT_EQ(course.Students().Count(), 2);
  EXPECT_EQ(course.Schedules()[0]->StudentKeys().Count(), 3);

  // The result is the position the student had in the course's list: B came second, so 1. The key
  // is found although its case differs.
  EXPECT_EQ(course.DeleteStudent(QStringLiteral("Staff_1_2")), 1);
  EXPECT_EQ(course.Students().Count(), 1);
  for (const TWorkShopSchedule* day : course.Schedules()) {
    // Only the first occurrence goes, found ignoring case.
    EXPECT_EQ(day->StudentKeys().CommaText(), QStringLiteral("STAFF_1_1,STAFF_1_2"));
  }
  // Tutors work the same way: the result is the old position, and the key leaves the days too.
  EXPECT_EQ(course.DeleteTutor(QStringLiteral("STAFF_1_9")), 0);
  EXPECT_EQ(course.Tutors().Count(), 0);
  EXPECT_EQ(course.Schedules()[1]->TutorKeys().Count(), 0);
}

TEST_F(WorkShopTest, MainTrainingKind) {
  TWorkShop course;
  course.SetKind(tkOffJT);
  // With no days to count, the course's own kind is the answer.
  EXPECT_EQ(course.GetMainTrainingKind(), tkOffJT);
  // The day comes in as tkOJT, but the course has no days yet, so its own kind replaces that.
  course.AddSchedule(DayOn(EncodeDate(2024, 3, 10), tkOJT));
  // The new day takes the kind counted before it is added.
  EXPECT_EQ(course.Schedules()[0]->Kind(), tkOffJT);
  course.Schedules()[0]->SetKind(tkOJT);
  course.AddSchedule(DayOn(EncodeDate(2024, 3, 11)))->SetKind(tkOffJT);
  // One day of each kind gives tkOJT although the course's own kind is tkOffJT, so the own kind
  // does not settle a tie.
  EXPECT_EQ(course.GetMainTrainingKind(), tkOJT);  // a tie
  course.AddSchedule(DayOn(EncodeDate(2024, 3, 12)))->SetKind(tkOffJT);
  // Two days against one now; the next day added takes over this majority.
  EXPECT_EQ(course.GetMainTrainingKind(), tkOffJT);
  EXPECT_EQ(course.AddSchedule()->Kind(), tkOffJT);
}

TEST_F(WorkShopTest, ScheduleInfo) {
  struct TCase {
    std::vector<TDate> Days;
    const char* Short;
    const char* Long;
  };
  // The text names just the first and last day, so 20 March in the second case does not appear.
  // The year is repeated for the end when it differs from the start, and a single day is shown
  // without a range sign.
  const std::vector<TCase> cases = {
      {{EncodeDate(2024, 3, 10)}, "2024/3/10", "2024年3月10日(日)"},
      {{EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 20), EncodeDate(2024, 4, 2)},
       "2024/3/10 ～ 4/2",
       "2024年3月10日(日) ～ 4月2日(火)"},
      {{EncodeDate(2024, 12, 30), EncodeDate(2025, 1, 5)},
       "2024/12/30 ～ 2025/1/5",
       "2024年12月30日(月) ～ 2025年1月5日(日)"},
  };
  // No Update is called: the period text is right as soon as the days are added.
  for (const auto& c : cases) {
    TWorkShop course;
    for (const TDate d : c.Days) course.AddSchedule(DayOn(d));
    EXPECT_EQ(course.GetScheduleInfo(true), QString::fromUtf8(c.Short));
    EXPECT_EQ(course.GetScheduleInfo(false), QString::fromUtf8(c.Long));
  }
}

TEST_F(WorkShopTest, TutorsOfADay) {
  TWorkShop course;
  course.AddTutor(*Staff(QStringLiteral("T1"), QStringLiteral("T1")));
  course.AddTutor(*Staff(QStringLiteral("T2"), QStringLiteral("T2")));
  course.AddStudent(*Staff(QStringLiteral("S1"), QStringLiteral("S1")));
  TWorkShopSchedule* ojt = course.AddSchedule(DayOn(EncodeDate(2024, 3, 10)));
  // Set after adding, because AddSchedule overwrites the kind the day came with.
  ojt->SetKind(tkOJT);
  TWorkShopSchedule* offJt = course.AddSchedule(DayOn(EncodeDate(2024, 3, 11)));
  offJt->SetKind(tkOffJT);

  // On the job with no tutors named: every tutor of the course, nobody else.
  EXPECT_TRUE(ojt->IsTutor(QStringLiteral("T1")));
  EXPECT_TRUE(ojt->IsTutor(QStringLiteral("T2")));
  EXPECT_FALSE(ojt->IsTutor(QStringLiteral("S1")));
  // Named tutors: those of them who teach the course.
  ojt->TutorKeys().Add(QStringLiteral("T2"));
  // X9 is named on the day but is no tutor of the course; on the job, both are required.
  ojt->TutorKeys().Add(QStringLiteral("X9"));
  EXPECT_FALSE(ojt->IsTutor(QStringLiteral("T1")));
  EXPECT_TRUE(ojt->IsTutor(QStringLiteral("T2")));
  EXPECT_FALSE(ojt->IsTutor(QStringLiteral("X9")));

  // Off the job: exactly the keys listed (ignoring case), course tutor or not.
  EXPECT_FALSE(offJt->IsTutor(QStringLiteral("T1")));
  offJt->TutorKeys().Add(QStringLiteral("x9"));
  EXPECT_TRUE(offJt->IsTutor(QStringLiteral("X9")));
  // T2 teaches the course but is not listed for this day, and off the job only the list counts.
  EXPECT_FALSE(offJt->IsTutor(QStringLiteral("T2")));

  // The day names no students, so the course's student counts as attending.
  EXPECT_TRUE(ojt->IsStudent(QStringLiteral("S1")));
  EXPECT_FALSE(ojt->IsStudent(QStringLiteral("T1")));
}

// The default kind is tkOJT, where a named tutor must also teach the course, and without a course
// nobody does. Off the job the day's own list is enough, so the same key is accepted after the
// kind changes.
TEST_F(WorkShopTest, DayWithoutCourse) {
  TWorkShopSchedule day;
  day.TutorKeys().Add(QStringLiteral("T1"));
  EXPECT_FALSE(day.IsStudent(QStringLiteral("S1")));
  EXPECT_FALSE(day.IsTutor(QStringLiteral("T1")));
  day.SetKind(tkOffJT);
  EXPECT_TRUE(day.IsTutor(QStringLiteral("T1")));
}

TEST_F(WorkShopTest, TimesToStringShowsNamedLessons) {
  auto day = DayOn(EncodeDate(2024, 3, 10));
  day->AddCurriculum(Lesson(QStringLiteral("A"), EncodeDate(2024, 3, 10), 1000, 1100));
  // Carries the placeholder name, and the next lesson an empty one. Both are shown as bare times,
  // without a name and brackets.
  day->AddCurriculum(Lesson(QStringLiteral("(講座名)"), EncodeDate(2024, 3, 10), 1100, 1200));
  day->AddCurriculum(Lesson(QString(), EncodeDate(2024, 3, 10), 1300, 1330));
  // TimesToString works from the ranges, which Update builds from the lessons.
  day->Update();
  EXPECT_EQ(day->TimesToString(QStringLiteral("hh:nn"), QStringLiteral("-"), QStringLiteral(", ")),
            QStringLiteral("A[10:00-11:00], 11:00-12:00, 13:00-13:30"));
  // 60 + 60 + 30 minutes.
  EXPECT_EQ(day->GetTotalMinutes(), 150);
  // A range without a lesson at its position is shown alone.
  day->Ranges().push_back(
      TDateTimeRange(At(EncodeDate(2024, 3, 10), 14, 0), At(EncodeDate(2024, 3, 10), 15, 0)));
  // Ranges and lessons are paired by position. The pushed range is the fourth, but there are three
  // lessons, so it has no name to show.
  EXPECT_TRUE(day->TimesToString(QStringLiteral("hh:nn"), QStringLiteral("-"), QStringLiteral(","))
                  .endsWith(QStringLiteral(",14:00-15:00")));
}

TEST_F(WorkShopTest, UpdateSortsDaysAndTakesTheSpan) {
  TWorkShop course;
  course.AddSchedule(DayOn(EncodeDate(2024, 3, 12)));
  // Added out of order, to give Update something to sort.
  course.AddSchedule(DayOn(EncodeDate(2024, 3, 10)));
  auto stray = DayOn(EncodeDate(2024, 3, 11));
  stray->AddCurriculum();
  // Adding to the list directly bypasses AddSchedule, so the day gets no link to the course until
  // Update runs.
  course.Schedules().Add(std::move(stray));  // not pointed at the course yet
  course.Update();
  EXPECT_EQ(course.GetScheduleInfo(true), QStringLiteral("2024/3/10 ～ 3/12"));
  EXPECT_TRUE(SameDateTime(course.StartDate(), EncodeDate(2024, 3, 10)));
  EXPECT_TRUE(SameDateTime(course.EndDate(), EncodeDate(2024, 3, 12)));
  for (const TWorkShopSchedule* day : course.Schedules()) EXPECT_EQ(day->WorkShop(), &course);
  // 11 March was added last and is second after sorting. Its range exists because Update also
  // updates the days.
  EXPECT_EQ(course.Schedules()[1]->Ranges().size(), 1u);
  // The time of day is ignored: 17:00 on 11 March still finds that day.
  EXPECT_TRUE(course.IsScheduled(EncodeDateTime(2024, 3, 11, 17, 0, 0, 0)));
  EXPECT_EQ(course.GetSchedule(EncodeDate(2024, 3, 11)), course.Schedules()[1]);
  // One day past the span, so nothing is scheduled.
  EXPECT_FALSE(course.IsScheduled(EncodeDate(2024, 3, 13)));

  course.Schedules().Clear();
  course.Update();
  // With no days left, the span falls back to 0 and does not keep the old dates.
  EXPECT_EQ(course.StartDate(), 0);
  EXPECT_EQ(course.EndDate(), 0);
}

TEST_F(WorkShopTest, ExistsSchedule) {
  TWorkShop course;
  TWorkShopSchedule* day = course.AddSchedule(DayOn(EncodeDate(2024, 3, 10)));
  day->SetKey(QStringLiteral("WS_1_5"));
  auto probe = DayOn(EncodeDate(2024, 3, 10));
  probe->SetKey(QStringLiteral("WS_1_5"));
  // The probe is another object, so the match is by key and date and not by identity.
  EXPECT_TRUE(course.ExistsSchedule(probe.get()));
  probe->SetKey(QStringLiteral("ws_1_5"));
  // Key case matters here, unlike when participants are added or removed.
  EXPECT_FALSE(course.ExistsSchedule(probe.get()));
  // The right key is restored so that the next check fails on the date alone.
  probe->SetKey(QStringLiteral("WS_1_5"));
  probe->SetDate(EncodeDate(2024, 3, 11));
  EXPECT_FALSE(course.ExistsSchedule(probe.get()));
  EXPECT_FALSE(course.ExistsSchedule(nullptr));
}

TEST_F(WorkShopTest, DayAssignAndEquals) {
  TWorkShop course;
  auto source = DayOn(EncodeDate(2024, 3, 10), tkOffJT);
  source->AddCurriculum(Lesson(QStringLiteral("A"), EncodeDate(2024, 3, 10), 900, 1000));
  source->StudentKeys().Add(QStringLiteral("S1"));
  source->TutorKeys().Add(QStringLiteral("T1"));
  source->SetWorkShop(&course);
  // Fills the source's ranges, so the copy's range count below has something to show.
  source->Update();

  TWorkShopSchedule copy;
  copy.Assign(source.get());
  // The copy belongs to no course, even though its source does.
  EXPECT_EQ(copy.WorkShop(), nullptr);
  EXPECT_EQ(copy.Kind(), tkOffJT);
  EXPECT_EQ(Lessons(copy), QStringLiteral("A 0900-1000 20240310"));
  EXPECT_EQ(copy.StudentKeys().CommaText(), QStringLiteral("S1"));
  EXPECT_EQ(copy.TutorKeys().CommaText(), QStringLiteral("T1"));
  EXPECT_EQ(copy.Ranges().size(), 1u);
  EXPECT_TRUE(copy.Equals(source.get()));  // the course pointer is no part of the value

  copy.Curriculums()[0]->SetName(QStringLiteral("B"));
  EXPECT_FALSE(copy.Equals(source.get()));
  // Assigning again undoes the previous change, so the checks test one difference at a time.
  copy.Assign(source.get());
  // Keys are compared exactly for equality, although IsTutor ignores their case for a day off the
  // job.
  copy.TutorKeys().SetStrings(0, QStringLiteral("t1"));
  EXPECT_FALSE(copy.Equals(source.get()));
  copy.Assign(source.get());
  copy.SetKind(tkOJT);
  EXPECT_FALSE(copy.Equals(source.get()));

  // A plain schedule day is another class, whichever is asked.
  TScheduleItem plain;
  plain.Assign(source.get());
  // Assigning a course day to a plain day is allowed, but the result is not equal to it in either
  // direction.
  EXPECT_FALSE(plain.Equals(source.get()));
  EXPECT_FALSE(source->Equals(&plain));

  // The day's date comes first, then its lessons, with a line break after the last one too.
  EXPECT_EQ(source->GetInformation(),
            QStringLiteral("2024-03-10\r\nADate=2024-03-10 2024-03-10 09:00 - 2024-03-10 "
                           "10:00\r\n"));
}

TEST_F(WorkShopTest, CourseCopy) {
  TWorkShop source;
  source.SetName(QStringLiteral("新人研修"));
  source.SetYear(2023);
  source.SetKind(tkOffJT);
  source.SetPlace(QStringLiteral("本店"));
  source.SetRequestStatus(wsrsRequesting);
  source.SetRequestStart(EncodeDate(2024, 1, 5));
  source.SetRequestEnd(EncodeDate(2024, 1, 31));
  source.SetRequestProgress(2);
  source.SetRequestMemo(QStringLiteral("memo"));
  source.SetLockStatus(lsLocked);
  source.AddStudent(*Staff(QStringLiteral("S1"), QStringLiteral("生徒")));
  source.AddTutor(*Staff(QStringLiteral("T1"), QStringLiteral("講師A")));
  // The days go in out of order and the source is not updated, so the copy shows what Assign
  // itself does: it sorts the days and builds their ranges.
  source.AddSchedule(DayOn(EncodeDate(2024, 3, 12)))->AddCurriculum();
  source.AddSchedule(DayOn(EncodeDate(2024, 3, 10)))->AddCurriculum();

  TWorkShop copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.LockStatus(), lsUnlocked);  // the lock is not copied
  EXPECT_EQ(copy.Year(), 2023);
  EXPECT_EQ(copy.RequestMemo(), QStringLiteral("memo"));
  ASSERT_EQ(copy.Schedules().Count(), 2);
  EXPECT_TRUE(SameDateTime(copy.Schedules()[0]->Date(), EncodeDate(2024, 3, 10)));
  EXPECT_TRUE(SameDateTime(copy.Schedules()[1]->Date(), EncodeDate(2024, 3, 12)));
  for (const TWorkShopSchedule* day : copy.Schedules()) {
    // The copied days point at the copy; pointing at the source would leave them dangling once it
    // is gone.
    EXPECT_EQ(day->WorkShop(), &copy);
    EXPECT_EQ(day->Ranges().size(), 1u);
  }
  EXPECT_TRUE(SameDateTime(copy.StartDate(), EncodeDate(2024, 3, 10)));
  EXPECT_EQ(copy.Students()[0]->SourceKey(), QStringLiteral("S1"));
  EXPECT_NE(copy.Students()[0], source.Students()[0]);

  // Equal once the lock matches and the source's days are in the same order.
  EXPECT_FALSE(copy.Equals(&source));
  copy.SetLockStatus(lsLocked);
  source.Update();
  EXPECT_TRUE(copy.Equals(&source));
  // Changed and then put back, so the next comparison depends on the day's student key alone.
  copy.Tutors()[0]->SetIsOuter(true);
  EXPECT_FALSE(copy.Equals(&source));
  copy.Tutors()[0]->SetIsOuter(false);
  copy.Schedules()[1]->StudentKeys().Add(QStringLiteral("S1"));
  EXPECT_FALSE(copy.Equals(&source));
  copy.Assign(&source);
  copy.SetRequestEnd(EncodeDate(2024, 2, 1));
  EXPECT_FALSE(copy.Equals(&source));

  TScheduleItem unrelated;
  EXPECT_FALSE(source.Equals(&unrelated));
  TTimeRange range;
  // A source of an unrelated class raises instead of being ignored.
  EXPECT_THROW(copy.Assign(&range), EAssignError);
}

TEST_F(WorkShopTest, CloneOfACourseReadFromJsonEqualsIt) {
  // The course has dates but no days. Update would set its span to 0, so the clone must end with
  // the source's own dates to be equal.
  TWorkShop source;  // the reader keeps the constructor's dates: today
  ASSERT_TRUE(source.SetJsonString(QStringLiteral(
      R"({"Class":"TWorkShop","ID":4,"Key":"WORKSHOP_1_4","Name":"新人研修","Memo":"m"})")));
  const std::unique_ptr<TBaseObject> clone = source.Clone();
  // Asked in both directions, since either object's Equals could overlook a difference.
  EXPECT_TRUE(clone->Equals(&source));
  EXPECT_TRUE(source.Equals(clone.get()));
  const auto* copy = dynamic_cast<const TWorkShop*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(SameDateTime(copy->StartDate(), Today));
  EXPECT_TRUE(SameDateTime(copy->EndDate(), Today));
}

TEST_F(WorkShopTest, InformationTexts) {
  TWorkShop course;
  course.SetName(QStringLiteral("研修"));
  course.SetPlace(QStringLiteral("本店"));
  course.AddTutor(*Staff(QStringLiteral("T1"), QStringLiteral("講師A")));
  course.AddStudent(*Staff(QStringLiteral("S1"), QStringLiteral("生徒")));
  TWorkShopSchedule* day = course.AddSchedule(DayOn(EncodeDate(2024, 3, 10)));
  day->AddCurriculum();
  // The day's text already ends with a line break and the course adds another, which leaves the
  // blank line before [Tutors].
  EXPECT_EQ(course.GetInformation(),
            QStringLiteral("研修\r\n2024年度\r\nOJT\r\n場所:本店\r\n[Schedules]\r\n"
                           "2024-03-10\r\n(講座名)Date=2024-03-10 2024-03-10 09:00 - "
                           "2024-03-10 12:00\r\n\r\n"
                           "[Tutors]\r\n講師A Kind=講師\r\n[Students]\r\n生徒 Kind=受講者\r\n"));
  auto stray = DayOn(EncodeDate(2024, 3, 11));
  course.Schedules().Add(std::move(stray));
  // The stray day was put into the list directly and Update has not run, so its link is null. The
  // line also gives the number of lessons: 1 and 0.
  EXPECT_EQ(course.DebugMsg(), QStringLiteral("2024/03/10:workShop OK:1 Curriculums\r\n"
                                              "2024/03/11:workShop is null:0 Curriculums\r\n"));
}

}  // namespace
}  // namespace pelok
