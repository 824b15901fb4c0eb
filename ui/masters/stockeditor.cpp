/*
 * Builds and runs a dialog that edits one stock movement on a private draft. RefreshDialog fills
 * the fields from the draft and the tree from FGroups; the current tree node gives
 * FCurrentCategoryKey, by which RefreshMenuGrid picks the goods to list. The rows of both grids
 * point to menus in the dialog's own copy of the sheet, and a typed cost or quantity is written to
 * that menu. ApplyDialog turns the menus into draft lines, and CommitTarget copies the draft to
 * the caller's movement. The sheet and the movement are set before the refresh, which reads both.
 */
#include "ui/masters/stockeditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/stocksettings.h"
#include "databases/settings/totalsettings.h"
#include "databases/stockcounts.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/textutils.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/gridsetup.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// Column order shared by the header texts, the widths and the value list in WriteMenuRow; a new
// column has to be added at the same place in all of them. Column secMenu shows an icon and also
// carries the row's TSaleMenu pointer.
enum TStockEditorColumn : int {
  secMenu,
  secCategory,
  secName,
  secCount,
  secCost,
  secValue,
  secSupplier,
  secColumns
};

const char* const StockEditorHeaders[secColumns] = {"",     "カテゴリ", "名称",  "現在庫",
                                                    "金額", "数量",     "仕入先"};
const int StockEditorWidths[secColumns] = {28, 160, 200, 80, 80, 80, 160};

}  // namespace

// Any stored value other than ttInclude counts as ttExclude, so callers get one of the two entries
// that the tax combo offers.
TTaxType ReadStockTaxType(const TCustomIniFile& AIni) {
  const int value = ReadScreenDisplayTaxType(AIni, QStringLiteral("StockListForm"));
  return value == ttInclude ? ttInclude : ttExclude;
}

// The draft exists from construction on, so the other methods use FDraft without a null check.
// FStock stays null until SetStock.
TStockEditor::TStockEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TStockAdjustment>()) {
  setObjectName(QStringLiteral("StockEditor"));
}

TStockEditor::~TStockEditor() = default;

// Creates the widgets, then sets up the grids, then connects the signals. The texts, sizes and
// list entries that depend on settings follow in InitControls.
void TStockEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  auto* top = new QWidget(ClientArea());
  top->setObjectName(QStringLiteral("PanelStockTop"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  // The header's accessors for the title, date, reason, shop and staff widgets go through FFields
  // unchecked, so they can be called only after this line has run.
  FFields = std::make_unique<TStockMovementFields>(top);
  topLayout->addWidget(FFields->ImageIcon());
  topLayout->addWidget(FFields->LabelTitle());
  topLayout->addSpacing(16);
  topLayout->addWidget(FFields->DBoxDate());
  topLayout->addWidget(FFields->ComboReason());
  // The shop and the staff member take the same place; one of them shows at most.
  topLayout->addWidget(FFields->ComboShop());
  topLayout->addWidget(FFields->LabelShopSub());
  topLayout->addWidget(FFields->ComboStaff());
  topLayout->addWidget(FFields->LabelStaffSub());
  topLayout->addStretch(1);
  layout->addWidget(top);

  auto* detail = new QWidget(ClientArea());
  detail->setObjectName(QStringLiteral("PanelStockDetail"));
  auto* detailLayout = new QHBoxLayout(detail);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(new QLabel(QStringLiteral("備考"), detail));
  FEBoxMemo = new QLineEdit(detail);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  detailLayout->addWidget(FEBoxMemo, 1);
  layout->addWidget(detail);

  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  auto* basic = new QWidget;
  basic->setObjectName(QStringLiteral("SheetBasic"));
  auto* basicLayout = new QHBoxLayout(basic);
  basicLayout->setContentsMargins(4, 4, 4, 4);
  auto* splitter = new QSplitter(Qt::Horizontal, basic);
  FPanelTree = new QWidget(splitter);
  auto* treeLayout = new QVBoxLayout(FPanelTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  auto* radios = new QHBoxLayout;
  FRadioByCategory = new QRadioButton(QStringLiteral("カテゴリ別"), FPanelTree);
  FRadioByCategory->setObjectName(QStringLiteral("RadioByCategory"));
  FRadioBySupplier = new QRadioButton(QStringLiteral("仕入先別"), FPanelTree);
  FRadioBySupplier->setObjectName(QStringLiteral("RadioBySupplier"));
  radios->addWidget(FRadioByCategory);
  radios->addWidget(FRadioBySupplier);
  treeLayout->addLayout(radios);
  FTree = new QTreeWidget(FPanelTree);
  FTree->setObjectName(QStringLiteral("TreeViewCategory"));
  FTree->setHeaderHidden(true);
  treeLayout->addWidget(FTree, 1);
  auto* gridPanel = new QWidget(splitter);
  auto* gridLayout = new QVBoxLayout(gridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  auto* gridTop = new QHBoxLayout;
  FLabelCategoryInfo = new QLabel(gridPanel);
  FLabelCategoryInfo->setObjectName(QStringLiteral("LabelCategoryInfo"));
  FComboTaxType = new QComboBox(gridPanel);
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  gridTop->addWidget(FLabelCategoryInfo, 1);
  gridTop->addWidget(FComboTaxType);
  gridLayout->addLayout(gridTop);
  FMenuGrid = new TExGrid(gridPanel);
  FMenuGrid->setObjectName(QStringLiteral("StockEditor_MenuGrid"));
  gridLayout->addWidget(FMenuGrid, 1);
  // Extra width goes to the grid side (index 1) when the window grows, while the tree keeps its
  // width.
  splitter->setStretchFactor(1, 1);
  basicLayout->addWidget(splitter);
  FPageMain->addTab(basic, QStringLiteral("　商品一覧　"));

  auto* search = new QWidget;
  search->setObjectName(QStringLiteral("SheetSearch"));
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  auto* searchTop = new QHBoxLayout;
  FEBoxSearch = new QLineEdit(search);
  FEBoxSearch->setObjectName(QStringLiteral("EBoxSearch"));
  FEBoxSearch->setPlaceholderText(QStringLiteral("検索"));
  FEBoxSearch->setMinimumWidth(240);
  FButtonSearch = new QPushButton(search);
  FButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
  FButtonSearch->setToolTip(QStringLiteral("入力した文字列から商品を検索します"));
  FLabelSearchResult = new QLabel(search);
  FLabelSearchResult->setObjectName(QStringLiteral("LabelSearchResult"));
  FProgressBar = new QProgressBar(search);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
  searchTop->addWidget(FEBoxSearch);
  searchTop->addWidget(FButtonSearch);
  searchTop->addSpacing(8);
  searchTop->addWidget(FLabelSearchResult);
  searchTop->addWidget(FProgressBar, 1);
  searchTop->addStretch(1);
  searchLayout->addLayout(searchTop);
  FSearchGrid = new TExGrid(search);
  FSearchGrid->setObjectName(QStringLiteral("StockEditor_SearchGrid"));
  searchLayout->addWidget(FSearchGrid, 1);
  FPageMain->addTab(search, QStringLiteral("　検　索　"));
  layout->addWidget(FPageMain, 1);

  SetupGrid(FMenuGrid);
  SetupGrid(FSearchGrid);
  QObject::connect(FTree, &QTreeWidget::currentItemChanged, this,
                   Guarded([this] { TreeViewCategoryChange(); }));
  // The two radio buttons share a parent and exclude each other, so this one toggles whichever is
  // clicked and a single connection is enough. The comparison skips the reload of the groups when
  // the view is already the chosen one.
  QObject::connect(FRadioByCategory, &QRadioButton::toggled, this, Guarded([this](bool) {
                     const TStockDisplayType type =
                         FRadioByCategory->isChecked() ? sdtByCategory : sdtBySupplier;
                     if (type == FDisplayType) return;
                     FDisplayType = type;
                     RefreshCategories();
                   }));
  QObject::connect(FComboTaxType, &QComboBox::currentIndexChanged, this, Guarded([this](int) {
                     // An index of -1 means that no entry is selected, so there is no tax type to
                     // read.
                     if (FComboTaxType->currentIndex() < 0) return;
                     FTaxType = TTaxType(GetComboValue(FComboTaxType));
                     RefreshMenuGrid();
                   }));
  QObject::connect(FPageMain, &QTabWidget::currentChanged, this,
                   Guarded([this](int) { RefreshMenuGrid(); }));
  QObject::connect(FButtonSearch, &QPushButton::clicked, this,
                   Guarded([this] { SearchMenus(FEBoxSearch->text()); }));
  QObject::connect(FEBoxSearch, &QLineEdit::returnPressed, this,
                   Guarded([this] { SearchMenus(FEBoxSearch->text()); }));
}

// Both grids get the same columns and the same two handlers, which is why the handlers take the
// sending grid and look the menu up in it.
void TStockEditor::SetupGrid(TExGrid* AGrid) {
  SetupGridColumns(*AGrid, 3, StockEditorHeaders, StockEditorWidths);
  AGrid->SetColSizing(true);
  AGrid->SetStoreColWidths(true);
  SetupEditGrid(
      *AGrid,
      [this](TExGrid* ASender, int ACol, int ARow, TCellParam& AParam) {
        GridGetCellParam(ASender, ACol, ARow, AParam);
      },
      [this](TExGrid* ASender, int ACol, int ARow, const QString& AValue) {
        GridSetEditText(ASender, ACol, ARow, AValue);
      });
}

void TStockEditor::InitControls() {
  SetImageName(QStringLiteral("filing"));
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("商品在庫調整"));
  SetEnabledCancel(true);
  // The default constraint lets the user resize the window; a fixed size constraint on the layout
  // would defeat the size grip and the resize below.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  // The window takes 80% of the free screen width and 85% of its height, centred. The 1280 x 800
  // fallback gives 1024 x 680, placed at 128, 60.
  const int width = area.width() * 80 / 100;
  const int height = area.height() * 85 / 100;
  resize(width, height);
  move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
  const TStockEditorSettings settings = ReadStockEditorSettings(LocalSetting());
  QFont font = FFields->LabelTitle()->font();
  font.setPointSize(settings.TitleFontSize);
  FFields->LabelTitle()->setFont(font);
  FPanelTree->setMinimumWidth(settings.CategoryWidth);
  // Each button gets half the tree panel but at least 100: a CategoryWidth of 240 gives 120, while
  // 150 would give 75 and is raised to 100.
  const int radioWidth = std::max(100, settings.CategoryWidth / 2);
  FRadioByCategory->setMinimumWidth(radioWidth);
  FRadioBySupplier->setMinimumWidth(radioWidth);
  {
    // Clearing the combo and adding its first entry both change the current index. Unblocked, that
    // would run the handler, overwrite FTaxType and refill the grid during setup.
    const QSignalBlocker blocker(FComboTaxType);
    FComboTaxType->clear();
    AddPickValue(FComboTaxType, QStringLiteral("金額は") + TaxTypeToStr(ttExclude), ttExclude);
    AddPickValue(FComboTaxType, QStringLiteral("金額は") + TaxTypeToStr(ttInclude), ttInclude);
  }
  FEBoxSearch->clear();
  FLabelSearchResult->clear();
  FButtonSearch->setIcon(NamedIcon(QStringLiteral("search"), 18));
  if (TResourceModule* resources = ResourceModule()) {
    FMenuGrid->SetImages(resources->ImageLists(18));
    FSearchGrid->SetImages(resources->ImageLists(18));
  }
}

// The loaded sheet is only a source for SetMenuSheet and is freed on return. A key without a sheet
// throws before anything is replaced, so the previous sheet and key stay.
void TStockEditor::SetMenuSheetKey(const QString& AValue) {
  std::unique_ptr<TMenuSheet> sheet = Database().LoadMenuSheet(AValue, true);
  if (!sheet) throw EApplicationError(QStringLiteral("メニュー表が適用されていません"));
  SetMenuSheet(sheet.get());
}

// The dialog writes quantities, prices and costs into the menus, so it works on its own copy and
// leaves the caller's sheet alone. The copy is finished before it replaces the old one, so a
// failure while copying keeps the old sheet.
void TStockEditor::SetMenuSheet(const TMenuSheet* AValue) {
  if (!AValue) throw EApplicationError(QStringLiteral("メニュー表が適用されていません"));
  auto sheet = std::make_unique<TMenuSheet>();
  sheet->Assign(AValue);
  FMenuSheet = std::move(sheet);
  FMenuSheetKey = FMenuSheet->Key();
}

// The pointer is kept without taking ownership: the caller's movement must stay alive until
// CommitTarget and the comparison in ApplyDialog are done with it.
void TStockEditor::SetStock(TStockAdjustment* AValue) {
  FStock = AValue;
  FDraft->Assign(AValue);
  SetModified(false);
}

// Without a target nothing is copied, and the result stays readable through Draft().
void TStockEditor::CommitTarget() {
  if (FStock) FStock->Assign(FDraft.get());
}

// The order matters: the tax type comes first because WriteMenuRow formats costs by it, and the
// shop and staff lists are loaded before RefreshStock selects entries in them.
void TStockEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  FTaxType = ReadStockTaxType(LocalSetting());
  {
    const QSignalBlocker taxBlocker(FComboTaxType);
    // The entries were added with ttExclude first and ttInclude second, so this index is right
    // only as long as those constants are 1 and 2.
    FComboTaxType->setCurrentIndex(FTaxType - 1);
    // Qt does not uncheck the checked button of an exclusive pair. For the supplier view it is
    // therefore the second setChecked that turns the category button off, and the blocker has to
    // last until then.
    const QSignalBlocker radioBlocker(FRadioByCategory);
    FRadioByCategory->setChecked(FDisplayType == sdtByCategory);
    FRadioBySupplier->setChecked(FDisplayType == sdtBySupplier);
  }
  FFields->LoadShopsAndStaff(Database(), FDraft->ShopKey());
  // Rows hold the stock count as text, so the counts for the draft's shop and date are loaded
  // before RefreshCategories writes the rows.
  if (FMenuSheet)
    LoadStockCounts(Database(), FDraft->ShopKey(), FDraft->Date(), FMenuSheet->Menus());
  RefreshCategories();
  RefreshStock();
  {
    // A page change would run RefreshMenuGrid again right after RefreshCategories has done so.
    const QSignalBlocker blocker(FPageMain);
    FPageMain->setCurrentIndex(0);
  }
  FProgressBar->hide();
}

void TStockEditor::RefreshCategories() {
  // Tree nodes hold raw pointers to the objects in FGroups, so a reload has to be followed by
  // rebuilding the tree before any node is read.
  FGroups.Load(Database());
  FCurrentCategoryKey.clear();
  {
    // Building the tree selects its first group. With the signal blocked that does not refill the
    // grid in mid-build; the direct call below does it once, when the tree is complete.
    const QSignalBlocker blocker(FTree);
    BuildStockGroupTree(FTree, FGroups, FDisplayType);
  }
  TreeViewCategoryChange();
}

void TStockEditor::TreeViewCategoryChange() {
  const TBaseObject* object = StockGroupObject(FTree->currentItem());
  // The root "仕入先" holds nothing and changes nothing.
  if (!object) return;
  // Keeps the key rather than the object, so the selection does not depend on the lifetime of what
  // FGroups holds.
  FCurrentCategoryKey = object->Key();
  RefreshMenuGrid();
}

// Writes one menu into a row and ties the row to it through the pointer in secMenu, which RowMenu
// reads back. The menu stays owned by the sheet.
void TStockEditor::WriteMenuRow(TExGrid* AGrid, int ARow, TSaleMenu* AMenu) {
  // Grows in steps of 64 to avoid resizing for each row: writing row 70 of a 70-row grid makes 134
  // rows. The callers cut the surplus once they know the final count.
  if (ARow >= AGrid->RowCount()) AGrid->SetRowCount(ARow + 64);
  AGrid->SetObjects(secMenu, ARow, AMenu);
  AGrid->SetRows(ARow, {QString(), FGroups.CategoryName(AMenu->CategoryKey()), AMenu->DisplayName(),
                        QString::number(AMenu->StockCount()),
                        QString::number(AMenu->Cost().GetValue(FTaxType)), AMenu->Value(),
                        FGroups.SupplierName(AMenu->SupplierKey())});
}

// The column that the tree already groups by gets width -1 and the other one 160, because in the
// list of one supplier the supplier's name would repeat on each row.
void TStockEditor::ShowGroupColumns(TExGrid* AGrid) {
  const bool bySupplier = FDisplayType == sdtBySupplier;
  AGrid->SetColWidths(secCategory, bySupplier ? 160 : -1);
  AGrid->SetColWidths(secSupplier, bySupplier ? -1 : 160);
}

void TStockEditor::RefreshMenuGrid() {
  FMenuGrid->Clear(true);
  // Drops the menu pointers of the old rows, so that RowMenu cannot return a menu that the row no
  // longer shows.
  for (int row = 1; row < FMenuGrid->RowCount(); ++row)
    FMenuGrid->SetObjects(secMenu, row, nullptr);
  int row = 1;
  if (FMenuSheet && !FCurrentCategoryKey.isEmpty()) {
    for (TSaleMenu* menu : FMenuSheet->Menus()) {
      if (StockGroupKey(*menu, FDisplayType) != FCurrentCategoryKey || !IsStockGoods(*menu))
        continue;
      if (const TStockItem* line = FDraft->FindItem(menu->Key())) {
        menu->SetValue(QString::number(line->Count()));
        menu->SetPrice(line->Price());
        menu->SetCost(line->Cost());
      }
      WriteMenuRow(FMenuGrid, row, menu);
      ++row;
    }
  }
  // Here row is the next free row, so row - 1 goods were written. Three goods end with row 4,
  // which is also the row count including the header; with none, 2 keeps one blank row below the
  // header.
  if (row > 1) {
    FLabelCategoryInfo->setText(FormatFloat(QStringLiteral(",0"), row - 1) +
                                QStringLiteral(" 件の商品"));
  } else {
    FLabelCategoryInfo->setText(QStringLiteral("登録している商品はありません"));
    row = 2;
  }
  FMenuGrid->SetRowCount(row);
  // A change of the display type leads here, so the search grid's columns are switched together
  // with those of this grid.
  ShowGroupColumns(FMenuGrid);
  ShowGroupColumns(FSearchGrid);
}

// The range check lets handlers pass any row, and the cast yields nullptr for a row without an
// object.
TSaleMenu* TStockEditor::RowMenu(const TExGrid* AGrid, int ARow) const {
  if (ARow < 1 || ARow >= AGrid->RowCount()) return nullptr;
  return dynamic_cast<TSaleMenu*>(AGrid->Objects(secMenu, ARow));
}

void TStockEditor::GridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  TSaleMenu* menu = RowMenu(AGrid, ARow);
  // Closes the data rows for editing, blank ones included; only the cost and quantity cells of a
  // row with a menu are opened again below.
  AParam.AllowEdit = false;
  if (!menu) return;
  switch (ACol) {
    case secMenu:
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = StockImage18(QStringLiteral("soup-can-outline"));
      AParam.Text.clear();
      break;
    case secCount:
      AParam.Alignment = taRightJustify;
      AParam.TextColor = QColor(0x80, 0x80, 0x80);
      break;
    case secCost:
    case secValue:
      AParam.Alignment = taRightJustify;
      AParam.AllowEdit = true;
      AParam.AllowKeyType = aktInteger;
      AParam.EnterDirection = doeDown;
      break;
    default:
      break;
  }
}

// Stores the edit in the menu. Each grid rebuilds its texts from the menus, so a value left only
// in the cell would be lost at the next fill.
void TStockEditor::GridSetEditText(TExGrid* AGrid, int ACol, int ARow, const QString& AValue) {
  TSaleMenu* menu = RowMenu(AGrid, ARow);
  if (!menu) return;
  if (ACol == secCost) {
    bool ok = false;
    // Text that is not a plain integer makes the cost 0: "1200" gives 1200, but an empty cell,
    // "12.5" or "1,200" gives 0. The number is taken as a price of the displayed tax type, with
    // the menu's own rate passed along.
    const int value = AValue.trimmed().toInt(&ok);
    TPrice cost = menu->Cost();
    cost.SetValue(ok ? value : 0, FTaxType, menu->TaxRate());
    menu->SetCost(cost);
  } else if (ACol == secValue) {
    // The quantity is kept as typed; ApplyDialog decides whether it is a usable number.
    menu->SetValue(AValue);
  }
}

// Walks the whole sheet, whatever group is selected in the tree, and fills the grid with the
// undeleted stock goods that match.
int TStockEditor::SearchMenus(const QString& AText) {
  FSearchGrid->Clear(true);
  for (int row = 1; row < FSearchGrid->RowCount(); ++row)
    FSearchGrid->SetObjects(secMenu, row, nullptr);
  const int count = FMenuSheet ? FMenuSheet->Menus().Count() : 0;
  // Qt shows a bar whose minimum and maximum are both 0 as a busy indicator, so an empty sheet
  // still gets a maximum of 1.
  FProgressBar->setMaximum(std::max(1, count));
  FProgressBar->setValue(0);
  FProgressBar->show();
  int row = 1;
  try {
    for (int i = 0; i < count; ++i) {
      TSaleMenu* menu = FMenuSheet->Menus()[i];
      if (menu->Kind() == mkItem && !menu->Deleted() && IsStockGoods(*menu) &&
          ContainsKanaInsensitive(menu->Name(), AText)) {
        WriteMenuRow(FSearchGrid, row, menu);
        ++row;
      }
      FProgressBar->setValue(i + 1);
      // Lets the bar paint while a long sheet is walked.
      if ((i & 63) == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  } catch (...) {
    // The bar must not stay visible after a failure; the exception itself goes on to the caller.
    FProgressBar->hide();
    throw;
  }
  FProgressBar->hide();
  const int found = row - 1;
  if (found > 0) {
    FLabelSearchResult->setText(QStringLiteral("%1 個の商品が見つかりました").arg(found));
    FSearchGrid->SetRowCount(row);
  } else {
    FLabelSearchResult->setText(QStringLiteral("見つかりませんでした"));
    // Keeps one blank row below the header, as in RefreshMenuGrid.
    FSearchGrid->SetRowCount(2);
  }
  ShowGroupColumns(FSearchGrid);
  return found;
}

void TStockEditor::RefreshStock() {
  const TStockKind kind = FDraft->Kind();
  FFields->LabelTitle()->setText(StockDirectionToStr(kind));
  FFields->ShowKind(kind);
  SetComboValue(FFields->ComboReason(), FDraft->Reason());
  // RelativeKey is one field used for either a shop or a staff member, so it is tried in both
  // combos. A combo left without a selection falls back to its first entry.
  SetComboKey(FFields->ComboShop(), FDraft->RelativeKey());
  if (FFields->ComboShop()->currentIndex() < 0) FFields->ComboShop()->setCurrentIndex(0);
  FFields->ShowStaffOf(FDraft->ShopKey());
  SetComboKey(FFields->ComboStaff(), FDraft->RelativeKey());
  if (FFields->ComboStaff()->currentIndex() < 0) FFields->ComboStaff()->setCurrentIndex(0);
  FFields->ReasonChanged();
  FFields->DBoxDate()->setDate(ToQDate(FDraft->Date()));
  FEBoxMemo->setText(FDraft->Memo());
}

// Refuses input by throwing, so the dialog's caller sees either an exception or true. A move
// additionally needs a shop entry with a key.
bool TStockEditor::CheckInput() {
  FFields->CheckMove();
  if (FFields->SelectedReason() == srMove && GetComboKey(FFields->ComboShop()).isEmpty())
    throw EValidationError(QStringLiteral("移動対象の店舗を選択してください"));
  return true;
}

// Changes only the draft; the caller's movement is untouched until CommitTarget. The lines are
// rebuilt from the sheet's menus rather than from grid rows, so goods outside the displayed group
// are considered too.
void TStockEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  FDraft->SetDate(FromQDate(FFields->DBoxDate()->date()));
  FFields->Apply(*FDraft);
  FDraft->SetMemo(FEBoxMemo->text());
  FDraft->Items().Clear();
  if (FMenuSheet) {
    for (const TSaleMenu* menu : FMenuSheet->Menus()) {
      bool ok = false;
      const int count = menu->Value().trimmed().toInt(&ok);
      // "12" makes a line of 12 and "0" a line of 0, which is a real result in a stocktake. An
      // empty text, "abc" and "-3" make no line.
      if (!ok || count < 0) continue;
      auto line = std::make_unique<TStockItem>();
      line->Assign(menu);
      line->SetCount(count);
      FDraft->Items().Add(std::move(line));
    }
  }
  // The comparison is with the caller's movement; without one the draft counts as modified.
  SetModified(!FStock || !FDraft->Equals(FStock));
}

// The dialog belongs to the holder, so callers must not delete it.
TStockEditor& GetStockEditor() {
  return DialogHolder().Get<TStockEditor>();
}

}  // namespace pelok
