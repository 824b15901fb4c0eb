/*
 * Works the menu sheet editor with mouse and keys and checks how a sheet's prices, rows and
 * columns relate to the menu masters. SetUp saves five menus, copies them into FSheet and then
 * deletes one master, leaving a sheet entry without one. Run opens the editor on FSheet; while it
 * is open the tests look at its grid and Draft(), and after OK at FSheet itself.
 */
#include "ui/masters/menusheeteditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lib/menumasters.h"
#include "tests/support/screenfixture.h"
#include "ui/common/menucategoryselector.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Grid columns used by several tests; row 0 holds the headings, so menus start at row 1.
enum { kName = 1, kForSale = 5, kPrice = 7, kMasterPriced = 8 };

class MenuSheetEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    TService service;
    service.SetName("ヘア");
    service.SetMenuKinds(TMenuKinds{mkTech, mkItem});
    FDb->SaveMaster(&service);
    FServiceKey = service.Key();
    FTechCategory = AddCategory("カット", mkTech);
    FItemCategory = AddCategory("シャンプー", mkItem);
    AddMenu("カット", mkTech, FTechCategory, 5000, 0);
    AddMenu("パーマ", mkTech, FTechCategory, 8000, 0);
    AddMenu("シャンプーA", mkItem, FItemCategory, 2000, 0);
    FReduced = AddMenu("お茶", mkItem, FItemCategory, 1000, 0.08);
    FOrphan = AddMenu("旧商品", mkItem, FItemCategory, 3000, 0);
    // Has to come before the delete below, so that all five menus enter the sheet in the same
    // state. release() passes each loaded menu on to the sheet's list.
    for (const QString& key : FKeys) FSheet.Menus().Add(FDb->LoadSaleMenu(key).release());
    FDb->DeleteSaleMenu(FOrphan);  // the sheet keeps a menu whose master is gone
    FSheet.SetName("標準");
  }
  QString AddCategory(const QString& AName, TMenuKind AKind) {
    TMenuCategory category;
    category.SetName(AName);
    category.SetMenuKind(AKind);
    category.SetServiceKey(FServiceKey);
    FDb->SaveMaster(&category);
    return category.Key();
  }
  // A rate of 0 is stored as it is, but the price is split at 10 %: 3000 gets 300 tax. With 0.08,
  // 1000 gets 80.
  QString AddMenu(const QString& AName, TMenuKind AKind, const QString& ACategory, qint32 AAmount,
                  double ARate) {
    TSaleMenu menu(AKind);
    menu.SetName(AName);
    menu.SetCategoryKey(ACategory);
    menu.SetTaxType(ttExclude);
    menu.SetTaxRate(ARate);
    TPrice price;
    price.SetValue(AAmount, ttExclude, ARate > 0 ? ARate : 0.1);
    menu.SetPrice(price);
    FDb->SaveSaleMenu(&menu);
    FKeys << menu.Key();
    return menu.Key();
  }
  int RowOf(TMenuSheetEditor& AEditor, const QString& AKey) {
    for (int row = 1; row < AEditor.GridMenu()->RowCount(); ++row)
      if (AEditor.RowMenu(row) && AEditor.RowMenu(row)->Key() == AKey) return row;
    // FAIL() cannot be used in a function that returns a value, so the failure is recorded and -1
    // returned.
    ADD_FAILURE() << AKey.toStdString();
    return -1;
  }
  // Mouse events go to the viewport, the widget on which the grid receives them and in whose
  // coordinates the cell is located.
  static void ClickCell(TExGrid& AGrid, int ACol, int ARow) {
    AGrid.FocusCell(ACol, ARow);
    QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, AGrid.CellRect(ACol, ARow).center());
  }
  static void TypeIntoCell(TExGrid& AGrid, int ACol, int ARow, const QString& AText) {
    ClickCell(AGrid, ACol, ARow);
    // Leaves the helper before the in-place editor is touched if the click did not open one.
    ASSERT_TRUE(AGrid.EditorMode());
    // With the old text selected, the first key replaces it; Return then commits the value.
    AGrid.InplaceEditor()->selectAll();
    QTest::keyClicks(AGrid.InplaceEditor(), AText);
    QTest::keyClick(AGrid.InplaceEditor(), Qt::Key_Return);
  }
  bool Run(std::function<int(TMenuSheetEditor&)> AAction) {
    TMenuSheetEditor& editor = GetMenuSheetEditor();
    editor.SetMenuSheet(&FSheet);
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  QString FServiceKey;
  QString FTechCategory;
  QString FItemCategory;
  QString FReduced;
  QString FOrphan;
  QStringList FKeys;
  TMenuSheet FSheet;
};

TEST_F(MenuSheetEditorTest, PricesFollowTheMastersOwnRate) {
  EXPECT_TRUE(Run([&](TMenuSheetEditor& AEditor) {
    TExGrid& grid = *AEditor.GridMenu();
    AEditor.CategorySelected(FItemCategory);
    // The heading row plus three item menus, the one without a master included.
    EXPECT_EQ(grid.RowCount(), 4);
    const int reduced = RowOf(AEditor, FReduced);
    // The master's own amount keeps マスター優先; the split is the master's (8 %).
    TypeIntoCell(grid, kPrice, reduced, "1000");
    EXPECT_EQ(grid.Cells(kMasterPriced, reduced), "1");
    EXPECT_EQ(AEditor.RowMenu(reduced)->Price(), TPrice(1000, 80, 1080));
    // Any amount other than the master's 1000 takes the row off the master price. Ticking the cell
    // again puts it back and restores 1000.
    TypeIntoCell(grid, kPrice, reduced, "900");
    EXPECT_EQ(grid.Cells(kMasterPriced, reduced), "0");
    ClickCell(grid, kMasterPriced, reduced);
    EXPECT_EQ(grid.Cells(kMasterPriced, reduced), "1");
    EXPECT_EQ(grid.Cells(kPrice, reduced), "1000");

    // Without a master: no master price to follow, a typed price is taken.
    const int orphan = RowOf(AEditor, FOrphan);
    EXPECT_EQ(grid.Cells(kName, orphan), "旧商品");
    // 2500 at 10 % gives 250 tax and 2750. The later click on the tick changes nothing, as there
    // is no master price to return to.
    TypeIntoCell(grid, kPrice, orphan, "2500");
    EXPECT_EQ(grid.Cells(kMasterPriced, orphan), "0");
    ClickCell(grid, kMasterPriced, orphan);
    EXPECT_EQ(grid.Cells(kMasterPriced, orphan), "0");
    EXPECT_EQ(AEditor.RowMenu(orphan)->Price(), TPrice(2500, 250, 2750));
    test::SaveScreenshot(AEditor, "menu-sheet-editor.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(FSheet.FindMenu(FReduced)->Price(), TPrice(1000, 80, 1080));
  EXPECT_TRUE(FSheet.FindMenu(FReduced)->MasterProps().Contains(mpPrice));
  EXPECT_FALSE(FSheet.FindMenu(FOrphan)->MasterProps().Contains(mpPrice));
}

TEST_F(MenuSheetEditorTest, UntickedRowLeavesAfterTheEditAndNameIsRequired) {
  EXPECT_FALSE(Run([&](TMenuSheetEditor& AEditor) {
    TExGrid& grid = *AEditor.GridMenu();
    // With this off, rows that are not for sale are left out, so unticking one must make it
    // disappear.
    AEditor.ShowDontUse()->setChecked(false);
    AEditor.CategorySelected(FTechCategory);
    EXPECT_EQ(grid.RowCount(), 3);
    // An ASSERT cannot leave a lambda that returns int, so this return keeps the lines below from
    // reading rows that are not there.
    if (grid.RowCount() != 3) return int(mrCancel);
    const QString first = AEditor.RowMenu(1)->Key();
    ClickCell(grid, kForSale, 1);
    EXPECT_FALSE(AEditor.Draft()->FindMenu(first)->ForSale());
    EXPECT_EQ(grid.RowCount(), 3);  // the refill waits until the edit has returned
    // Runs the postponed refill; only after it has the row gone and the next menu moved up to row
    // 1.
    QApplication::processEvents();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_NE(AEditor.RowMenu(1)->Key(), first);

    AEditor.findChild<QLineEdit*>("EBoxName")->clear();
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "名前が入力されていません");
    return int(mrCancel);
  }));
}

TEST_F(MenuSheetEditorTest, ColumnsFollowKindAndManagedProperties) {
  EXPECT_FALSE(Run([&](TMenuSheetEditor& AEditor) {
    TExGrid& grid = *AEditor.GridMenu();
    AEditor.CategorySelected(FTechCategory);
    // A width of -1 means hidden: techniques have no stock columns, items no time column.
    EXPECT_EQ(grid.ColWidths(6), -1);   // 在庫
    EXPECT_EQ(grid.ColWidths(11), -1);  // 在庫管理
    EXPECT_GT(grid.ColWidths(kPrice), 0);
    EXPECT_EQ(grid.ColWidths(9), -1);  // コスト: not managed
    AEditor.CategorySelected(FItemCategory);
    EXPECT_EQ(grid.ColWidths(12), -1);  // 時間[分]
    EXPECT_GT(grid.ColWidths(6), 0);
    // A row dragged by its fixed cell renumbers the menus shown from 1.
    const QString last = AEditor.RowMenu(3)->Key();
    // Dragging row 3 onto row 1 turns the order 1, 2, 3 into 3, 1, 2, and the sort indexes then
    // follow the new rows.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 3).center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 1).center());
    EXPECT_EQ(AEditor.RowMenu(1)->Key(), last);
    EXPECT_EQ(AEditor.Draft()->FindMenu(last)->SortIndex(), 1);
    EXPECT_EQ(AEditor.RowMenu(3)->SortIndex(), 3);
    return int(mrCancel);
  }));
}

}  // namespace
}  // namespace pelok
