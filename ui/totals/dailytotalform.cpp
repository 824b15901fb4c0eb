/*
 * Fills a grid with one row for each day of the term and a total row at the end. RefreshData has
 * BuildColumns set up the column table for the current tax and staff choice, lays the database
 * records over prepared day lines by date, sums them and hands the lines to the grid. The cells
 * hold full dates as text, which FindDateRow and GetSelectedDate read back, while
 * GridTotalGetCellParam shortens only what is displayed. ActionListExecute takes the selected date
 * and the shop over to the slip list.
 */
#include "ui/totals/dailytotalform.h"

#include <QAction>
#include <QHash>
#include <QVBoxLayout>

#include "databases/dailytotalstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/formats.h"
#include "lib/textutils.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

const QString SlipListScreen = QStringLiteral("TSlipListForm");
// Hash keys, date cells and the row search are compared as text in this format, so they have to
// share it.
const QString DateFormat = QStringLiteral("yyyy/mm/dd");

// The values index the captions, the grid columns and the Values and Shown of a line, so
// TDailyLine::Columns must stay one above the last value: 18 gives 19. The order counts as well,
// since BuildColumns uses ranges such as col < dcCount and ends a staff member's table before
// dcGift.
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
  FTotalGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("DailyTotalForm_Total"),
                     .RowSelect = true,
                     .ColSizing = true,
                     .StoreColWidths = true,
                     .CellParam = std::bind_front(&TDailyTotalForm::GridTotalGetCellParam, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FTotalGrid);
}

TDailyTotalForm::~TDailyTotalForm() = default;

void TDailyTotalForm::AddActions() {
  AddActionTable({
      {&FActionList, QStringLiteral("ActionList"), QStringLiteral("伝票一覧"),
       [this] { ActionListExecute(); }, QStringLiteral("選択した日付の伝票一覧を表示します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TDailyTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("日集計一覧"));
  SetImageName(QStringLiteral("android-calendar"));
  SetStaffSelectType(tstAlways);
  // AddActions fills FActionList, so it has to have run by the time the icon is set.
  FActionList->setIcon(NamedIcon(QStringLiteral("list29"), 18));
}

void TDailyTotalForm::RefreshForm() {
  // The slip list is offered once a screen of that class exists in this program.
  FActionList->setEnabled(CanOpenScreen(this, SlipListScreen));
  TCustomTotalizationForm::RefreshForm();
}

// Captions, the number of columns and hidden columns depend on the tax and staff choice, so
// RefreshData rebuilds the table before it fills any lines.
void TDailyTotalForm::BuildColumns() {
  const bool withTax = TaxType() == ttInclude;
  const bool staff = !StaffKey().isEmpty();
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
  // The two payment columns are reused for the staff member's own sales, which RefreshData writes
  // to the same positions.
  if (staff) {
    captions[dcCash] = QStringLiteral("担当技術");
    captions[dcCredit] = QStringLiteral("担当店販");
  }
  // A staff member's list ends with their own sales: no gift certificates, no balance.
  const int count = staff ? dcGift : dcBalance + 1;
  // Makes the text function of an average column from the column to divide and the column to
  // divide by. Sales of 30000 over a count of 4 show 7,500. A count of 0 leaves a day blank and
  // shows a dash in the total row, so nothing is divided by zero.
  const auto average = [](int ASales, int ACount) {
    return [ASales, ACount](const TDailyLine& ALine) {
      const qint64 count = ALine.Values[std::size_t(ACount)];
      if (count > 0)
        return FormatFloat(QStringLiteral(",0"),
                           double(ALine.Values[std::size_t(ASales)]) / double(count));
      return ALine.Total ? QStringLiteral("-") : QString();
    };
  };
  FColumns = TColumnTable<TDailyLine>();
  for (int col = 0; col < count; ++col) {
    TColumnTable<TDailyLine>::TTextFunc text;
    if (col == dcDate)
      text = [](const TDailyLine& ALine) {
        return ALine.Total ? QStringLiteral("計") : FormatDateTime(DateFormat, ALine.Date);
      };
    else if (col == dcWeekday)
      text = [](const TDailyLine& ALine) {
        return ALine.Total ? QString() : FormatDateTime(QStringLiteral("ddd"), ALine.Date);
      };
    else if (col == dcTechAverage)
      text = average(dcTechSales, dcTechCount);
    else if (col == dcTotalAverage)
      text = average(dcTotalSales, dcCount);
    else
      text = [col](const TDailyLine& ALine) {
        return ALine.Shown[std::size_t(col)] ? Amount(ALine.Values[std::size_t(col)]) : QString();
      };
    FColumns.AddText(captions[col],
                     col < 2   ? 28
                     : col < 6 ? 40
                               : 72,
                     std::move(text), col < dcCount ? taCenter : taRightJustify);
  }
  // The column is given a width of -1 rather than left out, so the columns after it keep the
  // positions of TDailyColumn.
  if (withTax) FColumns.Column(dcWithTax).Width = -1;
  // The staff test comes first because a staff member's table has 17 columns and no dcBalance to
  // address.
  if (!staff && !ReadSlipSettings(ApplicationSetting()).AllowAfter)
    FColumns.Column(dcBalance).Width = -1;
}

int TDailyTotalForm::FindDateRow(TDateTime ADate) const {
  const QString text = FormatDateTime(DateFormat, ADate);
  // Row 0 is the header. The total row holds 計 in the date column and so matches no date.
  for (int row = 1; row < FTotalGrid->RowCount(); ++row)
    if (FTotalGrid->Cells(dcDate, row) == text) return row;
  return -1;
}

void TDailyTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  BuildColumns();
  const bool withTax = TaxType() == ttInclude;
  // The suffix completes the field names: techSales is read as techSalesWithTax or
  // techSalesWithoutTax.
  const QString tax = withTax ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const bool staff = !StaffKey().isEmpty();
  // Both ends count: from the 1st to the 31st is 30 + 1 = 31 days. An end before the start gives
  // 0, and only the total line remains.
  const int days = std::max(int(Term().EndDate() - Term().StartDate()) + 1, 0);
  // One line more than there are days, the last for the total. The vector gets its final size here
  // because byDate keeps pointers into it, which growing would invalidate.
  std::vector<TDailyLine> lines(std::size_t(days) + 1);
  QHash<QString, TDailyLine*> byDate;
  for (int day = 0; day < days; ++day) {
    lines[std::size_t(day)].Date = Term().StartDate() + day;
    byDate.insert(FormatDateTime(DateFormat, lines[std::size_t(day)].Date),
                  &lines[std::size_t(day)]);
  }
  const auto lineOf = [&](TDateTime ADate) {
    return byDate.value(FormatDateTime(DateFormat, ADate));
  };
  const TQueryResult records =
      LoadDailyTotals(Database(), ShopKey(), StaffKey(), Term().StartDate(), Term().EndDate());
  for (int i = 0; i < records.RecordCount(); ++i) {
    TDailyLine* line = lineOf(records.DateTime(i, records.FieldIndex(QStringLiteral("date"))));
    // A date outside the term has no entry in the hash, which returns a null pointer, and its
    // record is skipped.
    if (!line) continue;
    const auto value = [&](const QString& AName) {
      return records.Int64(i, records.FieldIndex(AName));
    };
    // Storing a value also marks it as shown, so a recorded 0 appears as 0 while a day without a
    // record stays blank.
    const auto set = [line](int ACol, qint64 AValue) {
      line->Values[std::size_t(ACol)] = AValue;
      line->Shown.set(std::size_t(ACol));
    };
    set(dcCount, value(QStringLiteral("cnt")));
    set(dcTechCount, value(QStringLiteral("techCnt")));
    set(dcMale, value(QStringLiteral("maleCnt")));
    set(dcFemale, value(QStringLiteral("femaleCnt")));
    set(dcTechSales, value(QStringLiteral("techSales") + tax));
    set(dcItemSales, value(QStringLiteral("itemSales") + tax));
    set(dcSlipOff, value(QStringLiteral("pointOff")) + value(QStringLiteral("specialOff")));
    set(dcTotalSales, value(QStringLiteral("totalSales") + tax));
    set(dcTax, value(QStringLiteral("totalSalesTax")));
    // With tax the total sales already are the amount with tax: the column stays blank.
    if (!withTax) set(dcWithTax, value(QStringLiteral("totalSalesWithTax")));
    set(dcOff, value(QStringLiteral("totalOff") + tax));
    // For a staff member the payment columns stay unset here; the second query fills two of them
    // below.
    if (staff) continue;
    set(dcCash, value(QStringLiteral("cash")));
    set(dcCredit, value(QStringLiteral("credit")));
    set(dcGift, value(QStringLiteral("gift")));
    set(dcBalance, value(QStringLiteral("balance")));
  }
  if (staff) {
    const TQueryResult sales = LoadDailyStaffSales(Database(), ShopKey(), StaffKey(), TaxType(),
                                                   Term().StartDate(), Term().EndDate());
    for (int i = 0; i < sales.RecordCount(); ++i) {
      TDailyLine* line = lineOf(sales.DateTime(i, 0));
      const int kind = sales.Int(i, 1);
      if (!line || kind < 0 || kind > 1) continue;
      // Kind 0 goes to the column headed 担当技術 and kind 1 to 担当店販. The amount is assigned, not
      // added, so a second record for the same day and kind would replace the first.
      const int col = kind == 0 ? dcCash : dcCredit;
      line->Values[std::size_t(col)] = sales.Int64(i, 3);
      line->Shown.set(std::size_t(col));
    }
  }
  // The total line shows every column: the sums of the days, the averages over them.
  TDailyLine& total = lines.back();
  total.Total = true;
  total.Shown.set();
  // The average columns are never marked as shown and so are not summed; their text functions
  // divide the summed columns. Days of 10000 for 1 customer and 20000 for 4 give 30000 / 5 =
  // 6,000, not 7,500, the mean of the daily averages.
  for (int day = 0; day < days; ++day)
    for (int col = dcCount; col < TDailyLine::Columns; ++col)
      if (lines[std::size_t(day)].Shown[std::size_t(col)])
        total.Values[std::size_t(col)] += lines[std::size_t(day)].Values[std::size_t(col)];
  FTotalGrid->Clear(false);
  FTotalGrid->SetDefaultColWidth(72);
  FColumns.SetupGrid(*FTotalGrid);
  FTotalGrid->SetFixedCols(1);
  FColumns.Fill(*FTotalGrid, lines);
}

TDateTime TDailyTotalForm::GetSelectedDate() const {
  const int row = FTotalGrid->Row();
  if (row < 1 || row >= FTotalGrid->RowCount()) return 0;
  TDateTime date = 0;
  // The total row passes the range check above, but 計 does not parse as a date, so it also gives
  // 0.
  return TryStrToDate(FTotalGrid->Cells(dcDate, row), date) ? date : 0;
}

void TDailyTotalForm::GridTotalGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol >= dcCount) return;
  if (ACol == dcWeekday) AParam.IsFixedCol = true;
  TDateTime date = 0;
  // The 7th of a month is displayed as 7 while the cell keeps the full date. 計 does not parse and
  // is displayed unchanged.
  if (ACol == dcDate && TryStrToDate(AParam.Text, date))
    AParam.Text = FormatDateTime(QStringLiteral("d"), date);
}

void TDailyTotalForm::ActionListExecute() {
  const QString shopKey = ShopKey();
  // The key is captured by value, so the callback does not depend on this function's local
  // variable. The shop is set only on a screen derived from TCustomTotalizationForm.
  if (!OpenScreen(this, SlipListScreen, [shopKey](TBaseChildForm* AForm) {
        if (auto* list = dynamic_cast<TCustomTotalizationForm*>(AForm)) list->SetShopKey(shopKey);
      }))
    return;
  // The date follows only once the screen has opened. With the header or the total row selected
  // the date is 0 and none is sent.
  if (const TDateTime date = GetSelectedDate(); date > 0) SendDateMessage(date);
}

}  // namespace pelok
