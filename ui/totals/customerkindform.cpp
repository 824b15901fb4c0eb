/*
 * Breaks the customers and sales of a term down by one customer kind, in a grid with a pie beside
 * it. Filter gathers the kind and the options; RefreshData loads the totals with it, and the
 * customer list action passes it with the row's key to the customer search. FLoaded keeps the
 * filter of the last load as text, so a showing, during which RefreshForm sets FInShowingRefresh,
 * skips the load when the filter is unchanged, while other refreshes go through. Column 0 holds
 * the row's key, drawn as an image and exported as an ID.
 */
#include "ui/totals/customerkindform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QList>
#include <QPainter>
#include <QSplitter>

#include "databases/customerkindtotals.h"
#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/persons.h"
#include "ui/common/directsearch.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: the caption column follows the customer value totalled.
namespace pelok {

namespace {

// The name of a plain customer value: the sex or blood-type caption.
QString CustomerKindValueName(TCustomerTotalKind AKind, const QString& AValue) {
  // Used where the kind's key is the value itself, so the name comes from the number instead of
  // the query's name column.
  bool ok = false;
  int value = AValue.toInt(&ok);
  if (!ok) value = 1;
  if (AKind == ctkSexuality) return GetSexualityCaption(qint8(value));
  if (AKind == ctkBloodType) return GetBloodTypeCaption(TBloodType(value));
  return QStringLiteral("---");
}

QString CustomerKindSexImage(const QString& AValue) {
  const int value = AValue.toInt();
  return value == 0   ? QStringLiteral("male")
         : value == 1 ? QStringLiteral("female")
                      : QStringLiteral("transgender");
}

int CustomerKindImage(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

}  // namespace

TCustomerKindTotalForm::TCustomerKindTotalForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CustomerKindTotalForm"));
  FSplitter = new QSplitter(Qt::Horizontal, ClientArea());
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FSplitter);

  FGrid = NewReportGrid(
      FSplitter, {.Name = QStringLiteral("CustomerKindTotalForm_Grid"),
                  .RowSelect = true,
                  .ColSizing = true,
                  .StoreColWidths = true,
                  .Images = true,
                  .ColCount = 5,
                  .RowCount = 2,
                  .FixedRows = 1,
                  .FixedCols = 0,
                  .Widths = {28, 120, 56, 80, 64},
                  .Captions = {QString(), QStringLiteral("名称"), QStringLiteral("客数"),
                               QStringLiteral("売上"), QStringLiteral("比率")},
                  .CellParam = std::bind_front(&TCustomerKindTotalForm::GridGetCellParam, this),
                  .SaveToCSV = std::bind_front(&TCustomerKindTotalForm::GridSaveToCSV, this)});

  FChart = new TTotalChart(ckLegendPie, FSplitter);
  FChart->setObjectName(QStringLiteral("ChartKind"));
  FSplitter->addWidget(FGrid);
  FSplitter->addWidget(FChart);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setSizes({390, 600});
}

TCustomerKindTotalForm::~TCustomerKindTotalForm() = default;

void TCustomerKindTotalForm::AddActions() {
  AddActionTable({
      {&FActionCustomerList, QStringLiteral("ActionCustomerList"), QStringLiteral("顧客一覧"),
       [this] { ActionCustomerListExecute(); },
       QStringLiteral("選択している行の顧客一覧を表示します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TCustomerKindTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  UpdateKindTitle();
  SetStaffSelectType(tstAlways);
  SetSexualitySelectType(tstAlways);
  FActionCustomerList->setIcon(NamedIcon(QStringLiteral("person-stalker"), 18));
  FShown = true;
}

void TCustomerKindTotalForm::RefreshForm() {
  FActionCustomerList->setEnabled(
      CanOpenScreen(this, QString::fromLatin1(CustomerSearchResultScreen)));
  FInShowingRefresh = true;
  // The destructor clears the flag even when the refresh throws; left set, it would make later
  // refreshes with an unchanged filter do nothing.
  const struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } end{FInShowingRefresh};
  TCustomTotalizationForm::RefreshForm();
}

void TCustomerKindTotalForm::DoRefreshData() {
  // Choosing the kind shown again opens the screen as it is.
  if (FInShowingRefresh && FLoaded == FilterText()) return;
  TCustomTotalizationForm::DoRefreshData();
}

void TCustomerKindTotalForm::SetKind(TCustomerTotalKind AValue) {
  if (!IsCustomerTotalKind(AValue) || AValue == FKind) return;
  FKind = AValue;
  UpdateKindTitle();
  // A screen not loaded yet loads the kind in its first refresh.
  if (FShown && !FLoaded.isEmpty()) DoRefreshData();
}

void TCustomerKindTotalForm::UpdateKindTitle() {
  SetTitle(CustomerTotalKindCaption(FKind) + QStringLiteral("別集計表"));
  SetImageName(QString::fromLatin1(CustomerTotalKindInfo(FKind).Image));
  UpdateCaption();
}

// Shared by the totals, the customer list and FilterText, so that they agree on what is selected.
// A sex other than 0 or 1 becomes -1.
TCustomerKindFilter TCustomerKindTotalForm::Filter() const {
  TCustomerKindFilter filter;
  filter.Kind = FKind;
  filter.StartDate = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Term().StartDate());
  filter.EndDate = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Term().EndDate());
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  filter.Sexuality = Sexuality() == 0 || Sexuality() == 1 ? Sexuality() : -1;
  filter.WithTax = TaxType() == ttInclude;
  return filter;
}

// A field added to the filter has to be added here too, or a showing would take data loaded for
// another value of it as current.
QString TCustomerKindTotalForm::FilterText() const {
  const TCustomerKindFilter filter = Filter();
  return QStringList{QString::number(filter.Kind),
                     filter.StartDate,
                     filter.EndDate,
                     filter.ShopKey,
                     filter.StaffKey,
                     QString::number(filter.Sexuality),
                     QString::number(filter.WithTax)}
      .join(QLatin1Char('|'));
}

void TCustomerKindTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FLoaded = FilterText();
  const QString caption = CustomerTotalKindCaption(FKind);
  FChart->SetTitleFont(font());
  FChart->SetTitle(caption);
  FGrid->Clear(true);
  // The heading and one empty row remain when nothing is loaded; the empty name in column 1 marks
  // that row for the drawing and for the customer list.
  FGrid->SetRowCount(2);
  FGrid->SetCells(1, 0, caption);

  const TQueryResult rows = LoadCustomerKindTotals(Database(), Filter());
  const int keyCol = rows.FieldIndex(QStringLiteral("groupKey"));
  const int nameCol = rows.FieldIndex(QStringLiteral("name"));
  const int cntCol = rows.FieldIndex(QStringLiteral("Cnt"));
  const int salesCol = rows.FieldIndex(QStringLiteral("totalSales"));
  const TCustomerKindClass kindClass = CustomerTotalKindInfo(FKind).Class;
  int row = 1;
  qint64 allCount = 0;
  qint64 blankCount = 0;
  qint64 blankSales = 0;
  QList<qint64> counts;
  QStringList names;
  QList<double> slices;
  // row is the next free grid row, the heading being 0, so counts[r - 1] below belongs to row r.
  // The share starts as "-" because the total is not known until the last row is read.
  const auto addRow = [&](const QString& AKey, const QString& AName, qint64 ACount, qint64 ASales) {
    FGrid->SetRowCount(std::max(FGrid->RowCount(), row + 1));
    FGrid->SetRows(row, {AKey, AName, FormatFloat(QStringLiteral(",0"), double(ACount)),
                         FormatFloat(QStringLiteral(",0"), double(ASales)), QStringLiteral("-")});
    names << AName;
    slices << double(ACount);
    counts << ACount;
    ++row;
  };
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const qint64 count = rows.Int64(i, cntCol);
    // Blank values count in the total too: 30 and 50 customers with 20 blank give shares of 30%,
    // 50% and 20%.
    allCount += count;
    const QString key = rows.IsNull(i, keyCol) ? QString() : rows.Text(i, keyCol);
    // Null and empty keys are summed into one row, which is added last and only when it has
    // customers.
    if (key.isEmpty()) {
      blankCount += count;
      blankSales += rows.Int64(i, salesCol);
      continue;
    }
    const QString name =
        kindClass == ckcCustomerValue ? CustomerKindValueName(FKind, key) : rows.Text(i, nameCol);
    addRow(key, name, count, rows.Int64(i, salesCol));
  }
  if (blankCount > 0) addRow(QString(), QStringLiteral("(未入力)"), blankCount, blankSales);
  // Set before the return below, so a term without customers also empties the pie of the previous
  // load.
  FChart->SetSlices(names, slices);
  // Guards the division; any shares then stay "-".
  if (allCount <= 0) return;
  FGrid->SetRowCount(std::max(row, 2));
  for (int r = 1; r < row; ++r)
    FGrid->SetCells(
        4, r, FormatFloat(QStringLiteral("0.#%"), double(counts[r - 1]) / double(allCount) * 100));
}

// The key in column 0 is not drawn: its text is cleared and an image takes its place, chosen by
// value for sex and the kind's own image otherwise. A row without a name gets none.
void TCustomerKindTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ACol >= 2) AParam.Alignment = taRightJustify;
  if (ACol != 0 || ARow < 1) return;
  const QString key = AParam.Text;
  AParam.Text.clear();
  if (FGrid->Cells(1, ARow).isEmpty()) return;
  AParam.DrawStyle = cdsImage;
  AParam.ImageIndex = CustomerKindImage(
      FKind == ctkSexuality ? CustomerKindSexImage(key)
                            : QString::fromLatin1(CustomerTotalKindInfo(FKind).Image));
}

// The export writes the id part of the row's key in place of the key; a key ParseKey does not
// accept gives 0.
void TCustomerKindTotalForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  const QString key = FGrid->Cells(0, ARow);
  QString type;
  int company = 0, shop = 0, id = 0;
  if (!ParseKey(key, type, company, shop, id)) id = 0;
  AText = QString::number(id);
}

// The chart goes on the last page, in the space the grid leaves, and adds no page, as the result
// is the base class's. On a portrait page of 1000 by 1400 with a grid 300 high and rows of 20, it
// gets 1000 by 1080 from y 320. With 40 or less left in either direction it is not drawn.
bool TCustomerKindTotalForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  if (!last || !PageGrid()) return last;
  // The chart beside a landscape page's grid, below a portrait page's.
  const QRect page = PrintRect();
  const int gap = PageGrid()->DefaultRowHeight();
  QRect area;
  if (page.height() > page.width()) {
    const int top = PageGrid()->TotalGridHeight() + gap;
    area = QRect(0, top, page.width(), page.height() - top);
  } else {
    const int left = PageGrid()->TotalGridWidth() + gap;
    area = QRect(left, 0, page.width() - left, page.height());
  }
  if (area.width() > 40 && area.height() > 40) FChart->Render(APainter, area);
  return last;
}

void TCustomerKindTotalForm::ActionCustomerListExecute() {
  const int row = FGrid->Row();
  // An empty name means the spare row of an empty result; the row of blank values passes, with an
  // empty key.
  if (row < 1 || row >= FGrid->RowCount() || FGrid->Cells(1, row).isEmpty()) return;
  const QString caption = Term().AsString() + QLatin1Char(' ') + CustomerTotalKindCaption(FKind) +
                          QStringLiteral("が") + FGrid->Cells(1, row) + QStringLiteral("の顧客");
  TStringList params;
  CustomerKindCustomerParams(Filter(), FGrid->Cells(0, row), params);
  auto* search = dynamic_cast<TDirectSearchScreen*>(
      OpenScreen(this, QString::fromLatin1(CustomerSearchResultScreen)));
  if (search) search->DirectSearch(params, caption);
}

}  // namespace pelok
