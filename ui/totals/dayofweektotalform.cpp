#include "ui/totals/dayofweektotalform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "databases/dayofweektotalstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/totalscreensettings.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: a matrix of measures by the days of the week.
namespace pelok {

namespace {

const char* const WeekTotalDayNames[] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const WeekTotalRowLabels[] = {"曜日",     "日数",     "客数", "売上",
                                          "平均客数", "平均売上", "比率"};

struct TWeekTotalSums {
  qint64 Days = 0;
  qint64 Customers = 0;
  qint64 Sales = 0;
};

}  // namespace

TDayOfWeekTotalForm::TDayOfWeekTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("DayOfWeekTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitter1 = new QSplitter(Qt::Vertical, ClientArea());
  FSplitter1->setObjectName(QStringLiteral("Splitter1"));
  layout->addWidget(FSplitter1, 1);
  FGrid = new TExGrid(FSplitter1);
  FGrid->setObjectName(QStringLiteral("DayOfWeekTotalForm_Grid"));
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetColCount(8);
  FGrid->SetRowCount(7);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(1);
  FGrid->SetDefaultColWidth(80);
  FGrid->SetColWidths(0, 100);
  for (int row = 0; row < 7; ++row)
    FGrid->SetCells(0, row, QString::fromUtf8(WeekTotalRowLabels[row]));
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  SetPrintGrid(FGrid);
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
  for (int i = 0; i < rows.RecordCount(); ++i)
    if (rows.IsNull(i, day)) total = rows.Int64(i, cnt);

  QStringList names;
  QList<double> slices;
  FGrid->SetColCount(10);
  for (int col = 1; col < FGrid->ColCount(); ++col)
    for (int row = 1; row < FGrid->RowCount(); ++row) FGrid->SetCells(col, row, QString());
  TWeekTotalSums weekdays;
  TWeekTotalSums weekend;
  auto share = [total](qint64 ACustomers) {
    return total < 1
               ? QStringLiteral("-")
               : FormatFloat(QStringLiteral("0.#%"), double(ACustomers) / double(total) * 100);
  };
  for (int col = 1; col <= 7; ++col) {
    const QString name = QString::fromUtf8(WeekTotalDayNames[col - 1]);
    FGrid->SetCells(col, 0, name);
    for (int i = 0; i < rows.RecordCount(); ++i) {
      if (rows.IsNull(i, day) || rows.Int(i, day) != col) continue;
      const qint64 days = rows.Int64(i, dayCnt);
      const qint64 customers = rows.Int64(i, cnt);
      const qint64 amount = rows.Int64(i, sales);
      FGrid->SetCells(col, 1, FormatFloat(QStringLiteral(",0"), double(days)));
      FGrid->SetCells(col, 2, FormatFloat(QStringLiteral(",0"), double(customers)));
      FGrid->SetCells(col, 3, FormatFloat(QStringLiteral(",0"), double(amount)));
      FGrid->SetCells(col, 4,
                      days < 1
                          ? QStringLiteral("-")
                          : FormatFloat(QStringLiteral(",0.#"), double(customers) / double(days)));
      FGrid->SetCells(col, 5,
                      days < 1 ? QStringLiteral("-")
                               : FormatFloat(QStringLiteral(",0"), double(amount) / double(days)));
      FGrid->SetCells(col, 6, share(customers));
      names << name;
      slices << double(customers);
      TWeekTotalSums& sums = col == 1 || col == 7 ? weekend : weekdays;
      sums.Days += days;
      sums.Customers += customers;
      sums.Sales += amount;
    }
  }
  FChartKind->SetSlices(names, slices);
  FGrid->SetColCount(8);
  if (!ReadWeekTotalSettings(LocalSetting()).ShowSummary) return;
  FGrid->SetColCount(10);
  const std::pair<int, const TWeekTotalSums*> summaries[] = {{8, &weekdays}, {9, &weekend}};
  for (const auto& [col, sums] : summaries) {
    FGrid->SetCells(col, 0, col == 8 ? QStringLiteral("平日") : QStringLiteral("土日"));
    FGrid->SetCells(col, 1, QString::number(sums->Days));
    FGrid->SetCells(col, 2, FormatFloat(QStringLiteral(",0"), double(sums->Customers)));
    FGrid->SetCells(col, 3, FormatFloat(QStringLiteral(",0"), double(sums->Sales)));
    FGrid->SetCells(col, 4,
                    sums->Days < 1 ? QStringLiteral("-")
                                   : FormatFloat(QStringLiteral(",0"),
                                                 double(sums->Customers) / double(sums->Days)));
    FGrid->SetCells(col, 5,
                    sums->Days < 1 ? QStringLiteral("-")
                                   : FormatFloat(QStringLiteral(",0"),
                                                 double(sums->Sales) / double(sums->Days)));
    FGrid->SetCells(col, 6, share(sums->Customers));
  }
}

void TDayOfWeekTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  AParam.Alignment = ARow == 0 && ACol >= 1 ? taCenter : taRightJustify;
}

bool TDayOfWeekTotalForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  if (!last || !PageGrid()) return last;
  const QRect area = AreaBelowPrintedGrid(*PageGrid(), PrintRect());
  if (area.height() > 40) FChartKind->Render(APainter, area);
  return last;
}

}  // namespace pelok
