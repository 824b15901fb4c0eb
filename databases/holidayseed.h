#pragma once
// The seed rows of the national holidays in the system database's calendar: a fresh
// installation generates them from the holiday rules. The calendar's key is
// (calendarKey, itemID), so running the statements again replaces the rows.

#include <QString>

namespace pelok {

constexpr int NationalHolidayCalendarID = 10;
inline constexpr char NationalHolidayCalendarKey[] = "CALENDAR_0_0_10";

// REPLACE statements (one per year that has holidays, each ending in ";" and a line
// break) for the holidays of AFromYear..AToYear; empty when the range holds none. The
// connection's default database is the system database, so the table has no prefix.
QString NationalHolidaySeedSql(int AFromYear, int AToYear);

}  // namespace pelok
