// How the business database's records that count per shop of the account's company (stock
// movements, orders) take their number; the draw is the customer database's per-shop one.

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "lib/baseobject.h"
#include "lib/clock.h"

namespace pelok {

void TBusinessDatabase::AssignNumber(TBaseObject& AObject, int AID, const QString& AKeyHead) {
  AObject.SetID(AID);
  if (AID == 0) {
    AObject.SetKey(QString());
    return;
  }
  AObject.SetRegisterTime(Now());
  AObject.SetKey(AKeyHead + QLatin1Char('_') + QString::number(AID));
}

}  // namespace pelok
