// Staff plans, time-slot schedules and the holiday questions of the common database.

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/databasecreation.h"
#include "databases/databaseerrors.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/scheduleitems.h"
#include "lib/sqltext.h"
#include "lib/timecards.h"

namespace pelok {

namespace {

// Only the TLegacySchedule save wraps its database error in this message; the TScheduleItem save
// adds no wrapping of its own.
const QString ScheduleSaveFailed = QStringLiteral("スケジュールの保存に失敗しました");
// The calendarKey that both holiday queries at the end match in the system database's calendar
// table.
const QString NationalHolidayCalendar = QStringLiteral("CALENDAR_0_0_10");

// Packs a date into one decimal number, year first: 2024-03-05 gives 2024*10000 + 3*100 + 5 =
// 20240305, so the numbers sort as the dates do.
int DateNumber(TDateTime ADate) {
  return YearOf(ADate) * 10000 + MonthOf(ADate) * 100 + DayOf(ADate);
}

// Expects the reader to stand on a row already. The deleted column is not copied, because the
// queries that feed this function select live rows only.
void ReadLegacySchedule(const TRowReader& reader, TLegacySchedule& ASchedule) {
  const TDateTime date = reader.Time(QStringLiteral("date"));
  // The ID comes from the date and not from a column, so the schedules of two sources on one day
  // carry the same ID. SaveSchedule sets it by the same rule.
  ASchedule.SetID(DateNumber(date));
  ASchedule.SetSourceKey(reader.Str(QStringLiteral("sourceKey")));
  ASchedule.SetDate(date);
  ASchedule.SetIsHalf(reader.Bool(QStringLiteral("isHalf")));
  ASchedule.SetShift(static_cast<TTimeCardShift>(reader.Int(QStringLiteral("shift"))));
  ASchedule.SetShiftDetailKey(reader.Str(QStringLiteral("shiftDetailKey")));
  ASchedule.SetSubShift(static_cast<TTimeCardShift>(reader.Int(QStringLiteral("subShift"))));
  ASchedule.SetSubShiftDetailKey(reader.Str(QStringLiteral("subShiftDetailKey")));
  // Both times are stored as plain integers; SaveSchedule writes them back through int(), so the
  // two conversions must stay a matching pair.
  ASchedule.SetLimitTime(THMTime(reader.Int(QStringLiteral("limitTime"))));
  ASchedule.SetUntilTime(THMTime(reader.Int(QStringLiteral("untilTime"))));
  ASchedule.SetName(reader.Str(QStringLiteral("name")));
  ASchedule.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(ASchedule);
}

// Every row of ARows added to AList; the list's count.
int AddLegacySchedules(const TQueryResult& ARows, TObjectList<TLegacySchedule>& AList) {
  TRowReader reader(ARows);
  for (int row = 0; row < ARows.RecordCount(); ++row) {
    reader.SetRow(row);
    auto schedule = std::make_unique<TLegacySchedule>();
    ReadLegacySchedule(reader, *schedule);
    // The pointer is released only after the row was read, so an exception while reading still
    // frees the object.
    AList.Add(schedule.release());
  }
  // This counts the whole list, which equals the rows added only because both callers clear the
  // list first.
  return AList.Count();
}

// One range row into the item; the row of range 0 also carries the item's fields.
void ReadScheduleRow(const TRowReader& reader, TScheduleItem& AItem) {
  // Later rows of an item add only their range. Callers sort by rangeID, so the ranges are
  // appended in the order of their positions.
  if (reader.Int64(QStringLiteral("rangeID")) == 0) {
    AItem.SetShopKey(reader.Str(QStringLiteral("shopKey")));
    AItem.SetSourceKey(reader.Str(QStringLiteral("sourceKey")));
    AItem.SetDataType(reader.Str(QStringLiteral("dataType")));
    AItem.SetDate(reader.Time(QStringLiteral("date")));
    AItem.SetShiftDetailKey(reader.Str(QStringLiteral("shiftDetailKey")));
    AItem.SetMemo(reader.Str(QStringLiteral("memo")));
    AItem.SetUpdateKey(reader.Str(QStringLiteral("updateKey")));
    AItem.SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
    AItem.SetUpdateTime(reader.Time(QStringLiteral("updateTime")));
  }
  // Cuts seconds and milliseconds but keeps the date part: 09:30:45 becomes 09:30:00 of the same
  // day, and a range that ends after midnight keeps its later end date.
  auto minuteOf = [](TDateTime AValue) {
    return DateOf(AValue) + EncodeTime(HourOf(AValue), MinuteOf(AValue), 0, 0);
  };
  TDateTimeRange range(minuteOf(reader.Time(QStringLiteral("startTime"))),
                       minuteOf(reader.Time(QStringLiteral("endTime"))));
  range.SetValue(reader.Int(QStringLiteral("value")));
  AItem.Ranges().push_back(range);
}

// One item per run of rows with the same AGroupColumn; the number of rows read.
int ReadScheduleGroups(const TQueryResult& ARows, const QString& AGroupColumn,
                       TObjectList<TScheduleItem>& ASchedules) {
  // The rows must arrive sorted by AGroupColumn, since only a change from the previous row starts
  // a new item; unsorted rows would split one group over several items. Three rows with the dates
  // 1st, 1st and 2nd make two items, while the result is 3.
  TScheduleItem* current = nullptr;
  TRowReader reader(ARows);
  QString group;
  for (int row = 0; row < ARows.RecordCount(); ++row) {
    reader.SetRow(row);
    const QString rowGroup = reader.Str(AGroupColumn);
    // The test of current is needed for the first row: its group may be an empty string, which
    // equals the initial value of group.
    if (!current || rowGroup != group) {
      current = new TScheduleItem();
      // The item is added before it is filled; current stays usable because the list holds the
      // same pointer.
      ASchedules.Add(current);
    }
    group = rowGroup;
    ReadScheduleRow(reader, *current);
  }
  return ARows.RecordCount();
}

}  // namespace

// Writes the day as one complete row rather than updating single columns, so ASchedule must hold
// every value that is to survive, the register time included. The column updateTime takes the
// server's clock.
int TCommonDatabase::SaveSchedule(TLegacySchedule& ASchedule) {
  const TDateTime date = ASchedule.Date();
  qint64 rows = 0;
  try {
    // REPLACE removes a row that collides on a unique key and inserts the new one, and MySQL
    // counts both, so a count of 2 can stand for one saved schedule. The columns y, m and ym
    // repeat the date in parts: March 2024 gives 2024, 3 and 202403. The data type is 1 for a
    // source key of type STAFF and 0 for any other.
    rows = ExecSQL(
        QStringLiteral(
            "REPLACE INTO schedule_legacy(companyID,sourceKey,date,dataType,isHalf,shift,"
            "shiftDetailKey,subShift,subShiftDetailKey,limitTime,untilTime,name,memo,y,m,ym,"
            "deleted,updateKey,registerTime,updateTime)\r\nVALUES(:COMPANYID,:SOURCE,:DATE,"
            ":DATATYPE,:HALF,:SHIFT,:DETAIL,:SUBSHIFT,:SUBDETAIL,:LIMIT,:UNTIL,:NAME,:MEMO,:Y,:M,"
            ":YM,:DELETED,:UPDATEKEY,:REGISTERED,NOW() )"),
        {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
         {QStringLiteral("SOURCE"), ASchedule.SourceKey()},
         {QStringLiteral("DATE"), SqlDate(date)},
         {QStringLiteral("DATATYPE"),
          GetMasterTypeFromKey(ASchedule.SourceKey()) == QLatin1String("STAFF") ? 1 : 0},
         {QStringLiteral("HALF"), ASchedule.IsHalf() ? 1 : 0},
         {QStringLiteral("SHIFT"), static_cast<int>(ASchedule.Shift())},
         {QStringLiteral("DETAIL"), ASchedule.ShiftDetailKey()},
         {QStringLiteral("SUBSHIFT"), static_cast<int>(ASchedule.SubShift())},
         {QStringLiteral("SUBDETAIL"), ASchedule.SubShiftDetailKey()},
         {QStringLiteral("LIMIT"), int(ASchedule.LimitTime())},
         {QStringLiteral("UNTIL"), int(ASchedule.UntilTime())},
         {QStringLiteral("NAME"), ASchedule.Name()},
         {QStringLiteral("MEMO"), ASchedule.Memo()},
         {QStringLiteral("Y"), YearOf(date)},
         {QStringLiteral("M"), MonthOf(date)},
         {QStringLiteral("YM"), YearOf(date) * 100 + MonthOf(date)},
         {QStringLiteral("DELETED"), ASchedule.Deleted() ? 1 : 0},
         {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
         {QStringLiteral("REGISTERED"), SqlDateTime(ASchedule.RegisterTime())}});
  } catch (const EDatabaseError& E) {
    // Callers get the save message together with the database error it came from.
    throw SaveError(ScheduleSaveFailed, E);
  }
  // Set only after the statement succeeded; when the save throws, the object keeps its former ID.
  ASchedule.SetID(DateNumber(date));
  return static_cast<int>(rows);
}

// Returns null when the day has no live row, which includes a day that was soft-deleted.
// GetSchedule is the variant that always gives an object.
std::unique_ptr<TLegacySchedule> TCommonDatabase::LoadSchedule(const QString& ASourceKey,
                                                               TDate ADate) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM schedule_legacy WHERE sourceKey=:SOURCE AND "
                            "date=:DATE AND deleted=0"),
             {{QStringLiteral("SOURCE"), ASourceKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  if (rows.RecordCount() == 0) return nullptr;
  auto schedule = std::make_unique<TLegacySchedule>();
  // A new reader stands on the first row, so no SetRow is needed here.
  ReadLegacySchedule(TRowReader(rows), *schedule);
  return schedule;
}

// Never returns null: for a day without a row it builds an unsaved schedule that carries the key
// and the date. Nothing is written to the database until the caller saves it.
std::unique_ptr<TLegacySchedule> TCommonDatabase::GetSchedule(const QString& ASourceKey,
                                                              TDate ADate) {
  std::unique_ptr<TLegacySchedule> schedule = LoadSchedule(ASourceKey, ADate);
  if (schedule) return schedule;
  // This object gets no ID here, unlike a loaded one; SaveSchedule assigns it.
  schedule = std::make_unique<TLegacySchedule>();
  schedule->SetSourceKey(ASourceKey);
  schedule->SetDate(ADate);
  schedule->SetColor(0);
  return schedule;
}

// Both end dates are included, and the schedules of all sources come back, day by day.
int TCommonDatabase::LoadSchedules(TDate AStartDate, TDate AEndDate,
                                   TObjectList<TLegacySchedule>& AList) {
  // Cleared before the query, so a failing Select leaves an empty list and not the rows of an
  // earlier call.
  AList.Clear();
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM schedule_legacy WHERE date BETWEEN :START AND :END AND "
                     "deleted=0 ORDER BY date,sourceKey"),
      {{QStringLiteral("START"), SqlDate(AStartDate)}, {QStringLiteral("END"), SqlDate(AEndDate)}});
  return AddLegacySchedules(rows, AList);
}

int TCommonDatabase::LoadSchedules(const QStringList& ASourceKeys, TDate AStartDate, TDate AEndDate,
                                   TObjectList<TLegacySchedule>& AList) {
  AList.Clear();
  // With no keys the condition would read "IN ()", which MySQL rejects as a syntax error. No keys
  // means no schedules, not the schedules of every source.
  if (ASourceKeys.isEmpty()) return 0;
  TSqlParams params{{QStringLiteral("START"), SqlDate(AStartDate)},
                    {QStringLiteral("END"), SqlDate(AEndDate)}};
  // The returned text holds only markers; their values join :START and :END in params, so this
  // must run before params is passed to Select.
  const QString keys = KeyListMarkers(ASourceKeys, QStringLiteral("SOURCE"), params);
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM schedule_legacy WHERE sourceKey IN (") + keys +
                 QStringLiteral(
                     ") AND date BETWEEN :START AND :END AND deleted=0 ORDER BY date,sourceKey"),
             params);
  return AddLegacySchedules(rows, AList);
}

// The row stays in the table, marked as deleted. The condition deleted=0 keeps a second call from
// overwriting the time and key of the first deletion; that call matches no row.
int TCommonDatabase::DeleteSchedule(const QString& ASourceKey, TDate ADate) {
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE schedule_legacy SET deleted=1, updateTime=NOW(), "
                             "updateKey=:UPDATEKEY\r\nWHERE sourceKey=:SOURCE AND date=:DATE AND "
                             "deleted=0"),
              {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
               {QStringLiteral("SOURCE"), ASourceKey},
               {QStringLiteral("DATE"), SqlDate(ADate)}}));
}

// Uses only the source key and the date of ASchedule; the object's own deleted flag stays as it
// is.
int TCommonDatabase::DeleteSchedule(const TLegacySchedule& ASchedule) {
  return DeleteSchedule(ASchedule.SourceKey(), ASchedule.Date());
}

// Replaces the whole day of one shop, source and data type: the live rows are soft-deleted, then
// one row per range is written. When a day of three ranges is saved with two, the third row stays
// behind with deleted=1. Returns the number of ranges written, 0 when the day was only cleared.
int TCommonDatabase::SaveSchedule(TScheduleItem& ASchedule) {
  const TDateTime date = ASchedule.Date();
  int written = 0;
  // Each path through the work ends with exactly one ExecCommitting, as its last statement; a new
  // branch must do the same.
  RunInTransaction([&](TTransactionScope& AScope) {
    // Built once as text because it is sent either alone or in front of the REPLACE. Its condition
    // deleted=0 leaves the stamps of rows deleted earlier untouched.
    const QString softDelete = QStringLiteral("UPDATE schedule SET deleted=1, updateKey=") +
                               sql_param(FAccount->UpdateKey()) +
                               QStringLiteral(", updateTime=NOW()\r\nWHERE companyID=") +
                               sql_param(FAccount->CompanyID()) + QStringLiteral(" AND shopKey=") +
                               sql_param(ASchedule.ShopKey()) + QStringLiteral(" AND sourceKey=") +
                               sql_param(ASchedule.SourceKey()) + QStringLiteral(" AND dataType=") +
                               sql_param(ASchedule.DataType()) + QStringLiteral(" AND date=") +
                               sql_param(SqlDate(date)) + QStringLiteral(" AND deleted=0");
    // An item without ranges clears the day.
    if (ASchedule.Ranges().empty()) {
      AScope.ExecCommitting(softDelete);
      return;
    }
    // Must come before the loop, because the positions after it become the range IDs. It works on
    // the caller's object, so the caller sees any change it makes.
    ASchedule.Normalize();
    QStringList tuples;
    // The argument true makes sql_param end the value with a comma. This zero time fills both
    // limitTime and untilTime, which a TScheduleItem save does not set.
    const QString zero = sql_param(TDateTime(0), "yyyy-mm-dd hh:nn:ss", true);
    for (int i = 0; i < static_cast<int>(ASchedule.Ranges().size()); ++i) {
      const TDateTimeRange& range = ASchedule.Ranges()[static_cast<size_t>(i)];
      // A range of no length keeps its index, so the range IDs stay the positions.
      if (range.Minutes() <= 0) continue;
      // The values must follow the column list of the REPLACE below one for one. After
      // range.Data(), which goes to param1, the three empty strings fill param2 to param4, the 1
      // is dayWeight and the 0 is shift. NOW() comes last and has no comma, so it closes the
      // tuple.
      tuples << QStringLiteral("(") + sql_param(FAccount->CompanyID(), true) +
                    sql_param(ASchedule.ShopKey(), true) + sql_param(ASchedule.SourceKey(), true) +
                    sql_param(ASchedule.DataType(), true) + sql_param(date, "yyyy-mm-dd", true) +
                    sql_param(i, true) + sql_param(range.StartTime(), "yyyy-mm-dd hh:nn:ss", true) +
                    sql_param(range.EndTime(), "yyyy-mm-dd hh:nn:ss", true) +
                    sql_param(range.Minutes(), true) + sql_param(range.Value(), true) +
                    sql_param(range.Data(), true) + QStringLiteral("'','','',1,0,") +
                    sql_param(ASchedule.ShiftDetailKey(), true) + zero + zero +
                    sql_param(YearOf(date), true) + sql_param(MonthOf(date), true) +
                    sql_param(YearOf(date) * 100 + MonthOf(date), true) +
                    sql_param(ASchedule.Memo(), true) +
                    sql_param(ASchedule.Deleted() ? 1 : 0, true) +
                    sql_param(FAccount->UpdateKey(), true) +
                    sql_param(ASchedule.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
                    QStringLiteral("NOW() )");
    }
    // Counts the ranges and not the server's affected rows, which would also include the rows that
    // REPLACE removed.
    written = static_cast<int>(tuples.size());
    // Ranges were given but none has a length: the day is cleared as if there were none, since a
    // REPLACE without tuples would be invalid SQL.
    if (tuples.isEmpty()) {
      AScope.ExecCommitting(softDelete);
      return;
    }
    // The soft delete and the rewrite travel and commit together: a reader never sees the
    // day without its ranges.
    AScope.ExecCommitting(
        softDelete +
        QStringLiteral(";\r\nREPLACE INTO schedule(companyID, shopKey, sourceKey, dataType, date, "
                       "rangeID,startTime, endTime, minutes, value, param1, param2, param3, "
                       "param4,dayWeight, shift, shiftDetailKey, limitTime, untilTime,y, m, ym, "
                       "memo, deleted, updateKey, registerTime, updateTime)\r\nVALUES ") +
        tuples.join(QLatin1Char(',')));
  });
  return written;
}

// Fills an item the caller owns and returns the number of its ranges. When no row is found, the
// ranges are empty but the item's other fields keep their earlier values.
int TCommonDatabase::LoadSchedule(const QString& AShopKey, const QString& ASourceKey,
                                  const QString& ADataType, TDate ADate, TScheduleItem& ASchedule) {
  // ReadScheduleRow appends, so without this a reused item would keep the ranges of its last load.
  ASchedule.Ranges().clear();
  const TQueryResult rows =
      Select(QStringLiteral(
                 "SELECT * FROM schedule\r\nWHERE companyID=:COMPANYID AND shopKey=:SHOPKEY AND "
                 "sourceKey=:SOURCE AND dataType=:DATATYPE AND date=:DATE AND deleted=0\r\n"
                 "ORDER BY rangeID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("SHOPKEY"), AShopKey},
              {QStringLiteral("SOURCE"), ASourceKey},
              {QStringLiteral("DATATYPE"), ADataType},
              {QStringLiteral("DATE"), SqlDate(ADate)}});
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    ReadScheduleRow(reader, ASchedule);
  }
  return rows.RecordCount();
}

// Never returns null, unlike the LoadSchedule of a TLegacySchedule: a day without rows gives an
// item with no ranges. The arguments are not copied into that item, so set its keys and date
// before saving it.
std::unique_ptr<TScheduleItem> TCommonDatabase::LoadSchedule(const QString& AShopKey,
                                                             const QString& ASourceKey,
                                                             const QString& ADataType,
                                                             TDate ADate) {
  auto item = std::make_unique<TScheduleItem>();
  LoadSchedule(AShopKey, ASourceKey, ADataType, ADate, *item);
  return item;
}

// Loads the days of one source, one item per day that has live rows; days without rows get no
// item. Both end dates are included.
int TCommonDatabase::LoadSchedules(const QString& AShopKey, const QString& ASourceKey,
                                   const QString& ADataType, TDate AStartDate, TDate AEndDate,
                                   TObjectList<TScheduleItem>& ASchedules) {
  ASchedules.Clear();
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM schedule WHERE companyID=:COMPANYID AND shopKey=:SHOPKEY AND "
                     "sourceKey=:SOURCE AND dataType=:DATATYPE AND date BETWEEN :START AND :END "
                     "AND deleted=0 ORDER BY date,rangeID"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("SHOPKEY"), AShopKey},
       {QStringLiteral("SOURCE"), ASourceKey},
       {QStringLiteral("DATATYPE"), ADataType},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
  // The query sorts by date first, as the grouping needs. The result counts ranges: two days of
  // three ranges each return 6, with two items in the list.
  return ReadScheduleGroups(rows, QStringLiteral("date"), ASchedules);
}

// Loads one day of a shop, one item per source. The query sorts by sourceKey to match the grouping
// column, and the result again counts ranges, not items.
int TCommonDatabase::LoadSchedules(const QString& AShopKey, TDate ADate, const QString& ADataType,
                                   TObjectList<TScheduleItem>& ASchedules) {
  ASchedules.Clear();
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM schedule WHERE companyID=:COMPANYID AND shopKey=:SHOPKEY AND "
                     "date=:DATE AND dataType=:DATATYPE AND deleted=0 ORDER BY sourceKey,rangeID"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("SHOPKEY"), AShopKey},
       {QStringLiteral("DATE"), SqlDate(ADate)},
       {QStringLiteral("DATATYPE"), ADataType}});
  return ReadScheduleGroups(rows, QStringLiteral("sourceKey"), ASchedules);
}

// Looks for the last day strictly before ABaseDate whose OPENINFO row has param1 '0'; ABaseDate
// itself is never the answer.
TDateTime TCommonDatabase::GetLatestHoliday(const QString& AShopKey, TDate ABaseDate) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT MAX(date) AS latest FROM shop_daily WHERE shopKey=:SHOPKEY "
                            "AND date<:DATE AND deleted=0 AND dataType='OPENINFO' AND param1='0'"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ABaseDate)}});
  // MAX without GROUP BY returns one row even when nothing matches, so there is always a row to
  // read; its value is then NULL.
  return TRowReader(rows).Time(QStringLiteral("latest"));
}

// Walks back from the day before ABaseDate and stops at the first day that has no time card or
// whose card has the holiday shift. With base March 10, cards of other shifts on the 9th and 8th
// and none on the 7th, the result is March 7.
TDateTime TCommonDatabase::GetLatestStaffHoliday(const QString& AStaffKey, TDate ABaseDate) {
  const TDate base = DateOf(ABaseDate);
  const TDate limit = IncMonth(base, -1);
  const TQueryResult rows = Select(
      QStringLiteral("SELECT date,shift,status,attendance FROM timecard_legacy WHERE "
                     "staffKey=:STAFF AND date BETWEEN :LIMIT AND :BASE AND deleted=0 ORDER BY "
                     "date DESC"),
      {{QStringLiteral("STAFF"), AStaffKey},
       {QStringLiteral("LIMIT"), SqlDate(limit)},
       {QStringLiteral("BASE"), SqlDate(base)}});
  // Only moves forward: the days and the rows both run backwards in time, so one pass over the
  // rows serves the whole walk.
  int row = 0;
  TRowReader reader(rows);
  // Moves the shared reader as a side effect; the shift test in the loop relies on the row that
  // the last call left it on.
  auto dateAt = [&](int ARow) {
    reader.SetRow(ARow);
    return reader.Time(QStringLiteral("date"));
  };
  // The limit day itself is not examined, although the query includes it.
  for (TDate day = IncDay(base, -1); day > limit; day = IncDay(day, -1)) {
    // Cards after the day (the rows run backwards) are passed over.
    while (row < rows.RecordCount() && dateAt(row) > day) ++row;
    // The row count is tested first, so dateAt is not called past the last row. Once the rows are
    // used up, the next day examined counts as free.
    if (row >= rows.RecordCount() || !SameDate(dateAt(row), day)) return day;
    if (reader.Int64(QStringLiteral("shift")) == tcsHoliday) return day;
  }
  // This is the fallback when no free day was found within the month; it does not say that the
  // staff member was off on that day.
  return limit;
}

// ADateName is overwritten in either case, so the caller must not expect its old text to survive a
// false result.
bool TCommonDatabase::IsNationalHoliday(TDate ADate, QString& ADateName) {
  const QString system = SystemDatabaseName();
  // A database name cannot be a bound value and is put into the SQL text, so it must pass the
  // identifier check before the statement is built.
  CheckSqlIdentifier(system, QStringLiteral("データベース名"));
  ADateName = Select(QStringLiteral("SELECT name FROM %1.calendar WHERE calendarKey=:KEY AND "
                                    "date=:DATE AND deleted=0")
                         .arg(system),
                     {{QStringLiteral("KEY"), NationalHolidayCalendar},
                      {QStringLiteral("DATE"), SqlDate(ADate)}})
                  .Value(0, 0)
                  .toString();
  // The name alone decides: a calendar row with an empty name does not count as a holiday.
  return !ADateName.isEmpty();
}

// Gives one "date=name" entry per calendar row, in date order and with both end dates included.
int TCommonDatabase::GetNationalHolidayList(TDate AStart, TDate AEnd, TStringList& AList) {
  AList.Clear();
  const QString system = SystemDatabaseName();
  CheckSqlIdentifier(system, QStringLiteral("データベース名"));
  const TQueryResult rows =
      Select(QStringLiteral("SELECT date,name FROM %1.calendar WHERE calendarKey=:KEY AND date "
                            "BETWEEN :START AND :END AND deleted=0 ORDER BY date")
                 .arg(system),
             {{QStringLiteral("KEY"), NationalHolidayCalendar},
              {QStringLiteral("START"), SqlDate(AStart)},
              {QStringLiteral("END"), SqlDate(AEnd)}});
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    // The part before the equals sign is in the format of DateToStr, so a lookup by date must
    // format its date the same way.
    AList.Add(DateToStr(reader.Time(QStringLiteral("date"))) + QStringLiteral("=") +
              reader.Str(QStringLiteral("name")));
  }
  return AList.Count();
}

}  // namespace pelok
