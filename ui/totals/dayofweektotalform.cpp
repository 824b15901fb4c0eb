/*
 * Shows a term's slips by day of the week as a table with measures down and days across, with a
 * pie of customers below it. A refresh loads the rows, gathers one set of figures for each day
 * plus weekday and weekend sums, feeds the pie and then rebuilds the column table. The grid holds
 * no texts of its own here: its cell callback asks the column table, whose functions format the
 * figures they captured. The summary option is kept in the local settings, and the refresh reads
 * it from there.
 */
#include "ui/totals/dayofweektotalform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QPainter>
#include <QSplitter>
#include <QStringList>
#include <QVBoxLayout>
#include <iterator>

#include "databases/dayofweektotalstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/formats.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

// Index 0 is Sunday, so the query's dayOfWeek 1 to 7 is looked up less one.
const char* const WeekTotalDayNames[] = {"日", "月", "火", "水", "木", "金", "土"};
// The first entry heads the label column; entry n + 1 names measure n, so the order must match the
// cases of WeekTotalText.
const char* const WeekTotalRowLabels[] = {"曜日",     "日数",     "客数", "売上",
                                          "平均客数", "平均売上", "比率"};

// The figures of one column: a day of the week, or the weekdays or the weekend summed.
struct TWeekTotalFigures {
  QString Caption;
  bool Shown = false;  // a day without slips leaves its column blank
  bool Summary = false;
  // The divisor of both averages.
  qint64 Days = 0;
  qint64 Customers = 0;
  qint64 Sales = 0;
};

// The text of a measure row (0: days, 1: customers, 2: sales, 3 and 4: customers and sales
// a day, 5: share of ATotal customers) in a column. The summaries show their days as a plain
// number and their customers a day without decimals.
QString WeekTotalText(const TWeekTotalFigures& AFigures, int AMeasure, qint64 ATotal) {
  if (!AFigures.Shown) return QString();
  // Without a day there is nothing to divide by, so a dash appears. For 49 customers in 5 days, a
  // day column shows 9.8 and a summary 10.
  auto perDay = [&AFigures](qint64 AValue, const QString& APattern) {
    return AFigures.Days < 1 ? QStringLiteral("-")
                             : FormatFloat(APattern, double(AValue) / double(AFigures.Days));
  };
  switch (AMeasure) {
    case 0:
      return AFigures.Summary ? QString::number(AFigures.Days)
                              : FormatFloat(QStringLiteral(",0"), double(AFigures.Days));
    case 1:
      return FormatFloat(QStringLiteral(",0"), double(AFigures.Customers));
    case 2:
      return FormatFloat(QStringLiteral(",0"), double(AFigures.Sales));
    case 3:
      return perDay(AFigures.Customers,
                    AFigures.Summary ? QStringLiteral(",0") : QStringLiteral(",0.#"));
    case 4:
      return perDay(AFigures.Sales, QStringLiteral(",0"));
    // The counts become doubles before the division, which would otherwise cut the share to 0: 30
    // of 120 customers gives 0.25, shown as 25%. A total of 0 gives a dash.
    default:
      return ATotal < 1 ? QStringLiteral("-")
                        : FormatFloat(QStringLiteral("0.#%"),
                                      double(AFigures.Customers) / double(ATotal) * 100);
  }
}

}  // namespace

TDayOfWeekTotalForm::TDayOfWeekTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("DayOfWeekTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitter1 = new QSplitter(Qt::Vertical, ClientArea());
  FSplitter1->setObjectName(QStringLiteral("Splitter1"));
  layout->addWidget(FSplitter1, 1);
  // Eight columns are the labels and seven days; seven rows are the header and six measures. The
  // summary columns join in RefreshData.
  FGrid = NewReportGrid(
      FSplitter1, {.Name = QStringLiteral("DayOfWeekTotalForm_Grid"),
                   .RowSelect = true,
                   .ColSizing = true,
                   .StoreColWidths = true,
                   .DefaultColWidth = 80,
                   .ColCount = 8,
                   .RowCount = 7,
                   .FixedRows = 1,
                   .FixedCols = 1,
                   .Widths = {100},
                   .CellParam = std::bind_front(&TDayOfWeekTotalForm::GridGetCellParam, this)});
  FChartKind = new TTotalChart(ckLabelledPie, FSplitter1);
  FChartKind->setObjectName(QStringLiteral("ChartKind"));
  FSplitter1->setStretchFactor(1, 1);

  FCBoxShowSummary = new QCheckBox(QStringLiteral("合計を表示する"), GroupOption());
  FCBoxShowSummary->setObjectName(QStringLiteral("CBoxShowSummary"));
  FCBoxShowSummary->adjustSize();
}

TDayOfWeekTotalForm::~TDayOfWeekTotalForm() = default;

void TDayOfWeekTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("曜日別集計表"));
  SetImageName(QStringLiteral("calendar51"));
  SetStaffSelectType(tstAlways);
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FChartKind->SetTitle(QStringLiteral("曜日別集計表"));
  FChartKind->SetTitleFont(font());
  // The grid keeps a fixed height of eight default rows, so the chart takes the rest of the
  // splitter.
  FGrid->setFixedHeight(FGrid->DefaultRowHeight() * (FGrid->RowCount() + 1));
}

void TDayOfWeekTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxShowSummary->setChecked(ReadWeekTotalSettings(LocalSetting()).ShowSummary);
}

void TDayOfWeekTotalForm::SaveOptions() {
  WriteWeekTotalSettings(LocalSetting(), {FCBoxShowSummary->isChecked()});
  TCustomTotalizationForm::SaveOptions();
}

void TDayOfWeekTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const TQueryResult rows = LoadDayOfWeekTotals(Database(), Term().StartDate(), Term().EndDate(),
                                                TaxType(), ShopKey(), StaffKey());
  const int day = rows.FieldIndex(QStringLiteral("dayOfWeek"));
  const int dayCnt = rows.FieldIndex(QStringLiteral("dayCnt"));
  const int cnt = rows.FieldIndex(QStringLiteral("Cnt"));
  const int sales = rows.FieldIndex(QStringLiteral("totalSales"));
  qint64 total = 0;
  // The row whose day is null carries the customers of the whole term, the base of each share.
  // Without such a row the total stays 0 and the shares show a dash.
  for (int i = 0; i < rows.RecordCount(); ++i)
    if (rows.IsNull(i, day)) total = rows.Int64(i, cnt);

  QStringList names;
  QList<double> slices;
  // Both sums start as shown, so a term without slips gives them zeros and dashes, not blank
  // columns.
  TWeekTotalFigures weekdays{QStringLiteral("平日"), true, true};
  TWeekTotalFigures weekend{QStringLiteral("土日"), true, true};
  QList<TWeekTotalFigures> days;
  for (int dayOfWeek = 1; dayOfWeek <= 7; ++dayOfWeek) {
    TWeekTotalFigures figures{QString::fromUtf8(WeekTotalDayNames[dayOfWeek - 1])};
    for (int i = 0; i < rows.RecordCount(); ++i) {
      if (rows.IsNull(i, day) || rows.Int(i, day) != dayOfWeek) continue;
      figures.Shown = true;
      figures.Days = rows.Int64(i, dayCnt);
      figures.Customers = rows.Int64(i, cnt);
      figures.Sales = rows.Int64(i, sales);
      names << figures.Caption;
      slices << double(figures.Customers);
      // Days are summed too, so a summary's average is weighted: 40 customers on 4 Saturdays and
      // 50 on 2 Sundays give 90 / 6 = 15, not the mean of 10 and 25.
      TWeekTotalFigures& sums = dayOfWeek == 1 || dayOfWeek == 7 ? weekend : weekdays;
      sums.Days += figures.Days;
      sums.Customers += figures.Customers;
      sums.Sales += figures.Sales;
    }
    // A day without a row is added as well, blank, which keeps the seven day columns in place; the
    // pie gets no slice for it.
    days << figures;
  }
  FChartKind->SetSlices(names, slices);

  FColumns = TColumnTable<int>();
  FColumns.AddText(
      QString::fromUtf8(WeekTotalRowLabels[0]), 100,
      [](const int& AMeasure) { return QString::fromUtf8(WeekTotalRowLabels[AMeasure + 1]); },
      taRightJustify);
  // The figures and the total are captured by value because the grid asks for texts long after
  // this refresh has returned.
  auto addColumn = [this, total](const TWeekTotalFigures& AFigures) {
    FColumns.AddText(
        AFigures.Caption, 80,
        [AFigures, total](const int& AMeasure) { return WeekTotalText(AFigures, AMeasure, total); },
        taRightJustify);
  };
  for (const TWeekTotalFigures& figures : days) addColumn(figures);
  const int firstSummary = FColumns.Count();
  // The stored setting decides, not the check box: a changed tick counts once SaveOptions has
  // written it.
  const bool summary = ReadWeekTotalSettings(LocalSetting()).ShowSummary;
  if (summary) {
    addColumn(weekdays);
    addColumn(weekend);
  }
  FColumns.SetupHeader(*FGrid);
  // The widths the user set stay through a refresh, but the summary columns start at theirs.
  for (int col = firstSummary; col < FColumns.Count(); ++col)
    FGrid->SetColWidths(col, FColumns.Column(col).Width);
  // One row for each measure, 0 to 5, as the first label belongs to the header.
  FColumns.RefillIndexes(*FGrid, int(std::size(WeekTotalRowLabels)) - 1);
}

void TDayOfWeekTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // Day captions are centred although their columns are right-justified.
  if (ARow == 0) AParam.Alignment = ACol >= 1 ? taCenter : taRightJustify;
  FColumns.GetCellParam(ACol, ARow, AParam);
}

// The chart goes only on the last page, below the grid, and only if more than 40 units of height
// remain there. Otherwise it is left out; no page is added for it, since the base class's result
// is returned unchanged.
bool TDayOfWeekTotalForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  if (!last || !PageGrid()) return last;
  const QRect area = AreaBelowPrintedGrid(*PageGrid(), PrintRect());
  if (area.height() > 40) FChartKind->Render(APainter, area);
  return last;
}

}  // namespace pelok
