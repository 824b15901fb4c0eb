/*
 * Builds the SQL that totals paid slips per value of one grouping attribute, and the SQL that
 * lists the customers behind one of those groups. Both statements take their grouping column and
 * slip conditions from the same two helpers, so a total and its list choose slips by the same
 * filter. The list's filter can also be written to named text parameters and later read back into
 * a filter, from which the same statement is composed.
 */
#include "databases/customerkindtotals.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The column the kind groups by, with its table.
QString CustomerKindColumn(TCustomerTotalKind AKind) {
  // The prefix ties each class to a join: "customer." works only in a statement that joins
  // customer, which both builders do for each class but ckcSlipMaster. Field becomes SQL text
  // because a column name can't be bound as a value.
  const TCustomerTotalKindInfo& info = CustomerTotalKindInfo(AKind);
  return (info.Class == ckcSlipMaster ? QStringLiteral("slip.") : QStringLiteral("customer.")) +
         QString::fromLatin1(info.Field);
}

// The conditions on the slips the totals and the customer list share, after "WHERE".
QString CustomerKindSlipConditions(const TCustomerKindFilter& AFilter, TSqlParams& AParams) {
  // The text starts without AND, so the caller supplies WHERE or AND before it. The values go into
  // AParams, which must accompany the finished statement.
  QString sql = QStringLiteral(
      "slip.date BETWEEN :STARTDATE AND :ENDDATE AND slip.deleted=0 AND slip.isPaid=1");
  AParams.append({QStringLiteral("STARTDATE"), AFilter.StartDate});
  AParams.append({QStringLiteral("ENDDATE"), AFilter.EndDate});
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AFilter.ShopKey,
                      AParams);
  sql += KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AFilter.StaffKey,
                      AParams);
  // Values other than 0 and 1 add no condition, so -1 takes in every slip.
  if (AFilter.Sexuality == 0 || AFilter.Sexuality == 1) {
    sql += QStringLiteral(" AND slip.sexuality=:SEXUALITY");
    AParams.append({QStringLiteral("SEXUALITY"), AFilter.Sexuality});
  }
  if (AFilter.Kind == ctkNewReason) sql += QStringLiteral(" AND slip.customerType=1");
  return sql;
}

const char* const CustomerKindSearch = "CustomerKind";

}  // namespace

TQueryResult LoadCustomerKindTotals(TDatabase& ADatabase, const TCustomerKindFilter& AFilter) {
  const TCustomerTotalKindInfo& info = CustomerTotalKindInfo(AFilter.Kind);
  const QString column = CustomerKindColumn(AFilter.Kind);
  // This is the tail of three column names: with tax, "slip.tech" + t gives slip.techSalesWithTax.
  const QString t =
      AFilter.WithTax ? QStringLiteral("SalesWithTax") : QStringLiteral("SalesWithoutTax");
  // MAX reduces the name to one value per group, since the joined name is not in GROUP BY. A paid
  // slip with isValid 0 still adds its sales but nothing to Cnt.
  QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" AS groupKey, ") +
                (info.Class == ckcCustomerValue ? QStringLiteral("MAX(") + column + ')'
                                                : QStringLiteral("MAX(master.name)")) +
                QStringLiteral(" AS name, SUM(slip.isValid) AS Cnt, SUM(slip.tech") + t +
                QStringLiteral(") AS techSales,SUM(slip.item") + t +
                QStringLiteral(") AS itemSales,SUM(slip.total") + t +
                QStringLiteral(") AS totalSales\r\nFROM slip");
  // The outer join keeps slips without a customer row; they are totalled under a NULL key.
  if (info.Class != ckcSlipMaster)
    sql += QStringLiteral(" LEFT OUTER JOIN customer ON (slip.customerKey=customer.customerKey)");
  // A key without a master row keeps its sales here and gets a NULL name.
  if (info.Class != ckcCustomerValue)
    sql += QStringLiteral(" LEFT OUTER JOIN master ON (") + column +
           QStringLiteral("=master.masterKey)");
  TSqlParams params;
  sql += QStringLiteral("\r\nWHERE ") + CustomerKindSlipConditions(AFilter, params) +
         QStringLiteral("\r\nGROUP BY ") + column;
  return ADatabase.Select(sql, params);
}

QString CustomerKindCustomerSql(const TCustomerKindFilter& AFilter, const QString& AKey) {
  const TCustomerTotalKindInfo& info = CustomerTotalKindInfo(AFilter.Kind);
  const QString column = CustomerKindColumn(AFilter.Kind);
  TSqlParams params;
  // One row per customer: the slips only choose who is listed.
  QString sql = QStringLiteral(
      "SELECT customer.*,customer_shop.code,customer_summary.lastDate,"
      "customer_summary.lastStaffKey,customer_summary.lastNamedStaffKey,"
      "customer_summary.lastShopKey,customer_summary.firstDate\r\n"
      "FROM customer LEFT OUTER JOIN customer_shop ON "
      "(customer.customerKey=customer_shop.customerKey AND customer_shop.shopKey=");
  // The code shown is the one at the filtered shop, or at the customer's own shop when no shop is
  // chosen.
  if (AFilter.ShopKey.isEmpty()) {
    sql += QStringLiteral("customer.shopKey)\r\n");
  } else {
    sql += QStringLiteral(":CODESHOP)\r\n");
    params.append({QStringLiteral("CODESHOP"), AFilter.ShopKey});
  }
  sql += QStringLiteral(
      "LEFT OUTER JOIN customer_summary ON (customer.customerKey=customer_summary.customerKey)\r\n"
      "WHERE customer.customerKey IN (SELECT DISTINCT slip.customerKey FROM slip");
  // Inside the subquery "customer" means this joined row. Without the join the name would resolve
  // to the outer query's customer instead of the slip's.
  if (info.Class != ckcSlipMaster)
    sql += QStringLiteral(" LEFT OUTER JOIN customer ON (slip.customerKey=customer.customerKey)");
  sql += QStringLiteral(" WHERE ");
  // The brackets matter: AND binds tighter than OR, so without them a NULL value would match slips
  // of any date or shop.
  if (AKey.isEmpty()) {
    sql += QLatin1Char('(') + column + QStringLiteral(" IS NULL OR ") + column +
           QStringLiteral("='')");
  } else {
    sql += column + QStringLiteral("=:KEY");
    params.append({QStringLiteral("KEY"), AKey});
  }
  sql += QStringLiteral(" AND ") + CustomerKindSlipConditions(AFilter, params) +
         QStringLiteral(" AND slip.isValid=1)");
  if (info.Class != ckcSlipMaster) sql += QStringLiteral(" AND customer.deleted=0");
  return ComposeSql(sql, params);
}

void CustomerKindCustomerParams(const TCustomerKindFilter& AFilter, const QString& AKey,
                                TStringList& AParams) {
  AParams.Clear();
  // WithTax is not written, as the customer list shows no sales and its statement never reads it.
  const auto set = [&AParams](const char* AName, const QString& AValue) {
    AParams.SetValues(QString::fromLatin1(AName), AValue);
  };
  set("Search", QString::fromLatin1(CustomerKindSearch));
  set("Kind", QString::number(int(AFilter.Kind)));
  set("Key", AKey);
  set("StartDate", AFilter.StartDate);
  set("EndDate", AFilter.EndDate);
  set("ShopKey", AFilter.ShopKey);
  set("StaffKey", AFilter.StaffKey);
  set("Sexuality", QString::number(AFilter.Sexuality));
}

QString CustomerKindCustomerSql(const TStringList& AParams) {
  const auto text = [&AParams](const char* AName) {
    return AParams.Values(QString::fromLatin1(AName));
  };
  if (text("Search") != QLatin1String(CustomerKindSearch)) return QString();
  bool ok = false;
  const int kind = text("Kind").toInt(&ok);
  // The number is checked before the cast, so unknown kinds yield an empty statement.
  if (!ok || !IsCustomerTotalKind(kind)) return QString();
  TCustomerKindFilter filter;
  filter.Kind = TCustomerTotalKind(kind);
  filter.StartDate = text("StartDate");
  filter.EndDate = text("EndDate");
  filter.ShopKey = text("ShopKey");
  filter.StaffKey = text("StaffKey");
  const int sexuality = text("Sexuality").toInt(&ok);
  // Unlike a bad kind, text that is no number does not reject the list here; it becomes -1 and
  // lifts the restriction.
  filter.Sexuality = ok ? sexuality : -1;
  return CustomerKindCustomerSql(filter, text("Key"));
}

}  // namespace pelok
