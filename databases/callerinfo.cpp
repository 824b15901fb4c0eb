/*
 * Reads what is shown about a caller, and a shop's calls of one day, with one statement per
 * function. Keys and dates are bound as parameters. The name lookups return the first cell as
 * text, the other two return the rows as they came, so formatting them is left to the caller.
 */
#include "databases/callerinfo.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"

namespace pelok {

QString SelectCustomerKanaName(TDatabase& ADatabase, const QString& ACustomerKey) {
  return ADatabase
      .Select(QStringLiteral("SELECT CONCAT(kanaFamilyName,' ',kanaFirstName) FROM customer\r\n"
                             "WHERE customerKey=:KEY"),
              {{QStringLiteral("KEY"), ACustomerKey}})
      .Text(0, 0);
}

// The left join keeps a slip whose staffKey matches no staff row: CONCAT then gives NULL for
// staffName, while the slip's own columns stay filled.
TQueryResult SelectLastPaidSlip(TDatabase& ADatabase, const QString& ACustomerKey) {
  return ADatabase.Select(
      QStringLiteral("SELECT s.slipKey,s.shopKey,s.date,s.staffKey,s.namedStaffKey,s.summary,\r\n"
                     "CONCAT(t.familyName,' ',t.firstName) AS staffName\r\n"
                     "FROM slip s LEFT JOIN staff t ON t.staffKey=s.staffKey\r\n"
                     "WHERE s.customerKey=:KEY AND s.deleted=0 AND s.isPaid=1\r\n"
                     "ORDER BY s.date DESC LIMIT 1"),
      {{QStringLiteral("KEY"), ACustomerKey}});
}

QString SelectStaffFullName(TDatabase& ADatabase, const QString& AStaffKey) {
  return ADatabase
      .Select(QStringLiteral("SELECT CONCAT(familyName,' ',firstName) FROM staff "
                             "WHERE staffKey=:KEY"),
              {{QStringLiteral("KEY"), AStaffKey}})
      .Text(0, 0);
}

// The range is half open: for day number 45000 a call at 23:59 counts, and one at 00:00 of day
// 45001 does not.
TQueryResult SelectCallsOfDay(TDatabase& ADatabase, const QString& AShopKey, TDate ADay) {
  // A range of the day, so that the time's index serves.
  return ADatabase.Select(
      QStringLiteral("SELECT logKey,time,telNo,name,sourceType,response FROM call_log\r\n"
                     "WHERE shopKey=:SHOP AND time>=:DAY AND time<:NEXT AND deleted=0\r\n"
                     "ORDER BY time DESC, logID DESC"),
      {{QStringLiteral("SHOP"), AShopKey},
       {QStringLiteral("DAY"), SqlDate(ADay)},
       {QStringLiteral("NEXT"), SqlDate(int(ADay) + 1)}});
}

}  // namespace pelok
