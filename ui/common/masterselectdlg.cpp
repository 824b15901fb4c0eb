/*
 * Loads the master items of one type into a grid and tracks which of them are marked.
 * RefreshDialog drives a run: it picks the column set, drops the last run's pointers, loads the
 * items, turns the incoming keys into marked items and writes the rows. Mouse presses and the menu
 * commands then change FSelected and rewrite the affected rows, and ApplyDialog turns the marked
 * items back into keys. FSelected and FRows hold plain pointers into FMasterList, so they must be
 * emptied whenever that list is reloaded.
 */
#include "ui/common/masterselectdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

// FixedColumnCount is 4 by its position, so the type's own column i sits at grid column 4 + i. A
// new fixed column belongs before it, and the headers and widths in SetupColumns must follow the
// same order.
enum TFixedColumn : int { colMark, colCategory, colName, colVisible, FixedColumnCount };

constexpr int kMarkWidth = 36;
constexpr int kCategoryWidth = 80;
constexpr int kNameWidth = 200;
constexpr int kVisibleWidth = 48;
constexpr int kRowHeight = 24;
constexpr int kGridLineWidth = 1;
constexpr int kGridHeight = 360;

QString Mark(bool AValue) {
  return AValue ? QStringLiteral("○") : QStringLiteral("×");
}

QColor MarkedColor() {
  return QColor(0xCC, 0xE4, 0xF7);
}

}  // namespace

TMasterSelectDlg::TMasterSelectDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("MasterSelectDlg"));
  SetEnabledCancel(true);
}

TMasterSelectDlg::~TMasterSelectDlg() = default;

void TMasterSelectDlg::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  FGrid = new QTableWidget(ClientArea());
  FGrid->setObjectName(QStringLiteral("GridMasterList"));
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  FGrid->horizontalHeader()->setHighlightSections(false);
  FGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The marks are the selection: the grid's own highlight would hide them.
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setWordWrap(false);
  FGrid->setFixedHeight(kGridHeight);
  layout->addWidget(FGrid);
  // The signal also carries the column, which is dropped: a press anywhere in the row toggles it.
  connect(FGrid, &QTableWidget::cellPressed, this, Guarded([this](int ARow) { ToggleRow(ARow); }));

  FButtonSelect = new QPushButton(QStringLiteral("選択"), PanelBottom());
  FButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  // The dialog is the menu's parent because setMenu does not make the button its owner.
  FSelectMenu = new QMenu(this);
  FSelectMenu->addAction(QStringLiteral("すべて選択"), this, Guarded([this] { SelectAll(); }));
  FSelectMenu->addAction(QStringLiteral("すべて解除"), this, Guarded([this] { ClearAll(); }));
  FButtonSelect->setMenu(FSelectMenu);
  // The cast is unchecked, so the bottom panel's layout has to be a QHBoxLayout. Index 0 puts the
  // button ahead of the widgets already there.
  static_cast<QHBoxLayout*>(PanelBottom()->layout())->insertWidget(0, FButtonSelect);
}

bool TMasterSelectDlg::Execute(const TStringList& ADisplayKeys) {
  FDisplayKeys.Assign(&ADisplayKeys);
  // The filter is meant for one run. The local guard's destructor empties it when the function is
  // left, by return or by exception, so that a later plain Execute lists everything again.
  struct TClearKeys {
    TStringList& Keys;
    ~TClearKeys() { Keys.Clear(); }
  } clear{FDisplayKeys};
  return Execute();
}

// The order matters. SetupColumns sets FKind, which LoadItems and WriteRow read; the pointer lists
// are cleared before the list they point into; and the marks are restored before FillRows, which
// draws them.
void TMasterSelectDlg::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  setWindowTitle(QStringLiteral("「") + GetMasterTypeCaption(FMasterType) +
                 QStringLiteral("」の選択"));
  SetupColumns();
  FSelected.clear();
  FRows.clear();
  FSubList.Clear();
  FMasterList.Clear();
  LoadItems();
  FButtonSelect->setVisible(FMultiSelect);
  // Marks follow the order of the incoming keys. A key with no loaded item is dropped and a
  // repeated key counts once. The search covers the loaded list, not just the rows shown.
  for (int i = 0; i < FSelectedKeys.Count(); ++i) {
    TMasterItem* item = TBaseList<TMasterItem>::Find(FMasterList, FSelectedKeys.Strings(i));
    if (item && !FSelected.contains(item)) FSelected << item;
  }
  FillRows();
}

// A type without a table row gets a default-constructed one. Clearing the grid also removes its
// old cells, which WriteRow then makes anew for the new column count.
void TMasterSelectDlg::SetupColumns() {
  const TMasterKindRow* kind = FindMasterListKind(FMasterType);
  FKind = kind ? *kind : TMasterKindRow();
  FGrid->clear();
  FGrid->setRowCount(0);
  FGrid->setColumnCount(FixedColumnCount + int(FKind.SelectColumns.size()));
  QStringList headers = {QStringLiteral("選択"), QStringLiteral("カテゴリ"), QStringLiteral("名称"),
                         QStringLiteral("表示")};
  QList<int> widths = {kMarkWidth, kCategoryWidth, kNameWidth, kVisibleWidth};
  for (const TMasterSelectColumn& column : FKind.SelectColumns) {
    headers << QString::fromUtf8(column.Caption);
    widths << column.Width;
  }
  FGrid->setHorizontalHeaderLabels(headers);
  const bool hasCategory = FKind.SelectCategoryKey != nullptr;
  int visibleWidth = 0;
  for (int i = 0; i < widths.size(); ++i) {
    FGrid->setColumnWidth(i, widths[i]);
    // The category column shows only for types that supply a category key. The visibility column
    // stays hidden, though WriteRow still fills it.
    const bool hidden = (i == colCategory && !hasCategory) || i == colVisible;
    FGrid->setColumnHidden(i, hidden);
    if (!hidden) visibleWidth += widths[i] + kGridLineWidth;
  }
  // The width is the shown columns plus two mark widths of spare room, with a lower limit. Mark
  // and name alone give 37 + 201 + 72 = 310, so the limit of 72 + 200 + 48 = 320 applies; with the
  // category column it is 391.
  const int width =
      std::max(visibleWidth + 2 * kMarkWidth, 2 * kMarkWidth + kNameWidth + kVisibleWidth);
  FGrid->setFixedWidth(width);
}

// A type may bring its own loader; otherwise the general one is used. FSubList is needed just to
// turn category keys into names, so it stays empty unless the type has both a category key and a
// lookup type.
void TMasterSelectDlg::LoadItems() {
  TPelokDatabase& db = Database();
  if (FKind.SelectLoad)
    FKind.SelectLoad(db, FMasterType, FShopKey, FMasterList);
  else
    db.LoadMasters(FShopKey, FMasterType, FMasterList, 0);
  if (FKind.SelectCategoryKey && FKind.LookupType1)
    db.LoadMasters(FShopKey, QString::fromLatin1(FKind.LookupType1), FSubList, 0);
}

// Skips deleted items and, when a filter is set, items whose keys are not in it. With nothing to
// list, the grid still has one blank row while FRows stays empty, which is why the row handlers
// check against FRows and not the grid's row count.
void TMasterSelectDlg::FillRows() {
  for (TMasterItem* item : FMasterList) {
    if (!item || item->Deleted()) continue;
    if (FDisplayKeys.Count() > 0 && FDisplayKeys.IndexOf(item->Key()) < 0) continue;
    FRows << item;
  }
  FGrid->setUpdatesEnabled(false);
  const int rows = std::max<int>(1, FRows.size());
  FGrid->setRowCount(rows);
  for (int row = 0; row < rows; ++row) WriteRow(row);
  FGrid->setUpdatesEnabled(true);
}

// Writes a whole row from FRows and FSelected, so callers change those first and then call this. A
// row beyond FRows gets empty cells. Existing cells are reused, which keeps repeated toggling from
// creating new ones.
void TMasterSelectDlg::WriteRow(int ARow) {
  TMasterItem* item = ARow < FRows.size() ? FRows[ARow] : nullptr;
  QStringList cells(FGrid->columnCount());
  if (item) {
    cells[colMark] = FSelected.contains(item) ? QStringLiteral("○") : QString();
    if (FKind.SelectCategoryKey)
      cells[colCategory] =
          TBaseList<TMasterItem>::FindName(FSubList, FKind.SelectCategoryKey(*item), true);
    cells[colName] = item->DisplayName();
    cells[colVisible] = Mark(item->Visible());
    for (size_t i = 0; i < FKind.SelectColumns.size(); ++i)
      cells[FixedColumnCount + int(i)] = FKind.SelectColumns[i].Text(*item);
  }
  // A marked row has the hot colour; the others the grid's own.
  const QVariant background =
      item && FSelected.contains(item) ? QVariant(QBrush(MarkedColor())) : QVariant();
  for (int column = 0; column < cells.size(); ++column) {
    // One leading blank keeps the text off the grid line.
    const QString text = column == colMark || cells[column].isEmpty()
                             ? cells[column]
                             : QLatin1Char(' ') + cells[column];
    if (QTableWidgetItem* cell = FGrid->item(ARow, column)) {
      cell->setText(text);
      cell->setData(Qt::BackgroundRole, background);
      continue;
    }
    // A new cell is made whole before the grid takes it: one change for the view.
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    cell->setTextAlignment(column == colMark ? Qt::Alignment(Qt::AlignCenter)
                                             : Qt::AlignLeft | Qt::AlignVCenter);
    if (background.isValid()) cell->setData(Qt::BackgroundRole, background);
    FGrid->setItem(ARow, column, cell);
  }
}

void TMasterSelectDlg::RepaintRows() {
  for (int row = 0; row < FGrid->rowCount(); ++row) WriteRow(row);
}

void TMasterSelectDlg::ToggleRow(int ARow) {
  if (ARow < 0 || ARow >= FRows.size()) return;
  TMasterItem* item = FRows[ARow];
  // removeOne returns false when the item was not marked, and then it is appended. Unmarking and
  // marking again therefore moves an item to the end of the marking order.
  if (!FSelected.removeOne(item)) FSelected << item;
  WriteRow(ARow);
}

void TMasterSelectDlg::SelectAll() {
  // The marking order becomes the row order, replacing whatever order the user had built up.
  FSelected = FRows;
  RepaintRows();
}

void TMasterSelectDlg::ClearAll() {
  FSelected.clear();
  RepaintRows();
}

void TMasterSelectDlg::ApplyDialog() {
  // The incoming keys are replaced here and not during toggling, so until this runs SelectedKeys
  // still holds what the caller passed in.
  FSelectedKeys.Clear();
  for (const TMasterItem* item : FSelected) FSelectedKeys.Add(item->Key());
}

TMasterSelectDlg& GetMasterSelectDlg() {
  return DialogHolder().Get<TMasterSelectDlg>();
}

}  // namespace pelok
