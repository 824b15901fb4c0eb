/*
 * Checks the menu list form: its category tree, the grid of the chosen category, deleting and
 * restoring, and the bulk tax rate change. A test first saves masters and menus to the database,
 * then calls Open, and after that reads the grid through Column or calls the form's actions
 * directly. Answers for dialogs and message boxes are registered before the action that raises
 * them. Results are checked both on the form and by loading the records again.
 */
#include "ui/masters/menulistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include "databases/connection.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/common/menuediting.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/menueditor.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {
namespace {

class MenuListFormTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // The backup tables carry this moment in their names: 2025-06-16 09:30:15 becomes
    // bk_20250616_093015. Changing the clock means changing the queries in the rate change test.
    FClock.Set(EncodeDateTime(2025, 6, 16, 9, 30, 15, 0));
  }
  void TearDown() override {
    // The form goes first, while everything the base fixture provided is still in place.
    FForm.reset();
    TScreenTest::TearDown();
  }
  // SERVICE "ヘア" (技術 and 店販); "カット" (技術), "シャンプー" (店販) with its child "詰替".
  void AddMasters() {
    TService service;
    service.SetName("ヘア");
    service.SetMenuKinds(TMenuKinds{mkTech, mkItem});
    FDb->SaveMaster(&service);
    auto category = [&](const QString& AName, TMenuKind AKind, const QString& AParent) {
      TMenuCategory c;
      c.SetName(AName);
      c.SetMenuKind(AKind);
      c.SetServiceKey(service.Key());
      c.SetParentKey(AParent);
      FDb->SaveMaster(&c);
      return c.Key();
    };
    // The child is written first: it still lands under its parent.
    FRefill = category("詰替", mkItem, "CATEGORY_12_3");
    FCut = category("カット", mkTech, QString());
    FShampoo = category("シャンプー", mkItem, QString());
    // 詰替 already points at this key. If the numbering or the order of saving changes, the cause
    // shows here and not as a puzzling tree further on.
    ASSERT_EQ(FShampoo, "CATEGORY_12_3");
  }
  // The tax amount is passed in and not calculated, so a test states the stored split itself; the
  // amount with tax is the sum. ARate must match it by hand: 5000 and 400 go with 0.08.
  QString AddMenu(const QString& ACategory, const QString& AName, qint32 AWithout, qint32 ATax,
                  TTaxType ATaxType, double ARate, TMenuKind AKind = mkTech) {
    TSaleMenu menu(AKind);
    menu.SetName(AName);
    menu.SetCategoryKey(ACategory);
    menu.SetPrice(TPrice(AWithout, ATax, AWithout + ATax));
    menu.SetTaxType(ATaxType);
    menu.SetTaxRate(ARate);
    menu.SetMemo("メモ");
    FDb->SaveSaleMenu(&menu);
    return menu.Key();
  }
  // Must run after the masters and menus are saved and before Column or RunRateChange, which both
  // work on FForm.
  TMenuListForm& Open() {
    FForm = std::make_unique<TMenuListForm>();
    Prepare(*FForm);
    FForm->resize(1100, 600);
    FForm->show();
    FForm->RefreshDisplay();
    return *FForm;
  }
  QStringList Column(int ACol) const {
    QStringList result;
    // Row 0 holds the headings, so an empty list gives an empty result.
    for (int row = 1; row < FForm->GridMenu()->RowCount(); ++row)
      result << FForm->GridMenu()->Cells(ACol, row);
    return result;
  }
  // Runs the bulk change as the rate change from 8 % to 10 %, answering the question Yes.
  void RunRateChange() {
    // Three answers in the order they are needed: the dialog with the rate option, the question,
    // and the closing message, which appears whether or not a menu was changed.
    FModals.Expect([](QDialog& ADialog) {
      ADialog.findChild<QRadioButton*>("RadioTaxRate")->click();
      return int(mrOk);
    });
    FBoxes.Expect(mrYes);
    FBoxes.Expect(mrOk);
    FForm->ActionTaxChangeExecute();
  }
  qint64 BackupTables() {
    // The backslash makes LIKE take the underscore literally; a bare one would match any
    // character.
    return Int(
        "SELECT COUNT(*) FROM information_schema.tables WHERE "
        "table_schema=DATABASE() AND table_name LIKE 'bk\\_%'");
  }
  std::unique_ptr<TMenuListForm> FForm;
  QString FCut, FShampoo, FRefill;
};

TEST_F(MenuListFormTest, TreeOfTheVisitKindAndTheGridOfTheSelectedCategory) {
  AddMasters();
  AddMenu(FCut, "カット", 5000, 500, ttExclude, 0.1);
  AddMenu(FCut, "前髪カット", 1000, 80, ttInclude, 0.08);
  AddMenu(FShampoo, "シャンプー500", 3000, 300, ttExclude, 0.1, mkItem);
  TMenuListForm& form = Open();
  ASSERT_EQ(form.TabsService()->count(), 1);
  EXPECT_EQ(form.TabsService()->tabText(0), "ヘア");
  QTreeWidget* tree = form.TreeViewCategory();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "技術");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "店販");
  // One child, not two: 詰替 belongs below シャンプー even though it was saved before it.
  ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
  QTreeWidgetItem* shampoo = tree->topLevelItem(1)->child(0);
  EXPECT_EQ(shampoo->text(0), "シャンプー");
  ASSERT_EQ(shampoo->childCount(), 1);
  EXPECT_EQ(shampoo->child(0)->text(0), "詰替");

  // The first category is chosen: カット, a technique, hides the item columns.
  ASSERT_TRUE(form.GetSelectedCategory());
  EXPECT_EQ(form.GetSelectedCategory()->Key(), FCut);
  EXPECT_EQ(Column(1), QStringList({"カット", "前髪カット"}));
  // The price follows the tax type: 5000 excluded shows without tax, 1000 + 80 included shows as
  // 1,080.
  EXPECT_EQ(Column(3), QStringList({"5,000", "1,080"}));
  EXPECT_EQ(Column(4), QStringList({"税別", "税込"}));
  EXPECT_EQ(Column(10), QStringList({"[税率10%]メモ", "[税率8%]メモ"}));
  // A negative width marks a hidden column; column 2 comes back with 64 once an item category is
  // chosen.
  EXPECT_LT(form.GridMenu()->ColWidths(2), 0);
  EXPECT_LT(form.GridMenu()->ColWidths(8), 0);
  test::SaveScreenshot(form, "menu-list.png");
  // The shown cells keep their bytes.
  test::ExpectGridCsvGolden(*form.GridMenu(), FFolder.filePath("menu_list_tech.csv"),
                            "menu_list_tech.csv");

  // 料金 sorts by the amount with tax, a second click descending.
  form.GridMenuFixedCellClick(3);
  EXPECT_EQ(Column(1), QStringList({"前髪カット", "カット"}));
  form.GridMenuFixedCellClick(3);
  EXPECT_TRUE(form.SortDesc());
  EXPECT_EQ(Column(1), QStringList({"カット", "前髪カット"}));

  // A root keeps the rows; an item category shows its columns.
  tree->setCurrentItem(tree->topLevelItem(0));
  form.TreeViewCategoryChange();
  EXPECT_TRUE(form.ActionAddCategory()->isEnabled());
  EXPECT_FALSE(form.ActionAddMenu()->isEnabled());
  EXPECT_EQ(Column(1), QStringList({"カット", "前髪カット"}));
  tree->setCurrentItem(shampoo);
  form.TreeViewCategoryChange();
  EXPECT_EQ(Column(1), QStringList({"シャンプー500"}));
  EXPECT_EQ(form.GridMenu()->ColWidths(2), 64);
  test::ExpectGridCsvGolden(*form.GridMenu(), FFolder.filePath("menu_list_item.csv"),
                            "menu_list_item.csv");

  // Adding and editing menus wait for the menu editor, the detail for the viewer.
  EXPECT_FALSE(form.ActionAddMenu()->isEnabled());
  EXPECT_FALSE(form.ActionEditMenu()->isEnabled());
  EXPECT_FALSE(form.ActionMenuDetail()->isEnabled());
  DialogRegistry().Register<TMenuEditor>(MenuEditorClassName());
  // Registering the editor does not touch the actions; they are worked out again when the category
  // changes, so the handler is called once more.
  form.TreeViewCategoryChange();
  EXPECT_TRUE(form.ActionAddMenu()->isEnabled());
  EXPECT_TRUE(form.ActionEditMenu()->isEnabled());
  // The registry is not part of the fixture, so the entry is taken out by hand to keep it from
  // reaching other tests.
  DialogRegistry().Unregister(MenuEditorClassName());
}

TEST_F(MenuListFormTest, ANewCategoryBecomesAChildOfTheSelectedOne) {
  AddMasters();
  TMenuListForm& form = Open();
  QTreeWidget* tree = form.TreeViewCategory();
  QTreeWidgetItem* shampoo = tree->topLevelItem(1)->child(0);
  tree->setCurrentItem(shampoo);
  form.TreeViewCategoryChange();
  // The lambda names the category and presses the dialog's own OK, then returns mrNone because the
  // click has already decided the outcome.
  FModals.Expect([](QDialog& ADialog) {
    ADialog.findChild<QLineEdit*>("EBoxName")->setText("トリートメント");
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionAddCategoryExecute();
  // The same item pointer is read after the add, so the form has to extend the existing tree; a
  // rebuild would leave the pointer dangling.
  ASSERT_EQ(shampoo->childCount(), 2);
  EXPECT_EQ(shampoo->child(1)->text(0), "トリートメント");
  ASSERT_EQ(FApplicationLog.Entries.size(), 1);
  // The text is compared only up to the running number of the new key.
  EXPECT_TRUE(
      FApplicationLog.Entries[0].startsWith("6|メニューカテゴリを追加しました(CATEGORY_12_"));
  // Stored as an item category below シャンプー of the same visit kind.
  TMasterList categories;
  FDb->LoadMasters("CATEGORY", categories, nullptr);
  // Three categories from AddMasters plus the new one, which is listed last.
  ASSERT_EQ(categories.Count(), 4);
  auto* added = dynamic_cast<TMenuCategory*>(categories[3]);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->ParentKey(), FShampoo);
  EXPECT_EQ(added->MenuKind(), mkItem);
}

TEST_F(MenuListFormTest, DeletedMenusShowOnlyWhenAskedAndAreRestored) {
  AddMasters();
  const QString gone = AddMenu(FCut, "パーマ", 8000, 800, ttExclude, 0.1);
  AddMenu(FCut, "カット", 5000, 500, ttExclude, 0.1);
  // Deleting only marks the menu: it can still be loaded by its key and listed on request.
  FDb->DeleteSaleMenu(gone);
  TMenuListForm& form = Open();
  EXPECT_EQ(Column(1), QStringList({"カット"}));
  form.ToggleOption();
  form.CBoxShowDeleted()->setChecked(true);
  form.ToggleOption();
  ASSERT_EQ(Column(1), QStringList({"パーマ", "カット"}));
  // パーマ was saved first and returns to its old place, row 1. Selecting the cell turns the delete
  // action into 復元.
  form.GridMenu()->SetRow(1);
  form.GridMenuSelectCell(1);
  EXPECT_EQ(form.ActionDelMenu()->text(), "復元");
  FBoxes.Expect(mrYes);
  form.ActionDelMenuExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "「パーマ」を復元します。\r\nよろしいですか？");
  // Loaded afresh, so this shows that the restore reached the database and not just the grid.
  EXPECT_FALSE(FDb->LoadSaleMenu(gone)->Deleted());
}

// Nothing is saved beforehand, so there is no tab and no tree. Adding stays enabled but ends in an
// exception carrying the message for the user.
TEST_F(MenuListFormTest, WithoutAVisitKindOnlyAddIsOfferedAndAsksForACategory) {
  TMenuListForm& form = Open();
  EXPECT_EQ(form.TabsService()->count(), 0);
  EXPECT_EQ(form.TreeViewCategory()->topLevelItemCount(), 0);
  EXPECT_TRUE(form.ActionAddMenu()->isEnabled());
  for (QAction* action : {form.ActionEditMenu(), form.ActionDelMenu(), form.ActionAddCategory(),
                          form.ActionEditCategory(), form.ActionMenuDetail()})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  try {
    form.ActionAddMenuExecute();
    // Reached only if no exception came, so a silent return counts as a failure.
    FAIL();
  } catch (const EApplicationError& E) {
    EXPECT_EQ(E.Message(), "カテゴリを選択してください");
  }
}

// The only menu is already at 10 %. The question is still asked, but no backup table is made and
// 5000 + 500 stays 5500.
TEST_F(MenuListFormTest, RateChangeWithoutMenusAtTheSourceRateChangesNothing) {
  AddMasters();
  const QString ten = AddMenu(FCut, "カット", 5000, 500, ttInclude, 0.1);
  Open();
  RunRateChange();
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_TRUE(
      FBoxes.Boxes()[0].Text.startsWith("税込みメニューの税率を 8% から 10% へ変更します。"));
  EXPECT_EQ(FBoxes.Boxes()[1].Text,
            "税率8%のメニューが見つかりませんでした。\r\n"
            "すでに変更されている可能性がありますので、メニュー料金をご確認ください");
  EXPECT_EQ(BackupTables(), 0);
  EXPECT_EQ(FDb->LoadSaleMenu(ten)->Price().WithTax, 5500);
}

TEST_F(MenuListFormTest, RateChangeBacksUpTheTablesAndKeepsTheAmountsWithoutTax) {
  AddMasters();
  const QString a = AddMenu(FCut, "カット", 5000, 400, ttInclude, 0.08);
  const QString b = AddMenu(FCut, "前髪カット", 1000, 80, ttInclude, 0.08);
  const QString excluded = AddMenu(FCut, "パーマ", 8000, 640, ttExclude, 0.08);
  Open();
  RunRateChange();
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_TRUE(FBoxes.Boxes()[1].Text.startsWith("2 件のメニューを更新しました\r\n"));
  // The backup copies the whole menu table, including the tax-excluded menu that the change leaves
  // alone.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM bk_20250616_093015_menu"), 3);
  // No sheet was saved, so this table exists but is empty.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM bk_20250616_093015_menu_sheet"), 0);
  for (const QString& key : {a, b}) {
    auto menu = FDb->LoadSaleMenu(key);
    EXPECT_DOUBLE_EQ(menu->TaxRate(), 0.1);
    // The amount without tax is kept and the total grows: 5000 goes from 5400 to 5500, 1000 from
    // 1080 to 1100.
    EXPECT_EQ(menu->Price().WithTax, menu->Price().WithoutTax * 11 / 10);
  }
  EXPECT_EQ(FDb->LoadSaleMenu(a)->Price().WithoutTax, 5000);
  EXPECT_DOUBLE_EQ(FDb->LoadSaleMenu(excluded)->TaxRate(), 0.08);
  // The open form shows the new rates without being opened again.
  EXPECT_EQ(Column(10), QStringList({"[税率10%]メモ", "[税率10%]メモ", "[税率8%]メモ"}));
}

}  // namespace
}  // namespace pelok
