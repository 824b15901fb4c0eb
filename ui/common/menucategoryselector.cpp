/*
 * Builds a stack of collapsible panels, one per matching service, each with a tree of that
 * service's menu categories, and reports the chosen category through OnSelectCategory.
 * UpdateCategories is the centre: it clears the panels, reloads services and categories, and calls
 * BuildTree for each panel it adds. Tree nodes carry plain pointers into FCategories, so the
 * panels must be cleared before the categories are freed. In accordion mode opening a panel goes
 * through SetCollapsed and OnExpand to PanelExpand, which closes the others and gives the opened
 * one the remaining height.
 */
#include "ui/common/menucategoryselector.h"

#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "databases/masterdatabase.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

constexpr int kTreeMargin = 2;
// The data role that holds a node's category pointer. Menu kind roots are given no value under it,
// which is how the code tells them from categories.
constexpr int kCategoryRole = Qt::UserRole + 1;

}  // namespace

// ---------------------------------------------------------------------------------------
// A panel

TCategoryPanelEx::TCategoryPanelEx(const QString& ACaption, const QString& AHeaderImageName,
                                   QWidget* AParent)
    : QWidget(AParent),
      FCaption(ACaption),
      FHeaderImageName(AHeaderImageName),
      FHeader(new QToolButton(this)),
      FTreeView(new QTreeWidget(this)) {
  FHeader->setObjectName(QStringLiteral("Header"));
  FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FHeader->setFixedHeight(kHeaderHeight);
  FHeader->setAutoRaise(true);
  FHeader->setStyleSheet(
      QStringLiteral("QToolButton { text-align: left; padding-left: 4px; "
                     "font-weight: bold; }"));
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(AHeaderImageName, 18, FHeader);
  FHeader->setIconSize(QSize(18, 18));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  layout->setSpacing(0);
  layout->addWidget(FHeader);
  layout->addWidget(FTreeView, 1);
  FTreeView->setContentsMargins(kTreeMargin, kTreeMargin, kTreeMargin, kTreeMargin);
  connect(FHeader, &QToolButton::clicked, this, Guarded([this] { SetCollapsed(!FCollapsed); }));
  UpdateHeader();
  setFixedHeight(FExpandedHeight);
}

void TCategoryPanelEx::UpdateHeader() {
  FHeader->setText(FCaption + (FCollapsed ? QStringLiteral("  ▾") : QStringLiteral("  ▴")));
}

// The height never falls below that of a collapsed panel. While collapsed, the value is just
// stored and takes effect at the next expansion.
void TCategoryPanelEx::SetExpandedHeight(int AValue) {
  FExpandedHeight = std::max(AValue, CollapsedHeight());
  if (!FCollapsed) setFixedHeight(FExpandedHeight);
}

// Setting the present state does nothing and fires no callback. The new state, height and caption
// are in place before the callback runs, so a handler may resize this panel or collapse others and
// will see consistent values.
void TCategoryPanelEx::SetCollapsed(bool AValue) {
  if (AValue == FCollapsed) return;
  FCollapsed = AValue;
  FTreeView->setVisible(!AValue);
  setFixedHeight(AValue ? CollapsedHeight() : FExpandedHeight);
  UpdateHeader();
  if (AValue) {
    if (OnCollapse) OnCollapse(this);
  } else if (OnExpand) {
    OnExpand(this);
  }
}

// ---------------------------------------------------------------------------------------
// The group

TCategoryPanelGroup::TCategoryPanelGroup(QWidget* AParent)
    : QScrollArea(AParent), FContent(new QWidget), FLayout(new QVBoxLayout(FContent)) {
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  // The stretch at the end takes up the spare height and keeps the panels together at the top. It
  // must stay the last layout entry, since AddPanel counts on it.
  FLayout->addStretch(1);
  setWidget(FContent);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::StyledPanel);
}

TCategoryPanelEx* TCategoryPanelGroup::AddPanel(const QString& ACaption,
                                                const QString& AHeaderImageName) {
  auto* panel = new TCategoryPanelEx(ACaption, AHeaderImageName, FContent);
  // Inserts just before the stretch: with two panels the layout has 3 entries, so the new panel
  // goes to index 2.
  FLayout->insertWidget(FLayout->count() - 1, panel);
  FPanels.push_back(panel);
  return panel;
}

// The panels leave FPanels at once, while the widgets themselves live until the event loop deletes
// them. Clearing the callbacks and blocking the tree's signals keeps those leftovers from
// reporting to the selector in the meantime.
void TCategoryPanelGroup::ClearPanels() {
  for (TCategoryPanelEx* panel : FPanels) {
    panel->OnExpand = nullptr;
    panel->OnCollapse = nullptr;
    // Its nodes point into categories that a rebuild frees.
    panel->TreeView()->blockSignals(true);
    FLayout->removeWidget(panel);
    // Deleted later: a panel's own click may be what rebuilds the group.
    panel->hide();
    panel->deleteLater();
  }
  FPanels.clear();
}

int TCategoryPanelGroup::ClientHeight() const {
  return viewport()->height();
}

void TCategoryPanelGroup::resizeEvent(QResizeEvent* AEvent) {
  QScrollArea::resizeEvent(AEvent);
  if (OnResize) OnResize(this);
}

// ---------------------------------------------------------------------------------------
// The selector

TMenuCategorySelector::TMenuCategorySelector(QObject* AOwner, TCategoryPanelGroup* APanelGroup,
                                             TMasterDatabase* ADatabase)
    : QObject(AOwner), FPanelGroup(APanelGroup), FDatabase(ADatabase) {
  FPanelGroup->ClearPanels();
  // The callback captures this, so the destructor has to take it off the group again.
  FPanelGroup->OnResize = [this](TCategoryPanelGroup*) { GroupResize(); };
}

TMenuCategorySelector::~TMenuCategorySelector() {
  if (FPanelGroup) {
    FPanelGroup->OnResize = nullptr;
    // The nodes point into the categories, which go with the selector.
    FPanelGroup->ClearPanels();
  }
}

// Gives nullptr for a null node and for a menu kind root, since an unset role converts to a null
// pointer. The value is stored as void* from a TMenuCategory*, and must be cast back to exactly
// that type.
TMenuCategory* TMenuCategorySelector::NodeCategory(const QTreeWidgetItem* ANode) {
  return ANode ? static_cast<TMenuCategory*>(ANode->data(0, kCategoryRole).value<void*>())
               : nullptr;
}

// Searches in list order and ignores case, whereas BuildTree matches parent keys exactly.
TMenuCategory* TMenuCategorySelector::FindCategory(const QString& AKey) const {
  for (TMenuCategory* category : FCategories)
    if (category->Key().compare(AKey, Qt::CaseInsensitive) == 0) return category;
  return nullptr;
}

void TMenuCategorySelector::SetMenuKinds(TMenuKinds AValue) {
  if (AValue == FMenuKinds) return;
  FMenuKinds = AValue;
  UpdateCategories();
}

// The height left for the open panel once the others are collapsed. If a collapsed panel were 30
// high, three panels in a 600-pixel viewport would leave 600 - 2 * 30 = 540. In a small viewport
// the result stops at a header plus three rows, and the group scrolls. With no panels, the count
// of -1 is raised to 0.
int TMenuCategorySelector::FullPanelHeight() const {
  const int others = int(FPanelGroup->Panels().size()) - 1;
  return std::max(
      FPanelGroup->ClientHeight() - std::max(others, 0) * TCategoryPanelEx::CollapsedHeight(),
      TCategoryPanelEx::kHeaderHeight + 3 * FImageSize);
}

// Without a resource module the icon is null and the node shows text only. The second pixmap, if
// named, replaces the first while the node is selected.
QIcon TMenuCategorySelector::Icon(const QString& AName, const QString& ASelectedName) const {
  TResourceModule* resources = ResourceModule();
  if (!resources) return QIcon();
  const int size = FImages ? FImages->Size() : 18;
  QIcon icon;
  icon.addPixmap(resources->GetBitmap(AName, size));
  if (!ASelectedName.isEmpty())
    icon.addPixmap(resources->GetBitmap(ASelectedName, size), QIcon::Selected);
  return icon;
}

// Rebuilds everything from the database. The panels go first because their nodes point into
// FCategories, which is refilled below; FFirstTreeView is reset because its tree goes with them.
void TMenuCategorySelector::UpdateCategories() {
  FFirstTreeView = nullptr;
  FLog.Clear();
  FLog.Add(QStringLiteral("カテゴリ情報の再構築"));
  FPanelGroup->ClearPanels();
  // The panels are new: none was opened yet.
  FCurrentServiceKey.clear();

  TMasterList services;
  FDatabase->LoadMasters(QStringLiteral("SERVICE"), services, TMasterItemCheckFunc());
  TMasterList categories;
  FDatabase->LoadMasters(QStringLiteral("CATEGORY"), categories, TMasterItemCheckFunc());
  FCategories.Clear();
  // Moves each category from the loaded list into FCategories. Ownership is released only after
  // the cast succeeds, so an item of another class is freed by its unique_ptr. Extracting the
  // first item each time shortens the list and ends the loop.
  while (!categories.IsEmpty()) {
    std::unique_ptr<TMasterItem> item = categories.Extract(categories.First());
    if (auto* category = dynamic_cast<TMenuCategory*>(item.get())) {
      item.release();
      FCategories.Add(category);
    }
  }
  FLog.Add(QStringLiteral("サービス情報読み込み完了 : %1 Services").arg(services.Count()));

  for (TMasterItem* item : services) {
    auto* service = dynamic_cast<TService*>(item);
    if (!service) continue;
    // The intersection of the kinds wanted here and those the service offers. If the selector
    // wants mkTech and mkItem and the service has mkItem alone, just the item root is built; an
    // empty result gives the service no panel.
    const TMenuKinds kinds = FMenuKinds * service->MenuKinds();
    if (kinds.Empty()) continue;
    TCategoryPanelEx* panel =
        FPanelGroup->AddPanel(service->Name(), QStringLiteral("android-apps"));
    panel->setToolTip(service->Key());
    // PanelExpand reads the key back from this property. It is a copy, so the panel does not
    // depend on the service list, which ends with this method.
    panel->setProperty("ServiceKey", service->Key());
    panel->OnExpand = [this](TCategoryPanelEx* APanel) { PanelExpand(APanel); };
    FLog.Add(QStringLiteral("サービス : %1 %2 のカテゴリを構築開始")
                 .arg(service->Key(), service->Name()));
    BuildTree(panel, service->Key(), kinds);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(panel->TreeView()); *it; ++it) ++nodes;
    // Room for every node, roots included, so the tree needs no scrolling. Ten nodes at an
    // FImageSize of 24 take 240 pixels, plus the header and 2 * 2 + 4 = 8 for the margins.
    panel->SetExpandedHeight(nodes * FImageSize + TCategoryPanelEx::kHeaderHeight +
                             2 * kTreeMargin + 4);
  }
  if (FAccordion && !FPanelGroup->Panels().empty()) {
    // The first panel is collapsed along with the rest so that reopening it is a real change and
    // fires OnExpand. That gives it the full height and reports its current category last, after
    // the reports BuildTree made for the later services.
    for (TCategoryPanelEx* panel : FPanelGroup->Panels()) panel->SetCollapsed(true);
    FPanelGroup->Panels().front()->SetCollapsed(false);
  }
}

// Works in passes: a flat list of category nodes under the kind roots, then nesting, then counts
// and removal, then the initial selection. The nodes vector keeps them reachable while they move
// about the tree.
void TMenuCategorySelector::BuildTree(TCategoryPanelEx* APanel, const QString& AServiceKey,
                                      TMenuKinds AKinds) {
  QTreeWidget* tree = APanel->TreeView();
  tree->setUpdatesEnabled(false);
  tree->clear();
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setRootIsDecorated(true);
  tree->setIconSize(QSize(18, 18));

  auto newRoot = [&](TMenuKind AKind, const QString& AImage) {
    auto* root = new QTreeWidgetItem(tree, {GetMenuKindCaption(AKind)});
    root->setIcon(0, Icon(AImage));
    root->setSizeHint(0, QSize(-1, FImageSize));
    return root;
  };
  QTreeWidgetItem* techRoot =
      AKinds.Contains(mkTech) ? newRoot(mkTech, QStringLiteral("scissors")) : nullptr;
  QTreeWidgetItem* itemRoot =
      AKinds.Contains(mkItem) ? newRoot(mkItem, QStringLiteral("soup-can-outline")) : nullptr;

  // The category nodes in the order they were made.
  std::vector<QTreeWidgetItem*> nodes;
  const QIcon folder = Icon(QStringLiteral("folder66"), QStringLiteral("open96"));
  for (TMenuCategory* category : FCategories) {
    if (category->ServiceKey() != AServiceKey || !AKinds.Contains(category->MenuKind())) continue;
    // Any kind other than mkTech goes under the item root; where that root was not made, the
    // category is left out.
    QTreeWidgetItem* root = category->MenuKind() == mkTech ? techRoot : itemRoot;
    if (!root) continue;
    auto* node = new QTreeWidgetItem(root, {category->Name()});
    node->setData(0, kCategoryRole, QVariant::fromValue(static_cast<void*>(category)));
    node->setIcon(0, folder);
    node->setSizeHint(0, QSize(-1, FImageSize));
    nodes.push_back(node);
  }

  // Nesting by parent key. A category naming itself or a category below it as its parent
  // would move a node into its own subtree (which loses the subtree): it stays under its
  // root, as one naming an unknown category does.
  auto isInside = [](const QTreeWidgetItem* ANode, const QTreeWidgetItem* AAncestor) {
    for (const QTreeWidgetItem* node = ANode; node; node = node->parent())
      if (node == AAncestor) return true;
    return false;
  };
  // If A names B as its parent and B names A, with A made first, B is handled first and moves
  // under A. Then A finds B inside its own subtree and stays under the root. Parents are looked up
  // among this service's nodes alone.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    QTreeWidgetItem* node = *it;
    const QString& parentKey = NodeCategory(node)->ParentKey();
    if (parentKey.isEmpty()) continue;
    QTreeWidgetItem* parent = nullptr;
    for (QTreeWidgetItem* other : nodes)
      if (NodeCategory(other)->Key() == parentKey) {
        parent = other;
        break;
      }
    if (!parent || isInside(parent, node)) continue;
    // The node must be detached first, because addChild ignores an item that still has a parent.
    node->parent()->removeChild(node);
    parent->addChild(node);
    FLog.Add(QStringLiteral("Move node : %1 >> %2").arg(node->text(0), parent->text(0)));
  }

  // Counts. A node "without children" is one without sub-categories before this step, so
  // a parent stays when its empty sub-categories go.
  std::vector<bool> hadChildren(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) hadChildren[i] = nodes[i]->childCount() > 0;
  // The handler fills count by reference; without a handler it stays 0. Since removal is limited
  // to nodes that had no children, deleting one takes no other node with it. A parent whose one
  // child has count 0 loses the child but stays, even if its own count is 0. The test before the
  // decrement lets the unsigned index reach 0 without wrapping.
  for (size_t i = nodes.size(); i-- > 0;) {
    QTreeWidgetItem* node = nodes[i];
    int count = 0;
    if (OnCategoryCheck) OnCategoryCheck(this, NodeCategory(node)->Key(), count);
    if (FShowMenuCount) node->setText(0, node->text(0) + QStringLiteral("(%1)").arg(count));
    if (!hadChildren[i] && count < 1 && !FShowEmptyCategory) {
      delete node;
      nodes[i] = nullptr;
    }
  }

  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->expandAll();
  FLog.Add(QStringLiteral("treeView setting done"));

  // The first category node in tree order, passing over the kind roots; it stays null when no
  // category is left.
  QTreeWidgetItem* first = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !first; ++it)
    if (NodeCategory(*it)) first = *it;
  {
    const QSignalBlocker blocker(tree);
    if (first) tree->setCurrentItem(first);
  }
  FLog.Add(QStringLiteral("set treeView Selected"));
  // Connected after the selection is set, so building the tree does not trigger the handler. The
  // direct call below then reports the starting category once, or an empty key when there is none.
  connect(tree, &QTreeWidget::currentItemChanged, this,
          Guarded([this](QTreeWidgetItem* ACurrent) { CategoryTreeChange(ACurrent); }));
  FLog.Add(QStringLiteral("Start CategoryTreeChangeProc"));
  CategoryTreeChange(first);
  FLog.Add(QStringLiteral("End CategoryTreeChangeProc"));
  tree->scrollToTop();
  tree->setUpdatesEnabled(true);
  if (!FFirstTreeView) FFirstTreeView = tree;
}

// A kind root has no parent node, so choosing one reports an empty key, the same as having no
// node.
void TMenuCategorySelector::CategoryTreeChange(QTreeWidgetItem* ANode) {
  TMenuCategory* category = ANode && ANode->parent() ? NodeCategory(ANode) : nullptr;
  if (OnSelectCategory) OnSelectCategory(this, category ? category->Key() : QString());
}

// Collapsing the others fires OnCollapse and not OnExpand, so this method is not entered again.
// Height is managed only in accordion mode, but the category report below applies in both.
void TMenuCategorySelector::PanelExpand(TCategoryPanelEx* APanel) {
  if (FAccordion) {
    for (TCategoryPanelEx* panel : FPanelGroup->Panels())
      if (panel != APanel) panel->SetCollapsed(true);
    APanel->SetExpandedHeight(FullPanelHeight());
  }
  const QString serviceKey = APanel->property("ServiceKey").toString();
  // Reopening the panel of the service already current reports nothing. For another service, its
  // tree's current category is reported, because expanding a panel does not change the tree's
  // current item and so sends no signal.
  if (serviceKey == FCurrentServiceKey) return;
  FCurrentServiceKey = serviceKey;
  TMenuCategory* category = NodeCategory(APanel->TreeView()->currentItem());
  if (category && OnSelectCategory) OnSelectCategory(this, category->Key());
}

// Outside accordion mode the panels keep the height computed from their node count, whatever the
// size of the group.
void TMenuCategorySelector::GroupResize() {
  if (!FAccordion) return;
  for (TCategoryPanelEx* panel : FPanelGroup->Panels())
    if (!panel->Collapsed()) panel->SetExpandedHeight(FullPanelHeight());
}

// Writes the tree of the first service built, one line per node, indented by a tab per level. A
// kind root comes out as its text followed by [nil]; a category under it starts with one tab and
// ends with its information in brackets. The text includes the count when counts are shown.
void TMenuCategorySelector::ExportCategories(TStringList& AList) const {
  AList.Clear();
  if (!FFirstTreeView) return;
  for (QTreeWidgetItemIterator it(FFirstTreeView); *it; ++it) {
    int level = 0;
    for (QTreeWidgetItem* node = (*it)->parent(); node; node = node->parent()) ++level;
    const TMenuCategory* category = NodeCategory(*it);
    AList.Add(QString(level, QLatin1Char('\t')) + (*it)->text(0) +
              (category ? QStringLiteral(" [") + category->Information() + QLatin1Char(']')
                        : QStringLiteral("[nil]")));
  }
}

}  // namespace pelok
