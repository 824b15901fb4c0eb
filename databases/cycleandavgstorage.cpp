#include "databases/cycleandavgstorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"

namespace pelok {

TQueryResult LoadCycleAndAvgVisits(TDatabase& ADatabase, const TCycleAndAvgFilter& AFilter) {
  const QString suffix =
      AFilter.WithTax ? QStringLiteral("SalesWithTax") : QStringLiteral("SalesWithoutTax");
  QString sql = QStringLiteral("SELECT slip.customerKey,slip.sexuality,slip.lastDays,slip.tech") +
                suffix + QStringLiteral(" AS techSales,slip.total") + suffix +
                QStringLiteral(" AS totalSales\r\nFROM ") +
                (AFilter.ServiceKey.isEmpty() ? QStringLiteral("slip")
                                              : QStringLiteral("slip_service slip")) +
                QStringLiteral(
                    "\r\nWHERE slip.ym BETWEEN :STARTYM AND :ENDYM AND slip.deleted=0 AND "
                    "slip.isPaid=1 AND slip.isValid=1 AND slip.isTech=1");
  TSqlParams params{{QStringLiteral("STARTYM"), AFilter.StartYM},
                    {QStringLiteral("ENDYM"), AFilter.EndYM}};
  if (!AFilter.ShopKey.isEmpty()) {
    sql += QStringLiteral(" AND slip.shopKey=:SHOP");
    params.append({QStringLiteral("SHOP"), AFilter.ShopKey});
  }
  if (!AFilter.StaffKey.isEmpty()) {
    sql += QStringLiteral(" AND slip.staffKey=:STAFF");
    params.append({QStringLiteral("STAFF"), AFilter.StaffKey});
  }
  if (AFilter.Sexuality == 0 || AFilter.Sexuality == 1) {
    sql += QStringLiteral(" AND slip.sexuality=:SEXUALITY");
    params.append({QStringLiteral("SEXUALITY"), AFilter.Sexuality});
  }
  if (AFilter.NamedOnly) sql += QStringLiteral(" AND slip.isNamed=1");
  if (!AFilter.ServiceKey.isEmpty()) {
    sql += QStringLiteral(" AND slip.serviceKey=:SERVICE");
    params.append({QStringLiteral("SERVICE"), AFilter.ServiceKey});
  }
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
