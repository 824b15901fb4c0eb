/*
 * Edits a menu sheet in a dialog: the user picks a category on the left and types into a grid of
 * its menus. The edits go into a draft copy, FDraft, and reach the caller's sheet through
 * CommitTarget. SetMenuSheet starts each session: it builds the controls, fills the draft and
 * links its menus to the master menus loaded from the database. A category choice arrives in
 * CategorySelected, which adapts the columns to the menu kind and refills the rows; each row keeps
 * a pointer to its draft menu. From then on painting reads that menu through GridMenuGetCellParam
 * and typing writes it through GridMenuSetEditText.
 */
#include "ui/masters/menusheeteditor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/masterscreensettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/tax.h"
#include "lib/textcompare.h"
#include "ui/common/menucategoryselector.h"
#include "ui/common/menukindimages.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: an editing grid of the sheet's menus the user types into.
namespace pelok {

namespace {

// The order matters beyond the names. The header, width and cell arrays are laid out in this
// order, SetupMenuGrid fixes the first four columns (scIcon to scTaxType), and SetupMenuColumns
// hides the run from scForInner to scMinutes for some kinds. A new column needs an entry in each
// array and a check of both ranges.
enum TSheetColumn : int {
  scIcon,
  scName,
  scMasterPrice,
  scTaxType,
  scShortName,
  scForSale,
  scForInner,
  scPrice,
  scMasterPriced,
  scCost,
  scSupplier,
  scManageStock,
  scMinutes,
  scColumnCount
};

// Takes the screen of the first main window found among the top-level widgets. The primary screen
// is the fallback and can be null when there is no screen, which InitControls allows for.
QScreen* MainScreen() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && widget->screen()) return widget->screen();
  return QGuiApplication::primaryScreen();
}

// A menu's own prices use its rate, today's when it keeps none.
double RateOrTodays(const TSaleMenu& AMenu) {
  return AMenu.TaxRate() > 0 ? AMenu.TaxRate() : TTax::GetRate(0);
}

// The text form of a boolean in the grid. The check cells pair "0" and "1" with CheckValues[0] and
// [1], and GridMenuSetEditText turns the text back into a boolean.
QString Flag(bool AValue) {
  return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// Either flag is enough: an item no longer sold but still used in the shop counts as in use, so it
// stays listed and is not struck out.
bool InUse(const TSaleMenu& AMenu) {
  return AMenu.ForSale() || AMenu.ForInner();
}

// With MenuButtonPopup Qt opens the menu for the arrow part alone, so the face needs the click
// handler below. setMenu does not take ownership; the menu must have a parent of its own, and
// CreateControls gives it the dialog.
QToolButton* NewSplitButton(QWidget* AParent, const char* AName, const QString& ACaption,
                            QMenu* AMenu) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(ACaption);
  button->setMenu(AMenu);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A click on the face opens the menu too, just below the button.
  QObject::connect(button, &QToolButton::clicked, button, Guarded([button, AMenu] {
                     AMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
                   }));
  return button;
}

}  // namespace

// The draft exists from construction on, so code that reads FDraft needs no null check even before
// a sheet is set.
TMenuSheetEditor::TMenuSheetEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TMenuSheet>()) {}

// The grid is a child widget and is destroyed by the QWidget base, after this class's members are
// gone. Its callbacks capture this, so they are cleared first. The grid is null if the controls
// were never created. The category selector was made without a parent and has to be deleted here.
TMenuSheetEditor::~TMenuSheetEditor() {
  if (FGridMenu) {
    FGridMenu->OnGetCellParam = nullptr;
    FGridMenu->OnSetEditText = nullptr;
    FGridMenu->OnGetEditText = nullptr;
  }
  delete FCategorySelector;
  FCategorySelector = nullptr;
}

// Copies the draft over the caller's sheet; the edits made in the grid stay in the draft until
// this runs. Without a sheet it does nothing.
void TMenuSheetEditor::CommitTarget() {
  if (FMenuSheet) FMenuSheet->Assign(FDraft.get());
}

// The order is deliberate. Initialize comes before anything touches the grid, the caller's sheet
// is sorted before it is copied, and the grid is emptied before the draft is refilled because its
// rows hold plain pointers to the draft's menus. The sheet is kept by pointer for CommitTarget and
// ApplyDialog, so it must outlive the editing session.
void TMenuSheetEditor::SetMenuSheet(TMenuSheet* AValue) {
  if (!AValue) throw EApplicationError(QStringLiteral("メニュー表が指定されていません"));
  Initialize();
  FMenuSheet = AValue;
  AValue->DefaultSort();
  FGridMenu->Clear(true);
  FDraft->Assign(AValue);
  SetModified(false);
  RefreshMenuSheet();
}

// Builds the widgets and wires their events, but puts no sheet data in them; that is left to
// InitControls and RefreshMenuSheet. The grid callbacks find the draft menu through the row, so
// they need no change when another sheet is set.
void TMenuSheetEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  auto* top = new QWidget(ClientArea());
  top->setObjectName(QStringLiteral("PanelMenuSheetTop"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  FImageIcon = new QLabel(top);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(32, 32);
  FEBoxName = new QLineEdit(top);
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  FEBoxName->setMinimumWidth(240);
  FPopupSelect = new QMenu(this);
  FPopupSelect->setObjectName(QStringLiteral("PopupSelect"));
  FPopupManages = new QMenu(this);
  FPopupManages->setObjectName(QStringLiteral("PopupManages"));
  FPopupOption = new QMenu(this);
  FPopupOption->setObjectName(QStringLiteral("PopupOption"));
  FButtonSelect = NewSplitButton(top, "ButtonSelect", QStringLiteral("選択"), FPopupSelect);
  FButtonManages =
      NewSplitButton(top, "ButtonManages", QStringLiteral("管理する項目"), FPopupManages);
  FButtonOption = NewSplitButton(top, "ButtonOption", QString(), FPopupOption);
  topLayout->addWidget(FImageIcon, 0, Qt::AlignVCenter);
  topLayout->addWidget(new QLabel(QStringLiteral("名前"), top), 0, Qt::AlignVCenter);
  topLayout->addSpacing(8);
  topLayout->addWidget(FEBoxName, 1, Qt::AlignVCenter);
  topLayout->addStretch(1);
  topLayout->addWidget(FButtonSelect, 0, Qt::AlignVCenter);
  topLayout->addSpacing(8);
  topLayout->addWidget(FButtonManages, 0, Qt::AlignVCenter);
  topLayout->addSpacing(8);
  topLayout->addWidget(FButtonOption, 0, Qt::AlignVCenter);
  topLayout->addSpacing(32);
  layout->addWidget(top);

  FTabsMain = new QTabWidget(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  // Created without a parent because addTab below hands it to the tab widget.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabNormal"));
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, page);
  FPanelGroupCategory = new TCategoryPanelGroup(splitter);
  FPanelGroupCategory->setObjectName(QStringLiteral("PanelGroupCategory"));
  auto* panelMain = new QWidget(splitter);
  panelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(panelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  FLabelCategoryName = new QLabel(panelMain);
  FLabelCategoryName->setObjectName(QStringLiteral("LabelCategoryName"));
  FLabelCategoryName->setFixedHeight(TCategoryPanelEx::kHeaderHeight + 6);
  FLabelCategoryName->setIndent(6);
  mainLayout->addWidget(FLabelCategoryName);
  FGridMenu = new TExGrid(panelMain);
  FGridMenu->setObjectName(QStringLiteral("MenuSheetEditor_Menu"));
  mainLayout->addWidget(FGridMenu, 1);
  splitter->setStretchFactor(1, 1);
  pageLayout->addWidget(splitter);
  FTabsMain->addTab(page, QStringLiteral("通常メニュー"));
  layout->addWidget(FTabsMain, 1);

  FLabelShop = new QLabel(PanelBottom());
  FLabelShop->setObjectName(QStringLiteral("LabelShop"));
  // The shop label goes to the front of the bottom panel, which works just for a box layout; with
  // another layout it remains a child of the panel but is not arranged.
  if (auto* bottom = qobject_cast<QBoxLayout*>(PanelBottom()->layout()))
    bottom->insertWidget(0, FLabelShop);
  SetActiveControl(FEBoxName);

  // The grid: editable, current row highlighted, sizeable columns kept by the grid.
  FGridMenu->SetReadOnly(false);
  FGridMenu->SetShowSelectedRow(true);
  FGridMenu->SetColSizing(true);
  FGridMenu->SetStoreColWidths(true);
  // Row moving is added to the options already set, so the grid's other defaults stay in force.
  FGridMenu->SetOptions(FGridMenu->Options() | goRowMoving);
  FGridMenu->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridMenuGetCellParam(ACol, ARow, AParam);
  };
  FGridMenu->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { GridMenuSetEditText(ACol, ARow, AValue); });
  };
  FGridMenu->OnTopLeftChanged = [](TExGrid* ASender) { ASender->viewport()->update(); };
  // A row dragged by its fixed cells: the menus take their new places as sort order.
  FGridMenu->OnRowMoved = [this](TExGrid*, int, int) {
    RenumberMenus();
    SetModified(true);
  };
  FGridMenu->OnGetEditText = [this](TExGrid*, int ACol, int ARow, QString&) {
    // An edit of a price begins: remember whether the menu followed its master then.
    if (ACol != scPrice) return;
    // Null when the row holds no menu; the flag below is then false. The state has to be taken
    // here because the first key typed already removes mpPrice from the menu.
    FPriceEditMenu = RowMenu(ARow);
    FPriceEditFollowedMaster = FPriceEditMenu && FPriceEditMenu->MasterProps().Contains(mpPrice);
  };

  // Tags 1 to 4 act on the current category and 11 to 14 are the same four actions for the whole
  // sheet. PopupSelectClick relies on that distance of 10: tag 13 becomes action 3.
  const std::pair<int, QString> selectItems[] = {
      {1, QStringLiteral("このカテゴリを全て使用する")},
      {2, QStringLiteral("このカテゴリを全て使用しない")},
      {3, QStringLiteral("このカテゴリを全て店内で使用する")},
      {4, QStringLiteral("このカテゴリを全て店内で使用しない")},
      {11, QStringLiteral("全てのメニューを使用する")},
      {12, QStringLiteral("全てのメニューを使用しない")},
      {13, QStringLiteral("全てのメニューを店内で使用する")},
      {14, QStringLiteral("全てのメニューを店内で使用しない")}};
  for (const auto& [tag, caption] : selectItems) {
    if (tag == 11) FPopupSelect->addSeparator();
    QAction* item = FPopupSelect->addAction(caption);
    item->setData(tag);
    connect(item, &QAction::triggered, this, Guarded([this, tag] { PopupSelectClick(tag); }));
  }
  // The choices about use inside the shop are offered for items alone, the one kind whose grid can
  // show the scForInner column. Visibility is set both ways on each opening since the category may
  // have changed. The separator carries no data, reads as tag 0 and so stays as it is.
  connect(FPopupSelect, &QMenu::aboutToShow, this, Guarded([this] {
            for (QAction* item : FPopupSelect->actions()) {
              const int tag = item->data().toInt();
              if (tag == 3 || tag == 4 || tag == 13 || tag == 14)
                item->setVisible(FCurrentMenuKind == mkItem);
            }
          }));
  // Walks the enum by value, so the properties from mpUsage to mpMinutes must stay contiguous. The
  // value is stored in the action, where ManageItemClick and the handler below read it back.
  for (int prop = mpUsage; prop <= mpMinutes; ++prop) {
    QAction* item = FPopupManages->addAction(GetMenuPropCaption(TMenuProp(prop)));
    item->setCheckable(true);
    item->setData(prop);
    connect(item, &QAction::triggered, this, Guarded([this, item] { ManageItemClick(item); }));
  }
  // The check marks are taken from the draft each time the menu opens, so a newly set sheet needs
  // no extra update of these actions.
  connect(FPopupManages, &QMenu::aboutToShow, this, Guarded([this] {
            for (QAction* item : FPopupManages->actions())
              item->setChecked(FDraft->Manages().Contains(TMenuProp(item->data().toInt())));
          }));
  FShowDontUse = FPopupOption->addAction(QStringLiteral("使用しないメニューを表示する"));
  FShowDontUse->setObjectName(QStringLiteral("popShowDontUse"));
  FShowDontUsePrice = FPopupOption->addAction(QStringLiteral("使用しないメニューの料金を表示する"));
  FShowDontUsePrice->setObjectName(QStringLiteral("popShowDontUsePrice"));
  for (QAction* item : {FShowDontUse, FShowDontUsePrice}) {
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, Guarded([this] { RefreshMenuGrid(); }));
  }
}

void TMenuSheetEditor::InitControls() {
  TBaseDialog::InitControls();
  SetImageName(QStringLiteral("clipboard"));
  SetEnabledCancel(true);
  // The default constraint lets the dialog take the size chosen below and be resized by its grip;
  // a fixed size constraint would hold it at its size hint.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  QScreen* screen = MainScreen();
  // The dialog takes 80% of the width and 85% of the height of the usable area and is centred in
  // it. With the fallback area of 1280 by 800 that gives 1024 by 680, placed at 128, 60.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  const int width = int(std::lround(area.width() * 0.8));
  const int height = int(std::lround(area.height() * 0.85));
  resize(width, height);
  move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);

  const QPixmap picture = DialogPicture(ImageName());
  if (!picture.isNull())
    FImageIcon->setPixmap(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  // No parent is given, so the destructor of the editor deletes it.
  FCategorySelector = new TMenuCategorySelector(nullptr, FPanelGroupCategory, &Database());
  FCategorySelector->SetShowEmptyCategory(true);
  FCategorySelector->SetShowMenuCount(false);
  FCategorySelector->OnSelectCategory = [this](TMenuCategorySelector*, const QString& AKey) {
    RunGuarded([&] { CategorySelected(AKey); });
  };
  FCurrentCategoryKey.clear();
  // A starting kind for the SetupMenuGrid call at the end. As soon as a category of another kind
  // is selected, CategorySelected sets the grid up again.
  FCurrentMenuKind = mkElse;
  FPanelGroupCategory->setMinimumWidth(ReadMenuSheetEditorSettings(LocalSetting()).CategoryWidth);
  if (TResourceModule* resources = ResourceModule()) {
    FCategorySelector->SetImages(resources->ImageLists(18));
    FGridMenu->SetImages(resources->ImageLists(18));
    // Indexed by menu kind; GridMenuGetCellParam looks the image up with the kind of the row's
    // menu.
    for (int i = 0; i < 4; ++i)
      FKindImages[i] = resources->ImageIndex(QString::fromLatin1(MenuKindImages[i]), 18);
    FTabsMain->setTabIcon(0, NamedIcon(ImageName()));
    FButtonOption->setIcon(NamedIcon(QStringLiteral("gear-a")));
  }
  SetupMenuGrid();
}

// Fills the dialog from the draft. Masters and suppliers are loaded and the option check boxes set
// before the categories, because updating the categories may already fill the grid, and the rows
// depend on all of these.
void TMenuSheetEditor::RefreshMenuSheet() {
  setWindowTitle(QStringLiteral("メニュー表"));
  FEBoxName->setText(FDraft->Name());
  const QString shop =
      FDraft->ShopKey().isEmpty() ? QString() : Database().GetShopName(FDraft->ShopKey(), true);
  FLabelShop->setText(shop.isEmpty() ? QStringLiteral("全店舗")
                                     : QStringLiteral("作成店舗：") + shop);
  // The draft's menus refer to masters by plain pointer into this list, so a reload has to be
  // followed by the relinking loop below, which also resets menus that have no master to null.
  FMasterMenus.Clear();
  Database().LoadSaleMenus(FMasterMenus);
  // Keys compare with the ASCII letters folded, as TBaseList::Find does.
  QHash<QString, TSaleMenu*> masters;
  masters.reserve(FMasterMenus.Count());
  // If two masters had the same folded key, the later one would replace the earlier in the table.
  for (TSaleMenu* master : FMasterMenus) masters.insert(AsciiLower(master->Key()), master);
  for (TSaleMenu* menu : FDraft->Menus())
    menu->SetRelative(masters.value(AsciiLower(menu->Key()), nullptr));
  FSuppliers.Clear();
  Database().LoadDealers(TDealerKinds{dkSupplier}, FSuppliers, 0);
  // The additional entry has nothing before its "=", so it stands for an empty supplier key and
  // shows as 未選択.
  TBaseList<TDealer>::AttachAsKeyValueList(FSuppliers, FSupplierPickList,
                                           QStringLiteral("=(未選択)"));
  TUIUtils::ApplyDefaultUISetting(this);
  const TMenuSheetEditorSettings settings = ReadMenuSheetEditorSettings(LocalSetting());
  // setChecked does not emit triggered, so restoring the two options does not refill the grid
  // here.
  FShowDontUse->setChecked(settings.ShowDontUse);
  FShowDontUsePrice->setChecked(settings.ShowDontUsePrice);
  // Emptied first so that the test after UpdateCategories can tell whether the selector called
  // CategorySelected with a category in the meantime. If it did, the grid is already filled and is
  // not filled twice.
  FCurrentCategoryKey.clear();
  FCategorySelector->UpdateCategories();
  // The selector may have chosen a category (and filled the grid) by itself.
  if (FCurrentCategoryKey.isEmpty()) RefreshMenuGrid();
}

// The master menu linked by RefreshMenuSheet. Null for a null menu, for one without a link, and
// for a link to another type, so callers have to test the result.
TSaleMenu* TMenuSheetEditor::Master(const TSaleMenu* AMenu) {
  return AMenu ? dynamic_cast<TSaleMenu*>(AMenu->Relative()) : nullptr;
}

// Null for the header row, a row out of range and the blank row that an empty grid keeps. The
// pointer belongs to the draft.
TSaleMenu* TMenuSheetEditor::RowMenu(int ARow) const {
  if (ARow < 1 || ARow >= FGridMenu->RowCount()) return nullptr;
  return dynamic_cast<TSaleMenu*>(FGridMenu->Objects(scIcon, ARow));
}

// A key the selector does not know clears the selection: the label and the grid become empty. The
// kind then stays as it was, or becomes mkTech if nothing was selected before, which is why the
// old key is tested before it is overwritten. Headers and columns are rebuilt just on a change of
// kind, the rows each time.
void TMenuSheetEditor::CategorySelected(const QString& ACategoryKey) {
  TMenuCategory* category = FCategorySelector->FindCategory(ACategoryKey);
  TMenuKind kind = FCurrentCategoryKey.isEmpty() ? mkTech : FCurrentMenuKind;
  if (category) kind = category->MenuKind();
  FCurrentCategoryKey = category ? category->Key() : QString();
  if (kind != FCurrentMenuKind) {
    FCurrentMenuKind = kind;
    SetupMenuGrid();
  }
  FLabelCategoryName->setText(
      category ? GetMenuKindCaption(kind) + QStringLiteral(" : ") + category->Name() : QString());
  RefreshMenuGrid();
}

void TMenuSheetEditor::SetupMenuGrid() {
  FGridMenu->Clear(false);
  FGridMenu->SetColCount(scColumnCount);
  FGridMenu->SetFixedRows(1);
  // One header row and at least one body row; RowMenu returns null for a body row without a menu.
  FGridMenu->SetRowCount(std::max(2, FGridMenu->RowCount()));
  FGridMenu->SetFixedCols(4);
  // Courses share the wording of treatments in these headers. The later headers test mkTech alone,
  // which does not show for a course because SetupMenuColumns hides those columns for it.
  const bool tech = FCurrentMenuKind == mkTech || FCurrentMenuKind == mkCourse;
  const QString headers[scColumnCount] = {
      QString(),
      QStringLiteral("名称"),
      QStringLiteral("マスター料金"),
      QStringLiteral("税区分"),
      QStringLiteral("表示名"),
      tech ? QStringLiteral("使用") : QStringLiteral("販売"),
      tech ? QString() : QStringLiteral("在庫"),
      QStringLiteral("料金"),
      QStringLiteral("マスター優先"),
      FCurrentMenuKind == mkTech ? QStringLiteral("コスト") : QStringLiteral("仕入額"),
      FCurrentMenuKind == mkTech ? QString() : QStringLiteral("仕入先"),
      QStringLiteral("在庫管理"),
      QStringLiteral("時間[分]")};
  for (int col = 0; col < scColumnCount; ++col) FGridMenu->SetCells(col, 0, headers[col]);
  SetupMenuColumns();
}

// Starts over on each call: default widths, then the widths the grid has stored, then the hidden
// columns. Hiding must come last, or the stored widths would bring those columns back. Starting
// from the defaults lets a column reappear when its property is managed again.
void TMenuSheetEditor::SetupMenuColumns() {
  const int widths[scColumnCount] = {28, 160, 88, 52, 160, 44, 44, 88, 88, 88, 200, 64, 100};
  for (int col = 0; col < scColumnCount; ++col) FGridMenu->SetColWidths(col, widths[col]);
  FGridMenu->LoadDisplaySettings();
  std::vector<int> hidden;
  switch (FCurrentMenuKind) {
    case mkTech:
      hidden = {scForInner, scSupplier, scManageStock};
      break;
    case mkItem:
      hidden = {scMinutes};
      break;
    default:
      // Relies on the enum order. What remains is the icon, name, master price, tax type, short
      // name and the sale flag.
      for (int col = scForInner; col <= scMinutes; ++col) hidden.push_back(col);
      break;
  }
  const TMenuManages manages = FDraft->Manages();
  // Ties managed properties to columns; mpUsage covers two. These add to the columns hidden by
  // kind, and a column listed twice does no harm: for mkTech without mpSupplier, scSupplier is
  // just set to -1 twice.
  const std::pair<TMenuProp, std::vector<int>> byManage[] = {
      {mpName, {scShortName}}, {mpUsage, {scForSale, scForInner}}, {mpPrice, {scPrice}},
      {mpCost, {scCost}},      {mpSupplier, {scSupplier}},         {mpStock, {scManageStock}},
      {mpMinutes, {scMinutes}}};
  for (const auto& [prop, cols] : byManage)
    if (!manages.Contains(prop)) hidden.insert(hidden.end(), cols.begin(), cols.end());
  for (int col : hidden) FGridMenu->SetColWidths(col, -1);
  FGridMenu->viewport()->update();
}

// Rebuilds the rows from the draft for the current category. Resetting FRefreshQueued turns a
// refresh still waiting in the event queue into a no-op, and dropping FPriceEditMenu ends the
// memory of a price edit whose row may be gone.
void TMenuSheetEditor::RefreshMenuGrid() {
  FRefreshQueued = false;
  FPriceEditMenu = nullptr;
  // The second option concerns the prices of unused menus, so it is disabled while those are not
  // listed.
  FShowDontUsePrice->setEnabled(FShowDontUse->isChecked());
  FGridMenu->Clear(true);
  FDraft->DefaultSort();
  int row = 1;
  if (!FCurrentCategoryKey.isEmpty()) {
    for (TSaleMenu* menu : FDraft->Menus()) {
      if (menu->CategoryKey().compare(FCurrentCategoryKey, Qt::CaseInsensitive) != 0) continue;
      if (!InUse(*menu) && !FShowDontUse->isChecked()) continue;
      // The row must exist before it is written. The first menu goes to row 1 with a count of 2,
      // the second to row 2 with a count of 3. After the loop the count is set to row, which is
      // one past the last menu, but never below 2.
      FGridMenu->SetRowCount(std::max(2, row + 1));
      RefreshMenuRow(row++, menu);
    }
  }
  FGridMenu->SetRowCount(std::max(2, row));
  FGridMenu->viewport()->update();
}

// Name and master price come from the master when there is one, otherwise from the menu itself.
// Both prices are taken for the sheet menu's tax type so that they can be compared. The editable
// amounts are written without the grouping format, as the cell text comes back through
// GridMenuSetEditText. Cost and supplier stay blank unless the cost type is mctBuy.
void TMenuSheetEditor::RefreshMenuRow(int ARow, TSaleMenu* AMenu) {
  const TSaleMenu* master = Master(AMenu);
  const TSaleMenu& shown = master ? *master : *AMenu;
  const TTaxType taxType = AMenu->TaxType();
  const bool buy = AMenu->CostType() == mctBuy;
  FGridMenu->SetObjects(scIcon, ARow, AMenu);
  const QString cells[scColumnCount] = {
      AMenu->Key(),
      shown.GetDisplayName(),
      FormatFloat(QStringLiteral(",0"), shown.Price().GetValue(taxType)),
      TaxTypeToStr(taxType),
      AMenu->ShortName(),
      Flag(AMenu->ForSale()),
      Flag(AMenu->ForInner()),
      FormatFloat(QStringLiteral("0"), AMenu->Price().GetValue(taxType)),
      Flag(AMenu->MasterProps().Contains(mpPrice)),
      buy ? FormatFloat(QStringLiteral("0"), AMenu->Cost().GetValue(taxType)) : QString(),
      buy ? AMenu->SupplierKey() : QString(),
      Flag(AMenu->ManageStock()),
      QString::number(AMenu->Minutes())};
  for (int col = 0; col < scColumnCount; ++col) FGridMenu->SetCells(col, ARow, cells[col]);
}

// Decides how a cell looks and whether it can be edited, without changing the cell's stored text.
// The rules build on each other: first by column, then by cost type, and last for unused menus,
// whose settings override the earlier ones.
void TMenuSheetEditor::GridMenuGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  TSaleMenu* menu = RowMenu(ARow);
  if (!menu) {
    AParam.Text.clear();
    AParam.AllowEdit = false;
    return;
  }
  switch (ACol) {
    case scIcon:
      AParam.Text.clear();
      // The range check keeps the kind within FKindImages.
      if (menu->Kind() >= mkTech && menu->Kind() <= mkElse)
        AParam.ImageIndex = FKindImages[menu->Kind()];
      break;
    case scMasterPrice:
    case scPrice:
    case scCost:
    case scMinutes:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      break;
    case scTaxType:
      AParam.Alignment = taCenter;
      break;
    default:
      break;
  }
  // A price that follows the master is greyed but not locked; typing another amount is how the
  // user leaves the master price.
  if (ACol == scPrice && menu->MasterProps().Contains(mpPrice))
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
  if (ACol == scForSale || ACol == scForInner) {
    AParam.DrawStyle = cdsCheck;
    AParam.CheckStyle = ccsText;
    AParam.CheckValues[0] = QStringLiteral("×");
    AParam.CheckValues[1] = QStringLiteral("○");
  } else if (ACol == scMasterPriced || ACol == scManageStock) {
    AParam.DrawStyle = cdsCheck;
    AParam.CheckStyle = ccsText;
    AParam.CheckValues[0] = QStringLiteral("しない");
    AParam.CheckValues[1] = QStringLiteral("する");
    // Without a master there is no master price to follow.
    if (ACol == scMasterPriced && !Master(menu)) AParam.AllowEdit = false;
  } else if (ACol == scSupplier) {
    AParam.EditStyle = cesDropDownList;
    AParam.DrawStyle = cdsNameValue;
    AParam.PickList = &FSupplierPickList;
  }
  if ((ACol == scCost || ACol == scSupplier) && menu->CostType() != mctBuy)
    AParam.AllowEdit = false;
  // For a menu not in use the icon and the two usage flags are left alone, so it can be switched
  // on again from the grid. Prices are struck out or blanked depending on the option. The
  // remaining columns are blanked and locked, and their draw style is reset so that no check text
  // or supplier name is drawn.
  if (!InUse(*menu)) {
    if (ACol == scName || ACol == scMasterPriced || ACol == scManageStock) {
      AParam.TextStyle |= fsStrikeOut;
    } else if (ACol == scMasterPrice || ACol == scTaxType || ACol == scPrice) {
      if (FShowDontUsePrice->isChecked())
        AParam.TextStyle |= fsStrikeOut;
      else
        AParam.Text.clear();
    } else if (ACol != scIcon && ACol != scForSale && ACol != scForInner) {
      AParam.Text.clear();
      AParam.DrawStyle = cdsNormal;
      AParam.AllowEdit = false;
    }
  }
}

// At most one refill is marked as waiting. The flag is tested again when the call arrives, because
// RefreshMenuGrid may have run directly in between. The dialog is the context object, so Qt drops
// the call if the dialog is destroyed first.
void TMenuSheetEditor::QueueRefresh() {
  // The grid is inside its own edit: refill once it has returned.
  if (FRefreshQueued) return;
  FRefreshQueued = true;
  QMetaObject::invokeMethod(this, Guarded([this] {
                              if (FRefreshQueued) RefreshMenuGrid();
                            }),
                            Qt::QueuedConnection);
}

// Writes one edited cell into the draft menu of the row. Some columns also correct a neighbouring
// cell so that price and マスター優先 agree. A column without a case returns early and does not mark the
// dialog as modified.
void TMenuSheetEditor::GridMenuSetEditText(int ACol, int ARow, const QString& AValue) {
  TSaleMenu* menu = RowMenu(ARow);
  if (!menu) return;
  const TSaleMenu* master = Master(menu);
  const TTaxType taxType = menu->TaxType();
  TMenuProps props = menu->MasterProps();
  switch (ACol) {
    case scShortName:
      menu->SetShortName(AValue);
      break;
    case scForSale:
    case scForInner:
      if (ACol == scForSale)
        menu->SetForSale(StrToIntDef(AValue, 0) != 0);
      else
        menu->SetForInner(StrToIntDef(AValue, 0) != 0);
      // With unused menus not listed, the change may remove this row from the grid, so a refill is
      // needed; otherwise a repaint is enough.
      if (!FShowDontUse->isChecked()) QueueRefresh();
      break;
    case scPrice: {
      // Say the master costs 1500 at the same rate and the edit began while the menu followed it.
      // Typing 1, 15 and 150 clears mpPrice each time, and 1500 sets it again. Had the menu not
      // followed its master at the start, typing 1500 would leave it independent.
      TPrice price;
      price.SetValue(AValue, taxType, RateOrTodays(*menu));
      menu->SetPrice(price);
      // The grid reports every key of the edit: the amount typed so far differs from the
      // master's on the way to the master's own, which must still keep マスター優先.
      const bool keep =
          master && price == master->Price() && FPriceEditMenu == menu && FPriceEditFollowedMaster;
      if (keep)
        props.Include(mpPrice);
      else
        props.Exclude(mpPrice);
      menu->SetMasterProps(props);
      FGridMenu->SetCells(scMasterPriced, ARow, Flag(keep));
      break;
    }
    case scMasterPriced:
      // Switching on copies the master's price at once and updates the price cell. Switching off
      // keeps the current amount as the menu's own. Without a master the cell is put back to off,
      // whatever was entered.
      if (IsCheckedText(AValue) && master) {
        props.Include(mpPrice);
        menu->SetPrice(master->Price());
        FGridMenu->SetCells(scPrice, ARow,
                            FormatFloat(QStringLiteral("0"), master->Price().GetValue(taxType)));
      } else {
        props.Exclude(mpPrice);
        FGridMenu->SetCells(scMasterPriced, ARow, Flag(false));
      }
      menu->SetMasterProps(props);
      break;
    case scCost:
      if (menu->CostType() == mctBuy) {
        TPrice cost;
        cost.SetValue(AValue, taxType, RateOrTodays(*menu));
        menu->SetCost(cost);
      }
      break;
    case scSupplier:
      menu->SetSupplierKey(AValue);
      break;
    case scManageStock:
      menu->SetManageStock(StrToIntDef(AValue, 0) != 0);
      break;
    case scMinutes:
      // Text that is not a number counts as 0 minutes.
      menu->SetMinutes(StrToIntDef(AValue, 0));
      break;
    default:
      return;
  }
  SetModified(true);
  FGridMenu->viewport()->update();
}

// Reads the menus in their present row order, so it has to run after the grid has moved the row.
// Row 1 gets index 1, row 2 index 2; blank rows are skipped and menus not in the grid keep their
// index.
void TMenuSheetEditor::RenumberMenus() {
  for (int row = 1; row < FGridMenu->RowCount(); ++row)
    if (TSaleMenu* menu = RowMenu(row)) menu->SetSortIndex(row);
}

void TMenuSheetEditor::PopupSelectClick(int ATag) {
  if (ATag < 10)
    SetCategoryMenuUsages(ATag);
  else
    SetAllMenuUsages(ATag - 10);
}

namespace {

// Touches one flag per tag. Tag 2 therefore ends the sale but leaves an item with ForInner set in
// use. Other tags change nothing.
void ApplyUsageTag(TSaleMenu& AMenu, int ATag) {
  switch (ATag) {
    case 1:
      AMenu.SetForSale(true);
      break;
    case 2:
      AMenu.SetForSale(false);
      break;
    case 3:
      AMenu.SetForInner(true);
      break;
    case 4:
      AMenu.SetForInner(false);
      break;
    default:
      break;
  }
}

}  // namespace

// Works on the rows in the grid and redraws them in place instead of refilling. Menus switched off
// here stay visible until the next RefreshMenuGrid, so the opposite choice can still reach them.
void TMenuSheetEditor::SetCategoryMenuUsages(int ATag) {
  for (int row = 1; row < FGridMenu->RowCount(); ++row) {
    TSaleMenu* menu = RowMenu(row);
    if (!menu) continue;
    ApplyUsageTag(*menu, ATag);
    RefreshMenuRow(row, menu);
  }
  SetModified(true);
  FGridMenu->viewport()->update();
}

// Goes through the whole draft, including categories not on display, so the grid is refilled
// afterwards to apply the filter for unused menus.
void TMenuSheetEditor::SetAllMenuUsages(int ATag) {
  for (TSaleMenu* menu : FDraft->Menus()) ApplyUsageTag(*menu, ATag);
  SetModified(true);
  RefreshMenuGrid();
}

// Qt toggles a checkable action before emitting triggered, so isChecked is already the new state.
// Just the columns are set up again; the cell texts stay valid.
void TMenuSheetEditor::ManageItemClick(QAction* AItem) {
  TMenuManages manages = FDraft->Manages();
  const TMenuProp prop = TMenuProp(AItem->data().toInt());
  if (AItem->isChecked())
    manages.Include(prop);
  else
    manages.Exclude(prop);
  FDraft->SetManages(manages);
  SetupMenuColumns();
}

// An empty name is reported by exception, so the method either returns true or does not return.
bool TMenuSheetEditor::CheckInput() {
  if (FEBoxName->text().isEmpty())
    throw EValidationError(QStringLiteral("名前が入力されていません"));
  return true;
}

// Completes the draft and stores the two display options. Whether anything changed is decided
// last, by comparing the finished draft with the caller's sheet: an edit that was undone by hand
// no longer counts. Without a sheet the result is always modified.
void TMenuSheetEditor::ApplyDialog() {
  FDraft->SetName(FEBoxName->text());
  for (TSaleMenu* menu : FDraft->Menus()) menu->UpdateVisible();
  TMenuSheetEditorSettings settings;
  settings.ShowDontUse = FShowDontUse->isChecked();
  settings.ShowDontUsePrice = FShowDontUsePrice->isChecked();
  WriteMenuSheetEditorSettings(LocalSetting(), settings);
  SetModified(!FMenuSheet || !FDraft->Equals(FMenuSheet));
}

// The editor lives in the dialog holder, so the caller gets a reference and must not delete it.
// Call SetMenuSheet before showing it.
TMenuSheetEditor& GetMenuSheetEditor() {
  return DialogHolder().Get<TMenuSheetEditor>();
}

}  // namespace pelok
