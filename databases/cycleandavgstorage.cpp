/*
 * Builds and runs one SELECT that returns a row per visit, its text growing filter by filter while
 * the matching values are collected in the parameter list beside it. The table is chosen first
 * under the alias slip, so that the conditions added later fit either source.
 */
#include "databases/cycleandavgstorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"

namespace pelok {

TQueryResult LoadCycleAndAvgVisits(TDatabase& ADatabase, const TCycleAndAvgFilter& AFilter) {
  // Completes both column names: "slip.tech" + "SalesWithTax" gives slip.techSalesWithTax, and
  // "slip.total" gives slip.totalSalesWithTax.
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
  sql +=
      KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AFilter.ShopKey, params);
  sql += KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AFilter.StaffKey,
                      params);
  // Any value but 0 and 1, such as the default -1, adds neither condition nor parameter; the
  // marker and its value must be added together.
  if (AFilter.Sexuality == 0 || AFilter.Sexuality == 1) {
    sql += QStringLiteral(" AND slip.sexuality=:SEXUALITY");
    params.append({QStringLiteral("SEXUALITY"), AFilter.Sexuality});
  }
  if (AFilter.NamedOnly) sql += QStringLiteral(" AND slip.isNamed=1");
  sql += KeyCondition(QStringLiteral("slip.serviceKey"), QStringLiteral("SERVICE"),
                      AFilter.ServiceKey, params);
  return ADatabase.Select(sql, params);
}

}  // namespace pelok
