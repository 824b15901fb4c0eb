// The shop summary: the paid slips of one shop, or of the whole company, over a period
// condensed into label=value lines (counts, sales, unit prices, the next-reservation
// rate, the year-earlier figures and the visits per aggregate category) that the summary
// mail and message pick by label.

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// One figure of the period query: its column and, for the lines of the period, its label.
struct TSummaryFigure {
  const char* Column;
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

const char* const SalesLabels[] = {"総売上",   "技術売上", "店販売上", "指名売上",
                                   "新規売上", "再来売上", "固定売上", "フリー売上",
                                   "紹介売上", "男性売上", "女性売上"};

constexpr int FigureCount = int(sizeof(SummaryFigures) / sizeof(SummaryFigures[0]));
constexpr int CountFigures = int(sizeof(PeriodLabels) / sizeof(PeriodLabels[0]));

// The sums of the period, NULL read as 0; sums of whole values stay whole.
QList<qint64> ReadFigures(TSlipDatabase& ADatabase, const QString& ASQL, TDateTime AStart,
                          TDateTime AEnd, const QString& AShopKey) {
  TSqlParams params{{QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStart)},
                    {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEnd)}};
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOP"), AShopKey});
  const TQueryResult result = ADatabase.Select(ASQL, params);
  QList<qint64> figures;
  for (int i = 0; i < FigureCount; ++i)
    figures << (result.RecordCount() > 0 && !result.IsNull(0, i) ? result.Int64(0, i) : 0);
  return figures;
}

QString Whole(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

QString Rate(qint64 ACount, qint64 AOf) {
  return FormatFloat(QStringLiteral("0.#%"), double(ACount) * 100.0 / double(AOf));
}

// The category's name as the summary's labels write it: full width, and the short
// "トリート" spelled out as the technique's label is.
QString CategoryLabel(const QString& AName) {
  QString name = ToFullWidth(AName);
  const QString shortForm = QStringLiteral("トリート");
  const QString longForm = QStringLiteral("トリートメント");
  for (qsizetype at = name.indexOf(shortForm); at >= 0; at = name.indexOf(shortForm, at)) {
    if (name.mid(at, longForm.size()) != longForm) name.replace(at, shortForm.size(), longForm);
    at += longForm.size();
  }
  return name;
}

}  // namespace

TDateTime YearEarlierEnd(TDateTime AEndDate) {
  const TDateTime end = IncMonth(AEndDate, -12);
  if (DayOf(AEndDate) == DaysInMonth(AEndDate))
    return EncodeDate(YearOf(end), MonthOf(end), DaysInMonth(end));
  return end;
}

int TSlipDatabase::GetShopSummary(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate,
                                  TTaxType ATaxType, TStringList& AData, bool AWithLast) {
  Q_UNUSED(AWithLast);  // the year-earlier lines are always given
  const QString company = QString::number(Account()->CompanyID());
  QStringList columns;
  for (const TSummaryFigure& figure : SummaryFigures)
    columns << QLatin1String(figure.Expression) + QStringLiteral(" AS ") +
                   QLatin1String(figure.Column);
  // One shop's slips are read from its totals key alone, all shops' through the date key.
  QString sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                QStringLiteral(" FROM slip FORCE INDEX (") + SlipTotalsIndex(AShopKey) +
                QStringLiteral(") WHERE slip.deleted=0 AND slip.isPaid=1 AND slip.companyID=") +
                company + QStringLiteral(" AND slip.date BETWEEN :START AND :END");
  if (!AShopKey.isEmpty()) sql += QStringLiteral(" AND slip.shopKey=:SHOP");
  sql = ReplaceTaxSuffix(sql, ATaxType);

  AData.Clear();
  const QList<qint64> f = ReadFigures(*this, sql, AStartDate, AEndDate, AShopKey);
  for (int i = 0; i < CountFigures; ++i)
    AData.Add(QString::fromUtf8(PeriodLabels[i]) + QLatin1Char('=') + Whole(f[i]));
  const qint64 customerCount = f[0];
  const qint64 techCount = f[1];
  if (customerCount > 0)
    AData.Add(QStringLiteral("次回予約率=") + Rate(f[CountFigures - 1], customerCount));
  for (int i = CountFigures; i < FigureCount; ++i)
    AData.Add(QString::fromUtf8(SalesLabels[i - CountFigures]) + QLatin1Char('=') + Whole(f[i]));
  const qint64 totalSales = f[CountFigures];
  const qint64 techSales = f[CountFigures + 1];
  AData.Add(QStringLiteral("総単価=") + Whole(DivideHalfEven(totalSales, customerCount)));
  AData.Add(QStringLiteral("技術単価=") + Whole(DivideHalfEven(techSales, techCount)));

  const QList<qint64> last =
      ReadFigures(*this, sql, IncMonth(AStartDate, -12), YearEarlierEnd(AEndDate), AShopKey);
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
  aggregates += QStringLiteral(" GROUP BY master.masterKey");
  TSqlParams params{
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStartDate)},
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEndDate)}};
  if (!AShopKey.isEmpty()) params.append({QStringLiteral("SHOP"), AShopKey});
  const TQueryResult rows = Select(aggregates, params);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QString name = CategoryLabel(rows.Text(row, 1));
    const qint64 count = rows.Int64(row, 2);
    AData.SetValues(name + QStringLiteral("客数"), QString::number(count));
    if (techCount > 0) AData.SetValues(name + QStringLiteral("比率"), Rate(count, techCount));
  }
  return 0;
}

}  // namespace pelok
