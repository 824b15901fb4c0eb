#include "ui/totals/dailytotalform.h"

#include <QAction>
#include <QVBoxLayout>

#include "databases/applicationsettings.h"
#include "databases/dailytotalstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/slipsettings.h"
#include "lib/formats.h"
#include "lib/textutils.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

const QString SlipListScreen = QStringLiteral("TSlipListForm");
const QString DateFormat = QStringLiteral("yyyy/mm/dd");

enum TDailyColumn : int {
  dcDate,
  dcWeekday,
  dcCount,
  dcTechCount,
  dcMale,
  dcFemale,
  dcTechSales,
  dcItemSales,
  dcSlipOff,
  dcTotalSales,
  dcTax,
  dcWithTax,
  dcTechAverage,
  dcTotalAverage,
  dcOff,
  dcCash,
  dcCredit,
  dcGift,
  dcBalance
};

QString Amount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

}  // namespace

TDailyTotalForm::TDailyTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("DailyTotalForm"));
  FTotalGrid = new TExGrid(ClientArea());
  FTotalGrid->setObjectName(QStringLiteral("DailyTotalForm_Total"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FTotalGrid);
  FTotalGrid->SetRowSelect(true);
  FTotalGrid->SetReadOnly(true);
  FTotalGrid->SetColSizing(true);
  FTotalGrid->SetStoreColWidths(true);
  FTotalGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridTotalGetCellParam(ACol, ARow, AParam);
  };
  SetPrintGrid(FTotalGrid);
}

TDailyTotalForm::~TDailyTotalForm() = default;

void TDailyTotalForm::AddActions() {
  FActionList = AddAction(QStringLiteral("ActionList"), QStringLiteral("伝票一覧"),
                          [this] { ActionListExecute(); });
  FActionList->setToolTip(QStringLiteral("選択した日付の伝票一覧を表示します"));
  TCustomTotalizationForm::AddActions();
}

void TDailyTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("日集計一覧"));
  SetImageName(QStringLiteral("android-calendar"));
  SetStaffSelectType(tstAlways);
  FActionList->setIcon(TotalsIcon(QStringLiteral("list29"), 18));
}

void TDailyTotalForm::RefreshForm() {
  // The slip list is offered once a screen of that class exists in this program.
  FActionList->setEnabled(CanOpenScreen(this, SlipListScreen));
  TCustomTotalizationForm::RefreshForm();
}

void TDailyTotalForm::BuildTotalGrid() {
  const bool withTax = TaxType() == ttInclude;
  const bool staff = !StaffKey().isEmpty();
  const int days = int(Term().EndDate() - Term().StartDate()) + 1;
  FTotalGrid->Clear(false);
  FTotalGrid->SetColCount(staff ? 17 : 19);
  FTotalGrid->SetRowCount(std::max(days, 0) + 2);
  FTotalGrid->SetFixedRows(1);
  FTotalGrid->SetFixedCols(1);
  FTotalGrid->SetDefaultColWidth(72);
  QStringList captions{"日",
                       "曜",
                       "客数",
                       "技術",
                       "男性",
                       "女性",
                       "技術売上",
                       "店販売上",
                       "伝票値引",
                       "小計",
                       "消費税",
                       "税込合計",
                       "技術客単",
                       "総客単",
                       "値引額",
                       "現金",
                       "クレジット",
                       "商品券",
                       PaymentTypeToStr(ptAfter, false)};
  if (withTax) {
    captions[dcTotalSales] = QStringLiteral("総売上");
    captions[dcTax] = QStringLiteral("(内消費税)");
    captions[dcWithTax] = QString();
  }
  if (staff) {
    captions[dcCash] = QStringLiteral("担当技術");
    captions[dcCredit] = QStringLiteral("担当店販");
  }
  for (int col = 0; col < FTotalGrid->ColCount(); ++col) {
    FTotalGrid->SetCells(col, 0, captions[col]);
    FTotalGrid->SetColWidths(col, col < 2 ? 28 : col < 6 ? 40 : 72);
  }
  if (withTax) FTotalGrid->SetColWidths(dcWithTax, -1);
  if (!staff && !ReadSlipSettings(ApplicationSetting()).AllowAfter)
    FTotalGrid->SetColWidths(dcBalance, -1);
  for (int day = 0; day < days; ++day) {
    const TDateTime date = Term().StartDate() + day;
    FTotalGrid->SetCells(dcDate, day + 1, FormatDateTime(DateFormat, date));
    FTotalGrid->SetCells(dcWeekday, day + 1, FormatDateTime(QStringLiteral("ddd"), date));
  }
  FTotalGrid->SetCells(dcDate, FTotalGrid->RowCount() - 1, QStringLiteral("計"));
}

int TDailyTotalForm::FindDateRow(TDateTime ADate) const {
  const QString text = FormatDateTime(DateFormat, ADate);
  for (int row = 1; row < FTotalGrid->RowCount(); ++row)
    if (FTotalGrid->Cells(dcDate, row) == text) return row;
  return -1;
}

void TDailyTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  BuildTotalGrid();
  const bool withTax = TaxType() == ttInclude;
  const QString tax = withTax ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const bool staff = !StaffKey().isEmpty();
  const TQueryResult days =
      LoadDailyTotals(Database(), ShopKey(), StaffKey(), Term().StartDate(), Term().EndDate());
  for (int i = 0; i < days.RecordCount(); ++i) {
    const int row = FindDateRow(days.DateTime(i, days.FieldIndex(QStringLiteral("date"))));
    if (row < 1 || row >= FTotalGrid->RowCount() - 1) continue;
    const auto value = [&](const QString& AName) { return days.Int64(i, days.FieldIndex(AName)); };
    const qint64 count = value(QStringLiteral("cnt"));
    const qint64 techCount = value(QStringLiteral("techCnt"));
    const qint64 techSales = value(QStringLiteral("techSales") + tax);
    const qint64 totalSales = value(QStringLiteral("totalSales") + tax);
    const auto set = [&](int ACol, const QString& AText) {
      FTotalGrid->SetCells(ACol, row, AText);
    };
    set(dcCount, Amount(count));
    set(dcTechCount, Amount(techCount));
    set(dcMale, Amount(value(QStringLiteral("maleCnt"))));
    set(dcFemale, Amount(value(QStringLiteral("femaleCnt"))));
    set(dcTechSales, Amount(techSales));
    set(dcItemSales, Amount(value(QStringLiteral("itemSales") + tax)));
    set(dcSlipOff, Amount(value(QStringLiteral("pointOff")) + value(QStringLiteral("specialOff"))));
    set(dcTotalSales, Amount(totalSales));
    set(dcTax, Amount(value(QStringLiteral("totalSalesTax"))));
    set(dcWithTax, withTax ? QString() : Amount(value(QStringLiteral("totalSalesWithTax"))));
    if (techCount > 0)
      set(dcTechAverage, FormatFloat(QStringLiteral(",0"), double(techSales) / double(techCount)));
    if (count > 0)
      set(dcTotalAverage, FormatFloat(QStringLiteral(",0"), double(totalSales) / double(count)));
    set(dcOff, Amount(value(QStringLiteral("totalOff") + tax)));
    if (staff) continue;
    set(dcCash, Amount(value(QStringLiteral("cash"))));
    set(dcCredit, Amount(value(QStringLiteral("credit"))));
    set(dcGift, Amount(value(QStringLiteral("gift"))));
    set(dcBalance, Amount(value(QStringLiteral("balance"))));
  }
  if (staff) {
    const TQueryResult sales = LoadDailyStaffSales(Database(), ShopKey(), StaffKey(), TaxType(),
                                                   Term().StartDate(), Term().EndDate());
    for (int i = 0; i < sales.RecordCount(); ++i) {
      const int row = FindDateRow(sales.DateTime(i, 0));
      const int kind = sales.Int(i, 1);
      if (row < 1 || row >= FTotalGrid->RowCount() - 1 || kind < 0 || kind > 1) continue;
      FTotalGrid->SetCells(kind == 0 ? dcCash : dcCredit, row, Amount(sales.Int64(i, 3)));
    }
  }
  CalcTotalRow();
}

void TDailyTotalForm::CalcTotalRow() {
  const int total = FTotalGrid->RowCount() - 1;
  QList<qint64> sums(FTotalGrid->ColCount(), 0);
  for (int col = dcCount; col < FTotalGrid->ColCount(); ++col) {
    for (int row = 1; row < total; ++row) sums[col] += MoneyStrToInt(FTotalGrid->Cells(col, row));
    FTotalGrid->SetCells(col, total, Amount(sums[col]));
  }
  FTotalGrid->SetCells(
      dcTechAverage, total,
      sums[dcTechCount] > 0
          ? FormatFloat(QStringLiteral(",0"), double(sums[dcTechSales]) / double(sums[dcTechCount]))
          : QStringLiteral("-"));
  FTotalGrid->SetCells(
      dcTotalAverage, total,
      sums[dcCount] > 0
          ? FormatFloat(QStringLiteral(",0"), double(sums[dcTotalSales]) / double(sums[dcCount]))
          : QStringLiteral("-"));
}

TDateTime TDailyTotalForm::GetSelectedDate() const {
  const int row = FTotalGrid->Row();
  if (row < 1 || row >= FTotalGrid->RowCount()) return 0;
  TDateTime date = 0;
  return TryStrToDate(FTotalGrid->Cells(dcDate, row), date) ? date : 0;
}

void TDailyTotalForm::GridTotalGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol >= dcCount) {
    AParam.Alignment = taRightJustify;
    return;
  }
  AParam.Alignment = taCenter;
  if (ACol == dcWeekday) AParam.IsFixedCol = true;
  TDateTime date = 0;
  if (ACol == dcDate && TryStrToDate(AParam.Text, date))
    AParam.Text = FormatDateTime(QStringLiteral("d"), date);
}

void TDailyTotalForm::ActionListExecute() {
  const QString shopKey = ShopKey();
  if (!OpenScreen(this, SlipListScreen, [shopKey](TBaseChildForm* AForm) {
        if (auto* list = dynamic_cast<TCustomTotalizationForm*>(AForm)) list->SetShopKey(shopKey);
      }))
    return;
  if (const TDateTime date = GetSelectedDate(); date > 0) SendDateMessage(date);
}

}  // namespace pelok
