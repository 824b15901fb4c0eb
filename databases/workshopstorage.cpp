// Training courses of the business database: the course row and one detail row per day,
// lesson and participant, numbered per company, rewritten as a whole in one transaction,
// soft-deleted with stamps and loaded back by key, year, period or staff member.

#include <QHash>

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/workshops.h"

namespace pelok {

namespace {

// The 24 columns are filled in three parts by ComposeWorkShopSQL: head gives the first nine up to
// name, each kind of row adds nine from date to exParam4, and tail gives the last six. A column
// added here needs its value at the same place in every kind of row.
const QString DetailStatement = QStringLiteral(
    "REPLACE INTO workshop_detail(companyID,workShopID,detailKind,detailID,workShopKey,"
    "detailKey,sourceKey,year,name,date,param1,param2,param3,param4, exParam1,exParam2,exParam3,"
    "exParam4,lockStatus,memo,deleted,updateKey,registerTime,updateTime)\r\nVALUES");

// Course key K with a day on 5 April 2024 gives "K_SCHEDULE_20240405". Lessons store this text as
// their sourceKey and find their day by it when loaded, so its form must stay the same for stored
// rows.
QString DayKey(const QString& ACourseKey, TDate ADate) {
  return ACourseKey + QStringLiteral("_SCHEDULE_") +
         FormatDateTime(QStringLiteral("yyyymmdd"), ADate);
}

// A lesson's time as stored: "yyyy-MM-dd HH:nn:ss", read without the workstation's date
// format; seconds and milliseconds cleared. 0 when it is no such text.
TDateTime LessonTime(const QString& AText) {
  TDateTime value = 0;
  if (!ServerTextToDateTime(AText.trimmed(), value)) return 0;
  return DateOf(value) + EncodeTime(HourOf(value), MinuteOf(value), 0, 0);
}

}  // namespace

TNumberDraw TBusinessDatabase::WorkShopNumberDraw() const {
  return CompanyNumberDraw(QStringLiteral("workshop"), QStringLiteral("workShopID"));
}

// For company 12 the prefix is "WORKSHOP_12". SaveWorkShop has this run before the SQL is
// composed, because every row carries the course's number and key.
void TBusinessDatabase::AssignWorkShopID(TWorkShop& AWorkShop, int AID) const {
  AssignNumber(AWorkShop, AID, QStringLiteral("WORKSHOP_%1").arg(Account()->CompanyID()));
}

QString TBusinessDatabase::ComposeDeleteWorkShopSQL(const QString& AKey) const {
  // Stamped like every soft delete, so synchronisation carries a deleted course and a
  // removed participant.
  QString sql;
  // The condition deleted=0 keeps the stamps of rows deleted earlier, such as participants removed
  // by a former save; deleting a course twice changes nothing the second time.
  for (const char* table : {"workshop", "workshop_detail"})
    sql += QStringLiteral("UPDATE %1 SET deleted=1,updateKey=").arg(QLatin1String(table)) +
           sql_param(Account()->UpdateKey()) +
           QStringLiteral(",updateTime=NOW() WHERE workShopKey=") + sql_param(AKey) +
           QStringLiteral(" AND deleted=0;\r\n");
  return sql;
}

// Only composes text and runs nothing. The result holds up to three statements: the course row,
// the days with their lessons, and the participants. The course must have its ID and key already.
QString TBusinessDatabase::ComposeWorkShopSQL(const TWorkShop& AWorkShop) const {
  const int companyID = Account()->CompanyID();
  const QString updateKey = Account()->UpdateKey();
  const QString key = AWorkShop.Key();
  // Passing true puts a comma behind the value, so the pieces can be strung together; the last
  // value of each row is NOW(), which takes none.
  const QString stamp = sql_param(updateKey, true);
  // REPLACE removes the old row and inserts a new one, so a column left out would fall back to its
  // default. That is why registerTime is written back from the object. The three counts are taken
  // from the lists at this moment, so they agree with the detail rows written along with them.
  QString sql =
      QStringLiteral(
          "REPLACE INTO workshop(companyID,workShopID,workShopKey,name, shortName,year,startDate,"
          "endDate,kind,place,requestStatus,requestProgress,requestStart,requestEnd,requestMemo,"
          "scheduleCount,studentCount,tutorCount,lockStatus,memo,tags,deleted,updateKey,"
          "registerTime,updateTime)\r\nVALUES(") +
      sql_param(companyID, true) + sql_param(AWorkShop.ID(), true) + sql_param(key, true) +
      sql_param(AWorkShop.Name(), true) + sql_param(AWorkShop.ShortName(), true) +
      sql_param(AWorkShop.Year(), true) + sql_param(AWorkShop.StartDate(), "yyyy-mm-dd", true) +
      sql_param(AWorkShop.EndDate(), "yyyy-mm-dd", true) +
      sql_param(static_cast<int>(AWorkShop.Kind()), true) + sql_param(AWorkShop.Place(), true) +
      sql_param(static_cast<int>(AWorkShop.RequestStatus()), true) +
      sql_param(AWorkShop.RequestProgress(), true) +
      sql_param(AWorkShop.RequestStart(), "yyyy-mm-dd", true) +
      sql_param(AWorkShop.RequestEnd(), "yyyy-mm-dd", true) +
      sql_param(AWorkShop.RequestMemo(), true) + sql_param(AWorkShop.Schedules().Count(), true) +
      sql_param(AWorkShop.Students().Count(), true) + sql_param(AWorkShop.Tutors().Count(), true) +
      sql_param(static_cast<int>(AWorkShop.LockStatus()), true) +
      sql_param(AWorkShop.Memo(), true) + sql_param(AWorkShop.Tags().AsString(), true) +
      sql_param(AWorkShop.Deleted() ? 1 : 0, true) + stamp +
      sql_param(AWorkShop.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW() );");
  // Detail rows take the lock status of the course, not one of their own.
  const QString lockStatus = sql_param(static_cast<int>(AWorkShop.LockStatus()), true);
  // The columns every detail row starts and ends with.
  auto head = [&](int AKind, int AID, const QString& ADetailKey, const QString& ASourceKey,
                  const QString& AName) {
    return QStringLiteral("(") + sql_param(companyID, true) + sql_param(AWorkShop.ID(), true) +
           sql_param(AKind, true) + sql_param(AID, true) + sql_param(key, true) +
           sql_param(ADetailKey, true) + sql_param(ASourceKey, true) +
           sql_param(AWorkShop.Year(), true) + sql_param(AName, true);
  };
  auto tail = [&](const TBaseObject& AObject) {
    return lockStatus + sql_param(AObject.Memo(), true) +
           sql_param(AObject.Deleted() ? 1 : 0, true) + stamp +
           sql_param(AObject.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
           QStringLiteral("NOW() )");
  };
  // Fills the param and exParam columns a kind of row does not use, since all rows of one VALUES
  // list must have the same number of values.
  const QString noText = sql_param("", true);

  QStringList days;
  for (int i = 0; i < AWorkShop.Schedules().Count(); ++i) {
    const TWorkShopSchedule* day = AWorkShop.Schedules()[i];
    const QString dayKey = DayKey(key, day->Date());
    // A day's number is its position in the list. Its kind goes to param3 and the keys of its
    // students and tutors to exParam1 and exParam2, where LoadWorkShopDetails reads them; the two
    // times in param1 and param2 are not read back.
    days << head(0, i, dayKey, FormatDateTime(QStringLiteral("yyyymmdd"), day->Date()),
                 day->Name()) +
                sql_param(day->Date(), "yyyy-mm-dd", true) +
                sql_param(day->MinTime(), "yyyy-mm-dd hh:nn:ss", true) +
                sql_param(day->MaxTime(), "yyyy-mm-dd hh:nn:ss", true) +
                sql_param(QString::number(static_cast<int>(day->Kind())), true) + noText +
                sql_param(day->StudentKeys().Text(), true) +
                sql_param(day->TutorKeys().Text(), true) + noText + noText + tail(*day);
    for (int j = 0; j < day->Curriculums().Count(); ++j) {
      const TCurriculum* lesson = day->Curriculums()[j];
      // Lesson 5 of day 2 gets the number 2005, so sorting by detailID yields the days in order
      // and the lessons in order within each. This holds while a day has fewer than 1000 lessons.
      // The student count and the place are copies of the course's values and are not read back
      // from here.
      days << head(1, i * 1000 + j,
                   key + QStringLiteral("_CURRICULUM_") +
                       FormatDateTime(QStringLiteral("yyyymmdd_"), day->Date()) +
                       QString::number(j),
                   dayKey, lesson->Name()) +
                  sql_param(lesson->Date(), "yyyy-mm-dd", true) +
                  sql_param(lesson->Range().StartTime(), "yyyy-mm-dd hh:nn:ss", true) +
                  sql_param(lesson->Range().EndTime(), "yyyy-mm-dd hh:nn:ss", true) +
                  sql_param(QString::number(AWorkShop.Students().Count()), true) +
                  sql_param(AWorkShop.Place(), true) + noText + noText + noText + noText +
                  tail(*lesson);
    }
  }
  // VALUES with no row behind it is a syntax error, so a course without days gets no such
  // statement.
  if (!days.isEmpty())
    sql +=
        QStringLiteral("\r\n") + DetailStatement + days.join(QLatin1Char(',')) + QLatin1Char(';');

  QStringList participants;
  // Kind 2 is the students and 3 the tutors; the rows differ only in kind, key suffix and param1.
  for (const int kind : {2, 3}) {
    const TObjectList<TWorkShopStaff>& list = kind == 2 ? AWorkShop.Students() : AWorkShop.Tutors();
    for (int k = 0; k < list.Count(); ++k) {
      const TWorkShopStaff* person = list[k];
      // Keys go by position, such as "K_STUDENT_0", so they name a place in the list and not a
      // person; who it is stands in sourceKey. The date column gets 0, as a participant has no
      // day.
      participants << head(kind, k,
                           key + (kind == 2 ? QStringLiteral("_STUDENT_%1")
                                            : QStringLiteral("_TUTOR_%1"))
                                     .arg(k),
                           person->SourceKey(), person->Name()) +
                          QStringLiteral("0,") + sql_param(kind == 2 ? "0" : "1", true) +
                          sql_param(person->IsOuter() ? "1" : "0", true) + noText + noText +
                          noText + noText + noText + noText + tail(*person);
    }
  }
  if (!participants.isEmpty())
    sql += QStringLiteral("\r\n") + DetailStatement + participants.join(QLatin1Char(',')) +
           QLatin1Char(';');
  return sql;
}

int TBusinessDatabase::SaveWorkShop(TWorkShop& AWorkShop) {
  // The soft delete of the stored rows and the rewrite commit together: a failure leaves
  // the stored course whole.
  const bool isNew = AWorkShop.ID() < 1;
  // The SQL is handed over as a function and not as finished text, because a new course has no key
  // until the number has been assigned.
  SaveNumbered(
      WorkShopNumberDraw(), isNew, [&](int AID) { AssignWorkShopID(AWorkShop, AID); },
      [&] {
        // The soft delete has to come first; the other way round it would mark the rows just
        // written as deleted. When three students become two, "_STUDENT_2" is not written again
        // and so stays deleted. A new course has nothing stored to delete.
        return (isNew ? QString() : ComposeDeleteWorkShopSQL(AWorkShop.Key())) +
               ComposeWorkShopSQL(AWorkShop);
      });
  return AWorkShop.ID();
}

int TBusinessDatabase::DeleteWorkShop(const QString& AKey) {
  long long rows = 0;
  RunInTransaction([&](TTransactionScope& AScope) {
    // An unknown key, or a course deleted before, matches no row and is not an error here.
    rows = AScope.ExecCommitting(ComposeDeleteWorkShopSQL(AKey));
  });
  return static_cast<int>(rows);
}

// Reads the course row only. The stored schedule, student and tutor counts are passed over, since
// the lists themselves come from LoadWorkShopDetails.
void TBusinessDatabase::ReadWorkShopRow(const TRowReader& ARow, TWorkShop& AWorkShop) {
  AWorkShop.SetID(ARow.Int(QStringLiteral("workShopID")));
  AWorkShop.SetKey(ARow.Str(QStringLiteral("workShopKey")));
  AWorkShop.SetName(ARow.Str(QStringLiteral("name")));
  AWorkShop.SetShortName(ARow.Str(QStringLiteral("shortName")));
  AWorkShop.SetYear(ARow.Int(QStringLiteral("year")));
  AWorkShop.SetStartDate(ARow.Time(QStringLiteral("startDate")));
  AWorkShop.SetEndDate(ARow.Time(QStringLiteral("endDate")));
  AWorkShop.SetKind(static_cast<TTrainingKind>(ARow.Int(QStringLiteral("kind"))));
  AWorkShop.SetPlace(ARow.Str(QStringLiteral("place")));
  AWorkShop.SetRequestStatus(
      static_cast<TWorkShopRequestStatus>(ARow.Int(QStringLiteral("requestStatus"))));
  AWorkShop.SetRequestProgress(ARow.Int(QStringLiteral("requestProgress")));
  AWorkShop.SetRequestStart(ARow.Time(QStringLiteral("requestStart")));
  AWorkShop.SetRequestEnd(ARow.Time(QStringLiteral("requestEnd")));
  AWorkShop.SetRequestMemo(ARow.Str(QStringLiteral("requestMemo")));
  AWorkShop.SetLockStatus(static_cast<TLockStatus>(ARow.Int(QStringLiteral("lockStatus"))));
  AWorkShop.SetMemo(ARow.Str(QStringLiteral("memo")));
  AWorkShop.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(AWorkShop);
}

namespace {

// The key set here is what lessons are matched against, so a day must go through this before its
// lessons are read. A lesson's ID is the combined number, such as 2005, not its position in the
// day.
void ReadDetailStamps(const TRowReader& ARow, TBaseObject& AObject) {
  AObject.SetID(ARow.Int(QStringLiteral("detailID")));
  AObject.SetKey(ARow.Str(QStringLiteral("detailKey")));
  AObject.SetName(ARow.Str(QStringLiteral("name")));
  AObject.SetMemo(ARow.Str(QStringLiteral("memo")));
  ARow.ReadStamps(AObject);
}

}  // namespace

// Fills courses that already have their keys and returns how many detail rows found their place.
// The courses stay owned by the caller.
int TBusinessDatabase::LoadWorkShopDetails(const QList<TWorkShop*>& AWorkShops) {
  // Without keys the condition would read "IN ()", which is a syntax error.
  if (AWorkShops.isEmpty()) return 0;
  QHash<QString, TWorkShop*> byKey;
  QStringList keys;
  for (TWorkShop* course : AWorkShops) {
    byKey.insert(course->Key(), course);
    keys << course->Key();
  }
  // Every course's rows in one read: within a course the days come before its lessons, as
  // the order by kind keeps across courses.
  TSqlParams params;
  // Sorting by detailID within a kind brings back the order in which the items were saved, since
  // the Add calls below take them row by row.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM workshop_detail WHERE workShopKey IN (") +
                 KeyListMarkers(keys, QStringLiteral("KEY"), params) +
                 QStringLiteral(") AND deleted=0 ORDER BY detailKind,detailID"),
             params);
  TRowReader row(rows);
  int count = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    TWorkShop* course = byKey.value(row.Str(QStringLiteral("workShopKey")));
    // The hash compares keys exactly, while the database may ignore case, depending on its
    // collation; a row that matches no course here is passed over.
    if (!course) continue;
    switch (row.Int(QStringLiteral("detailKind"))) {
      case 0: {
        TWorkShopSchedule* day = course->AddSchedule(std::make_unique<TWorkShopSchedule>());
        ReadDetailStamps(row, *day);
        day->SetDate(row.Time(QStringLiteral("date")));
        bool ok = false;
        const int kind = row.Str(QStringLiteral("param3")).toInt(&ok);
        // When param3 holds no number, the day keeps the kind it was created with.
        if (ok) day->SetKind(static_cast<TTrainingKind>(kind));
        day->StudentKeys().SetText(row.Str(QStringLiteral("exParam1")));
        day->TutorKeys().SetText(row.Str(QStringLiteral("exParam2")));
        break;
      }
      case 1: {
        // A lesson belongs to the day whose key it names; without that day it is dropped.
        const QString dayKey = row.Str(QStringLiteral("sourceKey"));
        TWorkShopSchedule* day = nullptr;
        // Stops at the first day with this key, and looks only among the days of the lesson's own
        // course.
        for (int d = 0; d < course->Schedules().Count() && !day; ++d)
          if (course->Schedules()[d]->Key() == dayKey) day = course->Schedules()[d];
        if (!day) continue;
        TCurriculum* lesson = day->AddCurriculum(std::make_unique<TCurriculum>());
        ReadDetailStamps(row, *lesson);
        // The times are stored as text in param1 and param2; a text that cannot be read becomes 0
        // instead of failing the load.
        lesson->SetRange(TDateTimeRange(LessonTime(row.Str(QStringLiteral("param1"))),
                                        LessonTime(row.Str(QStringLiteral("param2")))));
        lesson->SetDate(row.Time(QStringLiteral("date")));
        break;
      }
      case 2:
      case 3: {
        TWorkShopStaff* person = row.Int(QStringLiteral("detailKind")) == 2
                                     ? course->AddStudent(std::unique_ptr<TWorkShopStaff>())
                                     : course->AddTutor(std::unique_ptr<TWorkShopStaff>());
        ReadDetailStamps(row, *person);
        // Text that is no number counts as 0, so such a person is not an outer one. param1 is not
        // needed, as the kind already tells students from tutors.
        person->SetIsOuter(row.Str(QStringLiteral("param2")).toInt() != 0);
        person->SetSourceKey(row.Str(QStringLiteral("sourceKey")));
        break;
      }
      default:
        continue;
    }
    // Reached only through break: the continue statements above go on to the next row, so dropped
    // lessons and unknown kinds are not counted.
    ++count;
  }
  return count;
}

// Returns 1 when the course was found and 0 when not, in which case AWorkShop is left as it was.
// An object passed in is filled in place, and the lists it already holds are not cleared here.
int TBusinessDatabase::LoadWorkShop(const QString& AKey, std::unique_ptr<TWorkShop>& AWorkShop) {
  // Deleted courses are found too, unlike in ReadWorkShops, but without the detail rows that were
  // deleted with them.
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM workshop WHERE workShopKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.RecordCount() == 0) return 0;
  if (!AWorkShop) AWorkShop = std::make_unique<TWorkShop>();
  TRowReader row(rows);
  ReadWorkShopRow(row, *AWorkShop);
  LoadWorkShopDetails({AWorkShop.get()});
  // Update runs last, when days, lessons and participants are in place; ReadWorkShops keeps the
  // same order.
  AWorkShop->Update();
  return 1;
}

// The result is never null: an unknown key gives a newly made course, so the pointer does not tell
// whether the course exists.
std::unique_ptr<TWorkShop> TBusinessDatabase::LoadWorkShop(const QString& AKey) {
  auto course = std::make_unique<TWorkShop>();
  LoadWorkShop(AKey, course);
  return course;
}

// AWhere goes into the statement as it stands, so it must be fixed text with markers and the
// values must come in AParams. The marker COMPANYID is already taken. Whatever AWorkShops held
// before is dropped.
int TBusinessDatabase::ReadWorkShops(const QString& AWhere, const TSqlParams& AParams,
                                     TObjectList<TWorkShop>& AWorkShops) {
  AWorkShops.Clear();
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM workshop WHERE companyID=:COMPANYID AND ") + AWhere +
                 QStringLiteral(" AND deleted=0"),
             TSqlParams{{QStringLiteral("COMPANYID"), Account()->CompanyID()}} + AParams);
  TRowReader row(rows);
  QList<TWorkShop*> courses;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto course = std::make_unique<TWorkShop>();
    ReadWorkShopRow(row, *course);
    // The plain pointer has to be taken before the move, which empties course. It stays valid
    // afterwards, because the list takes over the same object.
    courses << course.get();
    AWorkShops.Add(std::move(course));
  }
  // One read fetches the details of all courses, instead of one query per course.
  LoadWorkShopDetails(courses);
  for (TWorkShop* course : courses) course->Update();
  return AWorkShops.Count();
}

int TBusinessDatabase::LoadWorkShops(int AYear, TObjectList<TWorkShop>& AWorkShops) {
  return ReadWorkShops(QStringLiteral("year=:YEAR"), {{QStringLiteral("YEAR"), AYear}}, AWorkShops);
}

// Finds every course that overlaps the period, not only those inside it: one from 30 March to 2
// April is found for 1 to 30 April, because it starts before the end and ends after the start.
int TBusinessDatabase::LoadWorkShops(TDate AStartDate, TDate AEndDate,
                                     TObjectList<TWorkShop>& AWorkShops) {
  return ReadWorkShops(
      QStringLiteral("startDate<=:END AND endDate>=:START"),
      {{QStringLiteral("END"), SqlDate(AEndDate)}, {QStringLiteral("START"), SqlDate(AStartDate)}},
      AWorkShops);
}

int TBusinessDatabase::LoadWorkShops(const QString& AStaffKey, TDate AStartDate, TDate AEndDate,
                                     TObjectList<TWorkShop>& AWorkShops) {
  // Participants are known only once the details are loaded, so the whole period is read first and
  // then thinned out.
  LoadWorkShops(AStartDate, AEndDate, AWorkShops);
  // Runs backwards because Delete moves the later courses down; going forwards, the course after a
  // deleted one would be skipped.
  for (int i = AWorkShops.Count() - 1; i >= 0; --i)
    if (!AWorkShops[i]->IsStudent(AStaffKey) && !AWorkShops[i]->IsTutor(AStaffKey))
      AWorkShops.Delete(i);
  return AWorkShops.Count();
}

// Deleted courses still give their name, so older references can be shown; an unknown key gives an
// empty text.
QString TBusinessDatabase::GetWorkShopName(const QString& AKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT name FROM workshop WHERE workShopKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}});
  return rows.RecordCount() > 0 ? rows.Text(0, 0) : QString();
}

}  // namespace pelok
