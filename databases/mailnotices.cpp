#include "databases/mailnotices.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"

namespace pelok {

TQueryResult SelectNoticeMails(TDatabase& ADatabase, const QString& AShopKey, TDate AFrom) {
  // From the day's start on: the same rows as comparing the sending day, with the time's
  // index usable.
  return ADatabase.Select(
      QStringLiteral("SELECT messageID,accountKey,subject,body,sendTime FROM mailbox\r\n"
                     "WHERE folderKey='MAILFOLDER_HOTPEPPER' AND shopKey=:SHOP AND deleted=0 "
                     "AND sendTime>=:FROM\r\n"
                     "ORDER BY sendTime"),
      {{QStringLiteral("SHOP"), AShopKey}, {QStringLiteral("FROM"), SqlDate(AFrom)}});
}

}  // namespace pelok
