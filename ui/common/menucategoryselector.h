#pragma once
// The menu categories of every visit kind, as an accordion of panels: one panel per visit
// kind (master "SERVICE") whose menu kinds meet the selector's, and in each a tree of that
// kind's categories (master "CATEGORY") under a root per menu kind, nested by their parent
// keys. Choosing a category reports its key to the owner, which then lists its menus.
//
// The panel group is an accordion of our own: QToolBox opens exactly one page, while the
// selector may keep several panels open (Accordion off). With Accordion on, the panel that
// opens takes the group's height less the headers of the others.

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <vector>

#include "lib/menutypes.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace pelok {

class TImageList;
class TMasterDatabase;
class TMenuCategory;

// One collapsible panel: a header with the visit kind's name and icon, and a tree below.
class TCategoryPanelEx : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 26;

  TCategoryPanelEx(const QString& ACaption, const QString& AHeaderImageName, QWidget* AParent);

  QToolButton* Header() const { return FHeader; }
  QTreeWidget* TreeView() const { return FTreeView; }
  const QString& HeaderImageName() const { return FHeaderImageName; }
  bool Collapsed() const { return FCollapsed; }
  // Collapsing leaves the header and two pixels; expanding runs OnExpand.
  void SetCollapsed(bool AValue);
  // The height while expanded.
  int ExpandedHeight() const { return FExpandedHeight; }
  void SetExpandedHeight(int AValue);
  static int CollapsedHeight() { return kHeaderHeight + 2; }

  // Set and cleared by the selector that builds the panel.
  std::function<void(TCategoryPanelEx*)> OnExpand;
  std::function<void(TCategoryPanelEx*)> OnCollapse;

 private:
  void UpdateHeader();

  QString FCaption;
  QString FHeaderImageName;
  QToolButton* FHeader;
  QTreeWidget* FTreeView;
  bool FCollapsed = false;
  int FExpandedHeight = kHeaderHeight;
};

// The group the panels stand in, top to bottom; it scrolls when they are taller than it.
class TCategoryPanelGroup : public QScrollArea {
  Q_OBJECT

 public:
  explicit TCategoryPanelGroup(QWidget* AParent = nullptr);

  const std::vector<TCategoryPanelEx*>& Panels() const { return FPanels; }
  TCategoryPanelEx* AddPanel(const QString& ACaption, const QString& AHeaderImageName);
  void ClearPanels();
  // The height a panel may have when every other panel is collapsed.
  int ClientHeight() const;

  std::function<void(TCategoryPanelGroup*)> OnResize;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  QWidget* FContent;
  QVBoxLayout* FLayout;
  std::vector<TCategoryPanelEx*> FPanels;
};

class TMenuCategorySelector : public QObject {
  Q_OBJECT

 public:
  using TSelectCategoryEvent =
      std::function<void(TMenuCategorySelector* Sender, const QString& ACategoryKey)>;
  using TCategoryCheckEvent = std::function<void(TMenuCategorySelector* Sender,
                                                 const QString& ACategoryKey, int& AMenuCount)>;

  // Frees the panels the group holds. The categories are loaded from ADatabase (borrowed).
  TMenuCategorySelector(QObject* AOwner, TCategoryPanelGroup* APanelGroup,
                        TMasterDatabase* ADatabase);
  ~TMenuCategorySelector() override;

  // Reloads the visit kinds and categories and builds every panel again.
  void UpdateCategories();
  // The tree of the first panel of the last build; nullptr when none.
  QTreeWidget* FirstTreeView() const { return FFirstTreeView; }
  // The loaded category with the key (ASCII case ignored); nullptr when none.
  TMenuCategory* FindCategory(const QString& AKey) const;
  // Every node of the first tree in tree order: a tab per level, the text, then " [" +
  // the information of the node's category + "]", or "[nil]" for a root.
  void ExportCategories(TStringList& AList) const;

  TCategoryPanelGroup* PanelGroup() const { return FPanelGroup; }
  TMenuKinds MenuKinds() const { return FMenuKinds; }
  // A change rebuilds.
  void SetMenuKinds(TMenuKinds AValue);
  bool Accordion() const { return FAccordion; }
  void SetAccordion(bool AValue) { FAccordion = AValue; }
  // The list the trees take their icons from (not owned); 18 pixels unless set.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue) { FImages = AValue; }
  bool ShowEmptyCategory() const { return FShowEmptyCategory; }
  void SetShowEmptyCategory(bool AValue) { FShowEmptyCategory = AValue; }
  bool ShowMenuCount() const { return FShowMenuCount; }
  void SetShowMenuCount(bool AValue) { FShowMenuCount = AValue; }
  // The height of a panel the accordion opens: the group's client height less the
  // headers of the other panels.
  int FullPanelHeight() const;
  const TStringList& Log() const { return FLog; }
  const QString& CurrentServiceKey() const { return FCurrentServiceKey; }
  // The category of a tree node; nullptr for a root.
  static TMenuCategory* NodeCategory(const QTreeWidgetItem* ANode);

  TSelectCategoryEvent OnSelectCategory;
  TCategoryCheckEvent OnCategoryCheck;

 private:
  void BuildTree(TCategoryPanelEx* APanel, const QString& AServiceKey, TMenuKinds AKinds);
  void CategoryTreeChange(QTreeWidgetItem* ANode);
  void PanelExpand(TCategoryPanelEx* APanel);
  void GroupResize();
  QIcon Icon(const QString& AName, const QString& ASelectedName = QString()) const;

  // The group may go first when both belong to one window.
  QPointer<TCategoryPanelGroup> FPanelGroup;
  TMasterDatabase* FDatabase;
  TObjectList<TMenuCategory> FCategories;
  TMenuKinds FMenuKinds{mkTech, mkItem};
  bool FAccordion = true;
  TImageList* FImages = nullptr;
  int FImageSize = 24;
  bool FShowEmptyCategory = false;
  bool FShowMenuCount = false;
  TStringList FLog;
  QTreeWidget* FFirstTreeView = nullptr;
  QString FCurrentServiceKey;
};

}  // namespace pelok
