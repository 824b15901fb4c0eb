// The shop summary: the paid slips of one shop, or of the whole company, over a period
// condensed into label=value lines (counts, sales, unit prices, the next-reservation
// rate, the year-earlier figures and the visits per aggregate category) that the summary
// mail and message pick by label.

#include "databases/accounts.h"
#include "databases/shopsummarytotals.h"
#include "databases/slipdatabase.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// One figure of the period query: its column and, for the lines of the period, its label.
struct TSummaryFigure {
  // Becomes the alias in the SELECT. ReadFigures takes the results by position, so the order of
  // the table counts and not this name.
  const char* Column;
  // Sales expressions carry the ##TAX## marker, which GetShopSummary replaces with the column
  // suffix of the tax type before the statement runs.
  const char* Expression;
};

// In the order of the lines. A slip's sexuality is 0 (male), 1 (female) or -1 (unknown,
// neither).
const TSummaryFigure SummaryFigures[] = {
    {"customerCount", "SUM(isValid)"},
    {"techCount", "SUM(isTech)"},
    {"itemCount", "SUM(isItem)"},
    {"namedCount", "SUM(isNamed)"},
    {"newCount", "SUM(isNew*isTech)"},
    {"returnCount", "SUM(isReturn*isTech)"},
    {"fixedCount", "SUM(isFixed*isTech)"},
    {"freeCount", "SUM(isFree*isTech)"},
    {"introducedCount", "SUM(isIntroduced)"},
    {"maleCount", "SUM(sexuality=0)"},
    {"femaleCount", "SUM(sexuality=1)"},
    {"claimCount", "SUM(isClaim)"},
    {"cutCount", "SUM(isCut*isTech)"},
    {"colorCount", "SUM(isColor*isTech)"},
    {"permCount", "SUM(isPerm*isTech)"},
    {"treatmentCount", "SUM(isTreatment*isTech)"},
    {"straightCount", "SUM(isStraight*isTech)"},
    {"nextReservedCount", "SUM(isNextReserved)"},
    {"totalSales", "SUM(totalSales##TAX##)"},
    {"techSales", "SUM(techSales##TAX##)"},
    {"itemSales", "SUM(itemSales##TAX##)"},
    {"namedSales", "SUM(IF(isNamed=1,techSales##TAX##,0))"},
    {"newSales", "SUM(IF(isNew=1,techSales##TAX##,0))"},
    {"returnSales", "SUM(IF(isReturn=1,techSales##TAX##,0))"},
    {"fixedSales", "SUM(IF(isFixed=1,techSales##TAX##,0))"},
    {"freeSales", "SUM(IF(isFree=1,techSales##TAX##,0))"},
    {"introducedSales", "SUM(IF(isIntroduced=1,techSales##TAX##,0))"},
    {"maleSales", "SUM(IF(sexuality=0,techSales##TAX##,0))"},
    {"femaleSales", "SUM(IF(sexuality=1,techSales##TAX##,0))"},
};

// The count and amount lines of the period, before the rate and the unit prices.
const char* const PeriodLabels[] = {
    "総客数",         "技術客数",   "店販客数",   "指名客数",
    "新規客数",       "再来客数",   "固定客数",   "フリー客数",
    "紹介客数",       "男性客数",   "女性客数",   "クレーム客数",
    "カット客数",     "カラー客数", "パーマ客数", "トリートメント客数",
    "ストレート客数", "次回予約数"};

// Matches the figures from totalSales on, one label for each. A sales figure added to
// SummaryFigures needs its label at the same place here, or the lines after it get the wrong
// names.
const char* const SalesLabels[] = {"総売上",   "技術売上", "店販売上", "指名売上",
                                   "新規売上", "再来売上", "固定売上", "フリー売上",
                                   "紹介売上", "男性売上", "女性売上"};

// Currently 29 figures: 18 counts followed by 11 sales sums.
constexpr int FigureCount = int(sizeof(SummaryFigures) / sizeof(SummaryFigures[0]));
// Taken from the labels, so it is also the index of the first sales figure, 18. The counts in
// SummaryFigures must stay in front and equal the labels in number.
constexpr int CountFigures = int(sizeof(PeriodLabels) / sizeof(PeriodLabels[0]));

// The sums of the period, NULL read as 0; sums of whole values stay whole.
QList<qint64> ReadFigures(TSlipDatabase& ADatabase, const QString& ASQL, TDateTime AStart,
                          TDateTime AEnd, const QString& AShopKey) {
  // The dates are bound without a time of day, and BETWEEN includes both ends.
  TSqlParams params{{QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStart)},
                    {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEnd)}};
  // SHOP is bound just when the statement contains it; GetShopSummary adds the condition under the
  // same test.
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOP"), AShopKey});
  const TQueryResult result = ADatabase.Select(ASQL, params);
  QList<qint64> figures;
  // Sums over no slips come back as one row of NULLs, so a period without business gives 29 zeros
  // and callers may index the list without checking its size.
  for (int i = 0; i < FigureCount; ++i)
    figures << (result.RecordCount() > 0 && !result.IsNull(0, i) ? result.Int64(0, i) : 0);
  return figures;
}

// Groups thousands, so 1234567 becomes 1,234,567.
QString Whole(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The factor 100 is applied here and the percent sign is just appended: 1 of 3 gives 33.3%, 1 of 2
// gives 50%. AOf must not be 0; both callers test for that first.
QString Rate(qint64 ACount, qint64 AOf) {
  return FormatFloat(QStringLiteral("0.#%"), double(ACount) * 100.0 / double(AOf));
}

// The category's name as the summary's labels write it: full width, and the short
// "トリート" spelled out as the technique's label is.
QString CategoryLabel(const QString& AName) {
  // Widening comes first, because the search below is for full-width characters and would miss a
  // half-width spelling.
  QString name = ToFullWidth(AName);
  const QString shortForm = QStringLiteral("トリート");
  const QString longForm = QStringLiteral("トリートメント");
  // A place that already reads as the long form is left alone. In both cases the search goes on
  // behind the long form's seven characters, so text just inserted is not found and lengthened
  // again.
  for (qsizetype at = name.indexOf(shortForm); at >= 0; at = name.indexOf(shortForm, at)) {
    if (name.mid(at, longForm.size()) != longForm) name.replace(at, shortForm.size(), longForm);
    at += longForm.size();
  }
  return name;
}

}  // namespace

// Keeps a month's end at the month's end. 28 February in the year after a leap year is the last
// day of its month, so it gives 29 February and not the 28th that IncMonth returns. Other days
// keep their number.
TDateTime YearEarlierEnd(TDateTime AEndDate) {
  const TDateTime end = IncMonth(AEndDate, -12);
  if (DayOf(AEndDate) == DaysInMonth(AEndDate))
    return EncodeDate(YearOf(end), MonthOf(end), DaysInMonth(end));
  return end;
}

// Fills AData in the order the lines are to appear: counts, next-reservation rate, sales, unit
// prices, year-earlier figures, then categories. The same statement is run for both periods with
// different dates. The return value is 0 in all cases and carries no information.
int TSlipDatabase::GetShopSummary(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate,
                                  TTaxType ATaxType, TStringList& AData, bool AWithLast) {
  Q_UNUSED(AWithLast);  // the year-earlier lines are always given
  const QString company = QString::number(Account()->CompanyID());
  QStringList columns;
  // The columns are joined in table order, on which reading by position depends.
  for (const TSummaryFigure& figure : SummaryFigures)
    columns << QLatin1String(figure.Expression) + QStringLiteral(" AS ") +
                   QLatin1String(figure.Column);
  // One shop's slips are read from its totals key alone, all shops' through the date key.
  QString sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                QStringLiteral(" FROM slip FORCE INDEX (") + SlipTotalsIndex(AShopKey) +
                QStringLiteral(") WHERE slip.deleted=0 AND slip.isPaid=1 AND slip.companyID=") +
                company + QStringLiteral(" AND slip.date BETWEEN :START AND :END");
  if (!AShopKey.isEmpty()) sql += QStringLiteral(" AND slip.shopKey=:SHOP");
  // Done once, before the first use, so both periods are summed with the same tax type.
  sql = ReplaceTaxSuffix(sql, ATaxType);

  AData.Clear();
  const QList<qint64> f = ReadFigures(*this, sql, AStartDate, AEndDate, AShopKey);
  for (int i = 0; i < CountFigures; ++i)
    AData.Add(QString::fromUtf8(PeriodLabels[i]) + QLatin1Char('=') + Whole(f[i]));
  const qint64 customerCount = f[0];
  const qint64 techCount = f[1];
  // Without customers the rate line is left out entirely, which also keeps the division from
  // meeting a 0. With 200 customers and 50 next reservations it reads 25%.
  if (customerCount > 0)
    AData.Add(QStringLiteral("次回予約率=") + Rate(f[CountFigures - 1], customerCount));
  // The loop index runs over the figures, so the label index is 18 lower.
  for (int i = CountFigures; i < FigureCount; ++i)
    AData.Add(QString::fromUtf8(SalesLabels[i - CountFigures]) + QLatin1Char('=') + Whole(f[i]));
  const qint64 totalSales = f[CountFigures];
  const qint64 techSales = f[CountFigures + 1];
  AData.Add(QStringLiteral("総単価=") + Whole(DivideHalfEven(totalSales, customerCount)));
  AData.Add(QStringLiteral("技術単価=") + Whole(DivideHalfEven(techSales, techCount)));

  // The start moves back twelve months plainly, while the end goes through YearEarlierEnd, so that
  // a whole February is compared with a whole February even when one has a day more.
  const QList<qint64> last =
      ReadFigures(*this, sql, IncMonth(AStartDate, -12), YearEarlierEnd(AEndDate), AShopKey);
  // The year-earlier lines take the same positions as above: 0 to 2 for the customer counts and 18
  // to 20 for the sales. A year without slips gives lines with 0, not missing lines.
  AData.Add(QStringLiteral("昨年度総客数=") + Whole(last[0]));
  AData.Add(QStringLiteral("昨年度技術客数=") + Whole(last[1]));
  AData.Add(QStringLiteral("昨年度店販客数=") + Whole(last[2]));
  AData.Add(QStringLiteral("昨年度総売上=") + Whole(last[CountFigures]));
  AData.Add(QStringLiteral("昨年度技術売上=") + Whole(last[CountFigures + 1]));
  AData.Add(QStringLiteral("昨年度店販売上=") + Whole(last[CountFigures + 2]));

  // The technical lines of the period are read from a key that holds every column the
  // count needs: for one shop the key led by the shop and the line's kind.
  QString aggregates =
      QStringLiteral(
          "SELECT master.masterKey,MAX(master.name) AS name,COUNT(DISTINCT s.slipKey) AS cnt "
          "FROM master,slip_item s FORCE INDEX (") +
      (AShopKey.isEmpty() ? QStringLiteral("idx_date_kind")
                          : QStringLiteral("idx_shopKey_kind_date")) +
      QStringLiteral(
          ") WHERE master.masterType='AGGREGATE' "
          "AND ( ( CAST(master.param1 AS SIGNED) & s.aggregates) >0 ) AND s.kind=0 AND "
          "s.companyID=") +
      company +
      QStringLiteral(
          " AND s.date BETWEEN :START AND :END AND s.deleted=0 AND "
          "s.isPaid=1");
  if (!AShopKey.isEmpty()) aggregates += QStringLiteral(" AND s.shopKey=:SHOP");
  // Each category's param1 is a bit mask tested against the line's aggregates: mask 4 matches a
  // line with 6, mask 1 does not. A slip with several matching lines counts once per category, but
  // it can count in more than one category.
  aggregates += QStringLiteral(" GROUP BY master.masterKey");
  TSqlParams params{
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStartDate)},
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEndDate)}};
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOP"), AShopKey});
  const TQueryResult rows = Select(aggregates, params);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    // The name comes from MAX(master.name), needed because the statement groups by the key alone.
    const QString name = CategoryLabel(rows.Text(row, 1));
    const qint64 count = rows.Int64(row, 2);
    // SetValues works by label, unlike Add, so a category whose label equals a line already
    // present, such as カット客数, replaces that line's figure. This number is written without
    // thousands separators.
    AData.SetValues(name + QStringLiteral("客数"), QString::number(count));
    // The share is of the technical customers. As a slip may belong to several categories, the
    // shares can add up to more than 100%.
    if (techCount > 0) AData.SetValues(name + QStringLiteral("比率"), Rate(count, techCount));
  }
  return 0;
}

}  // namespace pelok

// The statements of the shop summary screens.

namespace pelok {

namespace {

// For the slip table, where a slip is one row: summing its flags counts slips.
const char* const MainShopColumns =
    "SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt, SUM(slip.isItem) AS itemCnt,"
    "SUM(IF(slip.cashPayment>0,1,0)) AS cashCnt,SUM(IF(creditPayment>0,1,0)) AS creditCnt,"
    "SUM(IF(giftPayment>0,1,0)) AS giftCnt,SUM(IF(balance>0,1,0)) AS balanceCnt,";
// For slip_service, where a slip can have several rows: distinct keys keep it from being counted
// more than once. The CASE has no ELSE, so rows that fail the test give NULL, which COUNT ignores.
const char* const MainStaffColumns =
    "COUNT(DISTINCT CASE WHEN slip.isValid>0 THEN slipKey END) AS cnt,"
    "COUNT(DISTINCT CASE WHEN slip.isTech*isValid>0 THEN slipKey END ) AS techCnt,"
    "COUNT(DISTINCT CASE WHEN slip.isItem*isValid>0 THEN slipKey END ) AS itemCnt,";
// The columns both views share, after their counts.
const char* const MainCommonColumns =
    "SUM(slip.techSales##TAX##) AS techSales,SUM(slip.itemSales##TAX##) AS itemSales,"
    "SUM(slip.totalSales##TAX##) AS totalSales,SUM(slip.techOff##TAX##) AS techOff,"
    "SUM(slip.itemOff##TAX##) AS itemOff,SUM(slip.totalOff##TAX##) AS totalOff,"
    "SUM(slip.isNew*slip.isTech) AS newCnt,SUM(slip.isReturn*slip.isTech) AS returnCnt,"
    "SUM(slip.isFixed*slip.isTech) AS fixedCnt,SUM(slip.isFree*slip.isTech) AS freeCnt,"
    "SUM(slip.isNew*slip.techSales##TAX##) AS newTechSales,"
    "SUM(slip.isReturn*slip.techSales##TAX##) AS returnTechSales,"
    "SUM(slip.isFixed*slip.techSales##TAX##) AS fixedTechSales,"
    "SUM(slip.isFree*slip.techSales##TAX##) AS freeTechSales,"
    "SUM(slip.isNew*slip.itemSales##TAX##) AS newItemSales,"
    "SUM(slip.isReturn*slip.itemSales##TAX##) AS returnItemSales,"
    "SUM(slip.isFixed*slip.itemSales##TAX##) AS fixedItemSales,"
    "SUM(slip.isFree*slip.itemSales##TAX##) AS freeItemSales,"
    "SUM(slip.isNamed*slip.isTech) AS namedCnt,"
    "SUM(slip.isNamed*slip.techSales##TAX##) AS namedTechSales,"
    "SUM(slip.isNamed*itemSales##TAX##) AS namedItemSales,";
// Used in the shop view alone, between the common and the kind columns; like those before it, the
// text ends in a comma because more follows.
const char* const MainIntroducedColumns =
    "SUM(slip.isIntroduced) AS introducedCnt,"
    "SUM(slip.isIntroduced*slip.techSales##TAX##) AS introducedTechSales,"
    "SUM(slip.isIntroduced*itemSales##TAX##) AS introducedItemSales,";
// Ends without a comma, since in the staff view FROM comes next. With no valid slips the rate
// divides by 0, which MySQL answers with NULL and ReadRow turns into 0.
const char* const MainKindColumns =
    "SUM(slip.isCut*slip.isTech) AS cutCnt,SUM(slip.isColor*slip.isTech) AS colorCnt,"
    "SUM(slip.isPerm*slip.isTech) AS permCnt,SUM(slip.isTreatment*slip.isTech) AS treatmentCnt,"
    "SUM(slip.isStraight*slip.isTech) AS straightCnt,"
    "SUM(IF(slip.sexuality=1, slip.isTech, 0)) AS femaleCnt,"
    "SUM(IF(slip.sexuality=1,slip.techSales##TAX##,0)) AS femaleTechSales,"
    "SUM(IF(slip.sexuality=1,itemSales##TAX##,0)) AS femaleItemSales,"
    "SUM(IF(slip.sexuality=0, slip.isTech, 0)) AS maleCnt,"
    "SUM(IF(slip.sexuality=0,slip.techSales##TAX##,0)) AS maleTechSales,"
    "SUM(IF(slip.sexuality=0,itemSales##TAX##,0)) AS maleItemSales,"
    "SUM(slip.isNextReserved) AS nextReservedCnt,"
    "SUM(slip.isNextReserved)/SUM(slip.isValid)*100 AS RATE_nextReserved";
// Starts with a comma because it is put after MainKindColumns, which ends without one.
const char* const MainPaymentColumns =
    ",SUM(slip.payment) AS payment, SUM(slip.cashPayment) AS cash, SUM(slip.creditPayment) AS "
    "credit,SUM(slip.giftPayment) AS gift,SUM(slip.pointOff) AS pointOff, SUM(slip.specialOff) "
    "AS specialOff,SUM(slip.balance) AS balance";

// Meant for the ASCII column texts above. The Japanese labels of the summary need fromUtf8
// instead.
QString Text(const char* AText) {
  return QString::fromLatin1(AText);
}

// The period as bound dates.
QString PeriodCondition(const QString& AColumn, const TShopTotalsFilter& AFilter,
                        TSqlParams& AParams) {
  // Adds START and END to the parameters, so it is to be used once per statement. Both end days
  // belong to the period.
  AParams.append(
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AFilter.StartDate)});
  AParams.append(
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AFilter.EndDate)});
  return AColumn + QStringLiteral(" BETWEEN :START AND :END");
}

// A value other than 0 or 1 means no restriction, in which case Filters adds neither the condition
// nor the SEX parameter.
bool HasSexuality(const TShopTotalsFilter& AFilter) {
  return AFilter.Sexuality == 0 || AFilter.Sexuality == 1;
}

// The shop, staff and sexuality filters on the aliases given (an empty alias leaves the
// filter out).
QString Filters(const TShopTotalsFilter& AFilter, const QString& AKeyAlias,
                const QString& ASexAlias, TSqlParams& AParams, bool AWithStaff = true) {
  // The conditions are joined on with AND, so the statement must already have a WHERE with
  // something in it. The two aliases differ where the keys are on a detail table and the sexuality
  // is taken from the joined slip.
  QString sql = KeyCondition(AKeyAlias + QStringLiteral(".shopKey"), QStringLiteral("SHOP"),
                             AFilter.ShopKey, AParams);
  if (AWithStaff)
    sql += KeyCondition(AKeyAlias + QStringLiteral(".staffKey"), QStringLiteral("STAFF"),
                        AFilter.StaffKey, AParams);
  if (HasSexuality(AFilter)) {
    sql += QStringLiteral(" AND ") + ASexAlias + QStringLiteral(".sexuality=:SEX");
    AParams.append({QStringLiteral("SEX"), AFilter.Sexuality});
  }
  return sql;
}

// Turns one result row into figures by column name, with NULL as 0. The column arguments default
// to -1, which matches no column, so a total without a group key puts its columns into Values or
// the rate.
TTotalsFigures ReadRow(const TQueryResult& AResult, int ARow, int AKeyColumn = -1,
                       int ANameColumn = -1) {
  TTotalsFigures figures;
  // A row past the end gives empty figures, so a caller need not test whether the statement
  // returned one.
  if (ARow >= AResult.RecordCount()) return figures;
  for (int column = 0; column < AResult.FieldCount(); ++column) {
    if (column == AKeyColumn) {
      figures.Key = AResult.Text(ARow, column);
    } else if (column == ANameColumn) {
      figures.Name = AResult.Text(ARow, column);
    } else if (AResult.Fields()[column] == QLatin1String("RATE_nextReserved")) {
      // The rate is kept apart because it has decimals: read with Int64 like the sums, 37.5 would
      // lose its fraction.
      figures.NextReservedRate = AResult.IsNull(ARow, column) ? 0 : AResult.Double(ARow, column);
    } else {
      figures.Values.insert(AResult.Fields()[column],
                            AResult.IsNull(ARow, column) ? 0 : AResult.Int64(ARow, column));
    }
  }
  return figures;
}

// Column 0 is taken as the group key, so a statement read this way must select its GROUP BY column
// first.
QList<TTotalsFigures> ReadRows(const TQueryResult& AResult, int ANameColumn = -1) {
  QList<TTotalsFigures> rows;
  for (int row = 0; row < AResult.RecordCount(); ++row)
    rows << ReadRow(AResult, row, 0, ANameColumn);
  return rows;
}

int CompanyOf(TSlipDatabase& ADatabase) {
  return ADatabase.Account()->CompanyID();
}

// The staff detail tables (slip_service, slip_itemstaff, slip_ap) read a period by the
// shop-led key for one shop and by the date-led key for all shops.
QString StaffDetailIndex(const TShopTotalsFilter& AFilter) {
  // MySQL rejects a statement that forces an index the table does not have, so a table using this
  // helper needs both names.
  return QStringLiteral(" FORCE INDEX (") +
         (AFilter.ShopKey.isEmpty() ? QStringLiteral("idx_date_staff")
                                    : QStringLiteral("idx_shopKey_date_staff")) +
         QLatin1Char(')');
}

}  // namespace

// Chooses between two sources. A staff view reads slip_service, where work is split by staff,
// unless the filter asks for the slip's own staff; the other cases read slip. Both sources carry
// the alias slip, which lets them share the column texts and the filters.
TTotalsFigures LoadShopMainTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql = QStringLiteral("SELECT ");
  if (AFilter.StaffView() && !AFilter.SlipStaff) {
    sql += Text(MainStaffColumns) + Text(MainCommonColumns) + Text(MainKindColumns) +
           QStringLiteral("\r\nFROM slip_service slip") + StaffDetailIndex(AFilter);
  } else {
    // Introduced customers and payments are asked for in this branch alone, so callers will not
    // find those names in the figures of the staff view.
    sql += Text(MainShopColumns) + Text(MainCommonColumns) + Text(MainIntroducedColumns) +
           Text(MainKindColumns) + Text(MainPaymentColumns) +
           QStringLiteral("\r\nFROM slip FORCE INDEX (") + SlipTotalsIndex(AFilter.ShopKey) +
           QLatin1Char(')');
  }
  sql += QStringLiteral("\r\nWHERE slip.deleted=0 AND slip.isPaid=1 AND slip.companyID=:COMPANY");
  params.append({QStringLiteral("COMPANY"), CompanyOf(ADatabase)});
  sql += Filters(AFilter, QStringLiteral("slip"), QStringLiteral("slip"), params);
  sql = ReplaceTaxSuffix(sql, AFilter.TaxType);
  sql += QStringLiteral(" AND ") + PeriodCondition(QStringLiteral("slip.date"), AFilter, params);
  // Sums without GROUP BY return a single row, so row 0 holds the whole result.
  return ReadRow(ADatabase.Select(sql, params), 0);
}

// Finds the period to compare with a year earlier. For a period from the 1st to the 31st seen on
// the 15th, the comparison stops at last year's 15th and the note reads (～15日). A finished period
// is compared whole, without a note. In day mode the end equals the start and AEnd is not used.
void YearEarlierPeriod(TDateTime AStart, TDateTime AEnd, bool ADayMode, TDateTime AToday,
                       TDateTime& ALastStart, TDateTime& ALastEnd, QString& ANote) {
  ANote.clear();
  ALastStart = IncMonth(AStart, -12);
  if (ADayMode) {
    ALastEnd = ALastStart;
  } else if (int(AToday) < int(AEnd)) {
    ALastEnd = IncMonth(AToday, -12);
    ANote = QStringLiteral("(～") + QString::number(DayOf(AToday)) + QStringLiteral("日)");
  } else {
    ALastEnd = IncMonth(AEnd, -12);
  }
}

// Totals per ServiceKey, which ends up as the Key of each entry. The rows come from slip_service,
// so a slip with several services adds to more than one entry.
QList<TTotalsFigures> LoadShopVisitKindTotals(TSlipDatabase& ADatabase,
                                              const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql =
      QStringLiteral(
          "SELECT s.ServiceKey, SUM(s.isValid) AS cnt,SUM(s.isTech) AS techCnt, SUM(s.isItem) AS "
          "itemCnt,SUM(s.techSales##TAX##) AS techSales,SUM(s.itemSales##TAX##) AS itemSales,"
          "SUM(s.totalSales##TAX##) AS totalSales,SUM(s.isNew*s.isTech) AS newCnt,"
          "SUM(s.isReturn*s.isTech) AS returnCnt,SUM(s.isFixed*s.isTech) AS fixedCnt,"
          "SUM(s.isFree*s.isTech) AS freeCnt,SUM(s.isNew*s.techSales##TAX##) AS newSales,"
          "SUM(s.isReturn*s.techSales##TAX##) AS returnSales,SUM(s.isFixed*s.techSales##TAX##) AS "
          "fixedSales,SUM(s.isFree*s.techSales##TAX##) AS freeSales\r\nFROM slip_service s") +
      StaffDetailIndex(AFilter) + QStringLiteral("\r\nWHERE ") +
      PeriodCondition(QStringLiteral("s.date"), AFilter, params) +
      QStringLiteral(" AND s.deleted=0 AND s.isPaid=1 AND s.companyID=:COMPANY");
  params.append({QStringLiteral("COMPANY"), CompanyOf(ADatabase)});
  sql += Filters(AFilter, QStringLiteral("s"), QStringLiteral("s"), params);
  sql += QStringLiteral("\r\nGROUP BY s.ServiceKey");
  return ReadRows(ADatabase.Select(ReplaceTaxSuffix(sql, AFilter.TaxType), params));
}

// Sales per aggregate category, matched by the same bit test as in GetShopSummary. A line that
// fits two categories adds its sales to both, so the entries do not add up to the shop's sales.
// The outer join keeps lines that fit none, grouped under a NULL key.
QList<TTotalsFigures> LoadShopCategoryTotals(TSlipDatabase& ADatabase,
                                             const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql =
      QStringLiteral(
          "SELECT master.masterKey,COUNT(distinct s.slipKey) AS cnt,SUM(s.sales##TAX##) AS sales"
          "\r\nFROM slip_item s FORCE INDEX (") +
      (AFilter.ShopKey.isEmpty() ? QStringLiteral("idx_date_kind")
                                 : QStringLiteral("idx_shopKey_kind_date")) +
      QStringLiteral(
          ") left outer join slip ON s.slipKey=slip.slipKey left outer join master on "
          "((master.masterType='AGGREGATE') AND ( ( CAST(master.param1 AS SIGNED) & "
          "s.aggregates) >0 ))\r\n WHERE s.kind=0 AND ") +
      PeriodCondition(QStringLiteral("s.date"), AFilter, params) +
      QStringLiteral(" AND s.deleted=0 AND s.isPaid=1");
  // Shop and staff are tested on the line itself, the sexuality on the joined slip.
  sql += Filters(AFilter, QStringLiteral("s"), QStringLiteral("slip"), params);
  sql += QStringLiteral("\r\nGROUP BY master.masterKey");
  return ReadRows(ADatabase.Select(ReplaceTaxSuffix(sql, AFilter.TaxType), params));
}

// Groups by the menuKind of the staff lines. Distinct slip keys are needed for the count, as one
// slip can have several such lines.
QList<TTotalsFigures> LoadShopMenuKindTotals(TSlipDatabase& ADatabase,
                                             const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql = QStringLiteral(
                    "SELECT s.menuKind,COUNT(DISTINCT s.slipKey) AS cnt,SUM(s.sales##TAX##) AS "
                    "sales\r\nFROM slip_itemstaff s") +
                StaffDetailIndex(AFilter) +
                QStringLiteral(" LEFT OUTER JOIN slip ON s.slipKey=slip.slipKey\r\nWHERE ") +
                PeriodCondition(QStringLiteral("s.date"), AFilter, params) +
                QStringLiteral(" AND s.deleted=0 AND s.isPaid=1");
  sql += Filters(AFilter, QStringLiteral("s"), QStringLiteral("slip"), params);
  sql += QStringLiteral("\r\nGROUP BY s.menuKind");
  return ReadRows(ADatabase.Select(ReplaceTaxSuffix(sql, AFilter.TaxType), params));
}

// One entry per direction with its summed price for a single day; a direction without movements
// has no entry. Rows with cashKind 0 are left out.
QList<TTotalsFigures> LoadShopCashMovements(TSlipDatabase& ADatabase, const QString& AShopKey,
                                            TDateTime ADate) {
  const TSqlParams params{
      {QStringLiteral("SHOP"), AShopKey},
      {QStringLiteral("DATE"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate)}};
  return ReadRows(ADatabase.Select(
      QStringLiteral("SELECT direction,SUM(price) AS price FROM cash WHERE cash.shopKey=:SHOP AND "
                     "cash.deleted=0 AND cash.date=:DATE AND cashKind<>0 GROUP BY direction"),
      params));
}

// Totals per card, with the card's name from master in column 1, which is why ReadRows is given 1.
// The outer join keeps slips whose key has no master row. Slips with no amount paid this way are
// not counted.
QList<TTotalsFigures> LoadShopCardTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter,
                                         bool AGift) {
  TSqlParams params;
  QString sql = QStringLiteral(
                    "SELECT slip.creditKey,MAX(master.name) AS name,COUNT(slip.slipKey) AS cnt, "
                    "SUM(slip.creditPayment) AS payment\r\nFROM slip FORCE INDEX (") +
                SlipTotalsIndex(AFilter.ShopKey) +
                QStringLiteral(
                    ") LEFT OUTER JOIN master ON (slip.creditKey=master.masterKey)\r\n"
                    "WHERE ") +
                PeriodCondition(QStringLiteral("slip.date"), AFilter, params) +
                QStringLiteral(" AND slip.deleted=0 AND slip.isPaid=1 AND slip.creditPayment>0");
  sql += Filters(AFilter, QStringLiteral("slip"), QStringLiteral("slip"), params);
  sql += QStringLiteral("\r\nGROUP BY slip.creditKey");
  // The gift certificates are the same statement over the gift columns; no value is in the
  // text, so the replacement touches only the program's own words.
  if (AGift) sql.replace(QStringLiteral("credit"), QStringLiteral("gift"));
  return ReadRows(ADatabase.Select(sql, params), 1);
}

// Sales from customers whom the staff member introduced, whoever served them: STAFF is compared
// with the slip's introducedStaffKey. The shop of the filter is not applied, so slips of all shops
// count, in line with the date-led index.
TTotalsFigures LoadStaffIntroductionTotals(TSlipDatabase& ADatabase,
                                           const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql =
      QStringLiteral(
          "SELECT COUNT(DISTINCT slip_service.slipKey) AS cnt,"
          "SUM(slip_service.techSales##TAX##) AS techSales,"
          "SUM(slip_service.itemSales##TAX##) AS itemSales,"
          "SUM(slip_service.totalSales##TAX##) AS totalSales\r\nFROM slip_service "
          "FORCE INDEX (idx_date_staff),slip\r\nWHERE slip_service.slipKey=slip.slipKey AND "
          "slip.deleted=0 AND slip_service.deleted=0 AND slip_service.isValid=1 AND "
          "slip_service.isPaid=1 AND ") +
      PeriodCondition(QStringLiteral("slip_service.date"), AFilter, params) +
      QStringLiteral(" AND slip.introducedStaffKey=:STAFF");
  // Bound in any case, as the condition is a fixed part of the statement and not left out when the
  // key is empty.
  params.append({QStringLiteral("STAFF"), AFilter.StaffKey});
  if (HasSexuality(AFilter)) {
    sql += QStringLiteral(" AND slip.sexuality=:SEX");
    params.append({QStringLiteral("SEX"), AFilter.Sexuality});
  }
  return ReadRow(ADatabase.Select(ReplaceTaxSuffix(sql, AFilter.TaxType), params), 0);
}

// Counts successful approaches, menuKind 0 as technical and 1 as item; other kinds add 0. Sales
// are returned both with and without tax, so the tax type of the filter has no effect and no
// marker is replaced.
TTotalsFigures LoadShopApproachTotals(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql = QStringLiteral(
                    "SELECT SUM(a.count*IF(a.menuKind=0,1,0)) AS techCount,"
                    "SUM(a.count*IF(a.menuKind=1,1,0)) AS itemCount,"
                    "SUM(a.salesWithoutTax*IF(a.menuKind=0,1,0)) AS techSalesWithoutTax,"
                    "SUM(a.salesWithTax*IF(a.menuKind=0,1,0)) AS techSalesWithTax,"
                    "SUM(a.salesWithoutTax*IF(a.menuKind=1,1,0)) AS itemSalesWithoutTax,"
                    "SUM(a.salesWithTax*IF(a.menuKind=1,1,0)) AS itemSalesWithTax\r\n"
                    "FROM slip_ap a") +
                StaffDetailIndex(AFilter) +
                QStringLiteral(
                    " LEFT OUTER JOIN slip ON a.slipKey=slip.slipKey\r\n"
                    "WHERE a.deleted=0 AND a.isPaid=1 AND a.success=1 AND ") +
                PeriodCondition(QStringLiteral("a.date"), AFilter, params);
  sql += Filters(AFilter, QStringLiteral("a"), QStringLiteral("slip"), params);
  return ReadRow(ADatabase.Select(sql, params), 0);
}

// Collects count, sales and tax per tax rate. Of the filter it uses the period, the shop and the
// tax type; staff and sexuality do not narrow it.
TTaxDetails LoadShopTaxDetails(TSlipDatabase& ADatabase, const TShopTotalsFilter& AFilter) {
  TSqlParams params;
  QString sql =
      QStringLiteral("SELECT slip_item.taxRate, SUM(slip_item.count) AS cnt, SUM(slip_item.sales") +
      TotalsTaxSuffix(AFilter.TaxType) +
      QStringLiteral(
          ") AS sales, SUM(slip_item.salesTax) AS tax,MAX(slip.taxRate) AS defRate\r\n"
          "FROM slip_item FORCE INDEX (") +
      (AFilter.ShopKey.isEmpty() ? QStringLiteral("idx_date_kind")
                                 : QStringLiteral("idx_shopKey_date")) +
      QStringLiteral(") LEFT OUTER JOIN slip ON (slip_item.slipKey=slip.slipKey)\r\nWHERE ") +
      PeriodCondition(QStringLiteral("slip_item.date"), AFilter, params) +
      QStringLiteral(" AND slip_item.isPaid=1 AND slip_item.deleted=0") +
      KeyCondition(QStringLiteral("slip_item.shopKey"), QStringLiteral("SHOP"), AFilter.ShopKey,
                   params) +
      QStringLiteral("\r\nGROUP BY slip_item.taxRate");
  const TQueryResult result = ADatabase.Select(sql, params);
  TTaxDetails details;
  for (int row = 0; row < result.RecordCount(); ++row) {
    // Lines without a rate of their own form one group and take the highest rate among their
    // slips, from column 4.
    const double rate = result.IsNull(row, 0) ? result.Double(row, 4) : result.Double(row, 0);
    // The key is a whole number of millionths, 0.1 giving 100000, because fractions are unreliable
    // as map keys.
    TCountSalesValue& value = details[ToMillionths(rate)];
    // Adds instead of assigning: the group without a rate can land on the same key as a group that
    // states it, for example both at 0.1, and neither may overwrite the other.
    value.Count += result.Int64(row, 1);
    value.Sales += result.Int64(row, 2);
    value.Tax += result.Int64(row, 3);
  }
  return details;
}

}  // namespace pelok
