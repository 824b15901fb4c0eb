#include "ui/front/cashdailylistform.h"

#include <QVBoxLayout>
#include <algorithm>

#include "databases/applicationsettings.h"
#include "databases/cashbookstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/smallsettings.h"
#include "databases/storagerows.h"
#include "lib/cashitems.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"

// Filled cell by cell: a row per day of the term, whether or not the day has entries.
namespace pelok {

namespace {

enum TCashDailyColumn : int {
  cdcDay,
  cdcWeekday,
  cdcMorning,
  cdcSales,
  cdcIn,
  cdcOut,
  cdcDrawer,
  cdcCounted,
  cdcDifference,
  cdcCount
};

struct TCashDailyColumnDef {
  const char16_t* Caption;
  int Width;
};
constexpr TCashDailyColumnDef CashDailyColumns[cdcCount] = {
    {u"日", 28},        {u"曜", 28},        {u"朝釣銭", 100},     {u"現金売上", 100},
    {u"入金合計", 100}, {u"出金合計", 100}, {u"レジ金合計", 100}, {u"実際のレジ金", 100},
    {u"差額", 100}};

const QString& CashDailyTotalText() {
  static const QString text = QStringLiteral("計");
  return text;
}

}  // namespace

TCashDailyListForm::TCashDailyListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CashDailyListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CashDailyListForm_Grid"));
  FGrid->SetRowSelect(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  layout->addWidget(FGrid);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    DailyGridGetCellParam(ACol, ARow, AParam);
  };
  SetPrintGrid(FGrid);
}

TCashDailyListForm::~TCashDailyListForm() {
  FGrid->OnGetCellParam = nullptr;
}

void TCashDailyListForm::InitControls() {
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("現金日集計一覧"));
  SetImageName(QStringLiteral("android-calendar"));
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  SetTaxType(ttInclude);
}

// Built day by day: a row per day of the term whether or not it has entries.
void TCashDailyListForm::BuildDayRows() {
  FGrid->Clear(true);
  FGrid->SetColCount(cdcCount);
  for (int c = 0; c < cdcCount; ++c) {
    FGrid->SetCells(c, 0, QString::fromUtf16(CashDailyColumns[c].Caption));
    FGrid->SetColWidths(c, CashDailyColumns[c].Width);
  }
  FGrid->LoadDisplaySettings();
  const TDateTime start = DateOf(Term().StartDate());
  const int days = std::max(0, int(DateOf(Term().EndDate())) - int(start) + 1);
  FGrid->SetRowCount(days + 2);
  for (int d = 0; d < days; ++d) {
    const TDateTime day = int(start) + d;
    FGrid->SetCells(cdcDay, d + 1, DateToStr(day));
    FGrid->SetCells(cdcWeekday, d + 1, FormatDateTime(QStringLiteral("ddd"), day));
  }
  FGrid->SetCells(cdcDay, days + 1, CashDailyTotalText());
}

int TCashDailyListForm::FindDateRow(TDateTime ADate) const {
  if (ADate <= 10) return FGrid->RowCount() - 1;
  const QString text = DateToStr(ADate);
  for (int row = 1; row < FGrid->RowCount() - 1; ++row)
    if (FGrid->Cells(cdcDay, row) == text) return row;
  return -1;
}

void TCashDailyListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  BuildDayRows();
  TPelokDatabase& db = Database();
  const TDate start = DateOf(Term().StartDate());
  const TDate end = DateOf(Term().EndDate());
  const bool byDay = ReadCashSettings(ApplicationSetting()).ManagedByDay;
  const QString signedFormat = QStringLiteral("＋,0;－,0;#");
  const TQueryResult totals = LoadCashDailyTotals(db, ShopKey(), start, end);
  const QMap<int, qint64> counted = LoadCountedCash(db, ShopKey(), start, end);
  TRowReader reader(totals);
  for (int i = 0; i < totals.RecordCount(); ++i) {
    reader.SetRow(i);
    const TDateTime date = reader.Time(QStringLiteral("date"));
    const int row = FindDateRow(date);
    if (row < 0) continue;
    const qint64 morning = reader.Int64(QStringLiteral("morning"));
    FGrid->SetCells(cdcMorning, row, FormatFloat(QStringLiteral(",#"), double(morning)));
    FGrid->SetCells(
        cdcSales, row,
        FormatFloat(QStringLiteral(",0"), double(reader.Int64(QStringLiteral("sales")))));
    FGrid->SetCells(
        cdcIn, row,
        FormatFloat(QStringLiteral(",0"), double(reader.Int64(QStringLiteral("totalIn")))));
    FGrid->SetCells(
        cdcOut, row,
        FormatFloat(QStringLiteral(",0"), double(reader.Int64(QStringLiteral("totalOut")))));
    qint64 drawer = reader.Int64(QStringLiteral("total"));
    // A day without a morning change opens with what the shop's drawer held; all shops
    // have no one drawer to open with.
    const bool isDay = date > 10;
    if (isDay && morning == 0 && !ShopKey().isEmpty())
      drawer += db.GetInitialCash(ShopKey(), date, byDay)->PriceValue();
    FGrid->SetCells(cdcDrawer, row, FormatFloat(QStringLiteral(",0"), double(drawer)));
    FGrid->SetCells(cdcCounted, row, QStringLiteral("-"));
    FGrid->SetCells(cdcDifference, row, QStringLiteral("-"));
    const qint64 count = isDay ? counted.value(int(date)) : 0;
    if (count > 0) {
      FGrid->SetCells(cdcCounted, row, FormatFloat(QStringLiteral(",0"), double(count)));
      FGrid->SetCells(cdcDifference, row, FormatFloat(signedFormat, double(count - drawer)));
    }
  }
}

void TCashDailyListForm::DailyGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const bool totalRow = ARow == FGrid->RowCount() - 1;
  if (ACol == cdcDay) {
    TDateTime date = 0;
    if (TryStrToDate(AParam.Text, date)) AParam.Text = FormatDateTime(QStringLiteral("d"), date);
    AParam.Alignment = taCenter;
    if (totalRow) AParam.IsFixedCol = true;
  } else if (ACol == cdcWeekday) {
    AParam.Alignment = taCenter;
    AParam.IsFixedCol = true;
  } else {
    AParam.Alignment = taRightJustify;
  }
}

}  // namespace pelok
