/*
 * Builds the SQL text that fills the calendar table with national holidays, and leaves running it
 * to the caller. The years are taken in order, each year's holidays become the rows of one REPLACE
 * statement, and the statements are joined into one text.
 */
#include "databases/holidayseed.h"

#include "lib/nationalholidays.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// A row per holiday; one statement per year keeps each of them a few kilobytes.
QString YearStatement(int AYear) {
  const std::vector<TNationalHoliday> holidays = NationalHolidays(AYear);
  // With no holiday nothing would follow VALUES, which is not a valid statement.
  if (holidays.empty()) {
    return QString();
  }
  const QString calendarKey = QString::fromLatin1(NationalHolidayCalendarKey);
  const QString fixedHead =
      QStringLiteral("(%1,%2,%3,")
          .arg(NationalHolidayCalendarID)
          .arg(QuoteSqlText(calendarKey), QuoteSqlText(QStringLiteral("国民の祝日")));
  QString sql = QStringLiteral(
      "REPLACE INTO calendar(calendarID,calendarKey,calendarName,itemID,itemKey,name,date,kind,"
      "endDate,importance,deleted,updateKey,registerTime,updateTime) VALUES ");
  bool first = true;
  for (const TNationalHoliday& holiday : holidays) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(holiday.Date, year, month, day);
    // The date read as one number: 3 May 2024 gives 2024 * 10000 + 5 * 100 + 3 = 20240503. It is
    // half of the table's key, so a second holiday on the same date would replace the first.
    const int itemID = year * 10000 + month * 100 + day;
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    if (!first) {
      sql += QLatin1Char(',');
    }
    first = false;
    sql += fixedHead;
    sql += QString::number(itemID) + QLatin1Char(',');
    sql +=
        QuoteSqlText(calendarKey + QLatin1Char('_') + QString::number(itemID)) + QLatin1Char(',');
    sql += QuoteSqlText(holiday.Name) + QLatin1Char(',');
    sql += QuoteSqlText(date) + QStringLiteral(",0,");
    sql += QuoteSqlText(date) + QStringLiteral(",0,0,");
    sql += QuoteSqlText(QStringLiteral("SYSTEM")) + QStringLiteral(",NOW(),NOW())");
  }
  sql += QStringLiteral(";\n");
  return sql;
}

}  // namespace

QString NationalHolidaySeedSql(int AFromYear, int AToYear) {
  QString sql;
  // Both end years are included; a range whose start lies after its end gives empty text.
  for (int year = AFromYear; year <= AToYear; ++year) {
    sql += YearStatement(year);
  }
  return sql;
}

}  // namespace pelok
