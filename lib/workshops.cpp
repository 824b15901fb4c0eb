/*
 * Keeps a training course as a tree: a course owns its days and its lists of students and tutors,
 * and a day owns its lessons and refers to people by key. Lessons carry their own date and time
 * range, and a change of the day's date is pushed down to them. The day's time ranges, the order
 * of the days and the course's start and end dates are derived values that the Update methods
 * rebuild, so Update on the course must run after an edit before totals, texts or dates are read.
 * Assign and Equals work down the same tree and leave the common part to the base classes.
 */
#include "lib/workshops.h"

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// The title every new lesson has until someone names it.
QString PlaceholderTitle() {
  // The constructor of a lesson writes this text and TimesToString compares with it to leave the
  // title out. If the text is changed, lessons already carrying the old one will be printed as if
  // they had been named.
  return QStringLiteral("(講座名)");
}

// A key search in a day's key list (case ignored); -1 when absent.
int IndexOfKey(const TStringList& AKeys, const QString& AKey) {
  return AKeys.IndexOf(AKey);
}

// Finds a participant by the key of the person it was made from, not by its own key. The
// comparison is exact, case included; null entries are skipped and the first match wins.
TWorkShopStaff* FindBySourceKey(const TObjectList<TWorkShopStaff>& AList, const QString& AKey) {
  for (TWorkShopStaff* staff : AList) {
    if (staff && staff->SourceKey() == AKey) return staff;
  }
  return nullptr;
}

// A participant handed in keeps the kind it came with; AKind applies only to the blank one made
// here for a null argument. Duplicates are not looked for.
TWorkShopStaff* AddParticipant(TObjectList<TWorkShopStaff>& AList,
                               std::unique_ptr<TWorkShopStaff> AStaff, TWorkShopStaffKind AKind) {
  if (!AStaff) {
    AStaff = std::make_unique<TWorkShopStaff>();
    AStaff->SetKind(AKind);
  }
  // The pointer is taken before the move, because AStaff is empty afterwards. The list then owns
  // the object and the caller only borrows it.
  TWorkShopStaff* result = AStaff.get();
  AList.Add(std::move(AStaff));
  return result;
}

// Makes a participant out of another object, and returns null without adding when the list already
// holds that object's key, so callers must check the result.
TWorkShopStaff* AddParticipantFrom(TObjectList<TWorkShopStaff>& AList, const TBaseObject& AStaff,
                                   TWorkShopStaffKind AKind) {
  if (TBaseList<TWorkShopStaff>::Find(AList, AStaff.Key())) return nullptr;
  auto staff = TWorkShopStaff::CreateFrom(&AStaff);
  staff->SetKind(AKind);
  // IsStudent and IsTutor of the course search by this source key, so a participant without it
  // would not be recognised as the person it stands for.
  staff->SetSourceKey(AStaff.Key());
  TWorkShopStaff* result = staff.get();
  AList.Add(std::move(staff));
  return result;
}

}  // namespace

// With no default label, a compiler that warns about switches can point out an enumerator lacking
// a caption. A value outside the enumeration leaves the switch and gives empty text; the two
// caption functions below work the same way.
QString GetTrainingKindCaption(TTrainingKind AValue) {
  switch (AValue) {
    case tkOJT:
      return QStringLiteral("OJT");
    case tkOffJT:
      return QStringLiteral("OFF-JT");
  }
  return QString();
}

QString GetWorkShopStaffKindCaption(TWorkShopStaffKind AValue) {
  switch (AValue) {
    case wsskStudent:
      return QStringLiteral("受講者");
    case wsskTutor:
      return QStringLiteral("講師");
    case wsskManager:
      return QStringLiteral("管理者");
  }
  return QString();
}

QString GetWorkShopRequestStatusCaption(TWorkShopRequestStatus AValue) {
  switch (AValue) {
    case wsrsNotRequest:
      return QStringLiteral("未申請");
    case wsrsRequesting:
      return QStringLiteral("申請中");
    case wsrsCompleted:
      return QStringLiteral("完了");
    case wsrsRequestFail:
      return QStringLiteral("不可");
  }
  return QString();
}

// --- TWorkShopStaff ----------------------------------------------------------------

void TWorkShopStaff::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TWorkShopStaff*>(Source);
  if (src && src != this) {
    FKind = src->FKind;
    FSourceKey = src->FSourceKey;
    FIsOuter = src->FIsOuter;
  }
  TBaseObject::Assign(Source);
}

bool TWorkShopStaff::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TWorkShopStaff*>(Obj);
  if (!other) return false;
  return FKind == other->FKind && FIsOuter == other->FIsOuter && FSourceKey == other->FSourceKey &&
         TBaseObject::Equals(Obj);
}

QString TWorkShopStaff::GetInformation() const {
  return TBaseObject::GetInformation() + QStringLiteral(" Kind=") +
         GetWorkShopStaffKindCaption(FKind);
}

// --- TCurriculum -------------------------------------------------------------------

TCurriculum::TCurriculum() {
  // Today is read once, so that the date and both ends of the range agree even when midnight
  // passes meanwhile. The default lesson runs from 9:00 to 12:00, 180 minutes, which AddCurriculum
  // carries on to the lessons that follow.
  const TDate today = pelok::Date();
  SetName(PlaceholderTitle());
  FDate = today;
  FRange = TDateTimeRange(ComposeDateTime(today, EncodeTime(9, 0, 0, 0)),
                          ComposeDateTime(today, EncodeTime(12, 0, 0, 0)));
}

// Moves the lesson to another day, the range being given the new date along with it. A value on
// the same calendar day changes nothing, neither the time part of the stored date nor the range.
void TCurriculum::SetDate(TDate AValue) {
  if (SameDate(AValue, FDate)) return;
  FDate = AValue;
  FRange.ReplaceDate(AValue);
}

void TCurriculum::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TCurriculum*>(Source);
  if (src && src != this) {
    FRange = src->FRange;
    // The range is copied before this call, so that when the two dates differ it is the source's
    // range that gets the source's date, not the old one.
    SetDate(src->FDate);
  }
  TBaseObject::Assign(Source);
}

bool TCurriculum::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCurriculum*>(Obj);
  if (!other) return false;
  return SameDateTime(FDate, other->FDate) && FRange.Equals(other->FRange) &&
         TBaseObject::Equals(Obj);
}

QString TCurriculum::GetInformation() const {
  return TBaseObject::GetInformation() + QStringLiteral("Date=") +
         FormatDateTime(QStringLiteral("yyyy-MM-dd"), FDate) + QLatin1Char(' ') +
         FRange.ToString(QStringLiteral("yyyy-MM-dd HH:nn"), QStringLiteral(" - "));
}

// --- TWorkShopSchedule -------------------------------------------------------------

TWorkShopSchedule::TWorkShopSchedule() = default;

// Brings the lessons to the day's date. AddSchedule also calls it directly, for the case where
// setting the date changes nothing.
void TWorkShopSchedule::DateChanged() {
  for (TCurriculum* curriculum : FCurriculums) {
    if (curriculum) curriculum->SetDate(Date());
  }
}

// Adds a lesson, making one when the argument is null. After a lesson from 9:00 to 12:00 the new
// one runs from 12:00 to 15:00; on an empty day it keeps the constructor's times. The day owns the
// lesson and the returned pointer is borrowed.
TCurriculum* TWorkShopSchedule::AddCurriculum(std::unique_ptr<TCurriculum> ACurriculum) {
  if (!ACurriculum) {
    ACurriculum = std::make_unique<TCurriculum>();
    if (FCurriculums.Count() > 0 && FCurriculums.Last()) {
      // The next lesson follows the last one and lasts as long.
      const TDateTimeRange& last = FCurriculums.Last()->Range();
      const TDateTime start = last.EndTime();
      ACurriculum->SetRange(TDateTimeRange(start, IncMinute(start, last.Minutes())));
    }
  }
  // Applies to lessons handed in as well: whatever date they came with, they end up on this day's
  // date.
  ACurriculum->SetDate(Date());
  TCurriculum* result = ACurriculum.get();
  FCurriculums.Add(std::move(ACurriculum));
  return result;
}

// Rebuilds the ranges from the lessons, in the same order. Until it runs, an added or changed
// lesson is missing from GetTotalMinutes and TimesToString.
void TWorkShopSchedule::Update() {
  Ranges().clear();
  for (const TCurriculum* curriculum : FCurriculums) {
    if (curriculum) Ranges().push_back(curriculum->Range());
  }
}

// Adds up the ranges as Update left them, so 9:00 to 12:00 and 13:00 to 15:00 give 180 + 120 =
// 300. Overlapping lessons are counted in full each.
int TWorkShopSchedule::GetTotalMinutes() const {
  int result = 0;
  for (const TDateTimeRange& range : Ranges()) result += range.Minutes();
  return result;
}

// The answer comes from the course's list, not from the day's own student keys; a day not linked
// to a course answers false.
bool TWorkShopSchedule::IsStudent(const QString& AStaffKey) const {
  return FWorkShop && FWorkShop->IsStudent(AStaffKey);
}

bool TWorkShopSchedule::IsTutor(const QString& AStaffKey) const {
  // Off the job only the day's own list decides: the course's tutors are not consulted, and an
  // empty list means nobody teaches.
  if (FKind == tkOffJT) return IndexOfKey(FTutorKeys, AStaffKey) >= 0;
  // On the job every tutor of the course teaches unless the day names its tutors.
  if (!FWorkShop || !FWorkShop->IsTutor(AStaffKey)) return false;
  return FTutorKeys.Count() == 0 || IndexOfKey(FTutorKeys, AStaffKey) >= 0;
}

// Joins the day's times, a named lesson as title[times] and an unnamed one as the times alone.
// Ranges and lessons are paired by index, so Update must have run since the lessons last changed.
QString TWorkShopSchedule::TimesToString(const QString& ATimeFmt, const QString& ATimeSep,
                                         const QString& ARangeSep) const {
  QStringList parts;
  for (int i = 0; i < int(Ranges().size()); ++i) {
    const QString times = Ranges()[size_t(i)].ToString(ATimeFmt, ATimeSep);
    // A range beyond the end of the lesson list is still printed, just without a title.
    const TCurriculum* curriculum = i < FCurriculums.Count() ? FCurriculums[i] : nullptr;
    const QString title = curriculum ? curriculum->Name() : QString();
    if (!title.isEmpty() && title != PlaceholderTitle()) {
      parts << title + QLatin1Char('[') + times + QLatin1Char(']');
    } else {
      parts << times;
    }
  }
  return parts.join(ARangeSep);
}

void TWorkShopSchedule::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TWorkShopSchedule*>(Source);
  // The self check matters here: the key lists are cleared before they are filled, so assigning a
  // day to itself would empty them.
  if (src && src != this) {
    TBaseList<TCurriculum>::CloneList(src->FCurriculums, FCurriculums);
    FStudentKeys.Clear();
    FStudentKeys.AddStrings(src->FStudentKeys);
    FTutorKeys.Clear();
    FTutorKeys.AddStrings(src->FTutorKeys);
    FKind = src->FKind;
  }
  TScheduleItem::Assign(Source);
}

bool TWorkShopSchedule::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TWorkShopSchedule*>(Obj);
  if (!other) return false;
  return TBaseList<TCurriculum>::Equals(FCurriculums, other->FCurriculums) &&
         FStudentKeys.Equals(&other->FStudentKeys) && FTutorKeys.Equals(&other->FTutorKeys) &&
         FKind == other->FKind && TScheduleItem::Equals(Obj);
}

QString TWorkShopSchedule::GetInformation() const {
  QString result = FormatDateTime(QStringLiteral("yyyy-MM-dd"), Date()) + CRLF;
  for (const TCurriculum* curriculum : FCurriculums) {
    if (curriculum) result += curriculum->GetInformation() + CRLF;
  }
  return result;
}

// --- TWorkShop ---------------------------------------------------------------------

TWorkShop::TWorkShop() {
  const TDate today = pelok::Date();
  FYear = YearOf(today);
  FEndDate = today;
  FStartDate = today;
}

TWorkShopStaff* TWorkShop::AddStudent(std::unique_ptr<TWorkShopStaff> AStaff) {
  return AddParticipant(FStudents, std::move(AStaff), wsskStudent);
}

TWorkShopStaff* TWorkShop::AddStudent(const TBaseObject& AStaff) {
  return AddParticipantFrom(FStudents, AStaff, wsskStudent);
}

TWorkShopStaff* TWorkShop::AddTutor(std::unique_ptr<TWorkShopStaff> AStaff) {
  return AddParticipant(FTutors, std::move(AStaff), wsskTutor);
}

TWorkShopStaff* TWorkShop::AddTutor(const TBaseObject& AStaff) {
  return AddParticipantFrom(FTutors, AStaff, wsskTutor);
}

// Removes a student from the course and from the key list of each day, so that no day refers to
// someone who is gone. Returns the former index, or -1 with nothing changed when the key is
// unknown.
int TWorkShop::DeleteStudent(const QString& AKey) {
  const int index = TBaseList<TWorkShopStaff>::IndexOf(FStudents, AKey);
  if (index < 0) return -1;
  // A copy of the key as the student itself holds it, used to search the days before the student
  // is deleted.
  const QString key = FStudents[index]->Key();
  for (TWorkShopSchedule* day : FSchedules) {
    if (!day) continue;
    const int at = IndexOfKey(day->StudentKeys(), key);
    if (at >= 0) day->StudentKeys().Delete(at);
  }
  FStudents.Delete(index);
  return index;
}

// Works as DeleteStudent does. On an on-the-job day, removing the only named tutor leaves the list
// empty, and IsTutor then accepts every remaining tutor of the course.
int TWorkShop::DeleteTutor(const QString& AKey) {
  const int index = TBaseList<TWorkShopStaff>::IndexOf(FTutors, AKey);
  if (index < 0) return -1;
  const QString key = FTutors[index]->Key();
  for (TWorkShopSchedule* day : FSchedules) {
    if (!day) continue;
    const int at = IndexOfKey(day->TutorKeys(), key);
    if (at >= 0) day->TutorKeys().Delete(at);
  }
  FTutors.Delete(index);
  return index;
}

// Adds a day. For a null argument it makes one: the first day gets a single default lesson, a
// later one gets copies of the last day's lessons on the following date, so after April 3 comes
// April 4. Student and tutor keys are not carried over.
TWorkShopSchedule* TWorkShop::AddSchedule(std::unique_ptr<TWorkShopSchedule> ASchedule) {
  if (!ASchedule) {
    ASchedule = std::make_unique<TWorkShopSchedule>();
    const TWorkShopSchedule* last = FSchedules.Count() > 0 ? FSchedules.Last() : nullptr;
    if (!last) {
      ASchedule->AddCurriculum();
    } else {
      TBaseList<TCurriculum>::CloneList(last->Curriculums(), ASchedule->Curriculums());
      ASchedule->SetDate(IncDay(last->Date(), 1));
      // The new day may already be on that date (a course whose last day is yesterday):
      // the setter then does not run and the copies would stay on the last day.
      ASchedule->DateChanged();
    }
  }
  ASchedule->SetWorkShop(this);
  // Set before the day joins the list, so its own kind has no vote. This also replaces the kind of
  // a day that was handed in.
  ASchedule->SetKind(GetMainTrainingKind());
  TWorkShopSchedule* result = ASchedule.get();
  FSchedules.Add(std::move(ASchedule));
  return result;
}

// Compares calendar days only, and returns the first match when several days share a date, or null
// when none does.
TWorkShopSchedule* TWorkShop::GetSchedule(TDate ADate) const {
  for (TWorkShopSchedule* day : FSchedules) {
    if (day && SameDate(day->Date(), ADate)) return day;
  }
  return nullptr;
}

// Matches by key and date rather than by address: a copy of a day counts as present, while one
// moved to another date does not.
bool TWorkShop::ExistsSchedule(const TWorkShopSchedule* ASchedule) const {
  if (!ASchedule) return false;
  for (const TWorkShopSchedule* day : FSchedules) {
    if (day && day->Key() == ASchedule->Key() && SameDate(day->Date(), ASchedule->Date())) {
      return true;
    }
  }
  return false;
}

bool TWorkShop::IsStudent(const QString& AStaffKey) const {
  return FindBySourceKey(FStudents, AStaffKey) != nullptr;
}

bool TWorkShop::IsTutor(const QString& AStaffKey) const {
  return FindBySourceKey(FTutors, AStaffKey) != nullptr;
}

// The kind held by the majority of the days, a tie going to on-the-job: 2 against 2 gives tkOJT. A
// course without days answers with its own kind, which is how its first day gets one.
TTrainingKind TWorkShop::GetMainTrainingKind() const {
  int ojt = 0, offJt = 0;
  for (const TWorkShopSchedule* day : FSchedules) {
    if (!day) continue;
    if (day->Kind() == tkOffJT) {
      ++offJt;
    } else {
      ++ojt;
    }
  }
  if (ojt == 0 && offJt == 0) return FKind;
  return offJt > ojt ? tkOffJT : tkOJT;
}

// Describes the period from the first and last entries of the list, so the days must be in date
// order, which Update sees to. No days give empty text and a single day gives one date.
QString TWorkShop::GetScheduleInfo(bool IsShort) const {
  if (FSchedules.Count() == 0) return QString();
  const TDate first = FSchedules.First()->Date();
  QString result = FormatDateTime(
      IsShort ? QStringLiteral("yyyy/M/d") : QStringLiteral("yyyy年M月d日(ddd)"), first);
  if (FSchedules.Count() > 1) {
    const TDate last = FSchedules.Last()->Date();
    QString format = IsShort ? QStringLiteral("yyyy/M/d") : QStringLiteral("yyyy年M月d日(ddd)");
    // The year is left out of the second date when it repeats: "2024/4/1 ～ 4/3", but "2024/12/30 ～
    // 2025/1/6".
    if (YearOf(first) == YearOf(last)) {
      format = IsShort ? QStringLiteral("M/d") : QStringLiteral("M月d日(ddd)");
    }
    result += QStringLiteral(" ～ ") + FormatDateTime(format, last);
  }
  return result;
}

// Restores everything derived from the days: their order, their link to this course, their ranges,
// and the course's start and end. Sorting has to come first, since the dates are read from both
// ends of the list.
void TWorkShop::Update() {
  FSchedules.Sort([](const TWorkShopSchedule* A, const TWorkShopSchedule* B) {
    // Null entries sort before real days: a null A against a real B gives 0 - 1 = -1, and two
    // nulls compare equal.
    if (!A || !B) return int(A != nullptr) - int(B != nullptr);
    return CompareDate(A->Date(), B->Date());
  });
  for (TWorkShopSchedule* day : FSchedules) {
    if (!day) continue;
    day->SetWorkShop(this);
    day->Update();
  }
  // With no days, or with a null entry at the front, both dates stay 0, replacing whatever the
  // constructor or a caller had set.
  FStartDate = 0;
  FEndDate = 0;
  if (FSchedules.Count() > 0 && FSchedules.First() && FSchedules.Last()) {
    FStartDate = FSchedules.First()->Date();
    FEndDate = FSchedules.Last()->Date();
  }
}

void TWorkShop::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TWorkShop*>(Source);
  if (src && src != this) {
    FYear = src->FYear;
    FStartDate = src->FStartDate;
    FEndDate = src->FEndDate;
    FKind = src->FKind;
    FPlace = src->FPlace;
    FRequestStatus = src->FRequestStatus;
    FRequestProgress = src->FRequestProgress;
    FRequestStart = src->FRequestStart;
    FRequestEnd = src->FRequestEnd;
    FRequestMemo = src->FRequestMemo;
    TBaseList<TWorkShopSchedule>::CloneList(src->FSchedules, FSchedules);
    TBaseList<TWorkShopStaff>::CloneList(src->FTutors, FTutors);
    TBaseList<TWorkShopStaff>::CloneList(src->FStudents, FStudents);
    // Run once the days are copied, so that they point to this course and not to the source, and
    // have their ranges filled.
    Update();
    // Without days there is nothing to take the dates from: the copy keeps the source's
    // own (the constructor's or those a reader left), so that a copy equals its source.
    if (FSchedules.Count() == 0) {
      FStartDate = src->FStartDate;
      FEndDate = src->FEndDate;
    }
  }
  TBaseObject::Assign(Source);
}

// The dates are compared by calendar day, so a differing time of day does not make two courses
// unequal.
bool TWorkShop::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TWorkShop*>(Obj);
  if (!other) return false;
  return TBaseList<TWorkShopStaff>::Equals(FStudents, other->FStudents) &&
         TBaseList<TWorkShopStaff>::Equals(FTutors, other->FTutors) &&
         TBaseList<TWorkShopSchedule>::Equals(FSchedules, other->FSchedules) &&
         FKind == other->FKind && FYear == other->FYear && SameDate(FEndDate, other->FEndDate) &&
         SameDate(FStartDate, other->FStartDate) && FPlace == other->FPlace &&
         FRequestStatus == other->FRequestStatus && SameDate(FRequestStart, other->FRequestStart) &&
         SameDate(FRequestEnd, other->FRequestEnd) && FLockStatus == other->FLockStatus &&
         FRequestProgress == other->FRequestProgress && FRequestMemo == other->FRequestMemo &&
         TBaseObject::Equals(Obj);
}

QString TWorkShop::GetInformation() const {
  QString result = TBaseObject::GetInformation() + CRLF + QString::number(FYear) +
                   QStringLiteral("年度") + CRLF + GetTrainingKindCaption(FKind) + CRLF +
                   QStringLiteral("場所:") + FPlace + CRLF + QStringLiteral("[Schedules]") + CRLF;
  for (const TWorkShopSchedule* day : FSchedules) {
    if (day) result += day->GetInformation() + CRLF;
  }
  result += QStringLiteral("[Tutors]") + CRLF;
  for (const TWorkShopStaff* tutor : FTutors) {
    if (tutor) result += tutor->GetInformation() + CRLF;
  }
  result += QStringLiteral("[Students]") + CRLF;
  for (const TWorkShopStaff* student : FStudents) {
    if (student) result += student->GetInformation() + CRLF;
  }
  return result;
}

// Lists for each day its date, whether it is linked to a course, and its number of lessons; a day
// that reports a null link has not been through AddSchedule or Update.
QString TWorkShop::DebugMsg() const {
  QString result;
  for (const TWorkShopSchedule* day : FSchedules) {
    if (!day) continue;
    result +=
        DateToStr(day->Date()) +
        (day->WorkShop() ? QStringLiteral(":workShop OK:") : QStringLiteral(":workShop is null:")) +
        QString::number(day->Curriculums().Count()) + QStringLiteral(" Curriculums") + CRLF;
  }
  return result;
}

}  // namespace pelok
