/*
 * Counts paid technique visits by month, and turns one cell of those counts into a customer
 * search. The two loaders pick their table with Source, then let Conditions write the shared WHERE
 * clause and collect its bound values, so the parameter list is complete only once the statement
 * text is built. The customer statement is composed to finished text without a database; it can
 * also be kept as name=value parameters and rebuilt later through the same composing function.
 */
#include "databases/returnratestorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The table the visits are read from: the slips, or the service rows of one service
// (joined to their slips for the customer's sex and the slip's deletion).
struct TVisitSource {
  QString Table;  // the alias whose columns are read
  QString From;
};

// Both forms keep slip in the FROM clause, because Conditions reads slip.sexuality whichever table
// is counted. With a service key the rows are service rows, so a slip carrying that service twice
// can count twice.
TVisitSource Source(const TReturnRateFilter& AFilter) {
  if (AFilter.ServiceKey.isEmpty()) return {QStringLiteral("slip"), QStringLiteral("slip")};
  return {
      QStringLiteral("slip_service"),
      QStringLiteral("slip_service LEFT OUTER JOIN slip ON (slip_service.slipKey=slip.slipKey)")};
}

// The conditions every query shares, after "WHERE".
QString Conditions(const TReturnRateFilter& AFilter, const QString& AT, bool AValidOnly,
                   TSqlParams& AParams) {
  QString sql = AT + QStringLiteral(".ym BETWEEN :STARTYM AND :ENDYM AND ") + AT +
                QStringLiteral(".deleted=0 AND ") + AT + QStringLiteral(".isPaid=1 AND ") + AT +
                QStringLiteral(".isTech=1 AND ") + AT + QStringLiteral(".isFree=0");
  if (AValidOnly) sql += QStringLiteral(" AND ") + AT + QStringLiteral(".isValid=1");
  AParams.append({QStringLiteral("STARTYM"), AFilter.StartYM});
  AParams.append({QStringLiteral("ENDYM"), AFilter.EndYM});
  if (!AFilter.ServiceKey.isEmpty()) {
    // Testing slip.deleted also drops service rows for which the outer join found no slip, since
    // NULL=0 is not true.
    sql += QStringLiteral(" AND slip.deleted=0 AND slip_service.serviceKey=:SERVICE");
    AParams.append({QStringLiteral("SERVICE"), AFilter.ServiceKey});
  }
  if (AFilter.NamedType == 1)
    sql += QStringLiteral(" AND ") + AT + QStringLiteral(".isNamed=1");
  else if (AFilter.NamedType == 2)
    sql += QStringLiteral(" AND ") + AT + QStringLiteral(".isNamed=0");
  if (AFilter.Sexuality >= 0) {
    sql += QStringLiteral(" AND slip.sexuality=:SEXUALITY");
    AParams.append({QStringLiteral("SEXUALITY"), AFilter.Sexuality});
  }
  sql += KeyCondition(AT + QStringLiteral(".shopKey"), QStringLiteral("SHOP"), AFilter.ShopKey,
                      AParams);
  sql += KeyCondition(AT + QStringLiteral(".staffKey"), QStringLiteral("STAFF"), AFilter.StaffKey,
                      AParams);
  return sql;
}

// Sums 0/1 flags, so each figure is the number of rows with that flag set. Both loaders use the
// same column names, which lets their rows be compared.
QString ReturnCountColumns(const QString& AT) {
  return QStringLiteral(
             "SUM(%1.isNew) AS newCnt,SUM(%1.isReturn) AS returnCnt,"
             "SUM(%1.isFixed) AS fixedCnt,SUM(%1.isValid) AS totalCnt")
      .arg(AT);
}

}  // namespace

TQueryResult LoadReturnRateCounts(TDatabase& ADatabase, const TReturnRateFilter& AFilter) {
  const TVisitSource source = Source(AFilter);
  TSqlParams params;
  const QString& t = source.Table;
  // GROUP BY makes no empty groups, so a month without a matching row is absent; look rows up by
  // ym, not by position.
  const QString sql = QStringLiteral("SELECT ") + t + QStringLiteral(".ym,") +
                      ReturnCountColumns(t) + QStringLiteral("\r\nFROM ") + source.From +
                      QStringLiteral("\r\nWHERE ") + Conditions(AFilter, t, false, params) +
                      QStringLiteral("\r\nGROUP BY ") + t + QStringLiteral(".ym");
  return ADatabase.Select(sql, params);
}

// Pairs the matching visits with the chosen cycles and keeps the pairs whose nextDays lies in the
// cycle's window. Where windows overlap, one visit counts under several cycles, so the cycles of a
// month must not be added up.
TQueryResult LoadReturnRateReturns(TDatabase& ADatabase, const TReturnRateFilter& AFilter,
                                   const QStringList& ACycleKeys, bool AAccumulate) {
  // An empty IN () is a syntax error in MySQL, so without cycles no query is run.
  if (ACycleKeys.isEmpty()) return TQueryResult();
  const TVisitSource source = Source(AFilter);
  TSqlParams params;
  const QString& t = source.Table;
  QStringList markers;
  for (int i = 0; i < ACycleKeys.size(); ++i) {
    markers << QStringLiteral(":CYCLE%1").arg(i);
    params.append({QStringLiteral("CYCLE%1").arg(i), ACycleKeys[i]});
  }
  // With param1 31 and param2 60, nextDays 45 counts either way, but 20 counts only with
  // AAccumulate, where the lower bound is 1. That bound still leaves out 0 and NULL. The casts
  // make the limits compare as numbers.
  QString sql =
      QStringLiteral("SELECT ") + t + QStringLiteral(".ym,master.masterKey,") +
      ReturnCountColumns(t) + QStringLiteral("\r\nFROM ") + source.From +
      QStringLiteral(",master\r\nWHERE ") + Conditions(AFilter, t, true, params) +
      QStringLiteral(" AND master.masterType='CYCLE' AND master.masterKey IN (") +
      markers.join(',') + QStringLiteral(") AND ") + t + QStringLiteral(".nextDays BETWEEN ") +
      (AAccumulate ? QStringLiteral("1") : QStringLiteral("CAST(master.param1 AS SIGNED)")) +
      QStringLiteral(" AND CAST(master.param2 AS SIGNED)\r\nGROUP BY ") + t +
      QStringLiteral(".ym,master.masterKey");
  return ADatabase.Select(sql, params);
}

// AYM alone sets the month; the filter's StartYM and EndYM are not used. The visits are tested in
// a subquery, and the outer joins keep customers who have no shop or summary row.
QString ReturnCustomerSql(const TReturnRateFilter& AFilter, int AYM, int AKind, int AMaxDays,
                          TReturnCustomerList AList) {
  TSqlParams params{{QStringLiteral("YM"), AYM}};
  QString sql = QStringLiteral(
      "SELECT customer.*,customer_shop.code,customer_summary.lastDate,"
      "customer_summary.lastStaffKey,customer_summary.lastNamedStaffKey,"
      "customer_summary.lastShopKey,customer_summary.firstDate\r\n"
      "FROM customer LEFT OUTER JOIN customer_shop ON "
      "(customer.customerKey=customer_shop.customerKey)\r\n"
      "LEFT OUTER JOIN customer_summary ON (customer.customerKey=customer_summary.customerKey)\r\n"
      "WHERE customer.customerKey IN (SELECT DISTINCT slip.customerKey FROM ");
  // The alias slip for slip_service lets the conditions below serve both sources; the flags and
  // deleted are then the service row's own.
  sql +=
      AFilter.ServiceKey.isEmpty() ? QStringLiteral("slip") : QStringLiteral("slip_service slip");
  sql += QStringLiteral(
      " WHERE slip.ym=:YM AND slip.isValid=1 AND slip.isPaid=1 AND slip.isTech=1 AND "
      "slip.isFree=0 AND slip.deleted=0");
  sql +=
      KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AFilter.ShopKey, params);
  sql += KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AFilter.StaffKey,
                      params);
  if (AFilter.NamedType == 1)
    sql += QStringLiteral(" AND slip.isNamed=1");
  else if (AFilter.NamedType == 2)
    sql += QStringLiteral(" AND slip.isNamed=0");
  if (AKind >= 1 && AKind <= 3) {
    sql += QStringLiteral(" AND slip.customerType=:KIND");
    params.append({QStringLiteral("KIND"), AKind});
  }
  sql += KeyCondition(QStringLiteral("slip.serviceKey"), QStringLiteral("SERVICE"),
                      AFilter.ServiceKey, params);
  // For AMaxDays 60, nextDays 45 belongs to the visitors, and 75, 0 or NULL to the lost; NULL
  // needs its own test because NULL>60 is not true. The test is per visit, so a customer with two
  // visits in the month can appear in both lists. At 0 or below, AList has no effect.
  if (AMaxDays > 0) {
    params.append({QStringLiteral("MAXDAYS"), AMaxDays});
    sql += AList == rclLost
               ? QStringLiteral(
                     " AND (slip.nextDays>:MAXDAYS OR slip.nextDays<=0 OR slip.nextDays IS NULL)")
               : QStringLiteral(" AND (slip.nextDays>0 AND slip.nextDays<=:MAXDAYS)");
  }
  // Closes the subquery, so the sex tested below is the customer row's, not the slip's as in
  // Conditions.
  sql += QLatin1Char(')');
  if (AFilter.Sexuality >= 0) {
    sql += QStringLiteral(" AND customer.sexuality=:SEXUALITY");
    params.append({QStringLiteral("SEXUALITY"), AFilter.Sexuality});
  }
  return ComposeSql(sql, params);
}

namespace {

// What the parameters of a direct search say they list.
const char* const ReturnCustomersSearch = "ReturnCustomers";

}  // namespace

// The names written here must match those read by the TStringList form of ReturnCustomerSql, where
// a number under an unknown name silently becomes its default.
void ReturnCustomerParams(const TReturnRateFilter& AFilter, int AYM, int AKind, int AMaxDays,
                          TReturnCustomerList AList, TStringList& AParams) {
  AParams.Clear();
  const auto set = [&AParams](const char* AName, const QString& AValue) {
    AParams.SetValues(QString::fromLatin1(AName), AValue);
  };
  set("Search", QString::fromLatin1(ReturnCustomersSearch));
  set("YM", QString::number(AYM));
  set("Kind", QString::number(AKind));
  set("MaxDays", QString::number(AMaxDays));
  set("List", QString::number(int(AList)));
  set("ShopKey", AFilter.ShopKey);
  set("StaffKey", AFilter.StaffKey);
  set("Sexuality", QString::number(AFilter.Sexuality));
  set("NamedType", QString::number(AFilter.NamedType));
  set("ServiceKey", AFilter.ServiceKey);
}

QString ReturnCustomerSql(const TStringList& AParams) {
  const auto text = [&AParams](const char* AName) {
    return AParams.Values(QString::fromLatin1(AName));
  };
  // A missing or unreadable number gives the default; for Sexuality that has to be -1, since 0
  // would select men only.
  const auto number = [&text](const char* AName, int ADefault) {
    bool ok = false;
    const int value = text(AName).toInt(&ok);
    return ok ? value : ADefault;
  };
  if (text("Search") != QLatin1String(ReturnCustomersSearch)) return QString();
  TReturnRateFilter filter;
  filter.ShopKey = text("ShopKey");
  filter.StaffKey = text("StaffKey");
  filter.Sexuality = number("Sexuality", -1);
  filter.NamedType = number("NamedType", 0);
  filter.ServiceKey = text("ServiceKey");
  // Only the exact number of rclLost selects the lost list; anything else becomes rclVisitors, so
  // no stray number is cast to the enum.
  return ReturnCustomerSql(filter, number("YM", 0), number("Kind", 0), number("MaxDays", 0),
                           number("List", rclVisitors) == rclLost ? rclLost : rclVisitors);
}

}  // namespace pelok
