/*
 * Builds the month page by filling one row template for each calendar day and once more for the
 * totals. ApplyTemplate loads the day figures and, with a staff member chosen, that person's
 * sales, matches both to the days by date number, and sums what it prints into a hash from which
 * the totals row is made. The page answers on two paths: ParamsReceived stores the picked day in
 * FSelectedDate, and ActionListExecute asks for a text by script, whose answer reaches
 * ShowSelectedList later. That method uses whatever day is stored by then; a rebuild resets it to
 * 0.
 */
#include "ui/totals/htmldailytotalform.h"

#include <QAction>
#include <QPointer>

#include "databases/dailytotalstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "ui/common/webview.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

const QString HtmlDailySlipList = QStringLiteral("TPaidSlipListForm");
const QString HtmlDailyDateFormat = QStringLiteral("yyyy/mm/dd");

// The conversion to double is exact up to 2^53, so amounts below that keep all their digits.
QString HtmlDailyAmount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// A placeholder of the row and the column (or the sum of columns) it shows.
struct THtmlDailyFigure {
  const char* Name;
  const char* Column;
  // Null when the figure is a single column; the slip discount is the one entry that adds a second
  // column.
  const char* Plus;
};

}  // namespace

THtmlDailyTotalForm::THtmlDailyTotalForm(QWidget* AParent) : TCustomTotalizationHtmlForm(AParent) {
  setObjectName(QStringLiteral("HtmlDailyTotalForm"));
}

void THtmlDailyTotalForm::AddActions() {
  AddActionTable({
      {&FActionList, QStringLiteral("ActionList"), QStringLiteral("伝票一覧"),
       [this] { ActionListExecute(); }, QStringLiteral("選択した日付の伝票一覧を表示します"),
       QStringLiteral("list29")},
  });
  // Has to follow the action table, which is what sets FActionList.
  FActionList->setStatusTip(FActionList->toolTip());
  TCustomTotalizationHtmlForm::AddActions();
}

void THtmlDailyTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationHtmlForm::InitControls();
  SetTitle(QStringLiteral("日集計一覧"));
  SetImageName(QStringLiteral("android-calendar"));
  SetStaffSelectType(tstAlways);
  SetFileName(QStringLiteral("daily_total.html"));
  SetTemplateName(QStringLiteral("daily_total_template.html"));
  // The check keeps a repeated set-up from listing a script twice.
  for (const QString& script : {QStringLiteral("jquery"), QStringLiteral("pelok-total")})
    if (!Scripts().contains(script)) Scripts() << script;
  // The paid-slip list belongs to the front desk; until it is registered the action waits.
  if (FActionList) FActionList->setEnabled(CanOpenScreen(this, HtmlDailySlipList));
}

void THtmlDailyTotalForm::AddToTotal(const QString& AName, qint64 AValue,
                                     QHash<QString, qint64>& ATotals) {
  // A name not met before starts at 0, because operator[] inserts a default value.
  ATotals[AName] += AValue;
}

void THtmlDailyTotalForm::ApplyTemplate(QString& AText, bool AWhole) {
  TCustomTotalizationHtmlForm::ApplyTemplate(AText, AWhole);
  // A day picked in the earlier page must not open the list from the rebuilt one.
  FSelectedDate = 0;
  if (FActionList) FActionList->setEnabled(CanOpenScreen(this, HtmlDailySlipList));
  const QString staffKey = StaffKey();
  const TDate start = TDate(Term().StartDate());
  const TDate end = TDate(Term().EndDate());
  TPelokDatabase& db = Database();
  const TQueryResult days = LoadDailyTotals(db, ShopKey(), staffKey, start, end);
  // Without a staff member the query is skipped, and the empty result leaves staffOfDay empty as
  // well.
  const TQueryResult staffSales =
      staffKey.isEmpty() ? TQueryResult()
                         : LoadDailyStaffSales(db, ShopKey(), staffKey, TaxType(), start, end);
  // The style hides the pay-after cells while their placeholder is still filled. With a staff
  // member chosen the rule is not added, whatever the setting says.
  if (staffKey.isEmpty() && !ReadSlipSettings(ApplicationSetting()).AllowAfter)
    Styles() << QStringLiteral(".pay-after{display:none;}");

  const QString rowTemplate = GetTemplateElement(QStringLiteral("daily_rows"));
  const QString tax =
      TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const THtmlDailyFigure figures[] = {{"{総客数}", "cnt", nullptr},
                                      {"{技術客数}", "techCnt", nullptr},
                                      {"{男性客数}", "maleCnt", nullptr},
                                      {"{女性客数}", "femaleCnt", nullptr},
                                      {"{技術売上}", "techSales", nullptr},
                                      {"{店販売上}", "itemSales", nullptr},
                                      {"{伝票値引}", "pointOff", "specialOff"},
                                      {"{総売上}", "totalSales", nullptr},
                                      {"{現金}", "cash", nullptr},
                                      {"{クレジット}", "credit", nullptr},
                                      {"{商品券}", "gift", nullptr},
                                      {"{後払い}", "balance", nullptr}};
  // Finds a column by its plain name first and then with the tax suffix, so one table serves both
  // kinds: "cnt" is found as it is, while "techSales" can resolve to "techSalesWithTax" or
  // "techSalesWithoutTax".
  auto column = [&](const char* AName) {
    const QString name = QLatin1String(AName);
    const int index = days.FieldIndex(name);
    return index >= 0 ? index : days.FieldIndex(name + tax);
  };

  // Maps the whole-day part of the date to its result row, so that the loop over the calendar can
  // also print days the query has no row for.
  QHash<int, int> rowOfDay;
  for (int row = 0; row < days.RecordCount(); ++row)
    rowOfDay.insert(int(days.DateTime(row, days.FieldIndex(QStringLiteral("date")))), row);
  // The key is the day and the kind of sale, 0 for technical and 1 for shop sales, in the order of
  // the names array below.
  QHash<QPair<int, int>, qint64> staffOfDay;
  for (int row = 0; row < staffSales.RecordCount(); ++row)
    staffOfDay.insert({int(staffSales.DateTime(row, 0)), int(staffSales.Int64(row, 1))},
                      staffSales.Int64(row, staffSales.FieldIndex(QStringLiteral("sales"))));

  QHash<QString, qint64> totals;
  QString rows;
  for (int day = int(start); day <= int(end); ++day) {
    // Figures must not carry over from the day before, since a day without a row sets only its
    // three date placeholders.
    ClearVariables();
    SetVariable(QStringLiteral("{date}"), FormatDateTime(HtmlDailyDateFormat, day));
    SetVariable(QStringLiteral("{日}"), FormatDateTime(QStringLiteral("dd"), day));
    SetVariable(QStringLiteral("{曜日}"), FormatDateTime(QStringLiteral("ddd"), day));
    if (const auto found = rowOfDay.constFind(day); found != rowOfDay.cend()) {
      const int row = *found;
      for (const THtmlDailyFigure& figure : figures) {
        qint64 value = days.Int64(row, column(figure.Column));
        if (figure.Plus) value += days.Int64(row, column(figure.Plus));
        SetVariable(QString::fromUtf8(figure.Name), HtmlDailyAmount(value));
        AddToTotal(QString::fromUtf8(figure.Name), value, totals);
      }
      const qint64 cnt = days.Int64(row, column("cnt"));
      const qint64 techCnt = days.Int64(row, column("techCnt"));
      // A day without customers shows "-", which also keeps the division from a zero divisor.
      // Otherwise the quotient is rounded half to even: 12,345 over 2 customers is 6172.5 and
      // prints as 6,172.
      SetVariable(QStringLiteral("{技術単価}"),
                  techCnt < 1 ? QStringLiteral("-")
                              : HtmlDailyAmount(
                                    DivideHalfEven(days.Int64(row, column("techSales")), techCnt)));
      SetVariable(
          QStringLiteral("{総単価}"),
          cnt < 1 ? QStringLiteral("-")
                  : HtmlDailyAmount(DivideHalfEven(days.Int64(row, column("totalSales")), cnt)));
    }
    if (!staffKey.isEmpty()) {
      const QString names[] = {QStringLiteral("{担当技術売上}"), QStringLiteral("{担当店販売上}")};
      for (int kind = 0; kind <= 1; ++kind)
        if (const auto found = staffOfDay.constFind({day, kind}); found != staffOfDay.cend()) {
          SetVariable(names[kind], HtmlDailyAmount(*found));
          AddToTotal(names[kind], *found, totals);
        }
    }
    rows += ApplyVariables(rowTemplate) + QLatin1Char('\n');
  }

  // The totals row: every placeholder "0" but those that have a sum, the date and the
  // unit prices.
  QList<TVariable> totalList = Variables();
  // The unit prices of the totals row come from the summed sales and customers, not from the daily
  // prices. Days of 10,000 for 1 customer and 20,000 for 4 give 30,000 / 5 = 6,000, where the mean
  // of the daily prices would be 7,500.
  const qint64 techCntTotal = totals.value(QStringLiteral("{技術客数}"));
  const qint64 cntTotal = totals.value(QStringLiteral("{総客数}"));
  if (techCntTotal > 0)
    totals[QStringLiteral("{技術単価}")] =
        DivideHalfEven(totals.value(QStringLiteral("{技術売上}")), techCntTotal);
  if (cntTotal > 0)
    totals[QStringLiteral("{総単価}")] =
        DivideHalfEven(totals.value(QStringLiteral("{総売上}")), cntTotal);
  for (TVariable& variable : totalList)
    variable.second = HtmlDailyAmount(totals.value(variable.first, 0));
  // Must follow the loop that formats the sums, which has just put "0" into these two text
  // placeholders.
  for (TVariable& variable : totalList) {
    if (variable.first == QStringLiteral("{日}")) variable.second = QStringLiteral(" ");
    if (variable.first == QStringLiteral("{曜日}")) variable.second = QStringLiteral("計");
  }
  QString totalRow = rowTemplate;
  // Only the first bare "<tr>" is marked. If the template's row tag carries attributes nothing is
  // replaced, and the totals row goes in without the class.
  const qsizetype tr = totalRow.indexOf(QStringLiteral("<tr>"));
  if (tr >= 0) totalRow.replace(tr, 4, QStringLiteral("<tr class=\"total\">"));
  rows += ApplyVariables(totalRow, &totalList);
  ReplaceElement(AText, QStringLiteral("daily_rows"), rows);
}

void THtmlDailyTotalForm::ParamsReceived(const QStringList& AParams) {
  QString command;
  QString date;
  for (const QString& param : AParams) {
    // Splits at the first "=", so a value may contain further ones. Entries without "=" are
    // skipped, and of a repeated name the last one counts.
    const qsizetype equal = param.indexOf(QLatin1Char('='));
    if (equal < 0) continue;
    if (param.left(equal) == QLatin1String("cmd")) command = param.mid(equal + 1);
    if (param.left(equal) == QLatin1String("date")) date = param.mid(equal + 1);
  }
  if (command != QLatin1String("sliplist")) return;
  TDateTime value = 0;
  // A date that can't be parsed leaves the earlier selection in place.
  if (TryStrToDate(date, value)) FSelectedDate = value;
}

void THtmlDailyTotalForm::ActionListExecute() {
  if (!WBMain()) return;
  // The script's answer comes through a callback, by which time the form may be gone; the QPointer
  // is then null and the answer is dropped.
  WBMain()->RunScript(
      QStringLiteral("(function () { var e = document.getElementById('selectedDate'); "
                     "return e ? e.innerText : ''; })()"),
      Guarded([form = QPointer<THtmlDailyTotalForm>(this)](const QVariant& AResult) {
        if (form) form->ShowSelectedList(AResult.toString());
      }));
}

void THtmlDailyTotalForm::ShowSelectedList(const QString& AText) {
  // Counted before the early returns, so answers that open no list are included.
  ++FListAnswers;
  if (!AText.trimmed().isEmpty()) ShowMessage(AText);
  if (FSelectedDate <= 0) return;
  // The list screen has to be open before the date message is sent, and no message goes out when
  // it can't be opened.
  if (!OpenScreen(this, HtmlDailySlipList)) return;
  SendDateMessage(FSelectedDate);
}

}  // namespace pelok
