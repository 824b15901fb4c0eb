/*
 * Saves services and categories as master records in the fixture's database, lets UpdateCategories
 * turn them into one panel with a tree for each visit kind shown, and compares the trees as
 * tab-indented text. The helpers return the keys that later records and count handlers refer to,
 * so a service is saved before its categories and a parent before its children. The menu counts
 * decide which categories stay in a tree, so a count handler is set before the update. FSelected
 * gathers the keys the selector reports, in the order they come.
 */
#include "ui/common/menucategoryselector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "lib/menumasters.h"
#include "lib/menus.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class MenuCategorySelectorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function. Without this check the
    // lines below would go on to use a database that may not be there.
    if (HasFatalFailure()) return;
    FGroup = std::make_unique<TCategoryPanelGroup>();
    FGroup->resize(260, 400);
    FSelector = std::make_unique<TMenuCategorySelector>(nullptr, FGroup.get(), FDb.get());
    FSelector->OnSelectCategory = [this](TMenuCategorySelector*, const QString& AKey) {
      FSelected << AKey;
    };
  }
  void TearDown() override {
    // The selector was given plain pointers to the group and the database, so it goes first, then
    // the group, and the base class ends last.
    FSelector.reset();
    FGroup.reset();
    TScreenTest::TearDown();
  }
  QString AddService(const QString& AName, TMenuKinds AKinds) {
    TService service;
    service.SetName(AName);
    service.SetMenuKinds(AKinds);
    FDb->SaveMaster(&service);
    return service.Key();
  }
  QString AddCategory(const QString& AName, const QString& AService, TMenuKind AKind,
                      const QString& AParent = QString()) {
    TMenuCategory category;
    category.SetName(AName);
    category.SetServiceKey(AService);
    category.SetMenuKind(AKind);
    category.SetParentKey(AParent);
    FDb->SaveMaster(&category);
    return category.Key();
  }
  // Loads the saved record again and changes only its parent. Loops need this second step: a
  // category's own key, or that of one added later, is not yet known when AddCategory saves it.
  void SetParent(const QString& AKey, const QString& AParent) {
    std::unique_ptr<TMasterItem> item = FDb->LoadMaster(AKey);
    item->SetParentKey(AParent);
    FDb->SaveMaster(item.get());
  }
  // The first tree as "\t"-indented node texts.
  QStringList Tree(QTreeWidget* ATree = nullptr) {
    QStringList lines;
    QTreeWidget* tree = ATree ? ATree : FSelector->FirstTreeView();
    if (!tree) return lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      int level = 0;
      // Counts the ancestors: a root has none and gets no tab, a category directly below it gets
      // one, its sub-category two.
      for (QTreeWidgetItem* node = (*it)->parent(); node; node = node->parent()) ++level;
      lines << QString(level, '\t') + (*it)->text(0);
    }
    return lines;
  }
  // Every category counts ACount menus.
  void CountAll(int ACount) {
    FSelector->OnCategoryCheck = [ACount](TMenuCategorySelector*, const QString&, int& AMenus) {
      AMenus = ACount;
    };
  }

  std::unique_ptr<TCategoryPanelGroup> FGroup;
  std::unique_ptr<TMenuCategorySelector> FSelector;
  QStringList FSelected;
};

TEST_F(MenuCategorySelectorTest, PanelsFollowTheMenuKindsOfEachVisitKind) {
  const QString hair = AddService("美容", {mkTech, mkItem});
  // This service offers courses only. It is among the three the log reports as read, but gets no
  // panel, so two panels are expected.
  AddService("コース", {mkCourse});
  const QString nail = AddService("ネイル", {mkTech});
  AddCategory("カット", hair, mkTech);
  AddCategory("シャンプー", hair, mkItem);
  AddCategory("ジェル", nail, mkTech);
  CountAll(1);
  FSelector->UpdateCategories();
  ASSERT_EQ(FGroup->Panels().size(), size_t(2));
  EXPECT_TRUE(FGroup->Panels()[0]->Header()->text().startsWith("美容"));
  EXPECT_TRUE(FGroup->Panels()[1]->Header()->text().startsWith("ネイル"));
  EXPECT_EQ(Tree(), QStringList({"技術", "\tカット", "店販", "\tシャンプー"}));
  EXPECT_EQ(Tree(FGroup->Panels()[1]->TreeView()), QStringList({"技術", "\tジェル"}));
  EXPECT_TRUE(FSelector->Log().IndexOf("サービス情報読み込み完了 : 3 Services") >= 0);

  // Only technique menus: the item root and its categories go.
  FSelector->SetMenuKinds({mkTech});
  EXPECT_EQ(Tree(), QStringList({"技術", "\tカット"}));
  // The key is in lower case on purpose: the lookup ignores case. A key that no category has gives
  // null.
  EXPECT_NE(FSelector->FindCategory("category_12_1"), nullptr);
  EXPECT_EQ(FSelector->FindCategory("CATEGORY_12_99"), nullptr);
}

TEST_F(MenuCategorySelectorTest, ParentsNestCategoriesAndLoopsStayUnderTheRoot) {
  const QString hair = AddService("美容", {mkTech, mkItem});
  const QString color = AddCategory("カラー", hair, mkTech);
  AddCategory("白髪染め", hair, mkTech, color);
  // No category has this parent key, so the category is expected directly under its root instead
  // of being lost.
  AddCategory("迷子", hair, mkTech, "CATEGORY_12_99");
  const QString self = AddCategory("自分", hair, mkTech);
  SetParent(self, self);
  const QString a = AddCategory("甲", hair, mkTech);
  const QString b = AddCategory("乙", hair, mkTech, a);
  // 甲 and 乙 are now each other's parent. The walk from 甲 reaches 乙 and stops there, which leaves 甲
  // at the first level and 乙 at the second.
  SetParent(a, b);
  CountAll(2);
  FSelector->UpdateCategories();
  // Every node is still there: the loop is cut where it would close.
  EXPECT_EQ(Tree(), QStringList({"技術", "\tカラー", "\t\t白髪染め", "\t迷子", "\t自分", "\t甲",
                                 "\t\t乙", "店販"}));
  TStringList exported;
  FSelector->ExportCategories(exported);
  EXPECT_EQ(exported.Strings(0), "技術[nil]");
  EXPECT_EQ(exported.Strings(2), "\t\t白髪染め [白髪染め(技術)]");
}

TEST_F(MenuCategorySelectorTest, CountsLabelAndDropEmptyCategories) {
  const QString hair = AddService("美容", {mkTech, mkItem});
  const QString perm = AddCategory("パーマ", hair, mkTech);
  const QString digital = AddCategory("デジタル", hair, mkTech, perm);
  AddCategory("空", hair, mkTech);
  const QString cut = AddCategory("カット", hair, mkTech);
  FSelector->OnCategoryCheck = [&](TMenuCategorySelector*, const QString& AKey, int& ACount) {
    // Only カット has menus. The handler refers to this local key, and it is cleared further down,
    // before the local goes out of scope.
    ACount = AKey == cut ? 3 : 0;
  };
  FSelector->SetShowMenuCount(true);
  FSelector->UpdateCategories();
  // The empty sub-category goes; its parent stays although it is now without children.
  EXPECT_EQ(Tree(), QStringList({"技術", "\tパーマ(0)", "\tカット(3)", "店販"}));
  Q_UNUSED(digital);

  FSelector->SetShowEmptyCategory(true);
  FSelector->UpdateCategories();
  EXPECT_EQ(Tree(), QStringList({"技術", "\tパーマ(0)", "\t\tデジタル(0)", "\t空(0)", "\tカット(3)",
                                 "店販"}));

  // Without a handler every category counts 0: only those with sub-categories remain.
  FSelector->OnCategoryCheck = nullptr;
  FSelector->SetShowEmptyCategory(false);
  FSelector->SetShowMenuCount(false);
  FSelector->UpdateCategories();
  EXPECT_EQ(Tree(), QStringList({"技術", "\tパーマ", "店販"}));
}

TEST_F(MenuCategorySelectorTest, TheAccordionOpensOnePanelWithItsTree) {
  const QString hair = AddService("美容", {mkTech, mkItem});
  const QString esthe = AddService("エステ", {mkTech, mkItem});
  const QString nail = AddService("ネイル", {mkTech, mkItem});
  const QString cut = AddCategory("カット", hair, mkTech);
  const QString face = AddCategory("フェイシャル", esthe, mkTech);
  CountAll(1);
  // A widget counts as visible only when its ancestors are shown, so the isVisible checks below
  // need the group on screen.
  FGroup->show();
  FSelector->UpdateCategories();
  QApplication::processEvents();
  // Each tree reported its first category while it was built; the first panel opened
  // last. A visit kind without categories reports none.
  EXPECT_EQ(FSelected, QStringList({cut, face, "", cut}));
  const auto& panels = FGroup->Panels();
  ASSERT_EQ(panels.size(), size_t(3));
  EXPECT_FALSE(panels[0]->Collapsed());
  EXPECT_TRUE(panels[1]->Collapsed());
  EXPECT_EQ(FSelector->CurrentServiceKey(), hair);
  // The open panel takes the group less the other headers.
  EXPECT_EQ(panels[0]->height(), FGroup->ClientHeight() - 2 * TCategoryPanelEx::CollapsedHeight());
  EXPECT_EQ(panels[1]->height(), TCategoryPanelEx::CollapsedHeight());

  // Forgets the reports made while the trees were built, so that the next check sees just what the
  // click causes: one report, the category of the panel that opens.
  FSelected.clear();
  QTest::mouseClick(panels[1]->Header(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(panels[0]->Collapsed());
  EXPECT_FALSE(panels[1]->Collapsed());
  EXPECT_TRUE(panels[1]->TreeView()->isVisible());
  EXPECT_FALSE(panels[0]->TreeView()->isVisible());
  EXPECT_EQ(panels[1]->height(), FSelector->FullPanelHeight());
  EXPECT_EQ(FSelected, QStringList({face}));
  EXPECT_EQ(FSelector->CurrentServiceKey(), esthe);

  // Choosing a root reports no category.
  FSelected.clear();
  panels[1]->TreeView()->setCurrentItem(panels[1]->TreeView()->topLevelItem(0));
  EXPECT_EQ(FSelected, QStringList({""}));
  Q_UNUSED(nail);

  // Without the accordion several panels stay open.
  FSelector->SetAccordion(false);
  // The panels are built anew under the changed setting, and all three are then expected open.
  FSelector->UpdateCategories();
  for (TCategoryPanelEx* panel : FGroup->Panels()) EXPECT_FALSE(panel->Collapsed());
}

}  // namespace
}  // namespace pelok
