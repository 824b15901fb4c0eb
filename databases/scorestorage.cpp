// Score tables of the totals screens: the staff and shop rankings, the customer ranking,
// the return-rate table and the actual figures of a month in the shape of a target. Each
// is built by set-based statements into a temporary table on this connection, which the
// screen then reads with its own conditions and order.
//
// Every statement reads its slip rows through a date (or year-month) key, pinned with an
// index hint: over a year of slips the optimizer may otherwise take a full scan. On the
// detail tables the pinned key holds every column the statement needs.

#include <QRegularExpression>
#include <utility>

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/totalssql.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/periods.h"
#include "lib/scores.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// The bound values of a period's statements: :START, :END and, with a shop, :SHOP.
TSqlParams PeriodParams(TDateTime AStart, TDateTime AEnd, const QString& AShopKey) {
  TSqlParams params{{QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStart)},
                    {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEnd)}};
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOP"), AShopKey});
  return params;
}

QString ShopCondition(const QString& AAlias, const QString& AShopKey) {
  return AShopKey.isEmpty() ? QString()
                            : QStringLiteral(" AND ") + AAlias + QStringLiteral(".shopKey=:SHOP");
}

// The paid, live rows of a detail table in the period, read from its date key.
QString DetailRows(const QString& ATable, const QString& AAlias, const QString& AIndex,
                   const QString& ACompany, const QString& AShopKey) {
  return ATable + QLatin1Char(' ') + AAlias + QStringLiteral(" FORCE INDEX (") + AIndex +
         QStringLiteral(") WHERE ") + AAlias +
         QStringLiteral(".date BETWEEN :START AND :END AND ") + AAlias +
         QStringLiteral(".companyID=") + ACompany + QStringLiteral(" AND ") + AAlias +
         QStringLiteral(".deleted=0 AND ") + AAlias + QStringLiteral(".isPaid=1") +
         ShopCondition(AAlias, AShopKey);
}

// The slip key that reads a period: of one shop, or of all shops.
QString SlipPeriodIndex(const QString& AShopKey) {
  return AShopKey.isEmpty() ? QStringLiteral("idx_date") : QStringLiteral("idx_shopKey_date");
}

// The slip key that reads the sales and introductions of a period: of one shop, a key that
// holds every column those statements read.
QString SlipSalesIndex(const QString& AShopKey) {
  return AShopKey.isEmpty() ? QStringLiteral("idx_date") : QStringLiteral("idx_shopKey_date_sales");
}

// The covering key of a detail table that reads a period: led by the shop for one shop,
// so that its rows are one range rather than every shop's rows of the period.
QString DetailPeriodIndex(const QString& AShopKey) {
  return AShopKey.isEmpty() ? QStringLiteral("idx_date_staff")
                            : QStringLiteral("idx_shopKey_date_staff");
}

// AKeys quoted, separated by commas.
QString QuotedList(const QStringList& AKeys) {
  QStringList quoted;
  for (const QString& key : AKeys) quoted << QuoteSqlText(key);
  return quoted.join(QLatin1Char(','));
}

// " AND AAlias.shopKey IN (...)" of AShopKeys, quoted; nothing for no keys (all shops).
QString ShopsCondition(const QString& AAlias, const QStringList& AShopKeys) {
  if (AShopKeys.isEmpty()) return QString();
  return QStringLiteral(" AND ") + AAlias + QStringLiteral(".shopKey IN (") +
         QuotedList(AShopKeys) + QLatin1Char(')');
}

QString TableName(const QString& AName, const char* ADefault) {
  const QString name = AName.isEmpty() ? QString::fromLatin1(ADefault) : AName;
  CheckSqlIdentifier(name, QStringLiteral("テーブル名"));
  return name;
}

QString RateColumn(const TAggregateCategory& ACategory) {
  const QString column = QStringLiteral("RATE_") + ACategory.Key();
  CheckSqlIdentifier(column, QStringLiteral("集計カテゴリのキー"));
  return column;
}

// Both sales columns of a figure: "expr(WithoutTax) AS nameWithoutTax,..WithTax".
QString BothTaxes(const QString& AExpression, const QString& AName) {
  QString columns;
  for (const QString& suffix : {QStringLiteral("WithoutTax"), QStringLiteral("WithTax")}) {
    if (!columns.isEmpty()) columns += QLatin1Char(',');
    QString expression = AExpression;
    columns += expression.replace(QStringLiteral("##TAX##"), suffix) + QStringLiteral(" AS ") +
               AName + suffix;
  }
  return columns;
}

// SET a.nameWithoutTax=x.nameWithoutTax, and with tax.
QString SetBoth(const QString& AName, const QString& AFrom = QString()) {
  const QString from = AFrom.isEmpty() ? AName : AFrom;
  return QStringLiteral("t.%1WithoutTax=x.%2WithoutTax,t.%1WithTax=x.%2WithTax").arg(AName, from);
}

// The work minutes, points and prices of the period per AGroup (staffKey or shopKey);
// AShopKeys, when given, limits the rows to those shops.
QString WorkSums(const QString& AGroup, const QString& ACompany, const QString& AShopKey,
                 const QStringList& AShopKeys = {}) {
  return QStringLiteral("(SELECT w.") + AGroup +
         QStringLiteral(",SUM(w.minutes) AS minutes,SUM(w.point) AS point,") +
         BothTaxes(QStringLiteral("SUM(w.price##TAX##)"), QStringLiteral("price")) +
         QStringLiteral(" FROM ") +
         DetailRows(QStringLiteral("slip_work"), QStringLiteral("w"),
                    DetailPeriodIndex(AShopKeys.isEmpty() ? AShopKey : AShopKeys.first()), ACompany,
                    AShopKey) +
         ShopsCondition(QStringLiteral("w"), AShopKeys) + QStringLiteral(" GROUP BY w.") + AGroup +
         QLatin1Char(')');
}

// " STRAIGHT_JOIN ATable t ON t.shopKey=x.shopKey ": the shops' sums x are read before the
// table they update. Joined the other way, the optimizer may compute the sums once per
// table row through the leading shop of a shop-led key, reading each shop's whole history
// instead of its period.
QString SumsFirst(const QString& ATable) {
  return QStringLiteral("STRAIGHT_JOIN ") + ATable + QStringLiteral(" t ON t.shopKey=x.shopKey ");
}

// Sets the four return rates of the visits of month RY (the end's year-month moved back
// the settings' months), grouped by AGroup, with ym, returnYM and returnCycle. The visits
// are read through AIndex; ACondition may narrow them to the groups of the table. With
// ASumsFirst the rates are read before the shops' rows they update (see SumsFirst).
QString ReturnRateUpdate(const QString& ATable, const QString& AGroup, const QString& ACompany,
                         const TScoreSettings& ASettings, int AEndYM,
                         const QString& AIndex = QStringLiteral("idx_ym"),
                         const QString& ACondition = QString(), bool ASumsFirst = false) {
  const int returnYM = ShiftYM(AEndYM, ASettings.ReturnMonth);
  return QStringLiteral("UPDATE ") +
         (ASumsFirst ? QString() : ATable + QStringLiteral(" t JOIN ")) +
         QStringLiteral("(SELECT ") + AGroup + QLatin1Char(',') +
         ReturnRateColumns(ASettings.ReturnCycle,
                           {QStringLiteral("newRate"), QStringLiteral("returnRate"),
                            QStringLiteral("fixedRate"), QStringLiteral("allRate")}) +
         QStringLiteral(" FROM slip FORCE INDEX (") + AIndex + QStringLiteral(") WHERE ym=") +
         QString::number(returnYM) + QStringLiteral(" AND companyID=") + ACompany +
         QStringLiteral(" AND deleted=0 AND isPaid=1 AND isTech=1 AND isValid=1 AND isFree=0") +
         ACondition + QStringLiteral(" GROUP BY ") + AGroup +
         (ASumsFirst ? QStringLiteral(") x ") + SumsFirst(ATable)
                     : QStringLiteral(") x ON t.") + AGroup + QStringLiteral("=x.") + AGroup +
                           QLatin1Char(' ')) +
         QStringLiteral(
             "SET t.RATE_newReturn=x.newRate,t.RATE_returnReturn=x.returnRate,"
             "t.RATE_fixedReturn=x.fixedRate,t.RATE_allReturn=x.allRate,t.ym=") +
         QString::number(AEndYM) + QStringLiteral(",t.returnYM=") + QString::number(returnYM) +
         QStringLiteral(",t.returnCycle=") + QString::number(ASettings.ReturnCycle);
}

}  // namespace

// --- staff score table ------------------------------------------------------------------

QString TSlipDatabase::CreateStaffScoreTable(const QString& AShopKey, TDateTime AStartDate,
                                             TDateTime AEndDate,
                                             const QList<TAggregateCategory*>& AAggregates,
                                             const QString& ATableName) {
  const QString table = TableName(ATableName, "temp_score_staff");
  QStringList rateColumns;
  for (const TAggregateCategory* category : AAggregates) rateColumns << RateColumn(*category);
  const QString c = QString::number(Account()->CompanyID());
  const TSqlParams params = PeriodParams(AStartDate, AEndDate, AShopKey);
  const TScoreSettings returns = ReadReturnSettings(*this);
  const int endYM = DateYM(AEndDate);
  auto step = [this](const QString& AText) { DoLog(AText, 0); };
  // Step 1 works in two levels. The inner one reads the service rows of the period with
  // their slips and computes only the real figures of each staff member, each distinct
  // count once; the outer one adds the staff, shop and rank columns, the ratios of those
  // figures and the placeholders once per staff member rather than once per service row.
  // The inner level has one row per staff member, so the outer group takes its figures as
  // they are, with their types (counts stay NOT NULL, so rows added in step 2 get 0).
  auto distinct = [](const QString& ACondition) {
    return QStringLiteral("COUNT(DISTINCT IF(") + ACondition + QStringLiteral(",s.slipKey,NULL))");
  };
  const QString valid = QStringLiteral("s.isValid=1");
  const QString techValid = QStringLiteral("s.isTech=1 AND s.isValid=1");
  QStringList figures{QStringLiteral("s.staffKey")};
  QStringList columns;
  columns << QStringLiteral(
      "a.staffKey,MAX(staff.staffID) AS staffID,1 AS enabled,"
      "MAX(staff.shortName) AS staffName_short,"
      "MAX(CONCAT(IFNULL(staff.familyName,''),' ',IFNULL(staff.firstName,'')))"
      " AS staffName,MAX(staff.shopKey) AS shopKey,"
      "MAX(IF(IFNULL(shop.shortName,'')<>'',shop.shortName,shop.name)) AS "
      "shopName,MAX(staff.rankKey) AS rankKey,MAX(master.name) AS rankName,"
      "MIN(staff.deleted) AS staffDeleted,"
      "MAX(IF(shop.sortIndex>0,shop.sortIndex,9999)) AS shopSortIndex,"
      "MAX(IF(staff.sortIndex>0,staff.sortIndex,9999)) AS staffSortIndex");
  // A figure of the inner level, shown as is.
  auto figure = [&](const QString& AExpression, const QString& AName) {
    figures << AExpression + QStringLiteral(" AS ") + AName;
    columns << QStringLiteral("a.") + AName;
  };
  figure(QStringLiteral("MIN(s.date)"), QStringLiteral("minDate"));
  figure(QStringLiteral("MAX(s.date)"), QStringLiteral("maxDate"));
  figure(distinct(valid), QStringLiteral("customerCount"));
  figure(distinct(techValid), QStringLiteral("techCount"));
  figure(distinct(QStringLiteral("s.isItem=1 AND ") + valid), QStringLiteral("itemCount"));
  figure(distinct(techValid + QStringLiteral(" AND s.isNamed=1")), QStringLiteral("namedCount"));
  figure(distinct(techValid + QStringLiteral(" AND s.isNamed=0")), QStringLiteral("unNamedCount"));
  for (const char* flag : {"New", "Return", "Fixed", "Free"})
    figure(distinct(techValid + QStringLiteral(" AND s.is") + QLatin1String(flag) +
                    QStringLiteral("=1")),
           QString::fromLatin1(flag).toLower() + QStringLiteral("Count"));
  columns << QStringLiteral("SUM(0) AS introCount");
  // Sexuality 0 is male, 1 female; an unknown sex (-1) is neither.
  figure(distinct(valid + QStringLiteral(" AND slip.sexuality=0")), QStringLiteral("maleCount"));
  figure(distinct(valid + QStringLiteral(" AND slip.sexuality=1")), QStringLiteral("femaleCount"));
  figure(distinct(QStringLiteral("s.isClaim=1")), QStringLiteral("claimCount"));
  figure(distinct(valid + QStringLiteral(" AND slip.isNextReserved=1")),
         QStringLiteral("nextReservedCount"));
  figures << distinct(QStringLiteral("slip.isValid=1")) + QStringLiteral(" AS validSlipCount");
  columns << QStringLiteral(
      "a.nextReservedCount*100/NULLIF(a.validSlipCount,0) AS RATE_nextReserved");
  auto sales = [&](const QString& AExpression, const QString& AName) {
    for (const char* suffix : {"WithoutTax", "WithTax"}) {
      QString expression = AExpression;
      figure(expression.replace(QStringLiteral("##TAX##"), QLatin1String(suffix)),
             AName + QLatin1String(suffix));
    }
  };
  for (const char* kind : {"tech", "item", "total"})
    sales(QStringLiteral("SUM(s.") + QLatin1String(kind) + QStringLiteral("Sales##TAX##)"),
          QLatin1String(kind) + QStringLiteral("Sales"));
  auto techSalesOf = [](const QString& ACondition) {
    return QStringLiteral("SUM(IF(") + ACondition + QStringLiteral(",s.techSales##TAX##,0))");
  };
  sales(techSalesOf(QStringLiteral("s.isNamed=1")), QStringLiteral("namedSales"));
  sales(techSalesOf(QStringLiteral("s.isNamed=0")), QStringLiteral("unNamedSales"));
  for (const char* flag : {"Free", "New", "Return", "Fixed"})
    sales(techSalesOf(QStringLiteral("s.is") + QLatin1String(flag) + QStringLiteral("=1")),
          QString::fromLatin1(flag).toLower() + QStringLiteral("Sales"));
  columns << QStringLiteral("SUM(0) AS introSalesWithoutTax,SUM(0) AS introSalesWithTax");
  for (const char* suffix : {"WithoutTax", "WithTax"})
    for (const auto& [sex, name] : {std::pair{"1", "female"}, std::pair{"0", "male"}})
      figure(QStringLiteral("SUM(IF(slip.sexuality=") + QLatin1String(sex) +
                 QStringLiteral(",s.techSales") + QLatin1String(suffix) + QStringLiteral(",0))"),
             QLatin1String(name) + QStringLiteral("Sales") + QLatin1String(suffix));
  for (const char* name : {"staffTechSales", "staffItemSales", "staffNamedSales"})
    columns << BothTaxes(QStringLiteral("SUM(0)"), QLatin1String(name));
  columns << QStringLiteral("SUM(0) AS techApCount,SUM(0) AS itemApCount")
          << BothTaxes(QStringLiteral("SUM(0)"), QStringLiteral("techApSales"))
          << BothTaxes(QStringLiteral("SUM(0)"), QStringLiteral("itemApSales"))
          << QStringLiteral("SUM(0) AS workMinutes,SUM(00000.000) AS workPoint")
          << BothTaxes(QStringLiteral("SUM(0)"), QStringLiteral("workPrice"))
          << BothTaxes(QStringLiteral("a.totalSales##TAX##/NULLIF(a.customerCount,0)"),
                       QStringLiteral("totalAvg"))
          << BothTaxes(QStringLiteral("a.techSales##TAX##/NULLIF(a.techCount,0)"),
                       QStringLiteral("techAvg"))
          << QStringLiteral(
                 "AVG(000.000) AS RATE_newReturn,AVG(000.000) AS RATE_returnReturn,"
                 "AVG(000.000) AS RATE_fixedReturn,AVG(000.000) AS RATE_allReturn,"
                 "SUM(0) AS ym,SUM(0) AS returnYM,SUM(0) AS returnCycle");
  for (const QString& rate : rateColumns) columns << QStringLiteral("SUM(000.000) AS ") + rate;
  columns << QStringLiteral("SUM(000.000) AS staffCount,SUM(0) AS activeDayCount");
  for (const char* name : {"shopTechSales", "shopItemSales", "shopTotalSales"})
    columns << BothTaxes(QStringLiteral("SUM(0)"), QLatin1String(name));
  columns << QStringLiteral("SUM(0) AS shopWorkMinutes,SUM(00000.000) AS shopWorkPoint")
          << BothTaxes(QStringLiteral("SUM(0)"), QStringLiteral("shopWorkPrice"));
  for (const char* name : {"perHeadTechSales", "perHeadItemSales", "perHeadTotalSales"})
    columns << BothTaxes(QStringLiteral("SUM(0000000000.0000)"), QLatin1String(name));
  columns << BothTaxes(QStringLiteral("SUM(0000000000.0000)"), QStringLiteral("perWorkTechSales"));

  // 1. One row per staff member with services in the period.
  step(QStringLiteral("CreateStaffScoreTable Step 1"));
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  const QString create =
      QStringLiteral("CREATE TEMPORARY TABLE ") + table +
      QStringLiteral("(PRIMARY KEY(staffKey)) SELECT ") + columns.join(QLatin1Char(',')) +
      QStringLiteral(" FROM (SELECT ") + figures.join(QLatin1Char(',')) +
      QStringLiteral(" FROM slip_service s FORCE INDEX (") + DetailPeriodIndex(AShopKey) +
      QStringLiteral(
          ") JOIN slip ON s.slipKey=slip.slipKey WHERE s.date BETWEEN :START AND :END AND "
          "s.deleted=0 AND s.isPaid=1 AND slip.companyID=") +
      c + QStringLiteral(" AND s.companyID=") + c + ShopCondition(QStringLiteral("s"), AShopKey) +
      QStringLiteral(
          " GROUP BY s.staffKey) a JOIN staff ON a.staffKey=staff.staffKey JOIN shop ON "
          "staff.shopKey=shop.shopKey LEFT OUTER JOIN master ON (staff.rankKey=master.masterKey) "
          "GROUP BY a.staffKey");
  ExecSQL(create, params);

  // 2. Every other staff member, enabled unless deleted.
  step(QStringLiteral("CreateStaffScoreTable Step 2"));
  ExecSQL(QStringLiteral("INSERT IGNORE INTO ") + table +
              QStringLiteral(
                  "(staffKey,staffID,enabled,staffName_short,staffName,shopKey,shopName,rankKey,"
                  "rankName,shopSortIndex,staffSortIndex,staffDeleted) SELECT staff.staffKey,"
                  "staff.staffID,IF(staff.deleted=0,1,0),staff.shortName,CONCAT(IFNULL(staff."
                  "familyName,''),' ',IFNULL(staff.firstName,'')),staff.shopKey,IF(IFNULL(shop."
                  "shortName,'')<>'',shop.shortName,shop.name),staff.rankKey,master.name,IF(shop."
                  "sortIndex>0,shop.sortIndex,9999),IF(staff.sortIndex>0,staff.sortIndex,9999),"
                  "staff.deleted FROM staff LEFT OUTER JOIN shop ON staff.shopKey=shop.shopKey "
                  "LEFT OUTER JOIN master ON (staff.rankKey=master.masterKey) WHERE "
                  "staff.companyID=") +
              c + ShopCondition(QStringLiteral("staff"), AShopKey),
          params);

  // 3. The share of visits in each technical category.
  const QString services = DetailRows(QStringLiteral("slip_service"), QStringLiteral("ss"),
                                      DetailPeriodIndex(AShopKey), c, AShopKey);
  for (int i = 0; i < AAggregates.size(); ++i) {
    const TAggregateCategory& category = *AAggregates[i];
    if (category.MenuKind() != mkTech) continue;
    ExecSQL(QStringLiteral("UPDATE ") + table +
                QStringLiteral(" t JOIN (SELECT ss.staffKey,COUNT(DISTINCT ss.slipKey) AS cnt FROM "
                               "slip JOIN ") +
                services.section(QStringLiteral(" WHERE "), 0, 0) +
                QStringLiteral(" ON ss.slipKey=slip.slipKey WHERE ") +
                services.section(QStringLiteral(" WHERE "), 1) +
                QStringLiteral(" AND slip.aggregates>0 AND (slip.aggregates & ") +
                QString::number(category.Parameter()) +
                QStringLiteral(")>0 GROUP BY ss.staffKey) x ON t.staffKey=x.staffKey SET t.") +
                rateColumns[i] + QStringLiteral("=x.cnt*100/NULLIF(t.techCount,0),t.enabled=1"),
            params);
    step(QStringLiteral("CreateStaffScoreTable Step 3.") + QString::number(i));
  }
  step(QStringLiteral("CreateStaffScoreTable Step 3"));

  // 4. Introductions.
  ExecSQL(
      QStringLiteral("UPDATE ") + table +
          QStringLiteral(" t JOIN (SELECT slip.introducedStaffKey AS staffKey,SUM(isValid) AS "
                         "cnt,SUM(techSalesWithoutTax) AS salesWithoutTax,SUM(techSalesWithTax) "
                         "AS salesWithTax FROM ") +
          DetailRows(QStringLiteral("slip"), QStringLiteral("slip"), SlipSalesIndex(AShopKey), c,
                     AShopKey) +
          QStringLiteral(" AND slip.introducedStaffKey<>'' GROUP BY slip.introducedStaffKey) x "
                         "ON t.staffKey=x.staffKey SET t.introCount=x.cnt,") +
          SetBoth(QStringLiteral("introSales"), QStringLiteral("sales")) +
          QStringLiteral(",t.enabled=1"),
      params);
  step(QStringLiteral("CreateStaffScoreTable Step 4"));

  // 5. The staff's shares of the lines.
  ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" t JOIN (SELECT i.staffKey,") +
              BothTaxes(QStringLiteral("SUM(IF(i.menuKind=0,i.sales##TAX##,0))"),
                        QStringLiteral("tech")) +
              QLatin1Char(',') +
              BothTaxes(QStringLiteral("SUM(IF(i.menuKind=1,i.sales##TAX##,0))"),
                        QStringLiteral("item")) +
              QLatin1Char(',') +
              BothTaxes(QStringLiteral("SUM(IF(i.menuKind=0 AND i.isNamed=1,i.sales##TAX##,0))"),
                        QStringLiteral("named")) +
              QStringLiteral(" FROM ") +
              DetailRows(QStringLiteral("slip_itemstaff"), QStringLiteral("i"),
                         DetailPeriodIndex(AShopKey), c, AShopKey) +
              QStringLiteral(" GROUP BY i.staffKey) x ON t.staffKey=x.staffKey SET ") +
              SetBoth(QStringLiteral("staffTechSales"), QStringLiteral("tech")) + QLatin1Char(',') +
              SetBoth(QStringLiteral("staffItemSales"), QStringLiteral("item")) + QLatin1Char(',') +
              SetBoth(QStringLiteral("staffNamedSales"), QStringLiteral("named")) +
              QStringLiteral(",t.enabled=1"),
          params);
  step(QStringLiteral("CreateStaffScoreTable Step 5"));

  // 6. Successful approaches.
  ExecSQL(QStringLiteral("UPDATE ") + table +
              QStringLiteral(" t JOIN (SELECT a.staffKey,SUM(IF(a.menuKind=0,a.count,0)) AS "
                             "techCnt,SUM(IF(a.menuKind=1,a.count,0)) AS itemCnt,") +
              BothTaxes(QStringLiteral("SUM(IF(a.menuKind=0,a.sales##TAX##,0))"),
                        QStringLiteral("tech")) +
              QLatin1Char(',') +
              BothTaxes(QStringLiteral("SUM(IF(a.menuKind=1,a.sales##TAX##,0))"),
                        QStringLiteral("item")) +
              QStringLiteral(" FROM ") +
              DetailRows(QStringLiteral("slip_ap"), QStringLiteral("a"),
                         DetailPeriodIndex(AShopKey), c, AShopKey) +
              QStringLiteral(" AND a.success=1 GROUP BY a.staffKey) x ON t.staffKey=x.staffKey SET "
                             "t.techApCount=x.techCnt,t.itemApCount=x.itemCnt,") +
              SetBoth(QStringLiteral("techApSales"), QStringLiteral("tech")) + QLatin1Char(',') +
              SetBoth(QStringLiteral("itemApSales"), QStringLiteral("item")) +
              QStringLiteral(",t.enabled=1"),
          params);
  step(QStringLiteral("CreateStaffScoreTable Step 6"));

  // 7. Works.
  step(QStringLiteral("CreateStaffScoreTable Step 7.1"));
  ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" t JOIN ") +
              WorkSums(QStringLiteral("staffKey"), c, AShopKey) +
              QStringLiteral(" x ON t.staffKey=x.staffKey SET "
                             "t.workMinutes=x.minutes,t.workPoint=x.point,") +
              SetBoth(QStringLiteral("workPrice"), QStringLiteral("price")) +
              QStringLiteral(",t.enabled=1"),
          params);
  step(QStringLiteral("CreateStaffScoreTable Step 7.2"));
  step(QStringLiteral("CreateStaffScoreTable Step 7"));

  // 8. Return rates of the visits of month RY, of every shop. A table of one shop holds a
  // few staff members only: only their visits are read.
  QString staffCondition;
  if (!AShopKey.isEmpty()) {
    const TQueryResult staff = Select(QStringLiteral("SELECT staffKey FROM ") + table);
    QStringList keys;
    for (int row = 0; row < staff.RecordCount(); ++row) keys << staff.Text(row, 0);
    staffCondition =
        keys.isEmpty() ? QStringLiteral(" AND FALSE")
                       : QStringLiteral(" AND staffKey IN (") + QuotedList(keys) + QLatin1Char(')');
  }
  ExecSQL(ReturnRateUpdate(table, QStringLiteral("staffKey"), c, returns, endYM,
                           QStringLiteral("idx_ym_staff"), staffCondition) +
          QStringLiteral(",t.enabled=1"));
  step(QStringLiteral("CreateStaffScoreTable Step 8"));

  // 9. The figures of each staff member's shop. A table of one shop holds the staff of a few
  // shops only (those who served there): only those shops' rows of the period are read.
  // The slips' sales are read shop by shop from their covering key for any table.
  QStringList homeShops;
  const TQueryResult homes = Select(QStringLiteral("SELECT DISTINCT shopKey FROM ") + table +
                                    QStringLiteral(" WHERE shopKey IS NOT NULL"));
  for (int row = 0; row < homes.RecordCount(); ++row) homeShops << homes.Text(row, 0);
  // No home shop: the updates below change nothing, whichever rows they read.
  if (homeShops.isEmpty()) homeShops << AShopKey;
  const QStringList shops = AShopKey.isEmpty() ? QStringList() : homeShops;
  // Any key of the list picks the shop-led keys.
  const QString someShop = shops.isEmpty() ? QString() : shops.first();
  ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" t JOIN (SELECT slip.shopKey,") +
              BothTaxes(QStringLiteral("SUM(slip.techSales##TAX##)"), QStringLiteral("tech")) +
              QLatin1Char(',') +
              BothTaxes(QStringLiteral("SUM(slip.itemSales##TAX##)"), QStringLiteral("item")) +
              QLatin1Char(',') +
              BothTaxes(QStringLiteral("SUM(slip.totalSales##TAX##)"), QStringLiteral("total")) +
              QStringLiteral(" FROM ") +
              DetailRows(QStringLiteral("slip"), QStringLiteral("slip"),
                         SlipSalesIndex(homeShops.first()), c, QString()) +
              ShopsCondition(QStringLiteral("slip"), homeShops) +
              QStringLiteral(" GROUP BY slip.shopKey) x ON t.shopKey=x.shopKey SET ") +
              SetBoth(QStringLiteral("shopTechSales"), QStringLiteral("tech")) + QLatin1Char(',') +
              SetBoth(QStringLiteral("shopItemSales"), QStringLiteral("item")) + QLatin1Char(',') +
              SetBoth(QStringLiteral("shopTotalSales"), QStringLiteral("total")),
          PeriodParams(AStartDate, AEndDate, QString()));
  // 9.1 Staff counts of the shop's days and the sales per head.
  QStringList perHead;
  for (const char* kind : {"Tech", "Item", "Total"})
    for (const char* suffix : {"WithoutTax", "WithTax"})
      perHead << QStringLiteral("t.perHead%1Sales%2=t.shop%1Sales%2/NULLIF(x.cnt,0)")
                     .arg(QLatin1String(kind), QLatin1String(suffix));
  ExecSQL(QStringLiteral("UPDATE ") + table +
              QStringLiteral(" t JOIN (SELECT shopKey,SUM(CAST(value AS DECIMAL(20,6)))/"
                             "COUNT(DISTINCT date) AS cnt FROM shop_daily FORCE INDEX (") +
              SlipPeriodIndex(someShop) +
              QStringLiteral(") "
                             "WHERE date BETWEEN :START AND :END AND dataType='STAFFCOUNT' AND "
                             "CAST(value AS DECIMAL(20,6))>0 AND deleted=0") +
              ShopsCondition(QStringLiteral("shop_daily"), shops) +
              QStringLiteral(" GROUP BY shopKey) x ON "
                             "t.shopKey=x.shopKey SET t.staffCount=x.cnt,") +
              perHead.join(QLatin1Char(',')),
          PeriodParams(AStartDate, AEndDate, QString()));
  step(QStringLiteral("CreateStaffScoreTable Step 9.1"));
  // 9.2 The shop's works, and the technical sales by each staff member's share of points.
  ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" t JOIN ") +
              WorkSums(QStringLiteral("shopKey"), c, QString(), shops) +
              QStringLiteral(" x ON t.shopKey=x.shopKey SET "
                             "t.shopWorkMinutes=x.minutes,t.shopWorkPoint=x.point,") +
              SetBoth(QStringLiteral("shopWorkPrice"), QStringLiteral("price")) +
              QStringLiteral(",t.perWorkTechSalesWithoutTax=t.shopTechSalesWithoutTax*t.workPoint/"
                             "NULLIF(x.point,0),t.perWorkTechSalesWithTax=t.shopTechSalesWithTax*"
                             "t.workPoint/NULLIF(x.point,0)"),
          PeriodParams(AStartDate, AEndDate, QString()));
  step(QStringLiteral("CreateStaffScoreTable Step 9.2"));
  step(QStringLiteral("CreateStaffScoreTable Step 9"));

  // 10. Deleted staff members without any figure.
  ExecSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE enabled=0"));
  step(QStringLiteral("CreateStaffScoreTable Step 10"));
  return table;
}

// --- shop score table --------------------------------------------------------------------

QString TSlipDatabase::CreateShopScoreTable(TDateTime AStartDate, TDateTime AEndDate,
                                            TTaxType ATaxType,
                                            const QList<TAggregateCategory*>& AAggregates,
                                            const QString& ATableName) {
  const QString suffix = TotalsTaxSuffix(ATaxType);
  const QString table = TableName(ATableName, "temp_score_shop");
  QStringList rateColumns;
  for (const TAggregateCategory* category : AAggregates) rateColumns << RateColumn(*category);
  const QString c = QString::number(Account()->CompanyID());
  const TSqlParams params = PeriodParams(AStartDate, AEndDate, QString());
  const TScoreSettings returns = ReadReturnSettings(*this);
  const int endYM = DateYM(AEndDate);

  QStringList columns;
  columns << QStringLiteral(
      "slip.shopKey,SUM(slip.isValid) AS customerCount,SUM(slip.isTech) AS "
      "techCount,SUM(slip.isItem) AS "
      "itemCount,SUM(slip.isNamed) AS namedCount,SUM(slip.isNew) AS newCount,SUM(slip.isReturn) "
      "AS returnCount,SUM(slip.isFixed) AS fixedCount,SUM(slip.isFree) AS freeCount,"
      "SUM(slip.isIntroduced) AS introducedCount,SUM(slip.sexuality=0) AS maleCount,"
      "SUM(slip.sexuality=1) AS femaleCount,SUM(slip.isClaim) AS claimCount,"
      "SUM(slip.isNextReserved) AS nextReservedCount,SUM(slip.isNextReserved)*100/"
      "NULLIF(SUM(slip.isValid),0) AS RATE_nextReserved,SUM(slip.totalSales##TAX##) AS "
      "totalSales,SUM(slip.techSales##TAX##) AS techSales,SUM(slip.itemSales##TAX##) AS itemSales");
  const struct {
    const char* Name;
    const char* Condition;
  } sales[] = {{"named", "slip.isNamed=1"},   {"new", "slip.isNew=1"},
               {"return", "slip.isReturn=1"}, {"introduced", "slip.isIntroduced=1"},
               {"fixed", "slip.isFixed=1"},   {"free", "slip.isFree=1"},
               {"male", "slip.sexuality=0"},  {"female", "slip.sexuality=1"}};
  for (const auto& s : sales)
    columns << QStringLiteral("SUM(IF(%1,slip.techSales##TAX##,0)) AS %2Sales")
                   .arg(QLatin1String(s.Condition), QLatin1String(s.Name));
  columns << QStringLiteral(
      "SUM(slip.totalSales##TAX##)/NULLIF(SUM(slip.isValid),0) AS totalAvg,"
      "SUM(slip.techSales##TAX##)/NULLIF(SUM(slip.isTech),0) AS techAvg");
  // The figures of later steps: computed once, not summed over every slip.
  QStringList placeholders;
  placeholders << QStringLiteral(
      "SUM(0) AS techApCount,SUM(0) AS techApSales,SUM(0) AS itemApCount,SUM(0) AS "
      "itemApSales,AVG(000.000) AS RATE_newReturn,AVG(000.000) AS RATE_returnReturn,"
      "AVG(000.000) AS RATE_fixedReturn,AVG(000.000) AS RATE_allReturn,SUM(0) AS ym,SUM(0) AS "
      "returnYM,SUM(0) AS returnCycle");
  for (const QString& rate : rateColumns)
    placeholders << QStringLiteral("AVG(0000.0000) AS ") + rate;

  // Only slips of the shops in the shop table get a row, so every step reads those shops'
  // rows only, each shop's period as one range of a shop-led key; step 1 sums them before
  // the shop's name is looked up.
  QStringList shops;
  const TQueryResult shopRows = Select(QStringLiteral("SELECT shopKey FROM shop ORDER BY shopKey"));
  for (int row = 0; row < shopRows.RecordCount(); ++row) shops << shopRows.Text(row, 0);
  // Without shops no slip has a row; the empty key keeps the list valid.
  if (shops.isEmpty()) shops << QString();
  // The outer SELECT takes every column by its name, in the table's order, and looks up each
  // shop's name: joined to the shop table, the optimizer reads the sums' whole key in order
  // and sorts it (twice the time of reading the shops' ranges).
  QStringList names;
  // An alias is what follows " AS " up to the column's end (a CAST's type is followed by ")").
  static const QRegularExpression alias(QStringLiteral(" AS (\\w+)(?=,|$)"));
  for (auto match = alias.globalMatch(columns.join(QLatin1Char(','))); match.hasNext();)
    names << QStringLiteral("x.") + match.next().captured(1);
  for (auto match = alias.globalMatch(placeholders.join(QLatin1Char(','))); match.hasNext();)
    names << QStringLiteral("p.") + match.next().captured(1);

  // 1. One row per shop with slips in the period.
  ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  QString create =
      QStringLiteral("CREATE TEMPORARY TABLE ") + table +
      QStringLiteral(
          " SELECT x.shopKey,(SELECT IF(IFNULL(shop.shortName,'')<>'',shop.shortName,shop.name) "
          "FROM shop WHERE shop.shopKey=x.shopKey) AS shopName,") +
      names.join(QLatin1Char(',')) + QStringLiteral(" FROM (SELECT ") +
      columns.join(QLatin1Char(',')) +
      QStringLiteral(
          " FROM slip FORCE INDEX (idx_shopKey_date_totals) WHERE slip.date BETWEEN "
          ":START AND :END") +
      ShopsCondition(QStringLiteral("slip"), shops) +
      QStringLiteral(" AND slip.deleted=0 AND slip.isPaid=1 AND slip.companyID=") + c +
      QStringLiteral(" GROUP BY slip.shopKey) x JOIN (SELECT ") +
      placeholders.join(QLatin1Char(',')) + QStringLiteral(") p");
  ExecSQL(create.replace(QStringLiteral("##TAX##"), suffix), params);

  // 2. The share of technical visits in each category, of any menu kind.
  for (int i = 0; i < AAggregates.size(); ++i) {
    TSqlParams categoryParams = params;
    categoryParams.append({QStringLiteral("CATEGORY"), AAggregates[i]->Key()});
    ExecSQL(QStringLiteral("UPDATE (SELECT s.shopKey,COUNT(DISTINCT s.slipKey) AS cnt FROM "
                           "master JOIN ") +
                QString(DetailRows(QStringLiteral("slip_item"), QStringLiteral("s"),
                                   QStringLiteral("idx_shopKey_kind_date"), c, QString()) +
                        ShopsCondition(QStringLiteral("s"), shops))
                    .replace(QStringLiteral(" WHERE "),
                             QStringLiteral(" ON master.masterKey=:CATEGORY WHERE ")) +
                QStringLiteral(" AND s.kind=0 AND ( ( CAST(master.param1 AS SIGNED) & "
                               "s.aggregates) >0 ) GROUP BY s.shopKey) x ") +
                SumsFirst(table) + QStringLiteral("SET t.") + rateColumns[i] +
                QStringLiteral("=x.cnt*100/NULLIF(t.techCount,0)"),
            categoryParams);
  }

  // 3. Successful approaches.
  ExecSQL(QStringLiteral("UPDATE (SELECT a.shopKey,SUM(IF(a.menuKind=0,a.count,0)) AS techCnt,"
                         "SUM(IF(a.menuKind=0,a.sales%1,0)) AS techSales,"
                         "SUM(IF(a.menuKind=1,a.count,0)) AS itemCnt,"
                         "SUM(IF(a.menuKind=1,a.sales%1,0)) AS itemSales FROM ")
                  .arg(suffix) +
              DetailRows(QStringLiteral("slip_ap"), QStringLiteral("a"),
                         QStringLiteral("idx_shopKey_date_staff"), c, QString()) +
              ShopsCondition(QStringLiteral("a"), shops) +
              QStringLiteral(" AND a.success=1 GROUP BY a.shopKey) x ") + SumsFirst(table) +
              QStringLiteral("SET t.techApCount=x.techCnt,t.techApSales=x.techSales,"
                             "t.itemApCount=x.itemCnt,t.itemApSales=x.itemSales"),
          params);

  // 4. Return rates of the visits of month RY.
  // The month's visits of the shops are read as each shop's range of the month's dates.
  const int returnYM = ShiftYM(endYM, returns.ReturnMonth);
  const TDateTime returnStart = EncodeDate(returnYM / 100, returnYM % 100, 1);
  ExecSQL(ReturnRateUpdate(
      table, QStringLiteral("shopKey"), c, returns, endYM,
      QStringLiteral("idx_shopKey_date_totals"),
      QStringLiteral(" AND slip.date BETWEEN ") +
          QuoteSqlText(FormatDateTime(QStringLiteral("yyyy-mm-dd"), returnStart)) +
          QStringLiteral(" AND ") +
          QuoteSqlText(FormatDateTime(QStringLiteral("yyyy-mm-dd"), IncMonth(returnStart, 1) - 1)) +
          ShopsCondition(QStringLiteral("slip"), shops),
      true));
  return table;
}

int TSlipDatabase::UpdateShopScore(const TTermData& ATerm, TTaxType ATaxType,
                                   const TStringList& AOptions) {
  Q_UNUSED(ATerm);
  Q_UNUSED(ATaxType);
  Q_UNUSED(AOptions);
  return 0;
}

}  // namespace pelok
