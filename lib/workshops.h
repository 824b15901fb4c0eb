#pragma once
// Staff training courses of a company: on-the-job (OJT) or off-the-job (Off-JT)
// training for a business year at a place, with its participants (students and tutors)
// and its training days. A training day is a schedule item whose lessons give the day's
// time ranges and which names the students and tutors present that day. A course also
// carries a request (application) with its status, period, progress and memo, and a lock.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/objectlist.h"
#include "lib/scheduleitems.h"
#include "lib/stringlist.h"
#include "lib/timeranges.h"

namespace pelok {

// Enumerations are stored as their ordinals: keep the order.
enum TTrainingKind : int { tkOJT, tkOffJT };
enum TWorkShopStaffKind : int { wsskStudent, wsskTutor, wsskManager };
enum TWorkShopRequestStatus : int {
  wsrsNotRequest,
  wsrsRequesting,
  wsrsCompleted,
  wsrsRequestFail
};

// "OJT", "OFF-JT"; "受講者", "講師", "管理者"; "未申請", "申請中", "完了", "不可". A value
// outside the enumeration gives empty text.
QString GetTrainingKindCaption(TTrainingKind AValue);
QString GetWorkShopStaffKindCaption(TWorkShopStaffKind AValue);
QString GetWorkShopRequestStatusCaption(TWorkShopRequestStatus AValue);

class TWorkShop;

// One participant of a course. Made from a staff object it carries that object's key as
// both Key and SourceKey.
class TWorkShopStaff : public TBaseObject {
  PELOK_ENTITY(TWorkShopStaff)

 public:
  TWorkShopStaff() = default;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // The base information and " Kind=" with the caption of the kind.
  QString GetInformation() const override;

  TWorkShopStaffKind Kind() const { return FKind; }
  void SetKind(TWorkShopStaffKind AValue) { FKind = AValue; }
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }
  // Not one of the company's staff.
  bool IsOuter() const { return FIsOuter; }
  void SetIsOuter(bool AValue) { FIsOuter = AValue; }

 private:
  TWorkShopStaffKind FKind = wsskStudent;
  QString FSourceKey;
  bool FIsOuter = false;
};

// One lesson of a training day; its Name is the lesson's title.
class TCurriculum : public TBaseObject {
  PELOK_ENTITY(TCurriculum)

 public:
  // Titled "(講座名)", 9:00 to 12:00 today.
  TCurriculum();

  // From a TCurriculum: the range, then the date through SetDate.
  void Assign(const TObject* Source) override;
  // The same date value, the same range ends; then the base comparison.
  bool Equals(const TObject* Obj) const override;
  // "<name>Date=2024-03-10 2024-03-10 09:00 - 2024-03-10 12:00".
  QString GetInformation() const override;

  TDate Date() const { return FDate; }
  // Another calendar day is stored and the range moves onto it (times of day kept); a
  // value on the same day changes nothing.
  void SetDate(TDate AValue);
  const TDateTimeRange& Range() const { return FRange; }
  void SetRange(const TDateTimeRange& AValue) { FRange = AValue; }

 private:
  TDate FDate = 0;
  TDateTimeRange FRange;
};

// One training day. Its Ranges are derived from the lessons by Update.
class TWorkShopSchedule : public TScheduleItem {
  PELOK_ENTITY(TWorkShopSchedule)

 public:
  TWorkShopSchedule();

  // Appends the lesson (a new default one when none is given: after the last lesson,
  // as long as it) on the day's date; returns it.
  TCurriculum* AddCurriculum(std::unique_ptr<TCurriculum> ACurriculum = nullptr);
  // Rebuilds Ranges from the lessons' ranges in lesson order.
  void Update();
  // The minutes of all ranges.
  int GetTotalMinutes() const;
  // Whether the staff member is a student of the course; false for a day that belongs
  // to no course.
  bool IsStudent(const QString& AStaffKey) const;
  // Off-JT: the key is one of TutorKeys. OJT: a tutor of the course, and TutorKeys is
  // empty or names the key. False for an OJT day that belongs to no course.
  bool IsTutor(const QString& AStaffKey) const;
  // Always false.
  bool CheckDupplicates() const { return false; }
  // Each range, behind its lesson's title in brackets when the lesson at the same
  // position has a title of its own: "A[10:00-11:00], 11:00-12:00".
  QString TimesToString(const QString& ATimeFmt, const QString& ATimeSep,
                        const QString& ARangeSep) const override;

  // From a TWorkShopSchedule: copies of the lessons, the key lists and the kind, then the
  // schedule item's copy (whose date moves the lessons). The course is not copied.
  void Assign(const TObject* Source) override;
  // The lessons pairwise, the key lists (same lines in the same order, case-sensitive)
  // and the kind, then the schedule item's comparison. The course the day points to is
  // a reference, no part of the value.
  bool Equals(const TObject* Obj) const override;
  // The date "yyyy-MM-dd" and each lesson's information, each followed by CR LF.
  QString GetInformation() const override;

  TObjectList<TCurriculum>& Curriculums() { return FCurriculums; }
  const TObjectList<TCurriculum>& Curriculums() const { return FCurriculums; }
  // Searches in the key lists ignore case.
  TStringList& StudentKeys() { return FStudentKeys; }
  const TStringList& StudentKeys() const { return FStudentKeys; }
  TWorkShop* WorkShop() const { return FWorkShop; }
  void SetWorkShop(TWorkShop* AValue) { FWorkShop = AValue; }
  TStringList& TutorKeys() { return FTutorKeys; }
  const TStringList& TutorKeys() const { return FTutorKeys; }
  TTrainingKind Kind() const { return FKind; }
  void SetKind(TTrainingKind AValue) { FKind = AValue; }

 protected:
  // Every lesson moves onto the new day.
  void DateChanged() override;

 private:
  TObjectList<TCurriculum> FCurriculums;
  TStringList FStudentKeys;
  TWorkShop* FWorkShop = nullptr;
  TStringList FTutorKeys;
  TTrainingKind FKind = tkOJT;

  friend class TWorkShop;
};

class TWorkShop : public TBaseObject {
  PELOK_ENTITY(TWorkShop)

 public:
  // OJT, this year, first and last day today, no request, unlocked.
  TWorkShop();

  // Appends the participant (a new student when none is given); returns it.
  TWorkShopStaff* AddStudent(std::unique_ptr<TWorkShopStaff> AStaff = nullptr);
  // A new student made from a staff object (its base fields, SourceKey = its key);
  // nullptr and nothing added when a student of that key exists.
  TWorkShopStaff* AddStudent(const TBaseObject& AStaff);
  TWorkShopStaff* AddTutor(std::unique_ptr<TWorkShopStaff> AStaff = nullptr);
  TWorkShopStaff* AddTutor(const TBaseObject& AStaff);
  // Removes the student of the key (ASCII case ignored) and its key from every day's
  // StudentKeys; returns its former position, or -1 when there is none.
  int DeleteStudent(const QString& AKey);
  int DeleteTutor(const QString& AKey);
  // Appends the day and points it at this course with the course's main kind. A new day
  // (none given) gets one default lesson on today when the course has no days, else
  // copies of the last day's lessons on the day after the last day. Returns the day.
  TWorkShopSchedule* AddSchedule(std::unique_ptr<TWorkShopSchedule> ASchedule = nullptr);
  // The first day on the calendar day of ADate; nullptr when none.
  TWorkShopSchedule* GetSchedule(TDate ADate) const;
  bool IsScheduled(TDate ADate) const { return GetSchedule(ADate) != nullptr; }
  // A day with the same Key (case-sensitive) on the same calendar day exists.
  bool ExistsSchedule(const TWorkShopSchedule* ASchedule) const;
  // A student (tutor) has exactly this SourceKey.
  bool IsStudent(const QString& AStaffKey) const;
  bool IsTutor(const QString& AStaffKey) const;
  // The kind most days have, tkOJT on a tie, the course's own kind without days.
  TTrainingKind GetMainTrainingKind() const;
  // The span of the days: "2024/3/10 ～ 4/2" (short) or
  // "2024年3月10日(日) ～ 4月2日(火)"; the year is repeated only across a year end.
  QString GetScheduleInfo(bool IsShort) const;
  // Sorts the days by calendar day, points them at this course, rebuilds their ranges
  // and takes StartDate and EndDate from the first and last day (0 without days).
  void Update();

  // From a TWorkShop: every field but LockStatus, copies of the days and participants,
  // then Update; a course without days keeps the source's StartDate and EndDate.
  void Assign(const TObject* Source) override;
  // Every field in declaration order (dates by calendar day, lists pairwise), then the
  // base comparison.
  bool Equals(const TObject* Obj) const override;
  QString GetInformation() const override;
  // One line per day: date, whether it points to a course, the number of lessons.
  QString DebugMsg() const;

  TObjectList<TWorkShopStaff>& Students() { return FStudents; }
  const TObjectList<TWorkShopStaff>& Students() const { return FStudents; }
  TObjectList<TWorkShopStaff>& Tutors() { return FTutors; }
  const TObjectList<TWorkShopStaff>& Tutors() const { return FTutors; }
  TObjectList<TWorkShopSchedule>& Schedules() { return FSchedules; }
  const TObjectList<TWorkShopSchedule>& Schedules() const { return FSchedules; }
  TTrainingKind Kind() const { return FKind; }
  void SetKind(TTrainingKind AValue) { FKind = AValue; }
  // The business year.
  int Year() const { return FYear; }
  void SetYear(int AValue) { FYear = AValue; }
  TDateTime EndDate() const { return FEndDate; }
  void SetEndDate(TDateTime AValue) { FEndDate = AValue; }
  TDateTime StartDate() const { return FStartDate; }
  void SetStartDate(TDateTime AValue) { FStartDate = AValue; }
  const QString& Place() const { return FPlace; }
  void SetPlace(const QString& AValue) { FPlace = AValue; }
  TWorkShopRequestStatus RequestStatus() const { return FRequestStatus; }
  void SetRequestStatus(TWorkShopRequestStatus AValue) { FRequestStatus = AValue; }
  TDateTime RequestStart() const { return FRequestStart; }
  void SetRequestStart(TDateTime AValue) { FRequestStart = AValue; }
  TDateTime RequestEnd() const { return FRequestEnd; }
  void SetRequestEnd(TDateTime AValue) { FRequestEnd = AValue; }
  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }
  int RequestProgress() const { return FRequestProgress; }
  void SetRequestProgress(int AValue) { FRequestProgress = AValue; }
  const QString& RequestMemo() const { return FRequestMemo; }
  void SetRequestMemo(const QString& AValue) { FRequestMemo = AValue; }

 private:
  TObjectList<TWorkShopStaff> FStudents;
  TObjectList<TWorkShopStaff> FTutors;
  TObjectList<TWorkShopSchedule> FSchedules;
  TTrainingKind FKind = tkOJT;
  qint32 FYear = 0;
  TDateTime FEndDate = 0;
  TDateTime FStartDate = 0;
  QString FPlace;
  TWorkShopRequestStatus FRequestStatus = wsrsNotRequest;
  TDateTime FRequestStart = 0;
  TDateTime FRequestEnd = 0;
  TLockStatus FLockStatus = lsUnlocked;
  qint32 FRequestProgress = 0;
  QString FRequestMemo;
};

}  // namespace pelok
