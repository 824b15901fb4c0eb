#pragma once
// The outside reservation service's notices as the mail filter filed them: the notice list
// reads them by shop and from a day on. The values are bound.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TDatabase;

// The live mails of the notice folder of the shop sent on AFrom or later, oldest first:
// messageID, accountKey, subject, body, sendTime.
TQueryResult SelectNoticeMails(TDatabase& ADatabase, const QString& AShopKey, TDate AFrom);

}  // namespace pelok
