/*
 * Shows the sale menus of one category as a sortable grid next to a tree of categories, and adds,
 * edits, deletes, restores and bulk-changes them. RefreshForm loads the lists and fills the tabs;
 * the chosen tab decides which categories BuildCategoryTree puts into the tree, and the chosen
 * category decides which rows RefreshMenuGrid loads. Tree nodes and FCurrentService are bare
 * pointers into the loaded lists, so these must be cleared before a list is read again. Selecting
 * by code does not raise the click signals, so such code calls TreeViewCategoryChange itself.
 * Edits are saved first and the grid is then reloaded from the database.
 */
#include "ui/masters/menulistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/masterscreensettings.h"
#include "lib/clock.h"
#include "lib/companies.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shops.h"
#include "ui/common/commondialog.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/menuediting.h"
#include "ui/common/menukindimages.h"
#include "ui/common/menuviewer.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The grid's columns.
enum TMenuListColumn : int {
  // The numbers must follow the order of the AddText calls in SetupColumns, since the same index
  // picks the column's text, its width and, through FSortCol, the sort order asked of the
  // database.
  mlcKey,
  mlcName,
  mlcQuantity,
  mlcPrice,
  mlcTaxType,
  mlcExpire,
  mlcSale,
  mlcInner,
  mlcSupplier,
  mlcMaker,
  mlcMemo,
  mlcCount
};

// The columns a technique category hides.
const int MenuListItemColumns[] = {mlcQuantity, mlcSale, mlcInner, mlcSupplier, mlcMaker};

// Value of the "category" property that marks the three category actions; AllowAction compares
// against it.
const char MenuListCategoryAction[] = "カテゴリ";
// Holds the node's TMenuCategory pointer. The kind roots carry no value here, so reading the role
// from a root gives null.
constexpr int MenuListCategoryRole = Qt::UserRole + 1;

// A rate is a fraction: 0.08 gives "8%" and 0.1 gives "10%". Rounding, not truncating, keeps a
// product that lands just below a whole number from losing one percent.
QString RatePercent(double ARate) {
  return QString::number(std::lround(ARate * 100)) + QLatin1Char('%');
}

}  // namespace

TMenuListForm::TMenuListForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("MenuListForm"));
}

// The handlers capture this form, while the grid is a child widget that the base class destroys
// only after this class's own members are gone. Emptying them keeps a late grid event from
// reaching those members. Both pointers are still null if InitForm never ran.
TMenuListForm::~TMenuListForm() {
  if (FGridMenu) {
    FGridMenu->OnGetCellParam = nullptr;
    FGridMenu->OnSelectCell = nullptr;
    FGridMenu->OnFixedClick = nullptr;
    FGridMenu->OnDblClick = nullptr;
    FGridMenu->OnTopLeftChanged = nullptr;
  }
  // The tree's nodes point into the category list: take them down first.
  if (FTreeViewCategory) FTreeViewCategory->clear();
}

// Each entry gives the field to fill, object name, caption, handler, hint and image name. Tool
// buttons and popups share these actions, so enabling or renaming one here changes it everywhere
// it appears.
void TMenuListForm::AddActions() {
  AddActionTable({
      {&FActionAddCategory, QStringLiteral("ActionAddCategory"), QStringLiteral("カテゴリの追加"),
       [this] { ActionAddCategoryExecute(); }, QString(), QStringLiteral("plus")},
      {&FActionEditCategory, QStringLiteral("ActionEditCategory"), QStringLiteral("カテゴリの編集"),
       [this] { ActionEditCategoryExecute(); }, QString(), QStringLiteral("checkmark")},
      // Deleting a category has no operation.
      {&FActionDelCategory, QStringLiteral("ActionDelCategory"), QStringLiteral("カテゴリの削除"),
       [] {}, QString(), QStringLiteral("close")},
      {&FActionAddMenu, QStringLiteral("ActionAddMenu"), QStringLiteral("追加"),
       [this] { ActionAddMenuExecute(); }, QStringLiteral("メニューを追加します"),
       QStringLiteral("plus")},
      {&FActionEditMenu, QStringLiteral("ActionEditMenu"), QStringLiteral("編集"),
       [this] { ActionEditMenuExecute(); }, QStringLiteral("選択中のメニューの内容を変更します"),
       QStringLiteral("checkmark")},
      {&FActionDelMenu, QStringLiteral("ActionDelMenu"), QStringLiteral("削除"),
       [this] { ActionDelMenuExecute(); }, QString(), QStringLiteral("close")},
      {&FActionTaxChange, QStringLiteral("ActionTaxChange"), QStringLiteral("一括変更"),
       [this] { ActionTaxChangeExecute(); }, QStringLiteral("メニューの内容をまとめて変更します"),
       QStringLiteral("calculator")},
      {&FActionMenuDetail, QStringLiteral("ActionMenuDetail"), QStringLiteral("情報表示"),
       [this] { ActionMenuDetailExecute(); }, QString(), QStringLiteral("android-list")},
  });
  // The mark can be set only after AddActionTable has filled the three fields.
  for (QAction* action : {FActionAddCategory, FActionEditCategory, FActionDelCategory})
    action->setProperty("category", QString::fromUtf8(MenuListCategoryAction));
}

// Narrows the base class's answer by refusing the actions marked as category actions; InitForm
// gives those their own buttons under the tree.
bool TMenuListForm::AllowAction(QAction* AAction) {
  return TBaseChildForm::AllowAction(AAction) &&
         AAction->property("category").toString() != QString::fromUtf8(MenuListCategoryAction);
}

// Builds the widgets only; grid columns and grid handlers follow in InitControls. AddActions must
// have run before, because the buttons below take the finished actions.
void TMenuListForm::InitForm() {
  TBaseChildForm::InitForm();
  SetTitle(QStringLiteral("メニュー一覧"));
  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  FCBoxShowDeleted->adjustSize();

  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
  layout->addWidget(splitter);

  auto* left = new QWidget(splitter);
  left->setObjectName(QStringLiteral("PanelLeft"));
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(2);
  FTabsService = new QTabBar(left);
  FTabsService->setObjectName(QStringLiteral("TabsService"));
  FTabsService->setExpanding(false);
  leftLayout->addWidget(FTabsService);
  FTreeViewCategory = new QTreeWidget(left);
  FTreeViewCategory->setObjectName(QStringLiteral("TreeViewCategory"));
  FTreeViewCategory->setHeaderHidden(true);
  FTreeViewCategory->setIconSize(QSize(18, 18));
  FTreeViewCategory->setContextMenuPolicy(Qt::CustomContextMenu);
  leftLayout->addWidget(FTreeViewCategory, 1);
  auto* buttons = new QHBoxLayout;
  for (QAction* action : {FActionAddCategory, FActionEditCategory, FActionDelCategory}) {
    auto* button = new QToolButton(left);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(28, 28);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  leftLayout->addLayout(buttons);

  FGridMenu = new TExGrid(splitter);
  FGridMenu->setObjectName(QStringLiteral("MenuListForm_GridMenu"));
  splitter->addWidget(left);
  splitter->addWidget(FGridMenu);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 800});

  // This signal comes only from a mouse click, so filling the tabs or calling setCurrentIndex in
  // RefreshForm does not rebuild the tree halfway through a load. A click beside the tabs reports
  // -1, which TabsServiceChange ignores.
  connect(FTabsService, &QTabBar::tabBarClicked, this,
          Guarded([this](int AIndex) { TabsServiceChange(AIndex); }));
  connect(FTreeViewCategory, &QTreeWidget::itemClicked, this,
          Guarded([this] { TreeViewCategoryChange(); }));
  connect(FTreeViewCategory, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) {
            // A right click selects the node under the mouse first.
            if (QTreeWidgetItem* item = FTreeViewCategory->itemAt(APos)) {
              // Setting the current item does not raise itemClicked, so the change is handled by
              // hand. It has to happen before the popup opens, because it decides which of the
              // popup's actions are enabled.
              FTreeViewCategory->setCurrentItem(item);
              TreeViewCategoryChange();
            }
            QMenu popup(this);
            popup.addActions(
                {FActionAddCategory, FActionEditCategory, FActionDelCategory, FActionAddMenu});
            // A scroll area reports this position in viewport coordinates, so the viewport does
            // the mapping. The popup lives on the stack, and exec returns only once it has closed.
            popup.exec(FTreeViewCategory->viewport()->mapToGlobal(APos));
          }));
}

void TMenuListForm::InitControls() {
  TBaseChildForm::InitControls();
  SetImageName(QStringLiteral("scissors"));
  // The part below runs once. A second pass would append all columns again and connect the context
  // menu twice, opening two popups for one click.
  if (FControlsReady) return;
  FControlsReady = true;
  if (TResourceModule* resources = ResourceModule()) {
    FGridMenu->SetImages(resources->ImageLists(18));
    // The arrow indexes refer to the 18-pixel image list given to the grid just above; all cell
    // images must come from that same list.
    FSortUpIndex = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
    FSortDownIndex = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
  }
  FGridMenu->SetRowSelect(true);
  FGridMenu->SetReadOnly(true);
  FGridMenu->SetColSizing(true);
  // The columns must be described before SetupGrid can carry them over to the grid.
  SetupColumns();
  FColumns.SetupGrid(*FGridMenu);
  FGridMenu->SetFixedCols(0);
  FGridMenu->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridMenuGetCellParam(ACol, ARow, AParam);
  };
  FGridMenu->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    RunGuarded([this, ARow] { GridMenuSelectCell(ARow); });
  };
  // Row 0 is the header, so only a click there sorts.
  FGridMenu->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    if (ARow == 0) RunGuarded([this, ACol] { GridMenuFixedCellClick(ACol); });
  };
  // A double click bypasses the action, so its enabled state is asked here, which keeps the same
  // conditions as for the button.
  FGridMenu->OnDblClick = [this](TExGrid*) {
    if (FActionEditMenu->isEnabled()) RunGuarded([this] { ActionEditMenuExecute(); });
  };
  FGridMenu->OnTopLeftChanged = [this](TExGrid*) { FGridMenu->viewport()->update(); };
  FGridMenu->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FGridMenu, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) {
            QMenu popup(this);
            popup.addActions({FActionAddMenu, FActionEditMenu, FActionDelMenu, FActionMenuDetail});
            popup.exec(FGridMenu->mapToGlobal(APos));
          }));
}

// The "show deleted" checkbox has no handler of its own; its state takes effect here, when the
// reload passes it to the query.
void TMenuListForm::SaveOptions() {
  RefreshMenuGrid();
  TBaseChildForm::SaveOptions();
}

// Without an application log the notice is dropped silently; the operation it reports has already
// succeeded by then.
void TMenuListForm::Notice(const QString& AText) {
  if (TLog* log = Context().ApplicationLog()) log->AddNotice(AText);
}

// --- loading ------------------------------------------------------------------------------

void TMenuListForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  // The tree points into the lists: empty it before they are read again.
  FTreeViewCategory->clear();
  // Clearing the tree deleted both root nodes, and the next load replaces the services, so all
  // three pointers are dropped before anything can follow them.
  FTechNode = FItemNode = nullptr;
  FCurrentService = nullptr;
  Database().LoadMasters(QStringLiteral("SERVICE"), FServices, nullptr);
  while (FTabsService->count() > 0) FTabsService->removeTab(0);
  for (int i = 0; i < FServices.Count(); ++i) FTabsService->addTab(FServices[i]->DisplayName());
  FTabsService->setVisible(FServices.Count() > 0);
  // Every refresh starts again at the first tab; the tab chosen before is not kept. With no
  // service FCurrentService stays null and the tree stays empty.
  if (FServices.Count() > 0) {
    FCurrentService = dynamic_cast<TService*>(FServices[0]);
    FTabsService->setCurrentIndex(0);
  }
  // Loads the categories of all services at once; BuildCategoryTree picks those of the current
  // one, so changing the tab needs no new query.
  Database().LoadMasters(QStringLiteral("CATEGORY"), FCategories, nullptr);
  FDealers.Clear();
  // Suppliers and makers share one list, which lets DealerName resolve the keys of both grid
  // columns.
  Database().LoadDealers(TDealerKinds{dkSupplier, dkMaker}, FDealers, 0);
  Database().LoadShops(FShops, false);
  BuildCategoryTree();
  RefreshMenuGrid();
}

// The tab index is also the index into FServices, because RefreshForm adds one tab for each entry
// in the same order.
void TMenuListForm::TabsServiceChange(int AIndex) {
  if (AIndex < 0 || AIndex >= FServices.Count()) return;
  FTabsService->setCurrentIndex(AIndex);
  FCurrentService = dynamic_cast<TService*>(FServices[AIndex]);
  BuildCategoryTree();
}

// The new node belongs to no tree yet, so the caller must insert it. The category is only pointed
// to and has to outlive the node.
QTreeWidgetItem* TMenuListForm::NewCategoryNode(TMenuCategory* ACategory) {
  auto* node = new QTreeWidgetItem(QStringList(ACategory->Name()));
  QIcon icon = NamedIcon(QStringLiteral("folder66"), 18);
  const QIcon open = NamedIcon(QStringLiteral("open96"), 18);
  // The second picture is used for the selected state, so the folder looks open while its node is
  // selected. If that image is not found, the closed folder serves both states.
  if (!open.isNull()) icon.addPixmap(open.pixmap(18, 18), QIcon::Selected);
  node->setIcon(0, icon);
  // The pointer is stored as void*, which carries no type check: every reader must cast back to
  // exactly TMenuCategory*.
  node->setData(0, MenuListCategoryRole, QVariant::fromValue(static_cast<void*>(ACategory)));
  return node;
}

// Works in two passes. First each category of the current service gets a node under its kind's
// root, then those with a parent key move under that parent. A single pass would fail for a child
// that stands before its parent in the list.
void TMenuListForm::BuildCategoryTree() {
  FTreeViewCategory->setUpdatesEnabled(false);
  FTreeViewCategory->clear();
  FTechNode = FItemNode = nullptr;
  if (FCurrentService) {
    // Roots are made without category data, which is how GetSelectedCategory tells them from real
    // categories.
    auto root = [this](TMenuKind AKind, const char* AImage) {
      auto* node = new QTreeWidgetItem(QStringList(GetMenuKindCaption(AKind)));
      node->setIcon(0, NamedIcon(QLatin1String(AImage), 18));
      FTreeViewCategory->addTopLevelItem(node);
      return node;
    };
    const TMenuKinds kinds = FCurrentService->MenuKinds();
    if (kinds.Contains(mkTech)) FTechNode = root(mkTech, "scissors");
    if (kinds.Contains(mkItem)) FItemNode = root(mkItem, "soup-can-outline");
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < FCategories.Count(); ++i) {
      auto* category = dynamic_cast<TMenuCategory*>(FCategories[i]);
      // Entries that are not menu categories or belong to another service get no node, so
      // FindCategoryNode cannot find them either.
      if (!category || category->ServiceKey() != FCurrentService->Key()) continue;
      QTreeWidgetItem* node = NewCategoryNode(category);
      // Every kind other than mkTech goes under the item root.
      QTreeWidgetItem* parent = category->MenuKind() == mkTech ? FTechNode : FItemNode;
      // Without the kind's root the category stands at the top.
      if (parent)
        parent->addChild(node);
      else
        FTreeViewCategory->addTopLevelItem(node);
      nodes.push_back(node);
    }
    // Sub-categories move under their parents, last first, so that they keep the list's
    // order there. A move into the category's own subtree (a loop) is skipped.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      QTreeWidgetItem* node = *it;
      auto* category =
          static_cast<TMenuCategory*>(node->data(0, MenuListCategoryRole).value<void*>());
      // Example: the list holds A, then B and C, both with parent A. C is handled first and
      // inserted at 0, then B is inserted at 0 before it, so A shows B, C as in the list.
      if (category->ParentKey().isEmpty()) continue;
      QTreeWidgetItem* parent = FindCategoryNode(category->ParentKey());
      if (!parent) continue;
      // Walks from the new parent up to the top. If X and Y name each other as parent and stand in
      // that order, Y moves under X first; then for X the walk goes from Y to X, meets the node
      // itself, and X stays where it is.
      bool loop = false;
      for (QTreeWidgetItem* up = parent; up; up = up->parent())
        if (up == node) loop = true;
      if (loop) continue;
      // The node must be taken out of its old place first, because Qt does not insert an item that
      // still has a parent or a tree. It takes its own children along.
      QTreeWidgetItem* holder = node->parent();
      if (holder)
        holder->takeChild(holder->indexOfChild(node));
      else
        FTreeViewCategory->takeTopLevelItem(FTreeViewCategory->indexOfTopLevelItem(node));
      parent->insertChild(0, node);
    }
  }
  FTreeViewCategory->expandAll();
  // The first node (in tree order) that carries a category.
  QTreeWidgetItem* first = nullptr;
  // The iterator visits a parent before its children, so roots are passed over and the topmost
  // category wins. With no category at all, first stays null and nothing is selected.
  for (QTreeWidgetItemIterator it(FTreeViewCategory); *it && !first; ++it)
    if ((*it)->data(0, MenuListCategoryRole).value<void*>()) first = *it;
  FTreeViewCategory->setCurrentItem(first);
  FTreeViewCategory->setUpdatesEnabled(true);
  // Called directly because the selection above raised no click; this loads the grid and sets the
  // actions.
  TreeViewCategoryChange();
  if (FTreeViewCategory->topLevelItemCount() > 0)
    FTreeViewCategory->scrollToItem(FTreeViewCategory->topLevelItem(0));
}

// Searches the whole tree, including nested nodes. Returns null for an unknown key and for a
// category of another service, so callers must test the result.
QTreeWidgetItem* TMenuListForm::FindCategoryNode(const QString& AKey) const {
  for (QTreeWidgetItemIterator it(FTreeViewCategory); *it; ++it) {
    auto* category =
        static_cast<TMenuCategory*>((*it)->data(0, MenuListCategoryRole).value<void*>());
    if (category && category->Key() == AKey) return *it;
  }
  return nullptr;
}

// Null means either that no node is current or that a kind root is.
TMenuCategory* TMenuListForm::GetSelectedCategory() const {
  QTreeWidgetItem* node = FTreeViewCategory->currentItem();
  return node ? static_cast<TMenuCategory*>(node->data(0, MenuListCategoryRole).value<void*>())
              : nullptr;
}

// Climbs from the current node to its topmost ancestor. That can be a category instead of a kind
// root when the service lacks the category's kind.
QTreeWidgetItem* TMenuListForm::GetRootNode() const {
  QTreeWidgetItem* node = FTreeViewCategory->currentItem();
  while (node && node->parent()) node = node->parent();
  return node;
}

// Brings the grid and all actions in line with the current node; call it after each change of the
// selection.
void TMenuListForm::TreeViewCategoryChange() {
  QTreeWidgetItem* node = FTreeViewCategory->currentItem();
  const bool category = GetSelectedCategory() != nullptr;
  if (category) RefreshMenuGrid();
  // A kind root is enough for adding a category, since the root settles the new category's kind.
  // Editing needs a real category.
  FActionAddCategory->setEnabled(node != nullptr);
  for (QAction* action : {FActionEditCategory, FActionDelCategory}) action->setEnabled(category);
  // The menu editor and the viewer come from other folders: without them the actions rest.
  FActionAddMenu->setEnabled(category && MenuEditorAvailable());
  FActionMenuDetail->setEnabled(category && MenuViewerAvailable());
  // Without any visit kind there is nothing to choose: adding a menu says so.
  if (!FCurrentService) FActionAddMenu->setEnabled(true);
  // Needed even though RefreshMenuGrid does the same: on a root the grid is not reloaded, but its
  // remaining rows still need the right menu actions.
  UpdateMenuActions(FGridMenu->Row());
}

// Used after an edit that may have moved a menu to another category. A key that is not in the tree
// leaves the selection and the grid as they are.
void TMenuListForm::SelectCategoryNode(const QString& AKey) {
  if (QTreeWidgetItem* node = FindCategoryNode(AKey)) {
    FTreeViewCategory->setCurrentItem(node);
    TreeViewCategoryChange();
  }
}

// The functions given here run when a cell is drawn and read FMenuRows at that moment. Their ARow
// is a record index starting at 0, not the grid row, which counts the header.
void TMenuListForm::SetupColumns() {
  // Only the field name's pointer is captured, so it must be a string literal that lives as long
  // as the columns.
  auto text = [this](const char* AField) {
    return [this, AField](const int& ARow) {
      return FMenuRows.Value(ARow, QLatin1String(AField)).toString();
    };
  };
  auto number = [this](int ARow, const char* AField) {
    return FMenuRows.Value(ARow, QLatin1String(AField)).toLongLong();
  };
  // The key is kept, not shown: the kind's icon stands in its place.
  FColumns.AddText(QString(), 28, text("menuKey"), taCenter);
  FColumns.AddText(QStringLiteral("名称"), 200, text("name"));
  FColumns.AddText(
      QStringLiteral("容量"), 64,
      [this, number](const int& ARow) {
        // A size is shown only for retail items that have both an amount and a unit; a zero in
        // either one leaves the cell empty.
        if (FCurrentMenuKind != mkItem || number(ARow, "quantity") <= 0 ||
            number(ARow, "quantityKind") <= 0)
          return QString();
        return QString::number(number(ARow, "quantity")) +
               GetQuantityKindCaption(static_cast<TQuantityKind>(number(ARow, "quantityKind")));
      },
      taRightJustify);
  FColumns.AddText(
      QStringLiteral("料金"), 100,
      [number](const int& ARow) {
        // The price follows the tax type. With 1100 including and 1000 excluding tax, a ttInclude
        // menu shows 1,100 and any other type shows 1,000.
        const qint64 price = static_cast<TTaxType>(number(ARow, "taxType")) == ttInclude
                                 ? number(ARow, "priceWithTax")
                                 : number(ARow, "priceWithoutTax");
        return FormatFloat(QStringLiteral(",0"), double(price));
      },
      taRightJustify);
  FColumns.AddText(
      QStringLiteral("税区分"), 52,
      [number](const int& ARow) {
        return TaxTypeToStr(static_cast<TTaxType>(number(ARow, "taxType")));
      },
      taCenter);
  FColumns.AddText(
      QStringLiteral("有効期限"), 64,
      [number](const int& ARow) {
        // Values below 1 leave the cell empty; 30 shows as 30日.
        const qint64 expire = number(ARow, "expire");
        return expire < 1 ? QString() : QString::number(expire) + QStringLiteral("日");
      },
      taRightJustify);
  FColumns.AddText(
      GetMenuUsageCaption(muSale), 44,
      [number](const int& ARow) {
        return number(ARow, "forSale") > 0 ? QStringLiteral("○") : QString();
      },
      taCenter);
  FColumns.AddText(
      GetMenuUsageCaption(muInner), 44,
      [number](const int& ARow) {
        return number(ARow, "forInner") > 0 ? QStringLiteral("○") : QString();
      },
      taCenter);
  FColumns.AddText(QStringLiteral("仕入先"), 160, [this](const int& ARow) {
    return DealerName(FMenuRows.Value(ARow, QStringLiteral("supplierKey")).toString());
  });
  FColumns.AddText(QStringLiteral("メーカー"), 160, [this](const int& ARow) {
    return DealerName(FMenuRows.Value(ARow, QStringLiteral("makerKey")).toString());
  });
  FColumns.AddText(QStringLiteral("備考"), 200, [this](const int& ARow) {
    // A rate of its own is put before the memo: 0.08 becomes "8%", loses its last character, and
    // gives "[税率8%]". A rate of 0 adds nothing.
    const double rate = FMenuRows.Value(ARow, QStringLiteral("taxRate")).toDouble();
    return (rate > 0 ? QStringLiteral("[税率") + RatePercent(rate).chopped(1) + QStringLiteral("%]")
                     : QString()) +
           FMenuRows.Value(ARow, QStringLiteral("memo")).toString();
  });
}

// Relies on FCurrentMenuKind, so it must run after that is set. A width of -1 hides a column; for
// the other kinds the width kept in FColumns comes back.
void TMenuListForm::ApplyKindColumns() {
  for (int col : MenuListItemColumns)
    FGridMenu->SetColWidths(col, FCurrentMenuKind == mkTech ? -1 : FColumns.Column(col).Width);
}

// An unknown key is returned as it is, so a menu whose dealer is not in the list shows the key,
// not an empty cell.
QString TMenuListForm::DealerName(const QString& AKey) const {
  for (int i = 0; i < FDealers.Count(); ++i)
    if (FDealers[i]->Key() == AKey) return FDealers[i]->DisplayName();
  return AKey;
}

// Reloads the rows of the selected category with the current sort order and deleted switch. It
// fills FMenuRows for the column texts and FRows for the fields the actions use; both have the
// same order and length.
void TMenuListForm::RefreshMenuGrid() {
  TMenuCategory* category = GetSelectedCategory();
  // A root or no node keeps the rows shown.
  if (!category) return;
  // Set before the rows are loaded and drawn, because the size column, the icon and the hidden
  // columns all depend on it.
  FCurrentMenuKind = category->MenuKind();
  ApplyKindColumns();
  FMenuRows = Database().LoadMenuListRows(category->Key(), FCBoxShowDeleted->isChecked(), FSortCol,
                                          FSortDesc);
  // Pointers handed out by RowAt are invalid from here on.
  FRows.clear();
  const int count = FMenuRows.RecordCount();
  for (int i = 0; i < count; ++i) {
    TMenuRow row;
    row.Key = FMenuRows.Value(i, QStringLiteral("menuKey")).toString();
    row.Name = FMenuRows.Value(i, QStringLiteral("name")).toString();
    row.Deleted = FMenuRows.Value(i, QStringLiteral("deleted")).toLongLong() != 0;
    row.TaxType = static_cast<TTaxType>(FMenuRows.Value(i, QStringLiteral("taxType")).toLongLong());
    FRows.push_back(row);
  }
  FColumns.RefillIndexes(*FGridMenu, count);
  // The selection is held by row number. If row 12 was current and only 5 rows remain, it goes to
  // the first data row; if the list is empty, RowAt(1) gives null and the menu actions are
  // disabled.
  if (FGridMenu->Row() >= FGridMenu->RowCount()) FGridMenu->SetRow(1);
  UpdateMenuActions(FGridMenu->Row());
  FGridMenu->viewport()->update();
}

// Grid row 1 is FRows[0], as row 0 is the header. Anything outside gives null. The pointer is good
// only until the next RefreshMenuGrid.
const TMenuListForm::TMenuRow* TMenuListForm::RowAt(int ARow) const {
  if (ARow < 1 || ARow > int(FRows.size())) return nullptr;
  return &FRows[ARow - 1];
}

QString TMenuListForm::GetSelectedMenuKey() const {
  const TMenuRow* row = RowAt(FGridMenu->Row());
  return row ? row->Key : QString();
}

// Takes the row as an argument so that the select handler can pass the row it was told about
// without asking the grid.
void TMenuListForm::UpdateMenuActions(int ARow) {
  const TMenuRow* row = RowAt(ARow);
  FActionEditMenu->setEnabled(row != nullptr && MenuEditorAvailable());
  FActionDelMenu->setEnabled(row != nullptr);
  // One action both deletes and restores. ActionDelMenuExecute builds its question from this
  // caption, so a change of wording shows up there too.
  const QString verb = row && row->Deleted ? QStringLiteral("復元") : QStringLiteral("削除");
  FActionDelMenu->setText(verb);
  FActionDelMenu->setToolTip(QStringLiteral("選択中のメニューを") + verb +
                             QStringLiteral("します"));
}

void TMenuListForm::GridMenuSelectCell(int ARow) {
  UpdateMenuActions(ARow);
  const TMenuRow* row = RowAt(ARow);
  // Moving through the grid updates a viewer that is already open but never opens one. The viewer
  // is fetched only for a real row, so row is not null inside the block below.
  TMenuViewerWidget* viewer = row ? SharedMenuViewer() : nullptr;
  if (viewer && viewer->isVisible()) {
    // The tax type is set before Execute so that it is in place when the menu is shown.
    viewer->SetTaxType(row->TaxType);
    viewer->Execute(row->Key, Account().ShopKey());
  }
  FGridMenu->viewport()->update();
}

// A second click on the same header turns the order round; another header starts ascending.
// Clicking price, price, name gives price ascending, price descending, name ascending. The
// database does the sorting, hence the reload.
void TMenuListForm::GridMenuFixedCellClick(int ACol) {
  if (ACol == FSortCol) {
    FSortDesc = !FSortDesc;
  } else {
    FSortCol = ACol;
    FSortDesc = false;
  }
  RefreshMenuGrid();
}

void TMenuListForm::GridMenuGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ACol < 0 || ACol >= mlcCount) return;
  // The header is finished here: RowAt and the column functions deal only with data rows. The
  // sorted column gets a darker background and an arrow.
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    if (ACol == FSortCol) {
      AParam.BackColor = palette().color(QPalette::Mid);
      AParam.ImageIndex = FSortDesc ? FSortDownIndex : FSortUpIndex;
      AParam.ImageMargin = 4;
    }
    return;
  }
  // The column's own settings come first; the lines below adjust them and would be overwritten if
  // the order were reversed.
  FColumns.GetCellParam(ACol, ARow, AParam);
  const TMenuRow* row = RowAt(ARow);
  if (!row) return;
  if (row->Deleted) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
  // Keeps left and right aligned text off the cell's edge by the width of one W; centred cells
  // need no such margin.
  if (AParam.Alignment != taCenter) AParam.HMargin = fontMetrics().horizontalAdvance('W');
  if (ACol == mlcKey) {
    // The key is kept, not shown: the kind's icon stands in its place.
    AParam.Text.clear();
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = resources->ImageIndex(
          QLatin1String(MenuKindImages[std::clamp(int(FCurrentMenuKind), 0, 3)]), 18);
    // Centres the 18-pixel icon: a cell 28 wide gets a margin of 5, and one narrower than the icon
    // gets 0, not a negative margin.
    AParam.ImageMargin = std::max((AParam.Rect.width() - 18) / 2, 0);
  }
}

// --- categories -------------------------------------------------------------------------

QTreeWidgetItem* TMenuListForm::AddCategoryNode(TMenuCategory* ACategory) {
  // A category with a parent key goes under that parent, or under the current root if the parent
  // has no node. Without a parent key it goes under the current node, and with nothing selected it
  // stands at the top.
  QTreeWidgetItem* parent = nullptr;
  if (!ACategory->ParentKey().isEmpty()) {
    parent = FindCategoryNode(ACategory->ParentKey());
    if (!parent) parent = GetRootNode();
  } else {
    parent = FTreeViewCategory->currentItem();
  }
  QTreeWidgetItem* node = NewCategoryNode(ACategory);
  if (parent)
    parent->addChild(node);
  else
    FTreeViewCategory->addTopLevelItem(node);
  FTreeViewCategory->scrollToItem(node);
  if (parent) parent->setExpanded(true);
  return node;
}

void TMenuListForm::ActionAddCategoryExecute() {
  QTreeWidgetItem* root = GetRootNode();
  auto category = std::make_unique<TMenuCategory>();
  // The test for a null root matters: with nothing selected and no item root both pointers are
  // null and would compare equal, making the category an item category. Everything outside the
  // item root becomes mkTech.
  category->SetMenuKind(root && root == FItemNode ? mkItem : mkTech);
  // A selected category becomes the parent; otherwise only the service key is set, and without it
  // BuildCategoryTree would not show the category.
  if (TMenuCategory* parent = GetSelectedCategory())
    category->ApplyParent(parent);
  else if (FCurrentService)
    category->SetServiceKey(FCurrentService->Key());
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(QStringLiteral("folder66"));
  editor.SetMasterItem(category.get());
  editor.SetReadOnly(false);
  // The editor copies its draft back into the category on OK.
  if (!editor.ExecuteSaving([&] {
        // The save runs as part of the editor's run, and only for a changed draft. OK without
        // changes stores nothing and adds no node.
        if (editor.Modified()) Database().SaveMaster(category.get());
      }) ||
      !editor.Modified())
    return;
  Notice(QStringLiteral("メニューカテゴリを追加しました(") + category->Key() + QLatin1Char(':') +
         category->Name() + QLatin1Char(')'));
  // Keeps the plain pointer, since release empties the unique_ptr in the next line. Up to there a
  // cancel or an exception still frees the category.
  TMenuCategory* added = category.get();
  FCategories.Add(category.release());
  AddCategoryNode(added);
}

// Edits the object the tree node points to, not a copy, so the node stays valid and needs only its
// new caption.
void TMenuListForm::ActionEditCategoryExecute() {
  TMenuCategory* category = GetSelectedCategory();
  if (!category) return;
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(QStringLiteral("folder66"));
  editor.SetMasterItem(category);
  editor.SetReadOnly(false);
  if (!editor.ExecuteSaving([&] {
        if (editor.Modified()) Database().SaveMaster(category);
      }) ||
      !editor.Modified())
    return;
  Notice(QStringLiteral("メニューカテゴリが変更されました(") + category->Key() + QLatin1Char(':') +
         category->Name() + QLatin1Char(')'));
  if (QTreeWidgetItem* node = FTreeViewCategory->currentItem()) node->setText(0, category->Name());
}

// --- menus ------------------------------------------------------------------------------

void TMenuListForm::ActionAddMenuExecute() {
  TMenuCategory* category = GetSelectedCategory();
  // Reached when there is no service: TreeViewCategoryChange leaves the action enabled in that
  // case so that the user gets this message.
  if (!category) throw EApplicationError(QStringLiteral("カテゴリを選択してください"));
  // The menu belongs to this method and is freed on every way out; the grid gets its row from the
  // reload, not from this object.
  std::unique_ptr<TSaleMenu> menu = category->CreateMenu();
  if (!EditSaleMenu(*menu, [&](const TEditorRun&) { Database().SaveSaleMenu(menu.get()); }).Ok)
    return;
  // The category is read from the menu again because the editor can change it; the tree then
  // follows the menu to its new place.
  SelectCategoryNode(menu->CategoryKey());
  RefreshMenuGrid();
}

void TMenuListForm::ActionEditMenuExecute() {
  // The double click and the action both end here, so the conditions are checked again before
  // anything is loaded.
  if (!FActionEditMenu->isEnabled()) return;
  const QString key = GetSelectedMenuKey();
  if (key.isEmpty()) return;
  // The grid rows hold only a few fields, so the full menu is read by its key before editing.
  std::unique_ptr<TSaleMenu> menu = Database().LoadSaleMenu(key);
  // A menu that no longer loads is left alone.
  if (!menu) return;
  const TEditorRun run = EditSaleMenu(*menu, [&](const TEditorRun& ARun) {
    if (ARun.Modified) Database().SaveSaleMenu(menu.get());
  });
  // Unlike adding, OK without a change neither saves nor reloads.
  if (!run.Ok || !run.Modified) return;
  SelectCategoryNode(menu->CategoryKey());
  RefreshMenuGrid();
}

void TMenuListForm::ActionDelMenuExecute() {
  const TMenuRow* row = RowAt(FGridMenu->Row());
  if (!row || !FActionDelMenu->isEnabled()) return;
  // Copied because the row pointer would dangle if FRows were refilled while the question is open.
  const TMenuRow current = *row;
  if (MessageDlg(QStringLiteral("「") + current.Name + QStringLiteral("」を") +
                     FActionDelMenu->text() + QStringLiteral("します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The direction comes from the row's state, as the caption does. A deleted row can be selected
  // only while the list includes deleted menus.
  if (current.Deleted)
    Database().RestoreSaleMenu(current.Key);
  else
    Database().DeleteSaleMenu(current.Key);
  RefreshMenuGrid();
}

void TMenuListForm::ActionMenuDetailExecute() {
  const TMenuRow* row = RowAt(FGridMenu->Row());
  if (!row) return;
  // Passes the row's tax type and the shop list loaded by RefreshForm, so the viewer opens with
  // the same tax display as the grid.
  ShowMenuViewerAtCell(FGridMenu, row->Key, Account().ShopKey(), row->TaxType, &FShops);
}

// --- bulk change ------------------------------------------------------------------------

void TMenuListForm::ActionTaxChangeExecute() {
  // These are only the dialog's starting values, 8% to 10% and tax included; the dialog changes
  // param, and the code below uses what it returns.
  TTaxChangeParam param;
  param.ChangeType = tctTaxType;
  param.DestinationTaxType = ttInclude;
  param.SourceRate = 0.08;
  param.DestinationRate = 0.1;
  if (!TCommonDlg::ExecuteTaxChange(param)) return;
  QString question;
  // The question names exactly what will be changed, since the two kinds of change reach different
  // menus: the rate change only those priced with tax, the type change all of them.
  if (param.ChangeType == tctTaxRate)
    question = QStringLiteral("税込みメニューの税率を ") + RatePercent(param.SourceRate) +
               QStringLiteral(" から ") + RatePercent(param.DestinationRate) +
               QStringLiteral(" へ変更します。") + QStringLiteral("\r\n\r\n") +
               QStringLiteral("メニュー料金は即座に変更されます。\r\n") + QStringLiteral("\r\n");
  else
    question = QStringLiteral("すべてのメニューの税区分を「") +
               TaxTypeToStr(param.DestinationTaxType) + QStringLiteral("」に変更します\r\n\r\n");
  question += QStringLiteral("この操作は元に戻せません。\r\n") + QStringLiteral("よろしいですか？");
  if (MessageDlg(question, mtWarning, mbYes | mbCancel) != mrYes) return;
  // Stays in effect until this method returns, so it covers the backup and the update.
  THourGlass hourGlass;
  if (param.ChangeType == tctTaxRate)
    ChangeTaxRate(param.SourceRate, param.DestinationRate);
  else
    ChangeTaxType(param.DestinationTaxType);
}

void TMenuListForm::ChangeTaxRate(double ASourceRate, double ADestRate) {
  TPelokDatabase& db = Database();
  // Asked before the backups, so a repeated run that finds nothing leaves no extra backup tables
  // behind.
  if (db.GetMenuCountOfTaxRate(ASourceRate) == 0) {
    ShowMessage(
        QStringLiteral("税率") + RatePercent(ASourceRate) +
        QStringLiteral("のメニューが見つかりませんでした。\r\n") +
        QStringLiteral("すでに変更されている可能性がありますので、メニュー料金をご確認ください"));
    return;
  }
  // One stamp for both backups shows that they belong together. It goes down to the second (nn
  // stands for minutes), which keeps the table names of separate runs apart.
  const QString stamp = FormatDateTime(QStringLiteral("yyyyMMdd_hhnnss"), Now());
  db.BackupTable(QStringLiteral("menu"), QStringLiteral("bk_") + stamp + QStringLiteral("_menu"),
                 QString());
  db.BackupTable(QStringLiteral("menu_sheet"),
                 QStringLiteral("bk_") + stamp + QStringLiteral("_menu_sheet"), QString());
  // Must come after both backups, which would otherwise hold the new prices. Only ttInclude menus
  // are passed, in line with the question the user confirmed.
  const int count = db.ChangeMenuTaxRate(ASourceRate, ADestRate, TTaxTypes{ttInclude}, true);
  ShowMessage(FormatFloat(QStringLiteral(",0"), count) +
              QStringLiteral(" 件のメニューを更新しました") + QStringLiteral("\r\n") +
              QStringLiteral("一律で計算しているため1円単位で誤差がある場合があります。\r\n") +
              QStringLiteral("メニュー金額を確認し、必要があれば修正してください。"));
  WriteTaxInfoDialogSettings(LocalSetting(), {true});
  // The grid still shows the old prices and rates until it is read again.
  RefreshMenuGrid();
}

void TMenuListForm::ChangeTaxType(TTaxType ADestination) {
  TPelokDatabase& db = Database();
  // A count of 0 is taken to mean that every menu already has the wanted type; nothing is backed
  // up or changed then.
  if (db.GetMenuCountOfTaxType(ADestination, true, QString()) == 0) {
    ShowMessage(QStringLiteral("全てのメニューはすでに「") + TaxTypeToStr(ADestination) +
                QStringLiteral("」です"));
    return;
  }
  const QString stamp = FormatDateTime(QStringLiteral("yyyyMMdd_hhnnss"), Now());
  // The copy is made before the update, so an error thrown here ends the method with the menus
  // still unchanged.
  db.BackupTable(QStringLiteral("menu"), QStringLiteral("bk_") + stamp + QStringLiteral("_menu"),
                 QString());
  const int count = db.ChangeMenuTaxType(ADestination);
  ShowMessage(QString::number(count) + QStringLiteral(" 件のメニューを更新しました") +
              QStringLiteral("\r\n") +
              QStringLiteral("メニュー金額を確認し、必要があれば修正してください。"));
  RefreshMenuGrid();
}

}  // namespace pelok
