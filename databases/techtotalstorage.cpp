/*
 * Totals the sales of slip rows for a term, either as one overall figure or as one row per menu,
 * category or aggregate. Both loaders take the same query record and share its conditions, so the
 * total and the rows cover the same term, shop, staff member and kind. The loader of rows also
 * picks the table, the joins and the order from the record. Values are bound, while column names
 * come from fixed texts in the code.
 */
#include "databases/techtotalstorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/formats.h"

namespace pelok {

namespace {

QString MenuTotalSalesColumn(TTaxType ATaxType) {
  return ATaxType == ttInclude ? QStringLiteral("salesWithTax") : QStringLiteral("salesWithoutTax");
}

// The term, shop and staff conditions on the rows of alias s, their values bound.
QString MenuTotalConditions(const TMenuTotalQuery& AQuery, TSqlParams& AParams) {
  QString sql =
      QStringLiteral(" AND s.date BETWEEN :START AND :END AND s.deleted=0 AND s.isPaid=1");
  AParams.append(
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AQuery.StartDate)});
  AParams.append(
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AQuery.EndDate)});
  // The :KIND placeholder stands in the caller's text, ahead of these conditions, but is bound
  // here for both loaders. The returned text starts with AND, so it must follow a first condition.
  AParams.append({QStringLiteral("KIND"), AQuery.MenuKind});
  sql += KeyCondition(QStringLiteral("s.shopKey"), QStringLiteral("SHOP"), AQuery.ShopKey, AParams);
  sql +=
      KeyCondition(QStringLiteral("s.staffKey"), QStringLiteral("STAFF"), AQuery.StaffKey, AParams);
  return sql;
}

// The order of a grid column: its terms, each followed by the direction.
QString MenuTotalOrder(const TMenuTotalQuery& AQuery) {
  // The terms are column aliases of LoadMenuTotalRows, so each must exist in the SELECT of the
  // current tab. Renaming an alias there means changing it here.
  const bool menu = AQuery.Tab == mttMenu;
  QStringList terms;
  switch (AQuery.SortCol) {
    case 1:
      terms = {"name", "cnt", "sales"};
      break;
    case 2:
      terms = {"cnt", "sales"};
      break;
    case 3:
      terms = {"sales", "cnt"};
      break;
    case 4:
      terms = {"menuCnt", "cnt", "sales"};
      break;
    case 5:
      terms = {"perSales", "sales", "cnt"};
      break;
    case 6:
      terms = {"cnt", "sales"};
      break;
    case 7:
      terms = {menu ? "categoryIndex" : "sortIndex", "cnt", "sales"};
      break;
    case 8:
      if (menu) {
        terms = {"taxRate", "cnt", "sales"};
        break;
      }
      // Only the menu SELECT has a taxRate column, so on the other tabs column 8 takes the default
      // order.
      [[fallthrough]];
    default:
      terms =
          menu ? QStringList{"categoryIndex", "sortIndex"} : QStringList{"sortIndex", "masterID"};
  }
  // In SQL, DESC applies to a single term, so it is added to each one: column 2 descending gives
  // "cnt DESC,sales DESC".
  const QString direction = AQuery.SortDesc ? QStringLiteral(" DESC") : QString();
  for (QString& term : terms) term += direction;
  return terms.join(QLatin1Char(','));
}

}  // namespace

TMenuTotals LoadMenuTotals(TDatabase& ADatabase, const TMenuTotalQuery& AQuery) {
  TSqlParams params;
  // Slips are counted once each, however many rows they have, and a row without a count stands for
  // one menu: counts NULL, 2 and 1 give menus 4.
  const QString sql =
      QStringLiteral(
          "SELECT COUNT(DISTINCT s.slipKey) AS cnt, SUM(IF(count IS NULL,1,count)) AS "
          "menus, SUM(s.") +
      MenuTotalSalesColumn(AQuery.TaxType) +
      QStringLiteral(") AS sales\r\nFROM slip_item s\r\nWHERE s.kind=:KIND") +
      MenuTotalConditions(AQuery, params);
  const TQueryResult result = ADatabase.Select(sql, params);
  TMenuTotals totals;
  // An aggregate without GROUP BY returns one row even when nothing matches, with cnt 0 and the
  // sums NULL.
  if (result.RecordCount() == 0) return totals;
  totals.Count = result.Int64(0, 0);
  totals.Menus = result.Double(0, 1);
  totals.Sales = result.Int64(0, 2);
  return totals;
}

TQueryResult LoadMenuTotalRows(TDatabase& ADatabase, const TMenuTotalQuery& AQuery) {
  const QString sales = QStringLiteral("s.") + MenuTotalSalesColumn(AQuery.TaxType);
  const QString table =
      AQuery.ByMenuStaff ? QStringLiteral("slip_itemstaff s") : QStringLiteral("slip_item s");
  // The two tables name their kind column differently.
  const QString kind =
      AQuery.ByMenuStaff ? QStringLiteral("s.menuKind=:KIND") : QStringLiteral("s.kind=:KIND");
  const QString menuCount = AQuery.ByMenuStaff
                                ? QStringLiteral("SUM(IF(s.count IS NULL,1,s.count))")
                                : QStringLiteral("SUM(s.count)");
  TSqlParams params;
  QString sql;
  if (AQuery.Tab == mttMenu) {
    // The inner join drops rows whose menu is not in the menu table, while the outer join keeps
    // menus without a category. Sort indexes are negated, so ascending order puts the highest
    // first: 30 and 10 become -30 and -10. A menu rate of NULL or 0 shows the standard rate
    // instead.
    sql = QStringLiteral(
              "SELECT s.menuKey,MAX(menu.name) AS name,MAX(menu.categoryKey) AS cate,"
              "COUNT(DISTINCT s.slipKey) AS cnt,") +
          menuCount + QStringLiteral(" AS menuCnt,SUM(") + sales +
          QStringLiteral(") AS sales,SUM(") + sales +
          QStringLiteral(
              ")/COUNT(DISTINCT s.slipKey) AS perSales,MIN(master.sortIndex*-1) AS "
              "categoryIndex,MIN(menu.sortIndex*-1) AS sortIndex,MAX(IF(menu.taxRate IS "
              "NULL OR menu.taxRate=0,:RATE,menu.taxRate)) AS taxRate\r\nFROM ") +
          table +
          QStringLiteral(
              " JOIN menu ON s.menuKey=menu.menuKey LEFT OUTER JOIN master ON "
              "(menu.categoryKey=master.masterKey)\r\nWHERE ") +
          kind + MenuTotalConditions(AQuery, params) + QStringLiteral("\r\nGROUP BY s.menuKey");
    // Only this branch has a :RATE placeholder, so only here is it bound.
    params.append({QStringLiteral("RATE"), AQuery.StandardRate});
  } else {
    // perSales divides by slips, not rows: 9000 over 3 slips gives 3000. For aggregates param1 is
    // a bit mask, so one row may belong to several groups: aggregates 5 matches masks 1 and 4 but
    // not 2. The groups can then add up to more than LoadMenuTotals reports.
    sql = QStringLiteral(
              "SELECT master.masterKey,MAX(master.name) AS name,COUNT(DISTINCT "
              "s.slipKey) AS cnt,") +
          menuCount + QStringLiteral(" AS menuCnt,SUM(") + sales +
          QStringLiteral(") AS sales,SUM(") + sales +
          QStringLiteral(
              ")/COUNT(DISTINCT s.slipKey) AS perSales,MIN(master.sortIndex*-1) AS "
              "sortIndex,MIN(master.masterID*-1) AS masterID\r\nFROM master JOIN ") +
          table + QStringLiteral(" ON ") +
          (AQuery.Tab == mttCategory
               ? QStringLiteral("master.masterType='CATEGORY' AND master.masterKey=s.categoryKey")
               : QStringLiteral("master.masterType='AGGREGATE' AND (CAST(master.param1 AS SIGNED) "
                                "& s.aggregates)>0")) +
          QStringLiteral("\r\nWHERE ") + kind + MenuTotalConditions(AQuery, params) +
          QStringLiteral("\r\nGROUP BY master.masterKey");
  }
  return ADatabase.Select(sql + QStringLiteral("\r\nORDER BY ") + MenuTotalOrder(AQuery), params);
}

}  // namespace pelok
