#include "databases/callerinfo.h"

#include "databases/database.h"

namespace pelok {

QString SelectCustomerKanaName(TDatabase& ADatabase, const QString& ACustomerKey) {
  return ADatabase
      .Select(QStringLiteral("SELECT CONCAT(kanaFamilyName,' ',kanaFirstName) FROM customer\r\n"
                             "WHERE customerKey=:KEY"),
              {{QStringLiteral("KEY"), ACustomerKey}})
      .Text(0, 0);
}

TQueryResult SelectLastPaidSlip(TDatabase& ADatabase, const QString& ACustomerKey) {
  return ADatabase.Select(
      QStringLiteral("SELECT slipKey,shopKey,date,staffKey,namedStaffKey,summary\r\n"
                     "FROM slip\r\n"
                     "WHERE customerKey=:KEY AND deleted=0 AND isPaid=1\r\n"
                     "ORDER BY date DESC LIMIT 1"),
      {{QStringLiteral("KEY"), ACustomerKey}});
}

QString SelectStaffFullName(TDatabase& ADatabase, const QString& AStaffKey) {
  return ADatabase
      .Select(QStringLiteral("SELECT CONCAT(familyName,' ',firstName) FROM staff "
                             "WHERE staffKey=:KEY"),
              {{QStringLiteral("KEY"), AStaffKey}})
      .Text(0, 0);
}

}  // namespace pelok
