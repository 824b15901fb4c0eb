/*
 * Lists cash sums with one row per day of the term and a total row at the end. RefreshData lays
 * out one line for each day, fills the lines from the roll-up query and the counted cash, and
 * passes them to a shared column table that turns them into cell text. The day cells keep the full
 * date, which FindDateRow searches for, while DailyGridGetCellParam shortens it for display. The
 * total is the last line throughout, and the row lookups depend on that.
 */
#include "ui/front/cashdailylistform.h"

#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "databases/cashbookstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/storagerows.h"
#include "lib/cashitems.h"
#include "lib/formats.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"

namespace pelok {

namespace {

// These indexes must follow the order in which CashDayColumns adds its first two columns.
enum TCashDailyColumn : int { cdcDay, cdcWeekday };

const QString& CashDailyTotalText() {
  static const QString text = QStringLiteral("計");
  return text;
}

// One line of the list: a day of the term, or the total (Day 0), with the day's sums once
// the roll-up has a row for it.
struct TCashDayLine {
  TDateTime Day = 0;
  // Tells a day whose sums are zero from a day without a roll-up row: the first shows "0", the
  // second blank cells.
  bool Summed = false;
  qint64 Morning = 0;
  qint64 Sales = 0;
  qint64 In = 0;
  qint64 Out = 0;
  qint64 Drawer = 0;
  qint64 Counted = 0;  // 0: not counted
};

// Groups the digits and keeps a zero visible: 1234567 gives "1,234,567" and 0 gives "0".
QString Amount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// Built once at the first call and then shared by RefreshData and the cell callback, so both work
// with the same columns.
const TColumnTable<TCashDayLine>& CashDayColumns() {
  static const TColumnTable<TCashDayLine> table = [] {
    using TLine = TCashDayLine;
    TColumnTable<TLine> columns;
    columns.AddText(
        QStringLiteral("日"), 28,
        [](const TLine& A) { return A.Day > 0 ? DateToStr(A.Day) : CashDailyTotalText(); },
        taCenter);
    columns.AddText(
        QStringLiteral("曜"), 28,
        [](const TLine& A) {
          return A.Day > 0 ? FormatDateTime(QStringLiteral("ddd"), A.Day) : QString();
        },
        taCenter);
    // Adds an amount column that stays blank for lines without sums. AText is captured by value
    // because the column keeps it after this builder has returned; columns is only used while
    // building.
    auto amount = [&columns](const QString& ACaption, std::function<QString(const TLine&)> AText) {
      columns.AddText(
          ACaption, 100, [AText](const TLine& A) { return A.Summed ? AText(A) : QString(); },
          taRightJustify);
    };
    // Unlike the other amounts, a morning change of zero is shown as an empty cell.
    amount(QStringLiteral("朝釣銭"),
           [](const TLine& A) { return FormatFloat(QStringLiteral(",#"), double(A.Morning)); });
    amount(QStringLiteral("現金売上"), [](const TLine& A) { return Amount(A.Sales); });
    amount(QStringLiteral("入金合計"), [](const TLine& A) { return Amount(A.In); });
    amount(QStringLiteral("出金合計"), [](const TLine& A) { return Amount(A.Out); });
    amount(QStringLiteral("レジ金合計"), [](const TLine& A) { return Amount(A.Drawer); });
    amount(QStringLiteral("実際のレジ金"),
           [](const TLine& A) { return A.Counted > 0 ? Amount(A.Counted) : QStringLiteral("-"); });
    // The format has a part each for plus, minus and zero. With 10,000 in the drawer, a count of
    // 10,500 gives "＋500", 9,800 gives "－200" and 10,000 an empty cell. Without a count there is
    // no difference to show.
    amount(QStringLiteral("差額"), [](const TLine& A) {
      return A.Counted > 0
                 ? FormatFloat(QStringLiteral("＋,0;－,0;#"), double(A.Counted - A.Drawer))
                 : QStringLiteral("-");
    });
    return columns;
  }();
  return table;
}

}  // namespace

TCashDailyListForm::TCashDailyListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CashDailyListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(ClientArea(), {.Name = QStringLiteral("CashDailyListForm_Grid"),
                                       .RowSelect = true,
                                       .StoreColWidths = true,
                                       .FixedRows = 1,
                                       .FixedCols = 0,
                                       .CellParam = std::bind_front(
                                           &TCashDailyListForm::DailyGridGetCellParam, this)});
  layout->addWidget(FGrid);
}

TCashDailyListForm::~TCashDailyListForm() {
  // The grid is a child widget and is destroyed by the base class, after this part of the form is
  // gone. Its callback is bound to this, so it is removed here.
  FGrid->OnGetCellParam = nullptr;
}

void TCashDailyListForm::InitControls() {
  // The term is put on a month before the base class sets up its controls. A term that is already
  // monthly is left alone.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("現金日集計一覧"));
  SetImageName(QStringLiteral("android-calendar"));
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  SetTaxType(ttInclude);
}

// Compares date texts and skips the heading and the total row. In a term that starts on the 1st,
// the 5th is found in row 5.
int TCashDailyListForm::FindDateRow(TDateTime ADate) const {
  if (ADate <= 10) return FGrid->RowCount() - 1;
  const QString text = DateToStr(ADate);
  for (int row = 1; row < FGrid->RowCount() - 1; ++row)
    if (FGrid->Cells(cdcDay, row) == text) return row;
  return -1;
}

// A line per day of the term whether or not it has entries, and the total.
void TCashDailyListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  TPelokDatabase& db = Database();
  const TDate start = DateOf(Term().StartDate());
  const TDate end = DateOf(Term().EndDate());
  // Both ends count: the 1st to the 31st gives 31. An end before the start gives 0, and the list
  // then has only the total line.
  const int days = std::max(0, int(end) - int(start) + 1);
  // The extra last line is the total; its Day stays 0, which is how the columns recognize it.
  std::vector<TCashDayLine> lines(std::size_t(days) + 1);
  for (int d = 0; d < days; ++d) lines[std::size_t(d)].Day = int(start) + d;
  const bool byDay = ReadCashSettings(ApplicationSetting()).ManagedByDay;
  const TQueryResult totals = LoadCashDailyTotals(db, ShopKey(), start, end);
  const QMap<int, qint64> counted = LoadCountedCash(db, ShopKey(), start, end);
  TRowReader reader(totals);
  for (int i = 0; i < totals.RecordCount(); ++i) {
    reader.SetRow(i);
    const TDateTime date = reader.Time(QStringLiteral("date"));
    // The roll-up's row (a date of 10 or below) is the total.
    const bool isDay = date > 10;
    // A term that starts on day number 45000 puts 45004 at index 4, while the roll-up's row goes
    // to index days.
    const int index = isDay ? int(DateOf(date)) - int(start) : days;
    // Rows outside the term are dropped. The last test is needed because the day just after the
    // end would otherwise land on the total line.
    if (index < 0 || index > days || (isDay && index == days)) continue;
    TCashDayLine& line = lines[std::size_t(index)];
    line.Summed = true;
    line.Morning = reader.Int64(QStringLiteral("morning"));
    line.Sales = reader.Int64(QStringLiteral("sales"));
    line.In = reader.Int64(QStringLiteral("totalIn"));
    line.Out = reader.Int64(QStringLiteral("totalOut"));
    line.Drawer = reader.Int64(QStringLiteral("total"));
    // A day without a morning change opens with what the shop's drawer held; all shops
    // have no one drawer to open with.
    if (isDay && line.Morning == 0 && !ShopKey().isEmpty())
      line.Drawer += db.GetInitialCash(ShopKey(), date, byDay)->PriceValue();
    // A day missing from the map gives 0, meaning not counted. The total has no count either, so
    // its last two columns show "-".
    line.Counted = isDay ? counted.value(int(date)) : 0;
  }
  FGrid->Clear(true);
  CashDayColumns().SetupGrid(*FGrid);
  // Loaded after SetupGrid, so the stored display settings are applied to columns that already
  // exist.
  FGrid->LoadDisplaySettings();
  CashDayColumns().Fill(*FGrid, lines);
}

void TCashDailyListForm::DailyGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  CashDayColumns().GetCellParam(ACol, ARow, AParam);
  // The total can only be recognized by its position as the last row.
  const bool totalRow = ARow == FGrid->RowCount() - 1;
  if (ACol == cdcDay) {
    TDateTime date = 0;
    // "2024/05/07" is shown as "7". The total's text is not a date, so it stays as it is.
    if (TryStrToDate(AParam.Text, date)) AParam.Text = FormatDateTime(QStringLiteral("d"), date);
    if (totalRow) AParam.IsFixedCol = true;
  } else if (ACol == cdcWeekday) {
    // The grid has no fixed columns of its own, so these cells are marked one by one.
    AParam.IsFixedCol = true;
  }
}

}  // namespace pelok
