/*
 * Works the menu chooser as a user would. The fixture saves one visit kind, three categories and
 * eight menus; Run then opens the dialog modally, performs an action in it and presses OK or
 * Cancel. Actions click grid cells, tree nodes and buttons, and read the result from the grid's
 * texts, the selected menus and the button bar. The dialog is a shared object that stays after
 * closing, so the selection can be read when Run has returned, and settings are written before the
 * Run that is to use them.
 */
#include "ui/common/menuselector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

#include "lib/menumasters.h"
#include "lib/menus.h"
#include "tests/support/screenfixture.h"
#include "ui/common/menucategoryselector.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

class MenuSelectorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    TService service;
    service.SetName("美容");
    FDb->SaveMaster(&service);
    FCut = AddCategory("カット", service.Key(), mkTech);
    FCare = AddCategory("ケア用品", service.Key(), mkItem);
    FInner = AddCategory("店内用", service.Key(), mkItem);
    // The sort indexes differ from the order of saving: カットB is saved first but has index 2, so a
    // list that starts with カットA shows that the index decides. カットA and カットC share the price 3000
    // to give the price sort a tie.
    AddMenu("カットB", FCut, mkTech, 4000, 2, 30);
    AddMenu("カットA", FCut, mkTech, 3000, 1, 45);
    AddMenu("カットC", FCut, mkTech, 3000, 3, 0);
    // This menu is for inner use only and the next has no usage at all. Neither is for sale, so
    // three of the five menus of カット can be listed.
    AddMenu("販売しない", FCut, mkTech, 1000, 4, 0, {muInner});
    AddMenu("見えない", FCut, mkTech, 1000, 5, 0, {});
    AddMenu("シャンプー", FCare, mkItem, 2000, 1, 0);
    AddMenu("トリートメント", FCare, mkItem, 2500, 2, 0);
    // The only menu of its category, and not for sale: 店内用 therefore counts 0 and appears only
    // when empty categories are shown.
    AddMenu("業務用", FInner, mkItem, 9000, 1, 0, {muInner});
  }
  QString AddCategory(const QString& AName, const QString& AService, TMenuKind AKind) {
    TMenuCategory category;
    category.SetName(AName);
    category.SetServiceKey(AService);
    category.SetMenuKind(AKind);
    FDb->SaveMaster(&category);
    return category.Key();
  }
  void AddMenu(const QString& AName, const QString& ACategory, TMenuKind AKind, int APrice,
               int ASortIndex, int AMinutes, TMenuUsages AUsages = {muSale}) {
    TSaleMenu menu(AKind);
    menu.SetName(AName);
    menu.SetCategoryKey(ACategory);
    menu.SetSortIndex(ASortIndex);
    menu.SetMinutes(AMinutes);
    menu.SetTaxType(ttExclude);
    // The second amount is a tenth of the first and the third is their sum: 4000 gives 4000, 400
    // and 4400. The grid shows the first, as "4,000" beside 税別.
    menu.SetPrice(TPrice(APrice, APrice / 10, APrice + APrice / 10));
    menu.SetUsages(AUsages);
    FDb->SaveSaleMenu(&menu);
  }
  TMenuSelector& Selector() { return GetMenuSelector(); }
  TExGrid& Grid() { return *Selector().GridMenu(); }
  // The names of the listed rows.
  QStringList Rows() {
    // Row 0 is the header. An empty list still has one blank row, which has no menu behind it and
    // is skipped here.
    QStringList names;
    for (int row = 1; row < Grid().RowCount(); ++row)
      if (Selector().RowMenu(row)) names << Grid().Cells(1, row);
    return names;
  }
  QStringList Selected() {
    QStringList names;
    for (const TSaleMenu* menu : Selector().SelectedMenus()) names << menu->Name();
    return names;
  }
  QStringList Bar() {
    QStringList names;
    for (QToolButton* button : Selector().SelectedButtons()) names << button->text();
    return names;
  }
  // Tests look rows up by name because sorting and changing the category move them. A name that is
  // not listed gives -1, and the header is not searched.
  int RowOf(const QString& AName) {
    for (int row = 1; row < Grid().RowCount(); ++row)
      if (Grid().Cells(1, row) == AName) return row;
    return -1;
  }
  void ClickCell(int ACol, int ARow) {
    const QRect rect = Grid().CellRect(ACol, ARow);
    // A fatal assertion leaves only this helper. The action that called it goes on, so later
    // checks may fail as a consequence.
    ASSERT_FALSE(rect.isEmpty()) << ACol << "," << ARow;
    // The event goes to the viewport, the widget that receives a scroll area's mouse input, at the
    // middle of the cell.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Makes the matching node current, which is what refills the grid. Root nodes have no category
  // and are passed over. A key that is not in the tree changes nothing, so the former category
  // stays listed.
  void ChooseCategory(const QString& AKey) {
    QTreeWidget* tree = Selector().CategorySelector()->FirstTreeView();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const TMenuCategory* category = TMenuCategorySelector::NodeCategory(*it);
      if (category && category->Key() == AKey) tree->setCurrentItem(*it);
    }
  }
  // Opens the selector over every menu and runs AAction while it is shown; OK then.
  bool Run(const std::function<void()>& AAction, bool AOk = true) {
    Selector().SetShopKey("12_3");
    Selector().SetMenuSheetKey("");
    // The action is handed over before Execute, because Execute does not return until the dialog
    // closes. The lambda keeps its own copies of the action and the flag.
    FModals.Expect([=, this](QDialog&) {
      // Gives pending layout and show events their turn, so that the cells have their final places
      // when the action clicks them.
      QApplication::processEvents();
      if (AAction) AAction();
      (AOk ? Selector().ButtonOK() : Selector().ButtonCancel())->click();
      // The clicked button has already decided the result, so the script adds none of its own.
      return int(mrNone);
    });
    return Selector().Execute();
  }

  QString FCut;
  QString FCare;
  QString FInner;
};

TEST_F(MenuSelectorTest, ClicksPickAndDropMenusInTheOrderPicked) {
  // Four clicks in columns 1, 2, 1 and 3 show that each of these columns acts on its row. カットC,
  // カットA and カットB are picked in turn and the second click on カットB drops it, which leaves C and A
  // in the order of picking.
  ASSERT_TRUE(Run([this] {
    EXPECT_EQ(Selector().LabelCategoryName()->text(), "カット");
    EXPECT_EQ(Rows(), QStringList({"カットA", "カットB", "カットC"}));
    ClickCell(1, RowOf("カットC"));
    ClickCell(2, RowOf("カットA"));
    ClickCell(1, RowOf("カットB"));
    ClickCell(3, RowOf("カットB"));  // twice: dropped again
    EXPECT_EQ(Selected(), QStringList({"カットC", "カットA"}));
    EXPECT_EQ(Bar(), QStringList({"カットC", "カットA"}));
    // Picked rows stand out.
    TCellParam picked;
    Grid().GetCellParam(1, RowOf("カットA"), picked);
    TCellParam plain;
    // カットB was picked and dropped, so it serves as the plain row here and as the measure for カットC
    // below.
    Grid().GetCellParam(1, RowOf("カットB"), plain);
    EXPECT_NE(picked.BackColor, plain.BackColor);
    // A bar button drops its menu and the row's highlight.
    Selector().SelectedButtons()[0]->click();
    QApplication::processEvents();
    EXPECT_EQ(Selected(), QStringList({"カットA"}));
    EXPECT_EQ(Bar(), QStringList({"カットA"}));
    TCellParam dropped;
    Grid().GetCellParam(1, RowOf("カットC"), dropped);
    EXPECT_EQ(dropped.BackColor, plain.BackColor);
    // An item of another category joins.
    ChooseCategory(FCare);
    ClickCell(1, RowOf("シャンプー"));
  }));
  // The dialog is closed by now. A caller reads the selection after Execute, so closing with OK
  // must leave it in place.
  EXPECT_EQ(Selected(), QStringList({"カットA", "シャンプー"}));
  EXPECT_EQ(Selector().SelectedMenus()[1]->Kind(), mkItem);

  // The next run starts empty.
  Run([this] { EXPECT_TRUE(Selected().isEmpty()); }, false);
}

TEST_F(MenuSelectorTest, OnlyVisibleMenusForSaleAndTheirCategoriesAppear) {
  Run(
      [this] {
        EXPECT_EQ(Rows(), QStringList({"カットA", "カットB", "カットC"}));
        QStringList tree;
        for (QTreeWidgetItemIterator it(Selector().CategorySelector()->FirstTreeView()); *it; ++it)
          tree << (*it)->text(0);
        // The category of inner-use menus only is left out; counts are of menus for sale.
        EXPECT_EQ(tree, QStringList({"技術", "カット(3)", "店販", "ケア用品(2)"}));
        // A menu for sale that the sheet hides is not listed either.
        for (TSaleMenu* menu : Selector().MenuSheet()->Menus())
          if (menu->Name() == "カットC") menu->SetVisible(false);
        // The grid is filled when the category changes. Going away and coming back makes it read
        // the visibility just changed.
        ChooseCategory(FCare);
        ChooseCategory(FCut);
        EXPECT_EQ(Rows(), QStringList({"カットA", "カットB"}));
      },
      false);
  // Both settings take effect when the dialog opens next: 店内用 joins the tree without a menu for
  // sale, and the names lose their "(3)" and "(2)".
  FLocalSetting->WriteBool("MenuSelector", "ShowEmptyCategory", true);
  FLocalSetting->WriteBool("MenuSelector", "ShowMenuCount", false);
  Run(
      [this] {
        QStringList tree;
        for (QTreeWidgetItemIterator it(Selector().CategorySelector()->FirstTreeView()); *it; ++it)
          tree << (*it)->text(0);
        EXPECT_EQ(tree, QStringList({"技術", "カット", "店販", "ケア用品", "店内用"}));
        ChooseCategory(FInner);
        EXPECT_TRUE(Rows().isEmpty());
        // The header and one blank row remain, and that blank row must not be selectable, as there
        // is no menu to pick from it.
        EXPECT_EQ(Grid().RowCount(), 2);
        TCellParam empty;
        Grid().GetCellParam(1, 1, empty);
        EXPECT_FALSE(empty.CanSelect);
      },
      false);
}

TEST_F(MenuSelectorTest, ItemsShowStockAndTechniquesShowMinutes) {
  Run(
      [this] {
        // Column 4 changes its meaning with the kind of the chosen category: minutes for
        // techniques, stock for items.
        EXPECT_EQ(Grid().Cells(4, 0), "時間[分]");
        // The header is not cut.
        EXPECT_GE(Grid().ColWidths(4), Grid().fontMetrics().horizontalAdvance("時間[分]") + 8);
        EXPECT_EQ(Grid().Cells(4, RowOf("カットA")), "45");
        // カットC was saved with 0 minutes, which shows as an empty cell and not as "0".
        EXPECT_EQ(Grid().Cells(4, RowOf("カットC")), "");
        EXPECT_EQ(Grid().Cells(2, RowOf("カットB")), "4,000");
        EXPECT_EQ(Grid().Cells(3, RowOf("カットB")), "税別");
        // Stock at or below the warning count is red; above it is not.
        for (TSaleMenu* menu : Selector().MenuSheet()->Menus()) {
          menu->SetWarningCount(3);
          // The two stocks lie on either side of the limit: 3 equals the warning count, 4 is one
          // above it.
          menu->SetStockCount(menu->Name() == "シャンプー" ? 3 : 4);
        }
        ChooseCategory(FCare);
        EXPECT_EQ(Grid().Cells(4, 0), "在庫数");
        EXPECT_EQ(Grid().Cells(4, RowOf("シャンプー")), "3");
        TCellParam low;
        Grid().GetCellParam(4, RowOf("シャンプー"), low);
        EXPECT_EQ(low.TextColor, QColor(255, 0, 0));
        EXPECT_EQ(low.Alignment, taRightJustify);
        TCellParam enough;
        Grid().GetCellParam(4, RowOf("トリートメント"), enough);
        EXPECT_NE(enough.TextColor, QColor(255, 0, 0));
      },
      false);
}

TEST_F(MenuSelectorTest, TheHeaderSortsByPriceWithTiesInOrder) {
  Run(
      [this] {
        // The first click on the price header sorts upwards: カットA and カットC at 3000, with index 1
        // before 3, then カットB at 4000. The second click turns this whole order round, ties
        // included.
        ClickCell(2, 0);
        EXPECT_EQ(Rows(), QStringList({"カットA", "カットC", "カットB"}));
        ClickCell(2, 0);
        EXPECT_TRUE(Selector().SortDesc());
        // Descending; the two of 3,000 yen in reversed SortIndex order.
        EXPECT_EQ(Rows(), QStringList({"カットB", "カットC", "カットA"}));
        TCellParam header;
        Grid().GetCellParam(2, 0, header);
        EXPECT_GE(header.ImageIndex, 0);
        // Picking nothing by a header click.
        EXPECT_TRUE(Selected().isEmpty());
      },
      false);
}

TEST_F(MenuSelectorTest, WithoutStoreDisplayItOpensCentredAndKeepsNoPlace) {
  FLocalSetting->WriteBool("MenuSelector", "StoreDisplay", false);
  // This stored width must be ignored while storing is off. It is also one of the keys that must
  // be gone at the end.
  FLocalSetting->WriteInteger("MenuSelector", "Width", 900);
  Run(nullptr, false);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Seven tenths of the screen, but at least 640 by 520. A screen of 800 by 600 would give 560 by
  // 420, so the minimum applies and the dialog opens at 80, 40.
  const QSize size(std::max(640, int(std::lround(screen.width() * 0.7))),
                   std::max(520, int(std::lround(screen.height() * 0.7))));
  EXPECT_EQ(Selector().size(), size);
  EXPECT_EQ(Selector().pos(), QPoint(std::max((screen.width() - size.width()) / 2, 0),
                                     std::max((screen.height() - size.height()) / 2, 0)));
  DialogHolder().Clear();
  for (const char* key : {"Width", "Height", "Left", "Top", "CategoryWidth"})
    EXPECT_FALSE(FLocalSetting->ValueExists("MenuSelector", key)) << key;
}

TEST_F(MenuSelectorTest, AStoredPlaceBeyondTheScreenIsCentredAndThePlaceIsKept) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Only the left edge lies outside. Each direction is judged by itself: on a screen 800 wide, the
  // width of 700 is centred at 50, while the stored top of 5 is kept.
  FLocalSetting->WriteInteger("MenuSelector", "Left", screen.width() + 10);
  FLocalSetting->WriteInteger("MenuSelector", "Top", 5);
  FLocalSetting->WriteInteger("MenuSelector", "Width", 700);
  FLocalSetting->WriteInteger("MenuSelector", "Height", 540);
  Run(nullptr, false);
  EXPECT_EQ(Selector().size(), QSize(700, 540));
  EXPECT_EQ(Selector().pos(), QPoint(std::max((screen.width() - 700) / 2, 0), 5));
  DialogHolder().Clear();
  EXPECT_EQ(FLocalSetting->ReadInteger("MenuSelector", "Width", 0), 700);
  // The test never stored this key itself, so its presence shows that the dialog wrote its place.
  EXPECT_TRUE(FLocalSetting->ValueExists("MenuSelector", "CategoryWidth"));
}

TEST_F(MenuSelectorTest, ANewSheetDropsThePickedMenusBeforeFreeingThem) {
  Run([this] {
    ClickCell(1, RowOf("カットA"));
    ClickCell(1, RowOf("カットB"));
  });
  ASSERT_EQ(Selected(), QStringList({"カットA", "カットB"}));
  // A caller reads, then sets another sheet: the selection and the rows are of the new one.
  Selector().SetMenuSheetKey("MENUSHEET_12_3_9");
  EXPECT_TRUE(Selector().SelectedMenus().empty());
  EXPECT_TRUE(Selector().SelectedButtons().empty());
  Selector().show();
  // Repainting draws at once instead of waiting for the event loop, so a row still pointing at a
  // menu of the former sheet would be used here. The loop below asks for each row's look for the
  // same reason.
  Selector().repaint();
  Grid().viewport()->repaint();
  for (int row = 1; row < Grid().RowCount(); ++row) {
    TCellParam param;
    Grid().GetCellParam(1, row, param);
  }
  Selector().hide();
  // A sheet object given directly is copied.
  TMenuSheet sheet;
  sheet.SetName("手作り");
  auto menu = std::make_unique<TSaleMenu>(mkCourse);
  menu->SetName("コースA");
  sheet.Menus().Add(std::move(menu));
  Selector().SetMenuSheet(&sheet);
  EXPECT_EQ(Selector().TabsMain()->tabText(0), "手作り");
  EXPECT_EQ(Selector().TabsMain()->tabText(1), "コースメニュー");
  // The addresses must differ: the local sheet and its menu end with this test body, while the
  // shared dialog still exists.
  EXPECT_NE(Selector().MenuSheet()->Menus()[0], sheet.Menus()[0]);
}

TEST_F(MenuSelectorTest, TheSettingsButtonRefreshesTheDialogOnOk) {
  Run(
      [this] {
        // The settings dialog opens from inside this action, so its own script has to be waiting
        // before the button is clicked. The click returns only after that inner dialog has closed,
        // and the tree can then be checked at once.
        FModals.Expect([](QDialog& ADialog) {
          auto& dialog = static_cast<TSettingDialog&>(ADialog);
          EXPECT_EQ(dialog.Sections(), TSettingSections({ssMenuSelector}));
          dialog.findChild<QCheckBox*>("CBoxMenuSelectorShowMenuCount")->setChecked(false);
          dialog.ButtonOK()->click();
          return int(mrNone);
        });
        Selector().ButtonSetting()->click();
        QTreeWidget* tree = Selector().CategorySelector()->FirstTreeView();
        // The count is gone from the name while the selector is still open: "カット(3)" became "カット".
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "カット");
      },
      false);
}

TEST_F(MenuSelectorTest, TheSelectionBarSitsWhereTheSettingsSay) {
  // With 2 the bar stands to the right of the category panel; with 0, in the second run, it is
  // hidden.
  FLocalSetting->WriteInteger("MenuSelector", "SelectedMenuPosition", 2);
  Run(
      [this] {
        EXPECT_TRUE(Selector().PanelSelectedBase()->isVisible());
        EXPECT_GT(Selector().PanelSelectedBase()->x(), Selector().PanelGroupCategory()->x());
      },
      false);
  FLocalSetting->WriteInteger("MenuSelector", "SelectedMenuPosition", 0);
  Run([this] { EXPECT_FALSE(Selector().PanelSelectedBase()->isVisible()); }, false);
}

TEST_F(MenuSelectorTest, CourseMenusListOnTheirTab) {
  // The course gets no category, and its tab accordingly lists it without the category panel. It
  // is saved before Run so that the sheet loaded there contains it.
  TSaleMenu course(mkCourse);
  course.SetName("カットコース");
  course.SetPrice(TPrice(5000, 500, 5500));
  FDb->SaveSaleMenu(&course);
  Run([this] {
    Selector().TabsMain()->setCurrentIndex(1);
    EXPECT_FALSE(Selector().PanelGroupCategory()->isVisible());
    EXPECT_EQ(Rows(), QStringList({"カットコース"}));
    EXPECT_EQ(Grid().Cells(5, 0), "内容");
    ClickCell(1, 1);
  });
  ASSERT_EQ(Selected(), QStringList({"カットコース"}));
  EXPECT_EQ(Selector().SelectedMenus()[0]->Kind(), mkCourse);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// A person looks at the selector over a stored sheet (PELOK_SCREENSHOTS, under Xvfb).
TEST_F(MenuSelectorTest, ScreenshotOverAStoredSheet) {
  TMenuSheet stored;
  stored.SetShopID(3);
  stored.SetName("本店メニュー");
  FDb->LoadSaleMenus(stored.Menus());
  FDb->SaveMenuSheet(&stored);
  Selector().SetShopKey("12_3");
  // Run is not used here, because it would set an empty sheet key. The key of the stored sheet is
  // there once SaveMenuSheet has run.
  Selector().SetMenuSheetKey(stored.Key());
  EXPECT_EQ(Selector().TabsMain()->tabText(0), "本店メニュー");
  for (TSaleMenu* menu : Selector().MenuSheet()->Menus()) {
    menu->SetWarningCount(2);
    menu->SetStockCount(menu->Name() == "シャンプー" ? 1 : 12);
  }
  FModals.Expect([this](QDialog& ADialog) {
    QApplication::processEvents();
    ClickCell(1, RowOf("カットB"));
    ClickCell(1, RowOf("カットA"));
    ChooseCategory(FCare);
    ClickCell(2, 0);
    ClickCell(1, RowOf("トリートメント"));
    TCellParam kind;
    Grid().GetCellParam(0, 1, kind);
    EXPECT_GE(kind.ImageIndex, 0);
    EXPECT_EQ(Bar(), QStringList({"カットB", "カットA", "トリートメント"}));
    test::SaveScreenshot(ADialog, "menu-selector.png");
    // No button is clicked this time: the script itself ends the dialog as cancelled, so Execute
    // gives false.
    return int(mrCancel);
  });
  EXPECT_FALSE(Selector().Execute());
}

}  // namespace
}  // namespace pelok
