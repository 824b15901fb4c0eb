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
#include "lib/formats.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/staffs.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

enum TFixedColumn : int { colMark, colCategory, colName, colVisible, FixedColumnCount };

constexpr int kMarkWidth = 36;
constexpr int kCategoryWidth = 80;
constexpr int kNameWidth = 200;
constexpr int kVisibleWidth = 48;
constexpr int kRowHeight = 24;
constexpr int kGridLineWidth = 1;
constexpr int kGridHeight = 360;

struct TExtraColumn {
  const char* Caption;
  int Width;
};

struct TTypeColumns {
  const char* MasterType;
  std::initializer_list<TExtraColumn> Columns;
};

const TTypeColumns kTypeColumns[] = {
    {"REASON", {{"種別", 64}}},
    {"GENERATION", {{"年齢の範囲", 200}}},
    {"CYCLE", {{"日数の範囲", 200}}},
    {"WORK", {{"時間[分]", 100}, {"ポイント", 100}, {"金額", 100}}},
    {"JOB", {{"要確認", 64}}},
    {"STAFFRANK", {{"種別", 64}}},
    {"SERVICE", {{"技術", 64}, {"店販", 64}}},
    {"CREDIT", {{"料率", 80}}},
};

const std::initializer_list<TExtraColumn>* ExtraColumnsOf(const QString& AMasterType) {
  for (const TTypeColumns& entry : kTypeColumns)
    if (AMasterType == QLatin1String(entry.MasterType)) return &entry.Columns;
  return nullptr;
}

QString Mark(bool AValue) {
  return AValue ? QStringLiteral("○") : QStringLiteral("×");
}

// Moves every item of a typed list into the master list, keeping their order.
template <class T>
void TakeOver(TObjectList<T>& ASource, TMasterList& ADest) {
  ASource.SetOwnsObjects(false);
  for (T* item : ASource) ADest.Add(std::unique_ptr<TMasterItem>(item));
  ASource.Clear();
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
  connect(FGrid, &QTableWidget::cellPressed, this, Guarded([this](int ARow) { ToggleRow(ARow); }));

  FButtonSelect = new QPushButton(QStringLiteral("選択"), PanelBottom());
  FButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  FSelectMenu = new QMenu(this);
  FSelectMenu->addAction(QStringLiteral("すべて選択"), this, Guarded([this] { SelectAll(); }));
  FSelectMenu->addAction(QStringLiteral("すべて解除"), this, Guarded([this] { ClearAll(); }));
  FButtonSelect->setMenu(FSelectMenu);
  static_cast<QHBoxLayout*>(PanelBottom()->layout())->insertWidget(0, FButtonSelect);
}

bool TMasterSelectDlg::Execute(const TStringList& ADisplayKeys) {
  FDisplayKeys.Assign(&ADisplayKeys);
  struct TClearKeys {
    TStringList& Keys;
    ~TClearKeys() { Keys.Clear(); }
  } clear{FDisplayKeys};
  return Execute();
}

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
  for (int i = 0; i < FSelectedKeys.Count(); ++i) {
    TMasterItem* item = TBaseList<TMasterItem>::Find(FMasterList, FSelectedKeys.Strings(i));
    if (item && !FSelected.contains(item)) FSelected << item;
  }
  FillRows();
}

void TMasterSelectDlg::SetupColumns() {
  FGrid->clear();
  FGrid->setRowCount(0);
  const auto* extras = ExtraColumnsOf(FMasterType);
  const int extraCount = extras ? int(extras->size()) : 0;
  FGrid->setColumnCount(FixedColumnCount + extraCount);
  QStringList headers = {QStringLiteral("選択"), QStringLiteral("カテゴリ"), QStringLiteral("名称"),
                         QStringLiteral("表示")};
  QList<int> widths = {kMarkWidth, kCategoryWidth, kNameWidth, kVisibleWidth};
  if (extras)
    for (const TExtraColumn& column : *extras) {
      headers << QString::fromUtf8(column.Caption);
      widths << column.Width;
    }
  FGrid->setHorizontalHeaderLabels(headers);
  const bool isClaim = FMasterType == QLatin1String("CLAIM");
  int visibleWidth = 0;
  for (int i = 0; i < widths.size(); ++i) {
    FGrid->setColumnWidth(i, widths[i]);
    const bool hidden = (i == colCategory && !isClaim) || i == colVisible;
    FGrid->setColumnHidden(i, hidden);
    if (!hidden) visibleWidth += widths[i] + kGridLineWidth;
  }
  const int width =
      std::max(visibleWidth + 2 * kMarkWidth, 2 * kMarkWidth + kNameWidth + kVisibleWidth);
  FGrid->setFixedWidth(width);
}

void TMasterSelectDlg::LoadItems() {
  TPelokDatabase& db = Database();
  if (FMasterType == QLatin1String("SHOP")) {
    TShopList shops(true);
    db.LoadShops(shops, false);
    TakeOver(shops, FMasterList);
  } else if (FMasterType == QLatin1String("STAFF")) {
    TStaffList staffs(true);
    db.LoadStaffs(QString(), staffs, false);
    TakeOver(staffs, FMasterList);
  } else if (FMasterType == QLatin1String("SUPPLIER") || FMasterType == QLatin1String("MAKER")) {
    TDealerList dealers(true);
    db.LoadDealers(TDealerKinds{FMasterType == QLatin1String("SUPPLIER") ? dkSupplier : dkMaker},
                   dealers, 0);
    TakeOver(dealers, FMasterList);
  } else {
    db.LoadMasters(FShopKey, FMasterType, FMasterList, 0);
    if (FMasterType == QLatin1String("CLAIM"))
      db.LoadMasters(FShopKey, QStringLiteral("CATEGORY"), FSubList, 0);
  }
}

QStringList TMasterSelectDlg::ExtraCells(const TMasterItem& AItem) const {
  if (const auto* reason = dynamic_cast<const TReason*>(&AItem))
    return {GetReasonKindCaption(reason->Kind())};
  if (dynamic_cast<const TGeneration*>(&AItem) || dynamic_cast<const TCycle*>(&AItem))
    return {AItem.GetInformation()};
  if (const auto* work = dynamic_cast<const TWork*>(&AItem))
    return {QString::number(work->Minutes()), FormatFloat(QStringLiteral("0.#"), work->Point()),
            FormatFloat(QStringLiteral(",0"), work->Price().WithoutTax)};
  if (const auto* job = dynamic_cast<const TJob*>(&AItem)) return {Mark(job->UnFixed())};
  if (const auto* rank = dynamic_cast<const TStaffRank*>(&AItem))
    return {GetStaffKindCaption(rank->StaffKind())};
  if (const auto* service = dynamic_cast<const TService*>(&AItem))
    return {Mark(service->MenuKinds().Contains(mkTech)),
            Mark(service->MenuKinds().Contains(mkItem))};
  if (const auto* credit = dynamic_cast<const TCreditCard*>(&AItem))
    return {FormatFloat(QStringLiteral("0%"), credit->Rate() * 100)};
  return {};
}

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

void TMasterSelectDlg::WriteRow(int ARow) {
  TMasterItem* item = ARow < FRows.size() ? FRows[ARow] : nullptr;
  QStringList cells(FGrid->columnCount());
  if (item) {
    cells[colMark] = FSelected.contains(item) ? QStringLiteral("○") : QString();
    if (const auto* claim = dynamic_cast<const TClaim*>(item))
      cells[colCategory] = TBaseList<TMasterItem>::FindName(FSubList, claim->CategoryKey(), true);
    cells[colName] = item->DisplayName();
    cells[colVisible] = Mark(item->Visible());
    const QStringList extras = ExtraCells(*item);
    for (int i = 0; i < extras.size() && FixedColumnCount + i < cells.size(); ++i)
      cells[FixedColumnCount + i] = extras[i];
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
  if (!FSelected.removeOne(item)) FSelected << item;
  WriteRow(ARow);
}

void TMasterSelectDlg::SelectAll() {
  FSelected = FRows;
  RepaintRows();
}

void TMasterSelectDlg::ClearAll() {
  FSelected.clear();
  RepaintRows();
}

void TMasterSelectDlg::ApplyDialog() {
  FSelectedKeys.Clear();
  for (const TMasterItem* item : FSelected) FSelectedKeys.Add(item->Key());
}

TMasterSelectDlg& GetMasterSelectDlg() {
  return DialogHolder().Get<TMasterSelectDlg>();
}

}  // namespace pelok
