/*
 * Turns a filter and a list of categories into one result row per month by running generated SQL
 * in three steps. The first temporary table counts each category's slips per month; the second
 * holds the month's sales, customer counts and averages, and joins the first to derive the rates.
 * A third step runs only for a chosen staff member and fills the staff columns in place. The order
 * matters, since each step uses a table an earlier one made, and both tables exist only within one
 * database session.
 */
#include "databases/comparelastyearstorage.h"

#include "databases/database.h"
#include "databases/totalssql.h"
#include "lib/sqltext.h"

namespace pelok {

QString MonthlySalesKeyConditions(const QString& APrefix, const TMonthlySalesFilter& AFilter,
                                  QList<QPair<QString, QVariant>>& AParams) {
  // Conditions and values go together: the caller splices the text into the same statement it
  // passes AParams to, and the list may already hold other markers.
  return KeyCondition(APrefix + QStringLiteral(".shopKey"), QStringLiteral("SHOPKEY"),
                      AFilter.ShopKey, AParams) +
         KeyCondition(APrefix + QStringLiteral(".staffKey"), QStringLiteral("STAFFKEY"),
                      AFilter.StaffKey, AParams);
}

TQueryResult BuildCompareLastYear(TDatabase& ADatabase, const TMonthlySalesFilter& AFilter,
                                  const QList<TCompareCategory>& ACategories) {
  // Column names cannot be bound as values, so the keys are spliced into the SQL as text; they are
  // checked before the first statement is sent.
  for (const TCompareCategory& category : ACategories)
    CheckSqlIdentifier(category.Key, QStringLiteral("集計区分のキー"));
  const QString t = TotalsTaxSuffix(AFilter.TaxType);
  // Both ends are included. From 202304 to 202403 plain integer comparison also works across the
  // year's end, as year × 100 + month grows with time.
  const QString months = QStringLiteral(" BETWEEN %1 AND %2").arg(AFilter.FromYM).arg(AFilter.ToYM);

  // 1. The slips of each category per month: a slip counts when its aggregates mask
  // shares a bit with the category's.
  TSqlParams countParams;
  // Each piece brings its own leading comma, so an empty category list still leaves a valid SELECT
  // of s.ym alone.
  QString counts;
  for (int i = 0; i < ACategories.size(); ++i) {
    // The marker is numbered by position, so every category binds its own mask. With Bits 4, a
    // slip whose aggregates is 6 counts (4 & 6 = 4), one with 3 does not (4 & 3 = 0).
    const QString marker = QStringLiteral("BITS%1").arg(i);
    countParams.append({marker, ACategories[i].Bits});
    counts += QStringLiteral(",SUM(IF((:%1 & s.aggregates) > 0, 1, 0)) AS %2")
                  .arg(marker, ACategories[i].Key);
  }
  // A temporary table outlives the call that made it, so a second call on the same session would
  // fail at CREATE without this.
  ADatabase.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_comparelastyear_T"));
  // GROUP BY leaves one row per month here, which the join in step 2 relies on: a second row for a
  // month would double its sums.
  ADatabase.ExecSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_comparelastyear_T\r\nSELECT s.ym") +
                        counts + QStringLiteral("\r\nFROM slip s WHERE s.ym") + months +
                        QStringLiteral(" AND s.isPaid=1 AND s.deleted=0") +
                        MonthlySalesKeyConditions(QStringLiteral("s"), AFilter, countParams) +
                        QStringLiteral("\r\nGROUP BY s.ym"),
                    countParams);

  // 2. The month's figures, the category counts joined where the month has them.
  TSqlParams params;
  // The joined count is the same on every row of a month, so MAX just picks it out of the group. A
  // count of 3 against SUM(isTech) of 12 gives 25.
  QString rates;
  for (const TCompareCategory& category : ACategories)
    rates += QStringLiteral(",MAX(t.%1)/SUM(isTech)*100 AS Rate_%1").arg(category.Key);
  // DISTINCT counts a slip once even when slip_service holds several rows of it. The argument
  // multiplies a flag into the test: "*isNew" gives isValid*isNew>0, and rows that fail it become
  // NULL, which COUNT skips.
  const QString valid = QStringLiteral("COUNT(DISTINCT CASE WHEN isValid%1>0 THEN slipKey END)");
  ADatabase.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_comparelastyear"));
  // Either source table goes by the name slip, so the same column text serves both. The staff
  // columns start as 0, cast to a wide integer so that step 3 can write sums into them; without a
  // staff member they stay 0.
  ADatabase.ExecSQL(
      QStringLiteral("CREATE TEMPORARY TABLE tmp_comparelastyear\r\nSELECT slip.ym, "
                     "SUM(techSales%1) AS techSales,SUM(itemSales%1) AS itemSales,"
                     "SUM(totalSales%1) AS totalSales")
              .arg(t) +
          QStringLiteral(",") + valid.arg(QString()) + QStringLiteral(" AS totalCnt,") +
          valid.arg(QStringLiteral("*isTech")) + QStringLiteral(" AS techCnt,SUM(totalSales") + t +
          QStringLiteral(")/") + valid.arg(QString()) +
          QStringLiteral(" AS totalAvg,SUM(techSales") + t + QStringLiteral(")/") +
          valid.arg(QStringLiteral("*isTech")) + QStringLiteral(" AS techAvg,") +
          valid.arg(QStringLiteral("*isNamed")) +
          QStringLiteral(" AS namedCnt,SUM(isNamed*techSales") + t +
          QStringLiteral(") AS namedSales,") + valid.arg(QStringLiteral("*isNew")) +
          QStringLiteral(" AS newCnt,") + valid.arg(QStringLiteral("*isReturn")) +
          QStringLiteral(" AS returnCnt,") + valid.arg(QStringLiteral("*isFixed")) +
          QStringLiteral(
              " AS fixedCnt,SUM(isNew*techSales%1) AS newSales, SUM(isReturn*techSales%1) "
              "AS returnSales, SUM(isFixed*techSales%1) AS fixedSales")
              .arg(t) +
          rates +
          QStringLiteral(",CAST(0 AS SIGNED) AS staffTechSales, CAST(0 AS SIGNED) AS "
                         "staffItemSales, CAST(0 AS SIGNED) AS staffNamedSales\r\nFROM ") +
          (AFilter.StaffKey.isEmpty() ? QStringLiteral("slip")
                                      : QStringLiteral("slip_service slip")) +
          QStringLiteral(" LEFT JOIN tmp_comparelastyear_T t ON t.ym=slip.ym\r\nWHERE slip.ym") +
          months + QStringLiteral(" AND slip.isPaid=1 AND slip.deleted=0") +
          MonthlySalesKeyConditions(QStringLiteral("slip"), AFilter, params) +
          QStringLiteral("\r\nGROUP BY slip.ym"),
      params);

  // 3. The staff member's own shares of the item lines.
  if (!AFilter.StaffKey.isEmpty()) {
    TSqlParams staffParams;
    // The inner query sums by month first, so each result row meets at most one row of A. menuKind
    // 0 feeds the technique sums and 1 the item sums; a named technique line counts in both
    // staffTechSales and staffNamedSales. Months without item lines keep their 0, and an UPDATE
    // adds no months.
    ADatabase.ExecSQL(
        QStringLiteral(
            "UPDATE tmp_comparelastyear,(SELECT s.ym,"
            "SUM(salesWithoutTax*IF(menuKind=0,1,0)) AS techSalesWithoutTax,"
            "SUM(salesWithTax*IF(menuKind=0,1,0)) AS techSalesWithTax,"
            "SUM(salesWithoutTax*IF(menuKind=1,1,0)) AS itemSalesWithoutTax,"
            "SUM(salesWithTax*IF(menuKind=1,1,0)) AS itemSalesWithTax,"
            "SUM(salesWithoutTax*IF(menuKind=0,1,0)*isNamed) AS namedTechSalesWithoutTax,"
            "SUM(salesWithTax*IF(menuKind=0,1,0)*isNamed) AS namedTechSalesWithTax\r\n"
            "FROM slip_itemstaff s\r\nWHERE s.ym") +
            months + QStringLiteral(" AND s.deleted=0 AND s.isPaid=1") +
            KeyCondition(QStringLiteral("s.staffKey"), QStringLiteral("STAFFKEY"), AFilter.StaffKey,
                         staffParams) +
            QStringLiteral("\r\nGROUP BY s.ym) A \r\nSET staffTechSales=A.techSales%1, "
                           "staffItemSales=A.itemSales%1,staffNamedSales=A.namedTechSales%1\r\n"
                           "WHERE tmp_comparelastyear.ym=A.ym")
                .arg(t),
        staffParams);
  }
  return ADatabase.Select(QStringLiteral("SELECT * FROM tmp_comparelastyear ORDER BY ym"));
}

}  // namespace pelok
