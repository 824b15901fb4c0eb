// Categories, calendars and tax rates: the lookups on the category and aggregate master
// rows, the calendars of the company and system databases, and the program-wide rate
// table read from the system masters.

#include <QDate>
#include <QHash>
#include <vector>

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/holidayseed.h"
#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/calendars.h"
#include "lib/formats.h"
#include "lib/sqltext.h"
#include "lib/tax.h"

namespace pelok {

namespace {

// The name of a system database table, checked: it goes into statements as it stands.
QString SystemTable(const QString& ATable) {
  // Only the database name is checked here; ATable goes in as it is, so callers must pass fixed
  // names.
  const QString database = SystemDatabaseName();
  CheckSqlIdentifier(database, QStringLiteral("データベース名"));
  return database + QLatin1Char('.') + ATable;
}

// A TAXRATE day "yyyy-MM-dd"; -1 when it is none.
TDateTime RateDay(const QString& AText) {
  // The format is strict: "2019-10-01" is read, with blanks around it too, but "2019/10/01" gives
  // -1, which LoadTaxRates then rejects as a start or end.
  const QDate date = QDate::fromString(AText.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return date.isValid() ? FromQDate(date) : -1;
}

}  // namespace

// --- categories and aggregates -------------------------------------------------------------

int TMasterDatabase::LoadCategories(TMenuKind AKind, TMasterList& AList) {
  // The filter drops rows that are no menu category before it looks at kind and deletion. The
  // return value is 0 whatever is found; the result is in AList.
  LoadMasters(QStringLiteral("CATEGORY"), AList, [AKind](TMasterItem* AItem) {
    auto* category = dynamic_cast<TMenuCategory*>(AItem);
    return category && category->MenuKind() == AKind && !category->Deleted();
  });
  return 0;
}

int TMasterDatabase::GetCategoryMenuCounts(TMasterList& ACategoryList) {
  // One grouped read for all categories, matched in memory afterwards, instead of one count per
  // category.
  const TQueryResult rows = Select(QStringLiteral(
      "SELECT categoryKey,count(*) AS cnt FROM menu WHERE menu.deleted=0 GROUP BY categoryKey"));
  QHash<QString, int> counts;
  for (int i = 0; i < rows.RecordCount(); ++i)
    counts.insert(rows.Value(i, 0).toString(), rows.Value(i, 1).toInt());
  int sum = 0;
  for (TMasterItem* item : ACategoryList) {
    auto* category = dynamic_cast<TMenuCategory*>(item);
    if (!category) continue;
    // A category without menus has no row in the grouped result and gets 0, which also overwrites
    // an older count. With 5 menus in A and 3 in B, a list of A and C gets 5 and 0, and the sum is
    // 5: menus of categories outside the list are not in it.
    category->SetMenuCount(counts.value(category->Key(), 0));
    sum += category->MenuCount();
  }
  return sum;
}

int TMasterDatabase::GetCategoryAggregates(const QString& ACategoryKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT param3 FROM master WHERE masterType='CATEGORY' AND deleted=0 "
                            "AND masterKey=:KEY"),
             {{QStringLiteral("KEY"), ACategoryKey}});
  // A missing or deleted category, an empty param3 and one that is no whole number all give 0.
  return rows.IsEmpty() ? 0 : StrToIntDef(rows.Value(0, 0).toString().trimmed(), 0);
}

QString TMasterDatabase::GetDefaultCategoryKey(TMenuKind AKind) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT masterKey FROM master WHERE masterType='CATEGORY' AND "
                            "deleted=0 AND param2=:KIND ORDER BY sortIndex,masterID"),
             {{QStringLiteral("KIND"), QString::number(AKind)}});
  if (!rows.IsEmpty()) return rows.Value(0, 0).toString();
  // Without a live category of the kind the key is composed, for company 12 as CATEGORY_12_1; no
  // row with that key is looked for.
  return QStringLiteral("CATEGORY_%1_1").arg(Account()->CompanyID());
}

namespace {

// The first live aggregate category whose name holds S literally: S is no pattern.
QString AggregateLookup(const QString& AColumn, const QString& S) {
  // Both values go in through one arg call, which replaces in a single pass, so a "%1" inside S
  // stays text. In '%%2%' the outer percent signs are the wildcards around the second value: S
  // "cut" gives '%cut%'.
  return QStringLiteral(
             "SELECT %1 FROM master WHERE masterType='AGGREGATE' AND deleted=0 AND "
             "name LIKE '%%2%' ORDER BY sortIndex,masterID LIMIT 1")
      .arg(AColumn, EscapeSqlLikeText(S));
}

}  // namespace

QString TMasterDatabase::FindAggregateKey(const QString& S) {
  // An empty text would turn the pattern into '%%', which matches every name, and return the first
  // aggregate there is.
  if (S.isEmpty()) return QString();
  return GetStringValue(AggregateLookup(QStringLiteral("masterKey"), S));
}

int TMasterDatabase::FindAggregateValue(const QString& S) {
  if (S.isEmpty()) return 0;
  // A result of 0 can mean no match, a param1 that is no number, or a stored 0.
  return StrToIntDef(GetStringValue(AggregateLookup(QStringLiteral("param1"), S)).trimmed(), 0);
}

// --- calendars ------------------------------------------------------------------------------

std::unique_ptr<TCalendar> TMasterDatabase::LoadCalendar(const QString& AKey, TDateTime AStartDate,
                                                         TDateTime AEndDate, bool ASys) {
  auto calendar = std::make_unique<TCalendar>();
  // A table name cannot be bound as a parameter, so it is put into the text; key and dates are
  // bound.
  const QString table = ASys ? SystemTable(QStringLiteral("calendar")) : QStringLiteral("calendar");
  // The range tests the item's start date only: an item that began before AStartDate is left out
  // even if its endDate lies within the range.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM %1 WHERE calendarKey=:KEY AND date BETWEEN :START AND "
                            ":END AND deleted=0 ORDER BY date,itemID")
                 .arg(table),
             {{QStringLiteral("KEY"), AKey},
              {QStringLiteral("START"), SqlDate(AStartDate)},
              {QStringLiteral("END"), SqlDate(AEndDate)}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // Each item row repeats the calendar's own data, so the first row is enough for the head.
    // Without rows the calendar comes back empty, its key unset, but never null.
    if (i == 0) {
      calendar->SetID(row.Int(QStringLiteral("calendarID")));
      calendar->SetKey(row.Str(QStringLiteral("calendarKey")));
      calendar->SetName(row.Str(QStringLiteral("calendarName")));
      calendar->SetUpdateKey(row.Str(QStringLiteral("updateKey")));
      calendar->SetRegisterTime(row.Time(QStringLiteral("registerTime")));
      calendar->SetUpdateTime(row.Time(QStringLiteral("updateTime")));
    }
    auto item = std::make_unique<TCalendarItem>();
    item->SetID(row.Int(QStringLiteral("itemID")));
    item->SetKey(row.Str(QStringLiteral("itemKey")));
    item->SetCalendarKey(row.Str(QStringLiteral("calendarKey")));
    item->SetName(row.Str(QStringLiteral("name")));
    item->SetDate(row.Time(QStringLiteral("date")));
    item->SetKind(static_cast<TCalendarItemKind>(row.Int(QStringLiteral("kind"))));
    item->SetEndDate(row.Time(QStringLiteral("endDate")));
    item->SetImportance(row.Int(QStringLiteral("importance")));
    item->SetRegisterTime(row.Time(QStringLiteral("registerTime")));
    item->SetUpdateTime(row.Time(QStringLiteral("updateTime")));
    item->SetUpdateKey(row.Str(QStringLiteral("updateKey")));
    calendar->Items().Add(std::move(item));
  }
  return calendar;
}

std::unique_ptr<TCalendar> TMasterDatabase::LoadHolidayCalendar(TDateTime AStartDate,
                                                                TDateTime AEndDate) {
  return LoadCalendar(QString::fromLatin1(NationalHolidayCalendarKey), AStartDate, AEndDate, true);
}

// The time of day is cut off first, so any moment of a holiday counts. The holiday's name has to
// be taken from the call but is not used.
bool TMasterDatabase::DateIsHoliday(TDateTime ADate) {
  QString name;
  return IsNationalHoliday(DateOf(ADate), name);
}

// --- tax rates ------------------------------------------------------------------------------

int TMasterDatabase::LoadTaxRates() {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM %1 WHERE master.masterType=:TYPE AND master.deleted=0 "
                            "ORDER BY sortIndex, masterID")
                 .arg(SystemTable(QStringLiteral("master"))),
             {{QStringLiteral("TYPE"), QStringLiteral("TAXRATE")}});
  const TDateTime lastDay = EncodeDate(9999, 12, 31);
  // Collected apart from the live table, so that nothing is changed while rows are still being
  // read and checked.
  std::vector<TTaxRate> rates;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    const TDateTime start = RateDay(row.Str(QStringLiteral("param1")));
    const TDateTime end = RateDay(row.Str(QStringLiteral("param2")));
    const double rate = StrToFloatDef(row.Str(QStringLiteral("param3")).trimmed(), -1);
    // A rate or day that could not be read is -1 and drops the row, as does an end that is not
    // after the start. A rate of 0 is valid.
    if (rate >= 0 && start >= 0 && end > start && end <= lastDay)
      rates.push_back({rate, start, end});
  }
  // The table is replaced only now: a failed read keeps the rates the program has.
  TTax::ClearRates();
  for (const TTaxRate& rate : rates) TTax::AddRate(rate.StartDate, rate.EndDate, rate.Value);
  // Counts the rows read, not the rates taken: five rows of which one is dropped return 5 and add
  // four rates.
  return rows.RecordCount();
}

}  // namespace pelok
