// The number draw of the business database's records that count per shop of the account's
// company (stock movements, orders), and how a record takes its number.

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "lib/baseobject.h"
#include "lib/clock.h"

namespace pelok {

TNumberDraw TBusinessDatabase::ShopNumberDraw(const QString& ATable, const QString& AColumn,
                                              int AShopID) const {
  return {
      ATable,
      AColumn,
      QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}, {QStringLiteral("SHOPID"), AShopID}},
      QStringLiteral("%1.%2").arg(Account()->CompanyID()).arg(AShopID)};
}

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
