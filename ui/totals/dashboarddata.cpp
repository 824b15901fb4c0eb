/*
 * Collects a shop's sales figures, targets and customer composition into one JSON object and puts
 * it into a page as a script variable. BuildDashboardData loads the targets first, since they
 * decide the tax type used by the sales queries, and then passes one writer from section to
 * section. The helpers write into whatever object is open at that moment, so the order of calls is
 * the order of the output and every start needs its matching end. InsertDashboardData has
 * DashboardScriptData escape the finished JSON before it replaces the page's marker.
 */
#include "ui/totals/dashboarddata.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <memory>

#include "databases/dashboardstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalsettings.h"
#include "databases/shopsalesweights.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/rounding.h"
#include "lib/scores.h"
#include "lib/shops.h"

namespace pelok {

namespace {

using TJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Colours of the age groups by the master's ID; an ID outside the table takes the first.
const char* const GenerationColors[] = {
    "gray",      "lemonchiffon", "royalblue", "navy",         "mediumaquamarine", "seagreen",
    "chocolate", "firebrick",    "olive",     "mediumorchid", "steelblue",        "tomato"};

const QString TotalSalesKey = QStringLiteral("totalSales");

// Valid only inside an open object, and exactly one value, array or object has to follow before
// the next key.
void Key(TJsonWriter& AWriter, const char* AKey) {
  AWriter.Key(AKey);
}

void Text(TJsonWriter& AWriter, const QString& AValue) {
  // The bytes are held in a local so that the pointer stays valid during the call, and the length
  // is passed because the writer would otherwise stop at a null character.
  const QByteArray bytes = AValue.toUtf8();
  AWriter.String(bytes.constData(), rapidjson::SizeType(bytes.size()));
}

void Member(TJsonWriter& AWriter, const char* AKey, const QString& AValue) {
  Key(AWriter, AKey);
  Text(AWriter, AValue);
}

// Without this overload a string literal would go to the bool one, because pointer to bool is a
// standard conversion and ranks above the conversion to QString. A colour such as "salmon" would
// then be written as true.
void Member(TJsonWriter& AWriter, const char* AKey, const char* AValue) {
  Key(AWriter, AKey);
  AWriter.String(AValue);
}

void Member(TJsonWriter& AWriter, const char* AKey, bool AValue) {
  Key(AWriter, AKey);
  AWriter.Bool(AValue);
}

// Amounts made here go out as text ready for display, 1234567 as "1,234,567", not as JSON numbers.
QString GroupedAmount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

void TextArray(TJsonWriter& AWriter, const char* AKey, const QStringList& AValues) {
  Key(AWriter, AKey);
  AWriter.StartArray();
  for (const QString& value : AValues) Text(AWriter, value);
  AWriter.EndArray();
}

void FiguresObject(TJsonWriter& AWriter, const char* AKey, const QString& ACaption,
                   const TSalesFigures& AFigures, const TTarget* ATarget, bool AWithTarget) {
  Key(AWriter, AKey);
  AWriter.StartObject();
  Member(AWriter, "caption", ACaption);
  Member(AWriter, "customerCount", GroupedAmount(AFigures.CustomerCount));
  Member(AWriter, "techSales", GroupedAmount(AFigures.TechSales));
  Member(AWriter, "itemSales", GroupedAmount(AFigures.ItemSales));
  Member(AWriter, "totalSales", GroupedAmount(AFigures.TotalSales));
  // A period that has targets but none stored gets "0"; with AWithTarget false the member is
  // missing altogether.
  if (AWithTarget)
    Member(AWriter, "targetSales",
           GroupedAmount(ATarget ? qRound64(ATarget->GetItemValue(TotalSalesKey)) : 0));
  AWriter.EndObject();
}

void YearSeries(TJsonWriter& AWriter, const char* AKey, int AYear, const QMap<int, qint64>& ASales,
                const char* ABorder, const char* APoint) {
  Key(AWriter, AKey);
  AWriter.StartObject();
  Member(AWriter, "label", QString::number(AYear) + QStringLiteral("年"));
  Key(AWriter, "data");
  AWriter.StartArray();
  for (int month = 1; month <= 12; ++month) {
    // The map is keyed by year * 100 + month, so April of 2023 is 202304. A month without an entry
    // is written as null, which keeps it apart from a month with sales of 0, and the array always
    // has 12 places.
    const auto found = ASales.constFind(AYear * 100 + month);
    if (found == ASales.constEnd())
      AWriter.Null();
    else
      AWriter.Int64(found.value());
  }
  AWriter.EndArray();
  Member(AWriter, "fill", false);
  Member(AWriter, "borderColor", ABorder);
  Member(AWriter, "pointBackgroundColor", APoint);
  AWriter.EndObject();
}

// The month's progress as a pie of the reached rate and the rest; a rest below 0 (sales
// above the target) stays negative here.
void TargetChart(TJsonWriter& AWriter, qint64 AMonthSales, double ATargetSales) {
  // The target has to be above 0, which the caller checks. Sales of 300000 against 400000 give a
  // rate of 75 and a rest of 25; sales of 480000 give 120 and -20.
  const double rate = double(AMonthSales) / ATargetSales * 100;
  Key(AWriter, "targetChart");
  AWriter.StartObject();
  Key(AWriter, "data");
  AWriter.StartObject();
  Key(AWriter, "datasets");
  AWriter.StartArray();
  AWriter.StartObject();
  TextArray(
      AWriter, "data",
      {FormatFloat(QStringLiteral("0.0"), rate), FormatFloat(QStringLiteral("0.0"), 100 - rate)});
  TextArray(AWriter, "backgroundColor",
            {QStringLiteral("dodgerblue"), QStringLiteral("lightgray")});
  AWriter.EndObject();
  AWriter.EndArray();
  AWriter.EndObject();
  Key(AWriter, "options");
  AWriter.StartObject();
  Key(AWriter, "legend");
  AWriter.StartObject();
  Member(AWriter, "display", false);
  AWriter.EndObject();
  Key(AWriter, "tooltips");
  AWriter.StartObject();
  Member(AWriter, "enabled", false);
  AWriter.EndObject();
  AWriter.EndObject();
  Member(AWriter, "caption", FormatFloat(QStringLiteral("0.0%"), rate));
  AWriter.EndObject();
}

void Composition(TJsonWriter& AWriter, const QList<TGenerationCount>& AGenerations,
                 const TSexualityCounts& ASexes) {
  Key(AWriter, "composition");
  AWriter.StartObject();
  Key(AWriter, "generation");
  AWriter.StartObject();
  QStringList labels;
  for (const TGenerationCount& generation : AGenerations) labels << generation.Name;
  TextArray(AWriter, "labels", labels);
  Key(AWriter, "datasets");
  AWriter.StartArray();
  AWriter.StartObject();
  Key(AWriter, "data");
  AWriter.StartArray();
  // Labels, counts and colours are parallel arrays, matched by position. The three loops must
  // therefore walk the same list in the same order and leave no group out.
  for (const TGenerationCount& generation : AGenerations) AWriter.Int64(generation.Count);
  AWriter.EndArray();
  Key(AWriter, "backgroundColor");
  AWriter.StartArray();
  constexpr int colors = int(sizeof(GenerationColors) / sizeof(GenerationColors[0]));
  for (const TGenerationCount& generation : AGenerations)
    AWriter.String(
        GenerationColors[generation.ID >= 0 && generation.ID < colors ? generation.ID : 0]);
  AWriter.EndArray();
  AWriter.EndObject();
  AWriter.EndArray();
  AWriter.EndObject();

  Key(AWriter, "sexuality");
  AWriter.StartObject();
  TextArray(AWriter, "labels", {QStringLiteral("男性"), QStringLiteral("女性")});
  Key(AWriter, "datasets");
  AWriter.StartArray();
  AWriter.StartObject();
  Key(AWriter, "data");
  AWriter.StartArray();
  // Male comes first because the labels above and the colours below are in that order.
  AWriter.Int64(ASexes.Male);
  AWriter.Int64(ASexes.Female);
  AWriter.EndArray();
  TextArray(AWriter, "backgroundColor", {QStringLiteral("dodgerblue"), QStringLiteral("salmon")});
  AWriter.EndObject();
  AWriter.EndArray();
  AWriter.EndObject();
  AWriter.EndObject();
}

// A weight in whole millionths, so that the shares of the target divide exactly.
qint64 Millionths(double AWeight) {
  // A weight of 1.5 becomes 1500000. Zero and negative weights become 0, so such a day takes no
  // share and the sum of the weights cannot fall below 0.
  return AWeight > 0 ? qRound64(AWeight * 1000000) : 0;
}

// The month's cumulative target and actual per day: each day takes its weight's share of
// the target still open over the weight still open; a day with sales lowers both.
void Daily(TJsonWriter& AWriter, TPelokDatabase& ADatabase, const TShop& AShop, TDate ADay,
           TTaxType ATaxType, const TTarget* ATarget) {
  const int year = YearOf(ADay);
  const int month = MonthOf(ADay);
  const int days = DaysInAMonth(year, month);
  QList<qint64> weights;
  qint64 remainingWeight = 0;
  // The day loop below reads weights[day - 1] up to the last day of the month, so the list needs
  // an entry for each of those days.
  for (double weight : GetShopSalesWeights(ADatabase, AShop, EncodeDate(year, month, 1), days)) {
    weights << Millionths(weight);
    remainingWeight += weights.last();
  }
  qint64 remainingTarget = ATarget ? qRound64(ATarget->GetItemValue(TotalSalesKey)) : 0;
  const QMap<int, qint64> sales =
      LoadDailyTotalSales(ADatabase, AShop.Key(), ATaxType, year * 100 + month);
  QStringList targets;
  QStringList actuals;
  QStringList labels;
  qint64 cumulativeTarget = 0;
  qint64 cumulativeActual = 0;
  for (int day = 1; day <= days; ++day) {
    const qint64 weight = weights[day - 1];
    // With no weight left there is nothing to divide by, and the target line stays level. The
    // product is formed in TWideInt, as weights in millionths times an amount can grow large, and
    // only the quotient returns to qint64.
    if (remainingWeight > 0)
      cumulativeTarget +=
          qint64(DivRoundHalfEven(TWideInt(weight) * remainingTarget, remainingWeight));
    // The day's share was added before its sales are taken off, so they affect later days only.
    // With three equal weights and a target of 300, day 1 adds 100. Sales of 160 on it leave 140
    // for two days, so days 2 and 3 add 70 each, if day 2 has no sales, and the line ends at 240.
    if (const auto found = sales.constFind(day); found != sales.constEnd()) {
      cumulativeActual += found.value();
      // Held at 0 so that sales above the target do not make the following shares negative and
      // pull the line down.
      remainingTarget = std::max<qint64>(remainingTarget - found.value(), 0);
      remainingWeight -= weight;
    }
    targets << QString::number(cumulativeTarget);
    // A day still to come has no actual: the bars stop at today.
    actuals << (day > DayOf(ADay) ? QString() : QString::number(cumulativeActual));
    // Only days 5, 10, 15 and so on are labelled. The others get an empty label, since labels and
    // data are matched by position.
    labels << (day % 5 == 0 ? QString::number(day) : QString());
  }

  Key(AWriter, "daily");
  AWriter.StartObject();
  Key(AWriter, "datasets");
  AWriter.StartArray();
  AWriter.StartObject();
  Member(AWriter, "label", "");
  Member(AWriter, "showLine", "false");
  Member(AWriter, "backgroundColor", "transparent");
  Member(AWriter, "borderColor", "transparent");
  AWriter.EndObject();
  AWriter.StartObject();
  Member(AWriter, "label", QStringLiteral("目標"));
  TextArray(AWriter, "data", targets);
  Member(AWriter, "borderColor", "salmon");
  Member(AWriter, "backgroundColor", "firebrick");
  Member(AWriter, "fill", false);
  Member(AWriter, "type", "line");
  AWriter.EndObject();
  AWriter.StartObject();
  Member(AWriter, "label", QStringLiteral("実績"));
  // An empty value is written as null, which the chart leaves out.
  Key(AWriter, "data");
  AWriter.StartArray();
  for (const QString& value : actuals) {
    if (value.isEmpty())
      AWriter.Null();
    else
      Text(AWriter, value);
  }
  AWriter.EndArray();
  Member(AWriter, "borderColor", "skyblue");
  Member(AWriter, "backgroundColor", "dodgerblue");
  Member(AWriter, "fill", false);
  Member(AWriter, "type", "bar");
  AWriter.EndObject();
  AWriter.EndArray();
  TextArray(AWriter, "labels", labels);
  AWriter.EndObject();
}

}  // namespace

QByteArray BuildDashboardData(const TDashboardSource& ASource) {
  QElapsedTimer elapsed;
  elapsed.start();
  TPelokDatabase& database = *ASource.Database;
  const QString& shopKey = ASource.ShopKey;
  // The date is read once and the periods below derive from it, so they agree even if midnight
  // passes during the queries.
  const TDate today = Date();
  const int year = YearOf(today);
  const int month = MonthOf(today);
  const int ym = year * 100 + month;
  // Counted back from the 1st, so the length of the previous month does not matter. January leads
  // to December of the year before, which subtracting 1 from ym would miss.
  const TDate lastMonth = IncMonth(EncodeDate(year, month, 1), -1);
  const int lastYM = YearOf(lastMonth) * 100 + MonthOf(lastMonth);

  const std::unique_ptr<TTarget> target = database.LoadTarget(shopKey, QString(), ym);
  const std::unique_ptr<TTarget> lastTarget = database.LoadTarget(shopKey, QString(), lastYM);
  // The month's target decides the tax type if there is one, then the local setting, then the
  // default of TTotalSettings. Target and sales are thus compared on the same basis.
  const int taxMode =
      target ? int(target->TaxType())
             : (ASource.LocalSetting ? ReadTotalSettings(*ASource.LocalSetting).DisplayTaxType
                                     : TTotalSettings().DisplayTaxType);
  // Only 1 excludes tax; any other mode counts as included. The JSON still carries the mode as it
  // was read.
  const TTaxType taxType = taxMode == 1 ? ttExclude : ttInclude;
  std::unique_ptr<TShop> shop = database.LoadShop(shopKey);

  rapidjson::StringBuffer buffer;
  TJsonWriter writer(buffer);
  writer.StartObject();
  Member(writer, "isVersionUp", ASource.IsVersionUp);
  Member(writer, "version", ASource.Version);
  Member(writer, "shopName", shop ? shop->Name() : QString());
  Key(writer, "taxType");
  writer.Int(taxMode);

  FiguresObject(writer, "today", FormatDateTime(QStringLiteral("m'月'd'日('ddd')'"), today),
                LoadDaySalesFigures(database, shopKey, taxType, today), nullptr, false);
  // Kept in a variable because the target chart below needs the same total.
  const TSalesFigures monthFigures = LoadMonthSalesFigures(database, shopKey, taxType, ym);
  FiguresObject(writer, "month", FormatDateTime(QStringLiteral("yyyy'年'm'月'"), today),
                monthFigures, target.get(), true);
  FiguresObject(writer, "last_month", FormatDateTime(QStringLiteral("yyyy'年'm'月'"), lastMonth),
                LoadMonthSalesFigures(database, shopKey, taxType, lastYM), lastTarget.get(), true);

  // Without a target above 0 the targetChart member is left out, which also keeps its rate from
  // dividing by zero.
  if (target && target->GetItemValue(TotalSalesKey) > 0)
    TargetChart(writer, monthFigures.TotalSales, target->GetItemValue(TotalSalesKey));

  // Subtracting 100 goes back one year in the same month: 202405 becomes 202305. The two
  // composition titles name this month as the start.
  const int fromYM = ym - 100;
  const TYearSalesAndSexes yearAndSexes =
      LoadYearSalesAndSexes(database, shopKey, taxType, year - 1, fromYM);
  // Both series read the same map, and YearSeries picks out its own twelve months by year.
  YearSeries(writer, "thisYear", year, yearAndSexes.MonthlySales, "dodgerblue", "royalblue");
  YearSeries(writer, "lastYear", year - 1, yearAndSexes.MonthlySales, "salmon", "firebrick");
  Member(writer, "compareTitle", QStringLiteral("昨年対比"));

  Composition(writer, LoadGenerationComposition(database, shopKey, fromYM), yearAndSexes.Sexes);
  Member(writer, "compositionGenerationTitle",
         QStringLiteral("年代構成比(%1年%2月～)").arg(year - 1).arg(month));
  Member(writer, "compositionSexualityTitle",
         QStringLiteral("男女比(%1年%2月～)").arg(year - 1).arg(month));

  // Daily takes the shop by reference, so a null pointer has to be replaced before the call. The
  // shopName member was written earlier and stays empty in this case.
  if (!shop) {
    // Without its row the shop still has its stored day weights, else weight 1 a day.
    shop = std::make_unique<TShop>();
    shop->SetKey(shopKey);
  }
  Daily(writer, database, *shop, today, taxType, target.get());
  Member(writer, "dailyTitle", QStringLiteral("目標と実績(%1年%2月)").arg(year).arg(month));
  Member(writer, "updateTime", FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()));
  // The division drops the fraction, so 1900 ms reads as 1[s].
  Member(writer, "elapsedTime", QString::number(elapsed.elapsed() / 1000) + QStringLiteral("[s]"));
  writer.EndObject();
  // Copies the bytes with their length, because the buffer ends with this function.
  return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// Takes complete JSON and returns it ready to stand inside a script element. A name containing the
// text </script> would otherwise end the element early, and U+2028 and U+2029 counted as line ends
// within string literals in older JavaScript.
QString DashboardScriptData(const QByteArray& AData) {
  // Outside its strings JSON holds none of these characters, and inside them the escape
  // reads as the same text.
  QString data;
  const QString json = QString::fromUtf8(AData);
  data.reserve(json.size());
  for (const QChar c : json) {
    const char16_t unit = c.unicode();
    if (unit == u'<' || unit == u'>' || unit == u'&' || unit == 0x2028 || unit == 0x2029)
      data += QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
    else
      data += c;
  }
  return data;
}

QString InsertDashboardData(const QString& APage, const QByteArray& AData) {
  // Works on a copy because replace changes the string in place. Every occurrence of the marker is
  // replaced, and a page without one comes back unchanged. No semicolon is added after the data.
  QString page = APage;
  return page.replace(QString::fromLatin1(DashboardMarker),
                      QStringLiteral("var dashboard=") + DashboardScriptData(AData));
}

}  // namespace pelok
