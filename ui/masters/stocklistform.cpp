/*
 * Shows the goods of a shop's menu sheet with their stock on a given day, for the category or
 * supplier chosen in a tree. RefreshData loads the sheet, has the counts put into its menus and
 * rebuilds the tree; choosing a node or sorting then works on the loaded menus without a new
 * query. FillMenuRows writes the rows both for the screen and for a second grid that is only
 * printed, and FOutputParam tells it which of the two it serves, so CanPrint has to set that and
 * AfterPrint to clear it. Movements go through the stock editors, and the CSV export queries its
 * counts anew.
 */
#include "ui/masters/stocklistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/stockcounts.h"
#include "databases/stockhistorystorage.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/menuviewer.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/simplestockeditor.h"
#include "ui/masters/stockeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the printed grid takes the rows ticked in the tree, not a list of records.
namespace pelok {

namespace {

// The order has to match the headers, the widths and the cell lists given to SetRows. slcColumns
// is no column but their number, 8.
enum TStockListColumn : int {
  slcKey,
  slcCategory,
  slcName,
  slcPrice,
  slcCost,
  slcCount,
  slcValue,
  slcSupplier,
  slcColumns
};

// Sized by slcColumns: a column added to the enum without an entry here would get a null header
// and a width of 0.
const char* const StockListHeaders[slcColumns] = {"",       "カテゴリ", "名称",     "料金",
                                                  "仕入額", "在庫数",   "在庫金額", "仕入先"};
const int StockListWidths[slcColumns] = {28, 160, 200, 80, 80, 64, 80, 160};

// Stands in the key column of subtotal and total rows in place of a menu key. Painting and the
// history viewer tell these rows by it, so no menu may have it as its key.
const QString SumMark = QStringLiteral("SUM");
const QString NoSheet = QStringLiteral("メニュー表が適用されていません");
const QString NoShop = QStringLiteral("店舗を選択してください");

// The marker object of a count drawn in red (a stock at or below its warning count).
TObject* WarningMark() {
  // One object serves all rows, since the painting tests only whether the count cell holds an
  // object and not which one.
  static TObject mark;
  return &mark;
}

QString Amount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The sort comparison of two menus by a column; equal values go by ID.
int Sign(qint64 A, qint64 B) {
  // Compares instead of subtracting, because the difference of two qint64 values can overflow and
  // would be cut when returned as an int.
  return A < B ? -1 : (A > B ? 1 : 0);
}

// Categories and suppliers are compared by key, so their order need not be that of the names
// shown. Prices and costs are compared without tax, whatever tax type the grid displays.
int CompareMenus(const TSaleMenu* A, const TSaleMenu* B, int ACol) {
  int result = 0;
  switch (ACol) {
    case slcCategory:
      result = A->CategoryKey().compare(B->CategoryKey());
      break;
    case slcName:
      result = A->DisplayName().compare(B->DisplayName());
      break;
    case slcPrice:
      result = Sign(A->Price().WithoutTax, B->Price().WithoutTax);
      break;
    case slcCost:
      result = Sign(A->Cost().WithoutTax, B->Cost().WithoutTax);
      break;
    case slcCount:
      result = Sign(A->StockCount(), B->StockCount());
      break;
    case slcValue:
      // Widened before multiplying: 50,000 times 50,000 is 2,500,000,000, more than a 32-bit int
      // can hold.
      result = Sign(qint64(A->Cost().WithoutTax) * A->StockCount(),
                    qint64(B->Cost().WithoutTax) * B->StockCount());
      break;
    case slcSupplier:
      result = A->SupplierKey().compare(B->SupplierKey());
      break;
    default:
      // The icon column has no case of its own, so a click on its header brings back the order of
      // the sort index.
      result = Sign(A->SortIndex(), B->SortIndex());
  }
  // Settles ties, so goods with the same price come out in the same order at each sort.
  if (result == 0) result = Sign(A->ID(), B->ID());
  return result;
}

}  // namespace

TStockListForm::TStockListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("StockListForm"));
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
  layout->addWidget(splitter);
  FTree = new QTreeWidget(splitter);
  FTree->setObjectName(QStringLiteral("TreeViewCategory"));
  FTree->setHeaderHidden(true);
  FGrid = new TExGrid(splitter);
  FGrid->setObjectName(QStringLiteral("StockListForm_Main"));
  splitter->addWidget(FTree);
  splitter->addWidget(FGrid);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 800});
  SetupGridColumns(*FGrid, 3, StockListHeaders, StockListWidths);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(false);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid* ASender, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ASender, ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    if (ARow == 0) RunGuarded([&] { SortMenus(ACol); });
  };
  // Page grids are made from this one and never shown, nor exported.
  FPrintGrid = std::make_unique<TExGrid>();
  FPrintGrid->setObjectName(QStringLiteral("StockListForm_Print"));
  SetupGridColumns(*FPrintGrid, 3, StockListHeaders, StockListWidths);
  // Both grids are painted by one method. It is handed the grid it paints and has to read the
  // cells from that one, not from FGrid.
  FPrintGrid->OnGetCellParam = FGrid->OnGetCellParam;
  SetPrintGrid(FPrintGrid.get());
  // Runs when the user chooses a node. RefreshCategories blocks this signal while it rebuilds the
  // tree and calls the method itself.
  QObject::connect(FTree, &QTreeWidget::currentItemChanged, this,
                   Guarded([this] { TreeViewCategoryChange(); }));

  // The kind travels as the action's data, so one handler serves the three entries and PopupKind
  // reads it back.
  for (const auto& [caption, kind] :
       {std::pair{"この商品を入庫", 1}, {"この商品を出庫", -1}, {"この商品を棚卸し", 0}}) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setData(kind);
    QObject::connect(action, &QAction::triggered, this,
                     Guarded([this, action] { PopupStockClick(PopupKind(action)); }));
    FPopupMovements.append(action);
  }
  FPopupDetail = new QAction(QStringLiteral("入出庫履歴情報..."), this);
  QObject::connect(FPopupDetail, &QAction::triggered, this,
                   Guarded([this] { ActionMenuDetailExecute(); }));
  // While the viewer shows, it follows the clicked item.
  FGrid->OnCellClick = [this](TExGrid*, int, int ARow) { GridCellClick(ARow); };
  FGrid->OnBeforeBuildPopupMenus = [this](TExGrid*, QMenu* APopup) {
    APopup->addActions(FPopupMovements);
    APopup->addSeparator();
    APopup->addAction(FPopupDetail);
    APopup->addSeparator();
  };
  // Comes after OnBeforeBuildPopupMenus is set and the actions it adds exist; built earlier, the
  // menu would lack them.
  FGrid->BuildPopupMenus();

  FCBoxExistsOnly = new QCheckBox(QStringLiteral("在庫のある商品のみ表示"), GroupOption());
  FCBoxExistsOnly->setObjectName(QStringLiteral("CBoxExistsOnly"));
  FCBoxExistsOnly->adjustSize();
}

TStockListForm::~TStockListForm() = default;

// Fills the action members that InitControls sets icons on, so it has to run first.
void TStockListForm::AddActions() {
  AddActionTable(StockMovementRows(&FActionIn, &FActionOut, &FActionInventory,
                                   [this](TStockKind AKind) { AddStock(AKind); }),
                 {
                     {&FActionMenuDetail, QStringLiteral("ActionMenuDetail"),
                      QStringLiteral("履歴情報"), [this] { ActionMenuDetailExecute(); }},
                 });
  TCustomTotalizationForm::AddActions();
}

void TStockListForm::InitControls() {
  // Stock is counted as of one date, Term().Date(), so the term is put into day mode before the
  // base class sets up its controls.
  Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("商品在庫一覧"));
  SetImageName(QStringLiteral("filing"));
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  FActionIn->setIcon(NamedIcon(QStringLiteral("plus"), 24));
  FActionOut->setIcon(NamedIcon(QStringLiteral("minus"), 24));
  FActionInventory->setIcon(NamedIcon(QStringLiteral("android-checkbox-outline"), 24));
  FActionMenuDetail->setIcon(NamedIcon(QStringLiteral("android-list"), 24));
  // The viewer belongs to the front desk's folder: without it the history rests.
  FActionMenuDetail->setEnabled(MenuViewerAvailable());
  FPopupDetail->setEnabled(MenuViewerAvailable());
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  // Takes over the list just given to FGrid, so it has to follow that line. Without resources
  // there is none to pass on.
  FPrintGrid->SetImages(FGrid->Images());
  SetDisplayType(sdtByCategory);
}

// The base call sets the title and display type of the category list, so the supplier's values
// have to come after it.
void TStockListBySupplierForm::InitControls() {
  TStockListForm::InitControls();
  SetTitle(QStringLiteral("仕入先別商品在庫一覧"));
  SetDisplayType(sdtBySupplier);
}

void TStockListForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FSettings = ReadStockListSettings(LocalSetting());
  FCBoxExistsOnly->setChecked(FSettings.ExistsOnly);
}

void TStockListForm::SaveOptions() {
  // Read again before one field is changed, so the print options in the same settings are written
  // back as they are stored and not from an older copy.
  FSettings = ReadStockListSettings(LocalSetting());
  FSettings.ExistsOnly = FCBoxExistsOnly->isChecked();
  FOutputParam.ExistsOnly = FSettings.ExistsOnly;
  WriteStockListSettings(LocalSetting(), FSettings);
  TCustomTotalizationForm::SaveOptions();
}

QString TStockListForm::GetMenuSheetKey() const {
  return StockMenuSheetKey(ReadSlipSettings(ApplicationSetting()).MenuSheet, FMenuSheets,
                           ShopKey());
}

void TStockListForm::RefreshForm() {
  // Loaded before the base class refreshes, so that GetMenuSheetKey already answers for the
  // present shop in whatever that call sets off.
  Database().LoadMenuSheets(ShopKey(), FMenuSheets);
  TCustomTotalizationForm::RefreshForm();
}

void TStockListForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FSettings = ReadStockListSettings(LocalSetting());
  // The menus go with their sheet, while key cells of the grid may still point to them until
  // RefreshCategories fills it again. Those pointers must not be followed in between.
  FMenuSheet.reset();
  FMenuSheet = Database().LoadMenuSheet(GetMenuSheetKey(), true);
  FTree->setToolTip(FMenuSheet ? FMenuSheet->Name() : NoSheet);
  // Filtering, sorting and the rows read the counts from the menus, so this has to come before the
  // grid is filled.
  if (FMenuSheet) LoadStockCounts(Database(), ShopKey(), Term().Date(), FMenuSheet->Menus());
  RefreshCategories();
}

void TStockListForm::RefreshCategories() {
  FGroups.Load(Database());
  FCurrentCategoryKey.clear();
  {
    // Building the tree makes a node current, which would fill the grid from a half-built tree.
    // The signal is held back and the change handled once afterwards.
    const QSignalBlocker blocker(FTree);
    BuildStockGroupTree(FTree, FGroups, FDisplayType);
  }
  TreeViewCategoryChange();
  const bool bySupplier = FDisplayType == sdtBySupplier;
  // The column that would read the same in each row of a group is hidden by the width -1: the
  // category in the category list, the supplier in the supplier list.
  FGrid->SetColWidths(slcCategory, bySupplier ? 160 : -1);
  FGrid->SetColWidths(slcSupplier, bySupplier ? -1 : 160);
}

// A service or the supplier root holds no goods of its own, so the grid is left with its header
// and one empty row.
void TStockListForm::TreeViewCategoryChange() {
  QTreeWidgetItem* node = FTree->currentItem();
  if (IsStockGroupNode(node)) {
    FCurrentCategoryKey = StockGroupObject(node)->Key();
    RefreshGrid();
  } else {
    FGrid->Clear(true);
    FGrid->SetRowCount(2);
  }
}

// Writes the goods of one group from AFirstRow on and returns the next free row: three goods from
// row 1 give 4, or 5 with a subtotal. AFirstRow coming back means that nothing was written. An
// empty group key lets all groups through.
int TStockListForm::FillMenuRows(const QString& AGroupKey, TExGrid* AGrid, int AFirstRow) {
  int row = AFirstRow;
  if (!FMenuSheet) return row;
  const bool existsOnly = FSettings.ExistsOnly;
  qint64 groupCount = 0;
  qint64 groupCost = 0;
  for (TSaleMenu* menu : FMenuSheet->Menus()) {
    if (!AGroupKey.isEmpty() && StockGroupKey(*menu, FDisplayType) != AGroupKey) continue;
    if (!IsStockGoods(*menu)) continue;
    // Drops negative counts as well as zero.
    if (existsOnly && menu->StockCount() <= 0) continue;
    // Grows by 64 rows at a time and not for each menu; the callers cut the surplus when they set
    // the final row count.
    if (row >= AGrid->RowCount()) AGrid->SetRowCount(row + 64);
    const qint64 cost = menu->Cost().GetValue(TaxType());
    const qint64 value = cost * menu->StockCount();
    AGrid->SetRows(
        row, {menu->Key(), FGroups.CategoryName(menu->CategoryKey()), menu->DisplayName(),
              Amount(menu->Price().GetValue(TaxType())), Amount(cost), Amount(menu->StockCount()),
              Amount(value), FGroups.SupplierName(menu->SupplierKey())});
    // A warning count below 1 switches the warning off. With 5, a stock of 5 is already red and 6
    // is not; with 0, even an empty stock stays black.
    const bool warning = menu->WarningCount() >= 1 && menu->StockCount() <= menu->WarningCount();
    AGrid->SetObjects(slcCount, row, warning ? WarningMark() : nullptr);
    AGrid->SetObjects(slcKey, row, menu);
    groupCount += menu->StockCount();
    groupCost += value;
    // The totals run on across calls, and filling the screen adds to them too, so BuildPrintGrid
    // sets them to 0 before it starts.
    FTotalCount += menu->StockCount();
    FTotalCost += value;
    ++row;
  }
  // The output type is empty while the screen is filled, so subtotals appear in the print grid
  // only, and not for a group without rows.
  if (row > AFirstRow && !FOutputParam.OutputType.isEmpty() && FOutputParam.ShowCategoryTotal) {
    if (row >= AGrid->RowCount()) AGrid->SetRowCount(row + 64);
    AGrid->SetRows(row, {SumMark, QString(), QStringLiteral("小計"), QString(), QString(),
                         Amount(groupCount), Amount(groupCost), QString()});
    ++row;
  }
  return row;
}

void TStockListForm::RefreshGrid() {
  FGrid->Clear(true);
  // The next free row equals the row count with the header: goods in rows 1 to 3 return 4. The
  // minimum of 2 keeps an empty row below the header.
  FGrid->SetRowCount(std::max(2, FillMenuRows(FCurrentCategoryKey, FGrid, 1)));
}

void TStockListForm::GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    // The icon column gets no arrow, even when the list is sorted by it.
    if (ACol == FSortCol && ACol > 0) {
      AParam.ImageIndex =
          StockImage18(FSortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"));
      AParam.ImageAlign = ciaRight;
    }
    return;
  }
  const QString key = AGrid->Cells(slcKey, ARow);
  // The group headings of the print grid and the empty row have no key and keep the default look.
  if (key.isEmpty()) return;
  const bool sum = key == SumMark;
  if (ACol == slcKey) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = sum ? -1 : StockImage18(QStringLiteral("soup-can-outline"));
    AParam.Text.clear();
    return;
  }
  if (ACol == slcCategory || ACol == slcName || ACol == slcSupplier)
    AParam.Alignment = sum ? taRightJustify : taLeftJustify;
  else
    AParam.Alignment = taRightJustify;
  // The object is the mark FillMenuRows leaves when a stock has reached its warning count.
  if (ACol == slcCount && AGrid->Objects(slcCount, ARow)) AParam.TextColor = QColor(255, 0, 0);
}

// Sorts the loaded sheet's menus and not the grid's rows, so the order also holds for the other
// groups, the printout and the export, until RefreshData loads the sheet again.
void TStockListForm::SortMenus(int ACol) {
  if (!FMenuSheet) return;
  // A second click on a column turns the direction round; another column keeps it. After prices in
  // descending order, a click on the name sorts the names descending too.
  if (ACol == FSortCol) FSortDesc = !FSortDesc;
  FSortCol = ACol;
  const bool desc = FSortDesc;
  FMenuSheet->Menus().Sort([ACol, desc](const TSaleMenu* A, const TSaleMenu* B) {
    const int result = CompareMenus(A, B, ACol);
    return desc ? -result : result;
  });
  RefreshGrid();
}

// Gives the menu of the loaded sheet itself, so PopupStockClick can set its new count in place.
TSaleMenu* TStockListForm::FindSheetMenu(const QString& AKey) const {
  if (!FMenuSheet) return nullptr;
  for (TSaleMenu* menu : FMenuSheet->Menus())
    if (menu->Key() == AKey) return menu;
  return nullptr;
}

TStockKind TStockListForm::PopupKind(QAction* AAction) const {
  return TStockKind(AAction->data().toInt());
}

// Called from inside the editors' saving step, so the hourglass shows while storing and not while
// the user is still typing.
void TStockListForm::SaveMovement(TStockAdjustment& AStock) {
  const THourGlass hourGlass;
  SaveStockMovement(Database(), AStock);
}

void TStockListForm::AddStock(TStockKind AKind) {
  if (ShopKey().isEmpty()) throw EApplicationError(NoShop);
  TStockAdjustment stock(AKind);
  stock.ApplyShopKey(ShopKey());
  stock.SetName(ButtonShop()->text());
  TStockEditor& editor = GetStockEditor();
  editor.SetMenuSheetKey(GetMenuSheetKey());
  editor.SetStock(&stock);
  editor.SetDisplayType(FDisplayType);
  if (!editor.ExecuteSaving([&] { SaveMovement(stock); })) return;
  // The movement may hold several goods, so sheet and counts are loaded again, where the popup's
  // single item is updated in place.
  RefreshData();
}

void TStockListForm::ActionMenuDetailExecute() {
  const int row = FGrid->Row();
  if (row <= 0 || row >= FGrid->RowCount()) return;
  const QString key = FGrid->Cells(slcKey, row);
  // The empty row and the sum rows stand for no menu the viewer could show.
  if (key.isEmpty() || key == SumMark) return;
  ShowMenuViewerAtCell(FGrid, key, ShopKey(), TaxType(), &Shops());
}

// A click on the header passes an empty key on to the viewer; a click on a sum row leaves the
// viewer as it is.
void TStockListForm::GridCellClick(int ARow) {
  const QString key = ARow > 0 ? FGrid->Cells(slcKey, ARow) : QString();
  if (key != SumMark) FollowMenuViewer(key);
}

void TStockListForm::PopupStockClick(TStockKind AKind) {
  const int row = FGrid->Row();
  if (row <= 0 || row >= FGrid->RowCount()) return;
  TSaleMenu* menu = FindSheetMenu(FGrid->Cells(slcKey, row));
  if (!menu) return;
  // A movement of all shops together would belong to none.
  if (ShopKey().isEmpty()) throw EApplicationError(NoShop);
  TSimpleStockEditor& editor = GetSimpleStockEditor();
  editor.SetShopKey(ShopKey());
  editor.SetKind(AKind);
  editor.SetSaleMenu(menu);
  if (!editor.ExecuteSaving([&] { SaveMovement(editor.Stock()); })) return;
  TStockAdjustment& stock = editor.Stock();
  // Takes the count from the stored movement's item instead of querying all counts again. The menu
  // feeds the grid, so it has to be set before RefreshGrid.
  if (stock.Items().Count() > 0) menu->SetStockCount(stock.Items()[0]->StockCount());
  RefreshGrid();
  FGrid->SetRow(row);
}

// Asks for the print options, stores them and builds the print grid. When the dialog is cancelled,
// the stored settings and the print grid stay as they were.
bool TStockListForm::CanPrint() {
  FSettings = ReadStockListSettings(LocalSetting());
  TStockListParam param;
  param.OutputType = QStringLiteral("印刷");
  param.CategoryType = int(FDisplayType);
  param.ExistsOnly = FSettings.ExistsOnly;
  param.ShowTotal = FSettings.ShowTotal;
  param.ShowCategoryTotal = FSettings.ShowCategoryTotal;
  // The chosen groups are kept per display type, because category keys mean nothing in the
  // supplier list.
  param.Categories = FSettings.PrintCategories[FDisplayType];
  if (!TCommonDlg::ExecuteStockList(param)) return false;
  // The screen is not refilled here but in AfterPrint: until that clears the output type,
  // FillMenuRows would write subtotals into the screen grid too.
  FRequireRefresh = param.ExistsOnly != FSettings.ExistsOnly;
  FSettings.ExistsOnly = param.ExistsOnly;
  FSettings.ShowTotal = param.ShowTotal;
  FSettings.ShowCategoryTotal = param.ShowCategoryTotal;
  FSettings.PrintCategories[FDisplayType] = param.Categories;
  WriteStockListSettings(LocalSetting(), FSettings);
  // Has to be set before BuildPrintGrid, which takes the groups, the subtotals and the total from
  // it.
  FOutputParam = param;
  BuildPrintGrid();
  return true;
}

// Walks the tree in its own order and writes for each chosen group a heading, its goods and
// perhaps a subtotal, then the total of all groups.
void TStockListForm::BuildPrintGrid() {
  const THourGlass hourGlass;
  FTotalCount = 0;
  FTotalCost = 0;
  FPrintGrid->Clear(true);
  const QStringList chosen = FOutputParam.Categories.split(QLatin1Char(','), Qt::SkipEmptyParts);
  int row = 1;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
    if (!IsStockGroupNode(*it)) continue;
    const QString key = StockGroupObject(*it)->Key();
    // No choice at all means that all groups are printed.
    if (!chosen.isEmpty() && !chosen.contains(key)) continue;
    if (row >= FPrintGrid->RowCount()) FPrintGrid->SetRowCount(row + 64);
    // The row may still hold the heading of a group that had no goods, so it is emptied first.
    for (int col = 0; col < slcColumns; ++col) FPrintGrid->SetCells(col, row, QString());
    FPrintGrid->SetCells(slcName, row, (*it)->text(0));
    // With the heading in row 1, three goods fill rows 2 to 4 and 5 comes back for the next
    // heading. A group without goods returns 2, which is row + 1, and row stays 1.
    const int next = FillMenuRows(key, FPrintGrid.get(), row + 1);
    // A group without rows gives its heading row to the next group.
    if (next > row + 1) row = next;
  }
  if (FOutputParam.ShowTotal) {
    if (row >= FPrintGrid->RowCount()) FPrintGrid->SetRowCount(row + 1);
    FPrintGrid->SetRows(row, {SumMark, QString(), QStringLiteral("合計"), QString(), QString(),
                              Amount(FTotalCount), Amount(FTotalCost), QString()});
    ++row;
  }
  // The printout follows the widths on the screen, so a column hidden there is hidden on paper
  // too.
  for (int col = 0; col < slcColumns; ++col) FPrintGrid->SetColWidths(col, FGrid->ColWidths(col));
  FPrintGrid->SetRowCount(std::max(2, row));
}

void TStockListForm::AfterPrint() {
  // Comes before the refill below, which would otherwise still write subtotals into the screen
  // grid.
  FOutputParam.OutputType.clear();
  if (FRequireRefresh) {
    FRequireRefresh = false;
    FCBoxExistsOnly->setChecked(FSettings.ExistsOnly);
    RefreshGrid();
  }
}

// Independent of the node chosen in the tree: it goes through all categories of the loaded sheet.
// Prices and costs follow each menu's own tax type and not the screen's, so the figures can differ
// from the grid.
bool TStockListForm::ExportToFile(const QString& AFileName) {
  FSettings = ReadStockListSettings(LocalSetting());
  const QHash<QString, int> counts = SelectStockCounts(Database(), ShopKey(), Term().Date());
  // One line per goods item in stock, by category.
  struct TStockLine {
    // Both pointers lead into FGroups and FMenuSheet, which have to stay loaded until the file is
    // written.
    const TMasterItem* Category;
    const TSaleMenu* Menu;
    int Count;
    // 64 bits wide, so the product with the count is computed in that width as well.
    qint64 Cost;
  };
  std::vector<TStockLine> lines;
  if (FMenuSheet) {
    // The outer loop sets the order of the lines. Goods whose category is not in this list, such
    // as a deleted one, are not exported.
    for (TMasterItem* category : FGroups.Categories) {
      for (const TSaleMenu* menu : FMenuSheet->Menus()) {
        if (menu->CategoryKey() != category->Key() || !IsStockGoods(*menu)) continue;
        // A menu the query has no count for is taken as 0, so it is exported unless only goods in
        // stock are wanted.
        const int count = counts.value(menu->Key(), 0);
        if (FSettings.ExistsOnly && count <= 0) continue;
        lines.push_back({category, menu, count, menu->Cost().GetValue(menu->TaxType())});
      }
    }
  }
  TColumnTable<TStockLine> table;
  table.AddText(QStringLiteral("ID"), 64,
                [](const TStockLine& ALine) { return QString::number(ALine.Menu->ID()); });
  table.AddText(QStringLiteral("カテゴリ"), 64,
                [](const TStockLine& ALine) { return ALine.Category->DisplayName(); });
  table.AddText(QStringLiteral("名称"), 64,
                [](const TStockLine& ALine) { return ALine.Menu->DisplayName(); });
  // Figures are written without thousands separators, unlike in the grid: 12345 and not 12,345.
  table.AddText(QStringLiteral("料金"), 64, [](const TStockLine& ALine) {
    return QString::number(ALine.Menu->Price().GetValue(ALine.Menu->TaxType()));
  });
  table.AddText(QStringLiteral("仕入額"), 64,
                [](const TStockLine& ALine) { return QString::number(ALine.Cost); });
  table.AddText(QStringLiteral("在庫数"), 64,
                [](const TStockLine& ALine) { return QString::number(ALine.Count); });
  table.AddText(QStringLiteral("在庫金額"), 64,
                [](const TStockLine& ALine) { return QString::number(ALine.Cost * ALine.Count); });
  table.AddText(QStringLiteral("仕入先"), 64, [this](const TStockLine& ALine) {
    return FGroups.SupplierName(ALine.Menu->SupplierKey());
  });
  try {
    // A file error is shown to the user and answered with false; other exceptions go on to the
    // caller.
    table.SaveCsv(lines, AFileName);
  } catch (const EInOutError& AError) {
    ShowMessage(AError.Message());
    return false;
  }
  return true;
}

}  // namespace pelok
