// The customer ranking, the return-rate table and the actual figures of a month laid out
// like a monthly target, each built into a temporary table on this connection.

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/totalssql.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/scores.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

QString DateText(TDateTime ADate) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
}

// The first and last day of a year-month, bound as :START and :END.
TSqlParams MonthParams(int AYM) {
  const TDateTime first = EncodeDate(AYM / 100, AYM % 100, 1);
  return {{QStringLiteral("START"), DateText(first)},
          {QStringLiteral("END"), DateText(IncMonth(first, 1) - 1)}};
}

}  // namespace

QString TSlipDatabase::CreateCustomerRankingTable(const QString& AShopKey, const QString& AStaffKey,
                                                  TDateTime AStartDate, TDateTime AEndDate) {
  const QString table = QStringLiteral("temp_customer_ranking");
  const QString c = QString::number(Account()->CompanyID());
  TSqlParams params{{QStringLiteral("START"), DateText(AStartDate)},
                    {QStringLiteral("END"), DateText(AEndDate)},
                    {QStringLiteral("TODAY"), DateText(Date())}};
  const QString conditions =
      KeyCondition(QStringLiteral("slip.staffKey"), QStringLiteral("STAFF"), AStaffKey, params) +
      KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  QStringList sales;
  for (const char* kind : {"tech", "item", "total"})
    for (const char* suffix : {"WithoutTax", "WithTax"})
      sales << QStringLiteral("SUM(slip.%1Sales%2) AS %1Sales%2")
                   .arg(QLatin1String(kind), QLatin1String(suffix));
  // The figures of the slips, one row per customer key.
  const QStringList figures{
      QStringLiteral("visitCount"),           QStringLiteral("techVisitCount"),
      QStringLiteral("itemVisitCount"),       QStringLiteral("itemCount"),
      QStringLiteral("techSalesWithoutTax"),  QStringLiteral("techSalesWithTax"),
      QStringLiteral("itemSalesWithoutTax"),  QStringLiteral("itemSalesWithTax"),
      QStringLiteral("totalSalesWithoutTax"), QStringLiteral("totalSalesWithTax"),
      QStringLiteral("namedCount"),           QStringLiteral("namedSalesWithoutTax"),
      QStringLiteral("namedSalesWithTax"),    QStringLiteral("techAvgWithoutTax"),
      QStringLiteral("techAvgWithTax"),       QStringLiteral("totalAvgWithoutTax"),
      QStringLiteral("totalAvgWithTax"),      QStringLiteral("cycle"),
      QStringLiteral("lastVisitDate")};
  // All shops read the period from the date key that holds every column of the figures;
  // one shop from its totals key.
  const QString index =
      AShopKey.isEmpty() ? QStringLiteral("idx_date_customer_totals") : SlipTotalsIndex(AShopKey);
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  // The slips are summed per customer first, from the key alone, and each customer's rows
  // are then joined once: joined slip by slip, every slip read its whole row and its
  // customer's rows, and the groups of wide rows spilled to disk. The sums are grouped by
  // sorting, as a grouping table of every customer does not fit in memory either. The table
  // keeps the customers in key order, the order of the unsorted ranking.
  ExecSQL(
      QStringLiteral("CREATE TEMPORARY TABLE ") + table +
          QStringLiteral(
              " SELECT STRAIGHT_JOIN v.customerKey,CONCAT(IFNULL(customer.familyName,''),' ',"
              "IFNULL(customer.firstName,'')) AS customerName,shop.name AS shopName,v.") +
          figures.join(QStringLiteral(",v.")) +
          // Customer sexuality 0 is male and 1 female; an unknown sex (-1) shows no text.
          QStringLiteral(
              ",CASE customer.sexuality WHEN 0 THEN '男性' WHEN 1 THEN '女性' ELSE '' END AS "
              "sexuality,master.name AS `rank`,customer_summary.lastDate,"
              "customer_summary.lastStaffKey,IF(customer.birthday>'1900-01-01',TIMESTAMPDIFF("
              "YEAR,customer.birthday,:TODAY),0) AS age FROM (SELECT SQL_BIG_RESULT "
              "slip.customerKey,SUM(slip.isValid) AS visitCount,SUM(slip.isTech) AS "
              "techVisitCount,SUM(slip.isItem) AS itemVisitCount,SUM(slip.itemCount) AS "
              "itemCount,") +
          sales.join(QLatin1Char(',')) +
          QStringLiteral(
              ",SUM(slip.isNamed) AS namedCount,SUM(IF(slip.isNamed=1,slip.techSalesWithoutTax,0)) "
              "AS namedSalesWithoutTax,SUM(IF(slip.isNamed=1,slip.techSalesWithTax,0)) AS "
              "namedSalesWithTax,AVG(slip.techSalesWithoutTax) AS techAvgWithoutTax,"
              "AVG(slip.techSalesWithTax) AS techAvgWithTax,AVG(slip.totalSalesWithoutTax) AS "
              "totalAvgWithoutTax,AVG(slip.totalSalesWithTax) AS totalAvgWithTax,"
              "DATEDIFF(MAX(slip.date),MIN(slip.date))/NULLIF(SUM(slip.isValid)-1,0) AS cycle,"
              "MAX(slip.date) AS lastVisitDate FROM slip FORCE INDEX (") +
          index + QStringLiteral(") WHERE slip.deleted=0 AND slip.date BETWEEN :START AND :END") +
          conditions +
          QStringLiteral(" AND slip.customerKey<>'' AND slip.isPaid=1 AND slip.companyID=") + c +
          QStringLiteral(
              " GROUP BY slip.customerKey) v JOIN customer ON v.customerKey=customer.customerKey "
              "LEFT OUTER JOIN master ON (customer.rankKey=master.masterKey) LEFT OUTER JOIN "
              "customer_summary ON (customer.customerKey=customer_summary.customerKey) JOIN shop "
              "ON customer.managedShopKey=shop.shopKey WHERE customer.customerType>0 ORDER BY "
              "v.customerKey"),
      params);
  return table;
}

QString TSlipDatabase::CreateReturnRateTable(const QString& AShopKey, int AStartYM, int AEndYM,
                                             const QString& ATableName) {
  const QString table = ATableName.isEmpty() ? QStringLiteral("temp_returnrate") : ATableName;
  CheckSqlIdentifier(table, QStringLiteral("テーブル名"));
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  // The next technical visit of each visit: the technical visits of the visits' customers
  // are read through the customer's key, and each customer's distinct visit dates are
  // paired with the following one by a window function, so every visit is read once
  // instead of being looked up (or joined to every later visit) one by one. Visits before
  // the range's first one are nobody's next visit, so they are left out. The shop's visits
  // of the months are read from its covering year-month key.
  auto visits = [&](const char* AAlias) {
    return QStringLiteral(
               "%1.companyID=:COMPANY AND %1.shopKey=:SHOP AND %1.ym BETWEEN %2 AND %3 AND "
               "%1.deleted=0 AND %1.isPaid=1 AND %1.isTech=1")
        .arg(QLatin1String(AAlias))
        .arg(AStartYM)
        .arg(AEndYM);
  };
  ExecSQL(
      QStringLiteral("CREATE TEMPORARY TABLE ") + table +
          QStringLiteral(
              " SELECT s1.companyID,s1.slipKey,s1.customerKey,s1.customerType,s1.isNew,"
              "s1.isReturn,s1.isFixed,s1.date,n.nextDate,DATEDIFF(n.nextDate,s1.date) AS span "
              "FROM slip s1 FORCE INDEX (idx_shopKey_ym) JOIN (SELECT customerKey,date,"
              "LEAD(date) OVER (PARTITION BY customerKey ORDER BY date) AS nextDate FROM (SELECT "
              "DISTINCT s2.customerKey,s2.date FROM slip s2 FORCE INDEX (idx_customerKey_next) "
              "WHERE s2.customerKey IN (SELECT s3.customerKey FROM slip s3 FORCE INDEX "
              "(idx_shopKey_ym) WHERE ") +
          visits("s3") +
          QStringLiteral(") AND s2.date>=(SELECT MIN(s4.date) FROM slip s4 FORCE INDEX "
                         "(idx_shopKey_ym) WHERE ") +
          visits("s4") +
          QStringLiteral(") AND s2.isPaid=1 AND s2.isTech=1 AND s2.deleted=0) d) n ON "
                         "n.customerKey=s1.customerKey AND n.date=s1.date WHERE ") +
          visits("s1") + QStringLiteral(" AND n.nextDate IS NOT NULL"),
      {{QStringLiteral("COMPANY"), Account()->CompanyID()}, {QStringLiteral("SHOP"), AShopKey}});
  return table;
}

QString TSlipDatabase::BuildScoreWithTarget(const QString& AShopKey, const QString& AStaffKey,
                                            const TTarget& ATarget) {
  const QString table = QStringLiteral("tmp_score_legacy");
  const int ym = ATarget.YM();
  const QString x =
      ATarget.TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const QString c = QString::number(Account()->CompanyID());
  auto reraise = [](const EDatabaseError& AError, const QString& AMessage) {
    throw EDatabaseError(AError.Kind(), AError.ServerCode(),
                         AMessage + QStringLiteral("\r\n") + AError.Message(), AError.Statement());
  };
  try {
    ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table +
            QStringLiteral(";CREATE TEMPORARY TABLE ") + table +
            QStringLiteral(" LIKE target_legacy;"));
  } catch (const EDatabaseError& e) {
    reraise(e, QStringLiteral("集計テーブルの作成に失敗しました"));
  }
  try {
    ExecSQL(QStringLiteral("INSERT INTO ") + table +
                QStringLiteral("(shopKey,staffKey,ym,y,m,companyID,taxType,caption,memo,deleted,"
                               "updateKey,registerTime,updateTime)\r\nVALUES(") +
                sql_param(AShopKey, true) + sql_param(AStaffKey, true) + sql_param(ym, true) +
                sql_param(ATarget.Year(), true) + sql_param(ATarget.Month(), true) +
                sql_param(Account()->CompanyID(), true) + sql_param(int(ATarget.TaxType()), true) +
                sql_param(ATarget.Name(), true) +
                sql_param(QStringLiteral("自動生成データ"), true) + QStringLiteral("0,") +
                sql_param(Account()->UpdateKey(), true) + QStringLiteral("NOW(),NOW())"),
            true);
  } catch (const EDatabaseError& e) {
    reraise(e, QStringLiteral("行の挿入に失敗しました"));
  }

  TSqlParams keys;
  const QString filter =
      KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, keys) +
      KeyCondition(QStringLiteral("staffKey"), QStringLiteral("STAFF"), AStaffKey, keys);
  // The rows of a month are read through the date key of each table. Every writer sets ym
  // to the date's year-month, so the detail tables (whose covering keys hold no ym) are
  // bounded by the month's dates alone; the slip's totals key holds ym as well.
  auto monthRows = [&](const QString& ATable, const QString& AIndex, int AYM) {
    return QStringLiteral(" FROM ") + ATable + QStringLiteral(" FORCE INDEX (") + AIndex +
           QStringLiteral(") WHERE date BETWEEN :START AND :END AND companyID=") + c +
           QStringLiteral(" AND deleted=0 AND isPaid=1") + filter +
           (ATable == QLatin1String("slip") ? QStringLiteral(" AND ym=") + QString::number(AYM)
                                            : QString());
  };
  TSqlParams params = MonthParams(ym) + keys;
  const bool staff = !AStaffKey.isEmpty();
  const QString slipIndex = SlipTotalsIndex(AShopKey);
  // The detail tables' covering keys: led by the shop when the target is of one shop.
  const QString detailIndex = AShopKey.isEmpty() ? QStringLiteral("idx_date_staff")
                                                 : QStringLiteral("idx_shopKey_date_staff");

  // Runs a score query and writes the target's item columns it gives.
  auto update = [&](const QString& ASQL, const TSqlParams& AParams) {
    const TQueryResult result = Select(ASQL, AParams);
    if (result.RecordCount() == 0 || result.IsNull(0, 0)) return;
    // Averages from the sums, as whole yen rounding half to even.
    auto average = [&](const char* ASum, const char* ACount) -> QString {
      const int sum = result.FieldIndex(QLatin1String(ASum));
      const int count = result.FieldIndex(QLatin1String(ACount));
      if (sum < 0 || count < 0 || result.Int64(0, count) == 0) return QString();
      return QString::number(DivideHalfEven(result.Int64(0, sum), result.Int64(0, count)));
    };
    QString sets;
    TSqlParams values = keys;
    for (int i = 0; i < ATarget.Items().Count(); ++i) {
      const QString key = ATarget.Items()[i]->Key();
      QString value;
      if (key == QLatin1String("techAvg") && result.FieldIndex(key) >= 0)
        value = average("techSales", "techCount");
      else if (key == QLatin1String("itemAvg") && result.FieldIndex(key) >= 0)
        value = average("itemSales", "itemCount");
      else if (key == QLatin1String("totalAvg") && result.FieldIndex(key) >= 0)
        value = average("totalSales", "customerCount");
      else if (result.FieldIndex(key) >= 0 && !result.IsNull(0, result.FieldIndex(key)))
        value = result.Text(0, result.FieldIndex(key));
      if (value.isEmpty()) continue;
      CheckSqlIdentifier(key, QStringLiteral("目標項目のキー"));
      const QString marker = QStringLiteral("V") + QString::number(values.size());
      sets += key + QStringLiteral("=:") + marker + QLatin1Char(',');
      values.append({marker, value});
    }
    ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets +
                QStringLiteral("updateTime=NOW()\r\nWHERE shopKey=:SHOPKEY AND staffKey=:STAFFKEY "
                               "AND ym=") +
                QString::number(ym),
            values + TSqlParams{{QStringLiteral("SHOPKEY"), AShopKey},
                                {QStringLiteral("STAFFKEY"), AStaffKey}});
  };

  // 1. Counts and sales, of the staff member's services or of the slips.
  QStringList counts;
  const char* flags[][2] = {{"customerCount", "isValid"},
                            {"techCount", "isTech"},
                            {"itemCount", "isItem"},
                            {"namedCount", "isNamed"},
                            {"claimCount", "isClaim"},
                            {"freeCount", "isFree"},
                            {"newCount", "isNew"},
                            {"returnCount", "isReturn"},
                            {"fixedCount", "isFixed"},
                            {"cutCount", "isCut"},
                            {"colorCount", "isColor"},
                            {"permCount", "isPerm"},
                            {"treatmentCount", "isTreatment"}};
  for (const auto& flag : flags)
    counts << QStringLiteral("SUM(%1) AS %2").arg(QLatin1String(flag[1]), QLatin1String(flag[0]));
  counts << QStringLiteral("SUM(isNextReserved) AS nextReserveCount")
         << QStringLiteral(
                "SUM(techSales%1) AS techSales,SUM(itemSales%1) AS itemSales,"
                "SUM(totalSales%1) AS totalSales,NULL AS techAvg,NULL AS itemAvg,"
                "NULL AS totalAvg")
                .arg(x);
  for (const char* flag : {"Named", "Free", "New", "Return", "Fixed"})
    counts << QStringLiteral("SUM(IF(is%1=1,techSales%2,0)) AS %3Sales")
                  .arg(QLatin1String(flag), x, QString::fromLatin1(flag).toLower());
  counts << QStringLiteral("SUM(isNextReserved)*100/NULLIF(SUM(isTech),0) AS nextReserveRate");
  for (const char* flag : {"Cut", "Color", "Perm", "Treatment"})
    counts << QStringLiteral("SUM(is%1)*100/NULLIF(SUM(isTech),0) AS %2Rate")
                  .arg(QLatin1String(flag), QString::fromLatin1(flag).toLower());
  update(QStringLiteral("SELECT ") + counts.join(QLatin1Char(',')) +
             monthRows(staff ? QStringLiteral("slip_service") : QStringLiteral("slip"),
                       staff ? detailIndex : slipIndex, ym),
         params);

  // 2. Sales of the lines by the staff's shares.
  if (ATarget.FindItem(QStringLiteral("techMenuSales")))
    update(QStringLiteral("SELECT SUM(IF(menuKind=0,sales%1,0)) AS techMenuSales,"
                          "SUM(IF(menuKind=1,sales%1,0)) AS itemMenuSales,"
                          "SUM(IF(menuKind=0 AND isNamed=1,sales%1,0)) AS namedMenuSales,"
                          "SUM(sales%1) AS totalMenuSales")
                   .arg(x) +
               monthRows(QStringLiteral("slip_itemstaff"), detailIndex, ym),
           params);

  // 3. Successful approaches.
  update(QStringLiteral("SELECT SUM(IF(menuKind=0,count,0)) AS techApCount,"
                        "SUM(IF(menuKind=1,count,0)) AS itemApCount,SUM(count) AS totalApCount,"
                        "SUM(IF(menuKind=0,sales%1,0)) AS techApSales,"
                        "SUM(IF(menuKind=1,sales%1,0)) AS itemApSales,SUM(sales%1) AS totalApSales")
                 .arg(x) +
             monthRows(QStringLiteral("slip_ap"), detailIndex, ym) +
             QStringLiteral(" AND success=1"),
         params);

  // 4. Works.
  update(QStringLiteral("SELECT SUM(minutes) AS workMinutes,SUM(point) AS workPoint,"
                        "SUM(price%1) AS workPrice")
                 .arg(x) +
             monthRows(QStringLiteral("slip_work"), detailIndex, ym),
         params);

  // 5. Return rates of the visits of month RY (of the slips whose staff is the member).
  const TScoreSettings returns = ReadReturnSettings(*this);
  const int returnYM = ShiftYM(ym, returns.ReturnMonth);
  update(
      QStringLiteral("SELECT SUM(isNew) AS newCnt,SUM(isReturn) AS returnCnt,SUM(isFixed) AS "
                     "fixedCnt,SUM(isValid) AS totalCnt,") +
          ReturnRateColumns(returns.ReturnCycle,
                            {QStringLiteral("newReturnRate"), QStringLiteral("returnReturnRate"),
                             QStringLiteral("fixedReturnRate"), QStringLiteral("allReturnRate")}) +
          monthRows(QStringLiteral("slip"), slipIndex, returnYM) +
          QStringLiteral(" AND isTech=1 AND isValid=1 AND isFree=0"),
      MonthParams(returnYM) + keys);
  return table;
}

}  // namespace pelok
