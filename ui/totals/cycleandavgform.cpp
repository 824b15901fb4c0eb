/*
 * Turns the visits of a range of months into a scatter of points with two average lines, and
 * prints the same chart. The constructor builds the chart, the figures line and the filter menu;
 * InitControls then sets the term, adds the kind button and loads the visit kinds. The three
 * filter setters keep the menu marks in step with their fields and call DoRefreshData when a value
 * changes. RefreshData reads those fields together with the term, shop, staff and tax choice,
 * rewrites the captions, runs the query and fills the three chart series.
 */
#include "ui/totals/cycleandavgform.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/cycleandavgstorage.h"
#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/persons.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

// The axis range that puts AAverage in the middle, starting at AMinimum; one unit each side
// when the two are equal.
void CycleAxisRange(TTotalChart& AChart, Qt::Orientation AAxis, double AMinimum, double AAverage) {
  // The upper end mirrors the minimum about the average: a minimum of 20 and an average of 50 give
  // 20 to 80. A value of 200 then lies beyond the end of the axis. The average equals the minimum
  // when the values are all the same, and the plain formula would then give a range of zero width.
  if (AAverage <= AMinimum)
    AChart.SetRange(AAxis, AMinimum - 1, AMinimum + 1);
  else
    AChart.SetRange(AAxis, AMinimum, 2 * AAverage - AMinimum);
}

// Shows a whole number with thousands separators, so averages lose their decimals: 6543.2 becomes
// 6,543.
QString CycleNumber(double AValue) {
  return FormatFloat(QStringLiteral(",0"), AValue);
}

}  // namespace

TCycleAndAvgTotalForm::TCycleAndAvgTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CycleAndAvgTotalForm"));
  FChart = new TTotalChart(ckCycle, ClientArea());
  FChart->setObjectName(QStringLiteral("ChartPlot"));
  FLabelInfo = new QLabel(ClientArea());
  FLabelInfo->setObjectName(QStringLiteral("LabelInfo"));
  FLabelInfo->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FChart, 1);
  layout->addWidget(FLabelInfo);

  FPopupCustomerKind = new QMenu(this);
  FPopupCustomerKind->setObjectName(QStringLiteral("PopupCustomerKind"));
  auto* sexes = new QActionGroup(this);
  // The tags are the values FSexualityFilter takes, and SetSexualityFilter finds the item to mark
  // by comparing them. The item checked at the start has to match the field's initial -1.
  const QList<QPair<QString, int>> sexItems = {{QStringLiteral("すべての性別"), -1},
                                               {QStringLiteral("男性客のみ"), 0},
                                               {QStringLiteral("女性客のみ"), 1}};
  for (const auto& [caption, tag] : sexItems) {
    QAction* item = FPopupCustomerKind->addAction(caption);
    item->setCheckable(true);
    item->setChecked(tag == -1);
    SetObjectTag(item, tag);
    sexes->addAction(item);
    // The init capture copies the tag into the lambda, so each item still passes its own value
    // after the loop has ended.
    connect(item, &QAction::triggered, this,
            Guarded([this, tag = tag] { SetSexualityFilter(tag); }));
  }
  FPopupCustomerKind->addSeparator();
  FNamedItem = FPopupCustomerKind->addAction(QStringLiteral("指名客のみ"));
  FNamedItem->setObjectName(QStringLiteral("popNamedOnly"));
  FNamedItem->setCheckable(true);
  // 99 equals none of the sex tags. SetSexualityFilter still leaves this item out by its pointer,
  // because a change of sex must not clear its mark.
  SetObjectTag(FNamedItem, 99);
  connect(FNamedItem, &QAction::triggered, this,
          Guarded([this](bool AChecked) { SetNamedOnly(AChecked); }));
  // The separator is kept in a field because BuildServiceMenu shows or hides it together with the
  // submenu.
  FServiceLine = FPopupCustomerKind->addSeparator();
  FServiceMenu = FPopupCustomerKind->addMenu(QStringLiteral("来店種別"));
  FServiceMenu->setObjectName(QStringLiteral("popService"));
}

TCycleAndAvgTotalForm::~TCycleAndAvgTotalForm() = default;

void TCycleAndAvgTotalForm::InitControls() {
  // RefreshData does nothing in any other term mode, so the mode is set before the inherited setup
  // runs.
  Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("サイクルと単価"));
  SetImageName(QStringLiteral("refresh"));
  SetEnabledExport(false);
  SetStaffSelectType(tstAlways);
  FChart->SetTitleFont(font());
  FChart->SetTitle(Title());
  // The button is added once; a second call of InitControls keeps the existing one.
  if (!FKindBtn) FKindBtn = AddCustomerKindButton(*this, FPopupCustomerKind);
  Database().LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  BuildServiceMenu();
}

void TCycleAndAvgTotalForm::BuildServiceMenu() {
  // The qualified name is needed: inside the class the plain name finds the member without
  // parameters, which hides the namespace function.
  pelok::BuildServiceMenu(*FServiceMenu, FServices, FServiceKey,
                          [this](const QString& AKey) { SetServiceKey(AKey); });
  FServiceLine->setVisible(FServiceMenu->menuAction()->isVisible());
}

void TCycleAndAvgTotalForm::SetSexualityFilter(int ASexuality) {
  // The marks are set before the comparison, so the menu agrees with the value even when no
  // refresh follows. Separators and the submenu's entry are not checkable and are passed over.
  for (QAction* item : FPopupCustomerKind->actions())
    if (item != FNamedItem && item->isCheckable()) item->setChecked(ObjectTag(item) == ASexuality);
  if (ASexuality == FSexualityFilter) return;
  FSexualityFilter = ASexuality;
  DoRefreshData();
}

void TCycleAndAvgTotalForm::SetNamedOnly(bool AValue) {
  FNamedItem->setChecked(AValue);
  if (AValue == FNamedOnly) return;
  FNamedOnly = AValue;
  DoRefreshData();
}

void TCycleAndAvgTotalForm::SetServiceKey(const QString& AKey) {
  if (AKey == FServiceKey) return;
  FServiceKey = AKey;
  for (QAction* item : FServiceMenu->actions())
    if (item->isCheckable()) item->setChecked(ObjectHint(item) == AKey);
  DoRefreshData();
}

void TCycleAndAvgTotalForm::UpdateCaption() {
  // The filter text is handed over before the inherited method runs, so that it is already in
  // place when the caption is made. RefreshData calls this right after it has changed the text.
  SetAddCaption(FCustomerKindInfo);
  TCustomTotalizationForm::UpdateCaption();
}

void TCycleAndAvgTotalForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  TCustomTotalizationForm::RefreshData();
  // The text is built in the order visit kind, sex, nomination. A nomination filter alone reads
  // 指名客; after another part it is joined on as の指名客.
  QString info;
  for (int i = 0; i < FServices.Count(); ++i)
    if (!FServiceKey.isEmpty() && FServices.Items(i)->Key() == FServiceKey) {
      const TMasterItem* service = FServices.Items(i);
      info = (service->ShortName().isEmpty() ? service->Name() : service->ShortName()) +
             QLatin1Char(' ');
    }
  if (FSexualityFilter == 0 || FSexualityFilter == 1)
    info += GetSexualityCaption(qint8(FSexualityFilter));
  if (FNamedOnly) info += info.isEmpty() ? QStringLiteral("指名客") : QStringLiteral("の指名客");
  FCustomerKindInfo = info;
  if (FKindBtn) FKindBtn->setText(info.isEmpty() ? QStringLiteral("すべての客") : info);
  UpdateCaption();

  TCycleAndAvgFilter filter;
  filter.StartYM = Term().StartYM();
  filter.EndYM = Term().EndYM();
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  filter.Sexuality = FSexualityFilter;
  filter.NamedOnly = FNamedOnly;
  filter.ServiceKey = FServiceKey;
  filter.WithTax = TaxType() == ttInclude;
  const TQueryResult visits = LoadCycleAndAvgVisits(Database(), filter);
  const int daysCol = visits.FieldIndex(QStringLiteral("lastDays"));
  const int salesCol = visits.FieldIndex(QStringLiteral("techSales"));

  QList<QPointF> points;
  double minDays = 0, maxDays = 0, minSales = 0, maxSales = 0, sumDays = 0, sumSales = 0;
  for (int i = 0; i < visits.RecordCount(); ++i) {
    const double days = double(visits.Int64(i, daysCol));
    const double sales = double(visits.Int64(i, salesCol));
    // A first visit and a visit without technique sales have nothing to plot.
    if (days <= 0 || sales <= 0) continue;
    // The first plotted visit sets all four limits. Left at their initial 0, the minimums would
    // stay 0, because plotted values are above 0.
    if (points.isEmpty()) {
      minDays = maxDays = days;
      minSales = maxSales = sales;
    }
    minDays = std::min(minDays, days);
    maxDays = std::max(maxDays, days);
    minSales = std::min(minSales, sales);
    maxSales = std::max(maxSales, sales);
    sumDays += days;
    sumSales += sales;
    points << QPointF(days, sales);
  }
  FChart->SetPoints(0, points);
  const int count = int(points.size());
  // Series 1 and 2 are emptied so that average lines from an earlier refresh do not remain, and
  // the return comes before the divisions by count.
  if (count == 0) {
    // Without a visit there are no averages: the axes show a plain range.
    FChart->SetPoints(1, {});
    FChart->SetPoints(2, {});
    FChart->SetRange(Qt::Horizontal, 0, 100);
    FChart->SetRange(Qt::Vertical, 0, 10000);
    FLabelInfo->setText(QStringLiteral("有効客数：0 平均日数：-日 売上平均：-"));
    return;
  }
  const double avgDays = sumDays / count;
  const double avgSales = sumSales / count;
  // Visits of (30, 5000) and (60, 7000) average 45 days and 6000. The vertical line runs from 5000
  // to 7000 at 45, the horizontal one from 30 to 60 at 6000, and the axes span exactly those
  // ranges.
  FChart->SetPoints(1, {{avgDays, minSales}, {avgDays, maxSales}});
  FChart->SetPoints(2, {{minDays, avgSales}, {maxDays, avgSales}});
  CycleAxisRange(*FChart, Qt::Horizontal, minDays, avgDays);
  CycleAxisRange(*FChart, Qt::Vertical, minSales, avgSales);
  FLabelInfo->setText(QStringLiteral("有効客数：") + CycleNumber(count) +
                      QStringLiteral(" 平均日数：") + CycleNumber(avgDays) +
                      QStringLiteral("日 売上平均：") + CycleNumber(avgSales));
}

bool TCycleAndAvgTotalForm::PrintPage(QPainter& APainter, int APageIndex) {
  TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  const int top = PrintTitle(APainter);
  const QRect page = PrintRect();
  const int width = page.width();
  // The print keeps the proportions of the chart on screen: 800 by 400 there becomes 1000 by 500
  // on a page 1000 wide. A chart without a width falls back to half the page width. The height is
  // then limited so that 40 units stay free below for the figures line.
  const int height =
      FChart->width() > 0 ? int(double(width) / FChart->width() * FChart->height()) : width / 2;
  const QRect chart(0, top, width, std::min(height, page.height() - top - 40));
  FChart->Render(APainter, chart);
  const QRect label(0, chart.bottom() + 8, width, APainter.fontMetrics().height() + 4);
  APainter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, FLabelInfo->text());
  return true;
}

}  // namespace pelok
