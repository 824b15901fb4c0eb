// Shop daily data of the common database: the values of a day that differ from the
// shop's defaults, one row per kind, laid over those defaults when read.

#include <optional>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/databaseerrors.h"
#include "databases/shopsalesweights.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/baselist.h"
#include "lib/calendars.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/coincounts.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The fifteen columns fix the order in which the row builder of SaveShopDailyData must give its
// values. REPLACE drops a row that collides on a primary or unique key and inserts the new one
// whole, so a column left out here would fall back to its default on each save.
const QString ShopDayColumns = QStringLiteral(
    "REPLACE INTO shop_daily(companyID,shopID,date,dataType,dataSubType,value,shopKey,param1,"
    "param2,param3,param4,deleted,updateKey,registerTime,updateTime)\r\nVALUES");

// The level of the list loader's line per row read; the default log threshold leaves
// them out.
const int ShopDayDebugLevel = 8;

// The columns of the list loaders. The dates come as the server's text: a bound read would
// have the client library print thousands of them.
const QString ShopDaySelect = QStringLiteral(
    "SELECT shopID,CAST(date AS CHAR) AS date,dataType,dataSubType,value,shopKey,param1,param2,"
    "param3,updateKey,CAST(registerTime AS CHAR) AS registerTime,CAST(updateTime AS CHAR) AS "
    "updateTime FROM shop_daily ");

// How a stored number that is no number is read.
enum TBadNumber { bnZero, bnFail };

// The two modes differ in what one bad row costs. With bnFail the load ends in an exception, as
// when a single day is read; with bnZero the count becomes 0 and the rest of a range still loads.
double StoredFloat(const QString& AText, TBadNumber ABad) {
  double value = 0;
  if (TryStrToFloat(AText, value)) return value;
  if (ABad == bnFail)
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AText));
  return 0;
}

// Empty or unreadable text gives 0, so an OPENINFO row without a usable param1 reads as a closed
// day.
int StoredInt(const QString& AText) {
  return StrToIntDef(AText.trimmed(), 0);
}

// Casts the weekday number straight to the kind, so the weekday members of TShopDailyType must
// keep the numbers DayOfWeek returns. National holidays are not looked at here; loaders that
// honour them replace the result with sdtHoliday.
TShopDailyType WeekdayType(TDate ADate) {
  return static_cast<TShopDailyType>(DayOfWeek(ADate));
}

// Opening times and the open flag of the default of the day's kind, when there is one.
void ApplyDefaultOpening(const TShop& AShop, TShopDailyType AType, TShopDailyData& AData,
                         bool AWithActive) {
  const TShopDailyData* def = AShop.GetDailyDefs(AType, true);
  // Without a default of this kind the day keeps whatever times and open flag it already has.
  if (!def) return;
  AData.SetOpenTime(def->OpenTime());
  AData.SetCloseTime(def->CloseTime());
  if (AWithActive) AData.SetActive(def->Active());
}

// An open day stored with opening times of 0:00 takes the times of its kind's default.
void FixOpeningTimes(const TShop& AShop, TShopDailyType AType, TShopDailyData& AData) {
  // One missing time is enough to replace both, so a valid opening time stored with a closing time
  // of 0 is not kept. The false leaves the stored open flag alone, and a closed day is skipped
  // because it needs no times.
  if (AData.Active() && (int(AData.OpenTime()) <= 0 || int(AData.CloseTime()) <= 0))
    ApplyDefaultOpening(AShop, AType, AData, false);
}

// The columns of shop_daily rows, looked up once per result.
struct TShopDayColumns {
  // Columns are found by name, so the same struct serves both the SELECT * statements and the
  // fixed column list of ShopDaySelect.
  explicit TShopDayColumns(const TQueryResult& ARows)
      : Date(ARows.FieldIndex(QStringLiteral("date"))),
        ShopID(ARows.FieldIndex(QStringLiteral("shopID"))),
        ShopKey(ARows.FieldIndex(QStringLiteral("shopKey"))),
        DataType(ARows.FieldIndex(QStringLiteral("dataType"))),
        SubType(ARows.FieldIndex(QStringLiteral("dataSubType"))),
        Value(ARows.FieldIndex(QStringLiteral("value"))),
        Param1(ARows.FieldIndex(QStringLiteral("param1"))),
        Param2(ARows.FieldIndex(QStringLiteral("param2"))),
        Param3(ARows.FieldIndex(QStringLiteral("param3"))) {}
  int Date, ShopID, ShopKey, DataType, SubType, Value, Param1, Param2, Param3;
};

// Applies one stored row; ISWEEKEND, SALESRATE, OPENINFO and STAFFCOUNTTYPE only from
// the first row of their kind (AApplied remembers them).
void ApplyShopDayRow(const TQueryResult& ARows, const TShopDayColumns& AColumns, int ARow,
                     TShopDailyData& AData, QStringList& AApplied, TBadNumber ABadCount) {
  const QString type = ARows.Text(ARow, AColumns.DataType);
  const QString value = ARows.Text(ARow, AColumns.Value);
  // Staff counts come as one row per dataSubType, so they are handled before the first-row check
  // below, which would keep the first of them and drop the rest.
  if (type == QLatin1String("STAFFCOUNT")) {
    AData.StaffCounts().insert(ARows.Text(ARow, AColumns.SubType), StoredFloat(value, ABadCount));
    return;
  }
  // From here on the first row of a kind wins, COINCOUNT included. An unknown kind is noted in
  // AApplied too and changes nothing else.
  if (AApplied.contains(type)) return;
  AApplied << type;
  if (type == QLatin1String("ISWEEKEND")) {
    AData.SetIsWeekend(StoredInt(value) != 0);
  } else if (type == QLatin1String("SALESRATE")) {
    double rate = 0;
    // Text that is no number leaves the object's sales rate as it was instead of setting it to 0.
    if (TryStrToFloat(value, rate)) AData.SetSalesRate(rate);
  } else if (type == QLatin1String("OPENINFO")) {
    // This kind leaves the value column empty: param1 holds the open flag, param2 and param3 the
    // opening and closing times as whole numbers, just as SaveShopDailyData writes them.
    AData.SetActive(StoredInt(ARows.Text(ARow, AColumns.Param1)) != 0);
    AData.SetOpenTime(THMTime(StoredInt(ARows.Text(ARow, AColumns.Param2))));
    AData.SetCloseTime(THMTime(StoredInt(ARows.Text(ARow, AColumns.Param3))));
  } else if (type == QLatin1String("STAFFCOUNTTYPE")) {
    const int kind = StoredInt(value);
    // The bounds are checked before the cast, so a number outside 0 to StaffCountTypeCount - 1
    // leaves the staff count type unchanged.
    if (kind >= 0 && kind < StaffCountTypeCount)
      AData.SetStaffCountType(static_cast<TStaffCountType>(kind));
  } else if (type == QLatin1String("COINCOUNT")) {
    AData.SetCoinCounts(StrToCoinCounts(value));
  }
}

// Takes the stamps of one row for the whole day; the loaders pass the day's first row. That is
// enough for a day saved in one go, since SaveShopDailyData gives its rows the same tail. Clearing
// the default flag marks the day as stored.
void ReadShopDayStamps(const TQueryResult& ARows, int ARow, TShopDailyData& AData) {
  const TRowReader reader(ARows, ARow);
  AData.SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
  AData.SetUpdateTime(reader.Time(QStringLiteral("updateTime")));
  AData.SetUpdateKey(reader.Str(QStringLiteral("updateKey")));
  AData.SetIsDefault(false);
}

// The starting point of the loaders: the weekend flag from the calendar alone and no staff counts.
// Defaults and stored rows are laid over it afterwards, so the flag can still change.
std::unique_ptr<TShopDailyData> NewShopDay(int AShopID, const QString& AShopKey, TDate ADate) {
  auto data = std::make_unique<TShopDailyData>();
  data->SetShopID(AShopID);
  data->SetShopKey(AShopKey);
  data->SetDate(ADate);
  data->SetIsWeekend(IsWeekend(ADate));
  data->StaffCounts().clear();
  return data;
}

}  // namespace

// Writes the day as a set of typed rows in one REPLACE. All values are turned into text before the
// transaction starts, which keeps the time under the lock short.
int TCommonDatabase::SaveShopDailyData(const TShopDailyData& AData) {
  const QString date = SqlDate(AData.Date());
  // The end shared by all rows of the day. The register time has to be carried over from the
  // object, because REPLACE writes a new row and would otherwise lose when the day was first
  // registered.
  const QString tail =
      sql_param(AData.Deleted() ? 1 : 0, true) + sql_param(FAccount->UpdateKey(), true) +
      sql_param(AData.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW())");
  // Values must follow the order of ShopDayColumns; the empty one after AParam3 is param4. A
  // parameter the caller omits is written from an empty string.
  auto row = [&](const QString& AType, const QString& ASubType, const QString& AValue,
                 const QString& AParam1 = QString(), const QString& AParam2 = QString(),
                 const QString& AParam3 = QString()) {
    return QStringLiteral("(") + sql_param(FAccount->CompanyID(), true) +
           sql_param(AData.ShopID(), true) + sql_param(date, true) + sql_param(AType, true) +
           sql_param(ASubType, true) + sql_param(AValue, true) + sql_param(AData.ShopKey(), true) +
           sql_param(AParam1, true) + sql_param(AParam2, true) + sql_param(AParam3, true) +
           sql_param(QString(), true) + tail;
  };
  QStringList rows;
  // These four kinds are written on each save, also when they equal the shop's defaults. The rate
  // is formatted with one decimal, so 1.04 is stored as 1.0.
  rows << row(QStringLiteral("ISWEEKEND"), QString(),
              AData.IsWeekend() ? QStringLiteral("1") : QStringLiteral("0"))
       << row(QStringLiteral("SALESRATE"), QString(),
              FormatFloat(QStringLiteral("0.0"), AData.SalesRate()))
       << row(QStringLiteral("OPENINFO"), QString(), QString(),
              AData.Active() ? QStringLiteral("1") : QStringLiteral("0"),
              QString::number(int(AData.OpenTime())), QString::number(int(AData.CloseTime())))
       << row(QStringLiteral("STAFFCOUNTTYPE"), QString(),
              QString::number(static_cast<int>(AData.StaffCountType())));
  // The staff key goes into dataSubType, which keeps the rows of one day apart. An empty map
  // writes no STAFFCOUNT row.
  for (auto it = AData.StaffCounts().cbegin(); it != AData.StaffCounts().cend(); ++it)
    rows << row(QStringLiteral("STAFFCOUNT"), it.key(),
                FormatFloat(QStringLiteral("0.0"), it.value()));
  // The value column holds the counts per coin as text and param1 their total. ApplyShopDayRow
  // reads back the text alone.
  rows << row(QStringLiteral("COINCOUNT"), QString(), CoinCountsToStr(AData.CoinCounts()),
              QString::number(CoinCountsTotal(AData.CoinCounts())));

  qint64 count = 0;
  // The order matters: first the lock, then the update that marks the old staff counts deleted,
  // last the insert. With the insert before the update, the staff counts just written would be
  // marked deleted too. One transaction keeps a failed insert from leaving the day without its
  // staff counts.
  RunInTransaction([&](TTransactionScope& AScope) {
    // Two tills closing the same day one after the other: the update below locks the
    // gaps where the other's rows go, so the two would otherwise deadlock.
    TakeLocks(
        {NumberLockName(
            QStringLiteral("shop_daily"),
            QStringLiteral("%1.%2.%3").arg(FAccount->CompanyID()).arg(AData.ShopID()).arg(date))},
        LockConflictMessage());
    // Staff no longer counted on the day must not keep counting in per-head figures.
    ExecSQL(QStringLiteral("UPDATE shop_daily SET deleted=1, updateKey=:UPDATEKEY, "
                           "updateTime=NOW() WHERE companyID=:COMPANYID AND shopID=:SHOPID AND "
                           "date=:DATE AND dataType='STAFFCOUNT' AND deleted=0"),
            {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
             {QStringLiteral("COMPANYID"), FAccount->CompanyID()},
             {QStringLiteral("SHOPID"), AData.ShopID()},
             {QStringLiteral("DATE"), date}});
    count = AScope.ExecCommitting(ShopDayColumns + rows.join(QLatin1Char(',')));
  });
  // Called after the transaction and not inside it, where the new rows would not yet be visible to
  // other connections.
  BroadcastCash(0, Now());
  return static_cast<int>(count);
}

// Builds the day in layers: calendar, then the kind of day with the shop's defaults, then the
// stored rows. A day without stored rows takes times and open flag from the default; a stored day
// uses the default just to repair missing times. The result is not null in either case.
std::unique_ptr<TShopDailyData> TCommonDatabase::LoadShopDailyData(int AShopID,
                                                                   const QString& AShopKey,
                                                                   TDate ADate) {
  auto data = NewShopDay(AShopID, AShopKey, ADate);
  const TSqlParams shopParams{{QStringLiteral("SHOPKEY"), AShopKey}};
  const TQueryResult shopRow = Select(
      QStringLiteral("SELECT nationalHolidayAsWeek,dailyDefs FROM shop WHERE shopKey=:SHOPKEY"),
      shopParams);
  const TRowReader reader(shopRow);
  TShopDailyType type = WeekdayType(ADate);
  QString holidayName;
  // A national holiday on a Wednesday becomes sdtHoliday and counts as weekend when the shop's
  // flag is 0. With the flag set it stays an ordinary Wednesday, and the holiday lookup is skipped
  // by the short circuit.
  if (reader.Int64(QStringLiteral("nationalHolidayAsWeek")) == 0 &&
      IsNationalHoliday(ADate, holidayName)) {
    data->SetIsWeekend(true);
    type = sdtHoliday;
  }
  // A temporary shop that serves to parse the dailyDefs text and to answer GetDailyDefs; its other
  // fields stay unset.
  TShop shop;
  shop.StringToDailyDefs(reader.Str(QStringLiteral("dailyDefs")));

  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM shop_daily WHERE shopKey=:SHOPKEY AND date=:DATE AND "
                            "deleted=0 ORDER BY date,dataType,dataSubType"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  // Returns before the stamps are read, as there is no row to take them from.
  if (rows.RecordCount() == 0) {
    ApplyDefaultOpening(shop, type, *data, true);
    return data;
  }
  const TShopDayColumns columns(rows);
  QStringList applied;
  for (int row = 0; row < rows.RecordCount(); ++row)
    ApplyShopDayRow(rows, columns, row, *data, applied, bnFail);
  ReadShopDayStamps(rows, 0, *data);
  // Repeated after the rows, because a stored ISWEEKEND of 0 has just overwritten the flag; on a
  // national holiday the holiday wins.
  if (type == sdtHoliday) data->SetIsWeekend(true);
  FixOpeningTimes(shop, type, *data);
  return data;
}

std::unique_ptr<TShopDailyData> TCommonDatabase::LoadShopDailyData(const QString& AShopKey,
                                                                   TDate ADate) {
  QString word;
  int company = 0, shopID = 0, id = 0;
  // A key that does not parse may leave the number half filled, so it is reset to 0. The rows are
  // still found, since the load selects by the key and not by the number.
  if (!ParseKey(AShopKey, word, company, shopID, id)) shopID = 0;
  return LoadShopDailyData(shopID, AShopKey, ADate);
}

// Gives one entry for each day of the range, with defaults where nothing is stored, and returns
// how many days had stored rows. A range of 30 days with 4 of them stored fills 30 entries and
// returns 4. The loop tests its end last, so a range that ends before it starts still gives its
// first day.
int TCommonDatabase::LoadShopDailyDataList(const TShop& AShop, TDate AStartDate, TDate AEndDate,
                                           TObjectList<TShopDailyData>& AList,
                                           const TCalendar* AHolidays) {
  AList.Clear();
  const TQueryResult rows =
      Select(ShopDaySelect + QStringLiteral("WHERE date BETWEEN :START AND :END AND deleted=0 AND "
                                            "shopKey=:SHOPKEY ORDER BY date,dataType,dataSubType"),
             {{QStringLiteral("START"), SqlDate(AStartDate)},
              {QStringLiteral("END"), SqlDate(AEndDate)},
              {QStringLiteral("SHOPKEY"), AShop.Key()}});
  const TShopDayColumns columns(rows);
  // The national holidays of the range in one read, not one read a day.
  TStringList holidays;
  if (!AShop.NationalHolidayAsWeek() && !AHolidays)
    GetNationalHolidayList(AStartDate, AEndDate, holidays);
  // The shop's own setting comes first, then a calendar handed in by the caller, and otherwise the
  // list read above. That list is filled in the last case alone.
  auto isHoliday = [&](TDate ADay) {
    if (AShop.NationalHolidayAsWeek()) return false;
    if (!AHolidays) return holidays.IndexOfName(DateToStr(ADay)) >= 0;
    TCalendarItemList items(false);
    return AHolidays->GetItems(ADay, items, true) > 0;
  };
  int stored = 0;
  // Moves forward through the sorted rows in step with the days, so the whole result is passed
  // through once.
  int row = 0;
  TDate day = DateOf(AStartDate);
  do {
    auto data = NewShopDay(AShop.ID(), AShop.Key(), day);
    TShopDailyType type = WeekdayType(day);
    if (isHoliday(day)) {
      type = sdtHoliday;
      data->SetIsWeekend(true);
    }
    // Defaults go in before the rows, so a day stored without an OPENINFO row still has the open
    // flag and times of its kind.
    ApplyDefaultOpening(AShop, type, *data, true);
    data->SetIsDefault(true);
    data->SetMemo(ShopDailyTypeToStr(type));
    // The rows are ordered by date, and every row lies in the range.
    const QString dayText = SqlDate(day);
    // Compares texts, so SqlDate must write a day exactly as the server's CAST does. If the forms
    // differed, no row would match and stored days would show as defaults.
    if (row < rows.RecordCount() && rows.Text(row, columns.Date) == dayText) {
      ReadShopDayStamps(rows, row, *data);
      ++stored;
      QStringList applied;
      for (; row < rows.RecordCount() && rows.Text(row, columns.Date) == dayText; ++row)
        ApplyShopDayRow(rows, columns, row, *data, applied, bnZero);
      if (type == sdtHoliday) data->SetIsWeekend(true);
      FixOpeningTimes(AShop, type, *data);
    }
    AList.Add(data.release());
    day = IncDay(day);
  } while (day <= DateOf(AEndDate));
  return stored;
}

// Lists stored days of all shops and adds nothing for days without rows. The default is chosen by
// weekday alone, without national holidays. The return value is the number of rows read, not of
// days.
int TCommonDatabase::LoadShopDailyDataList(TDate AStartDate, TDate AEndDate,
                                           TObjectList<TShopDailyData>& AList,
                                           const TObjectList<TShop>& AShopList) {
  AList.Clear();
  const TQueryResult rows = Select(
      ShopDaySelect + QStringLiteral("WHERE date BETWEEN :START AND :END AND deleted=0 "
                                     "ORDER BY date,shopKey,dataType,dataSubType"),
      {{QStringLiteral("START"), SqlDate(AStartDate)}, {QStringLiteral("END"), SqlDate(AEndDate)}});
  const TShopDayColumns columns(rows);
  // Worked out once, so that the text of the log line is not put together for rows whose line
  // AddDebugLog would drop.
  const bool debugLines = FLogLevel >= ShopDayDebugLevel;
  TShopDailyData* current = nullptr;
  QStringList applied;
  QString currentDate, currentShop;
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QString dateText = rows.Text(row, columns.Date);
    const QString shopKey = rows.Text(row, columns.ShopKey);
    if (debugLines)
      AddDebugLog(ShopDayDebugLevel,
                  FormatFloat(QStringLiteral("0000"), row) + QStringLiteral(":") +
                      DateToStr(rows.DateTime(row, columns.Date)) + QStringLiteral("[") +
                      rows.Text(row, columns.DataType) + QStringLiteral("]"),
                  99, QStringLiteral("LoadShopDailyDataList"));
    // A change of date or shop starts a new entry, which relies on the ORDER BY date,shopKey. Two
    // rows of shop A, one of shop B and one of A on the next day make three entries.
    if (!current || dateText != currentDate || shopKey != currentShop) {
      const TDateTime date = rows.DateTime(row, columns.Date);
      auto data = NewShopDay(rows.Int(row, columns.ShopID), shopKey, date);
      // A shop that is not in AShopList still gets its entry, just without default opening times.
      if (const TShop* shop = TBaseList<TShop>::Find(AShopList, shopKey))
        ApplyDefaultOpening(*shop, WeekdayType(date), *data, true);
      ReadShopDayStamps(rows, row, *data);
      // A plain pointer for the following rows of the same day; ownership passes to the list on
      // the next line.
      current = data.get();
      AList.Add(data.release());
      applied.clear();
      currentDate = dateText;
      currentShop = shopKey;
    }
    ApplyShopDayRow(rows, columns, row, *current, applied, bnZero);
  }
  return rows.RecordCount();
}

// Hands out the stored texts as they are, with no defaults, no number checks and no first-row
// rule.
QList<TShopDayRow> TCommonDatabase::LoadStoredShopDailyRows(const QString& AShopKey,
                                                            TDate AStartDate, TDate AEndDate) {
  const TQueryResult rows = Select(
      ShopDaySelect + QStringLiteral("WHERE shopKey=:SHOPKEY AND date BETWEEN :START AND "
                                     ":END AND deleted=0 ORDER BY date,dataType,dataSubType"),
      {{QStringLiteral("SHOPKEY"), AShopKey},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
  const TShopDayColumns columns(rows);
  QList<TShopDayRow> result;
  result.reserve(rows.RecordCount());
  // The values in the braces follow the field order of TShopDayRow.
  for (int row = 0; row < rows.RecordCount(); ++row)
    result.append({DateOf(rows.DateTime(row, columns.Date)), rows.Text(row, columns.DataType),
                   rows.Text(row, columns.SubType), rows.Text(row, columns.Value),
                   rows.Text(row, columns.Param1), rows.Text(row, columns.Param2),
                   rows.Text(row, columns.Param3)});
  return result;
}

// Makes one calendar item per stored OPENINFO row; days without such a row get none. Open days
// appear as items without a name.
std::unique_ptr<TCalendar> TCommonDatabase::LoadShopDailyDataForCalendar(const QString& AShopKey,
                                                                         TDate AStartDate,
                                                                         TDate AEndDate) {
  auto calendar = std::make_unique<TCalendar>();
  calendar->SetKey(QStringLiteral("SHOPDAILY_") + AShopKey);
  calendar->SetName(QStringLiteral("営業日"));
  const TQueryResult rows =
      Select(QStringLiteral(
                 "SELECT * FROM shop_daily WHERE shopKey=:SHOPKEY AND date BETWEEN :START AND "
                 ":END AND dataType='OPENINFO' AND deleted=0 ORDER BY date,dataType,dataSubType"),
             {{QStringLiteral("SHOPKEY"), AShopKey},
              {QStringLiteral("START"), SqlDate(AStartDate)},
              {QStringLiteral("END"), SqlDate(AEndDate)}});
  const TShopDayColumns columns(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    auto item = std::make_unique<TCalendarItem>();
    item->SetCalendarKey(calendar->Key());
    item->SetDate(rows.DateTime(row, columns.Date));
    // A param1 that is 0, empty or no number gives the closed-day name.
    if (StoredInt(rows.Text(row, columns.Param1)) == 0) item->SetName(QStringLiteral("定休日"));
    calendar->Items().Add(item.release());
  }
  return calendar;
}

namespace {

// A stored weight; -1 for none or no number.
double StoredSalesWeight(const QVariant& AValue) {
  double weight = 0;
  if (AValue.isNull() || !TryStrToFloat(AValue.toString(), weight) || weight < 0) return -1;
  return weight;
}

// The stored weight, else the shop's weekday default, else 1.
double SalesWeightOrDefault(const TShop& AShop, TDate ADate, double AStored) {
  // A stored 0 is a real weight and is returned; -1 alone stands for none.
  if (AStored >= 0) return AStored;
  const TShopDailyData* def = AShop.GetDailyDefs(WeekdayType(ADate), false);
  return def ? def->SalesRate() : 1;
}

}  // namespace

double TCommonDatabase::GetShopSalesWeight(const TShop& AShop, TDate ADate) {
  return SalesWeightOrDefault(AShop, ADate, GetShopSalesWeight(AShop.Key(), ADate));
}

// Gives -1 when the day has no usable stored weight. Callers that need a weight to multiply with
// should take the overload with the shop, which falls back to the defaults.
double TCommonDatabase::GetShopSalesWeight(const QString& AShopKey, TDate ADate) {
  return StoredSalesWeight(
      Select(QStringLiteral("SELECT value FROM shop_daily WHERE shopKey=:SHOPKEY AND date=:DATE "
                            "AND deleted=0 AND dataType='SALESRATE'"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}})
          .Value(0, 0));
}

QList<double> GetShopSalesWeights(TCommonDatabase& ADatabase, const TShop& AShop, TDate AFrom,
                                  int ADays) {
  // Drops the time of day, so that from + day lands on whole days below.
  const TDate from = DateOf(AFrom);
  // DATEDIFF turns each date into its index in the result: with ADays 7 the rows carry 0 to 6, the
  // day at TO being excluded.
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT DATEDIFF(date,:FROM) AS day,value FROM shop_daily "
                     "WHERE shopKey=:SHOPKEY AND date>=:FROM AND date<:TO AND deleted=0 "
                     "AND dataType='SALESRATE'"),
      {{QStringLiteral("SHOPKEY"), AShop.Key()},
       {QStringLiteral("FROM"), SqlDate(from)},
       {QStringLiteral("TO"), SqlDate(from + ADays)}});
  // A day's first row counts, as the reading of one day takes it.
  QList<std::optional<QVariant>> stored(qMax(ADays, 0));
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const int day = rows.Int(row, 0);
    // The optional tells a day without a row from a row holding NULL. A first row with NULL
    // therefore keeps its place, and a later row of that day does not replace it.
    if (day >= 0 && day < stored.size() && !stored[day]) stored[day] = rows.Value(row, 1);
  }
  QList<double> weights;
  weights.reserve(stored.size());
  for (int day = 0; day < stored.size(); ++day)
    weights << SalesWeightOrDefault(AShop, from + day,
                                    stored[day] ? StoredSalesWeight(*stored[day]) : -1);
  return weights;
}

void TCommonDatabase::AddDebugLog(int ALevel, const QString& AMsg, int AStatus,
                                  const QString& ASource) {
  // Higher levels are finer: with FLogLevel 5 a line of level 8 is dropped, with 8 it is written.
  if (ALevel > FLogLevel) return;
  AddLog(ALevel, AMsg, AStatus, ASource);
}

}  // namespace pelok
