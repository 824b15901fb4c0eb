/*
 * Checks the menu sheet list form through its grid, the stored setting and the test database. A
 * test first stores shops and sheets with AddShop and AddSheet and only then calls Open, which
 * builds the form and fills its grid. Column reads the grid back and so needs the form that Open
 * made. Answers to message boxes and dialogs are registered before the action that raises them.
 */
#include "ui/masters/menusheetform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>

#include "lib/menus.h"
#include "lib/shops.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class MenuSheetFormTest : public test::TScreenTest {
 protected:
  void TearDown() override {
    // A member would otherwise be destroyed only after TearDown has run, so the form is dropped
    // here while the base fixture is still set up.
    FForm.reset();
    test::TScreenTest::TearDown();
  }
  void AddShop(int AID, const QString& AName, TShopKind AKind = skBeauty) {
    TShop shop;
    shop.SetID(AID);
    // The key follows from the ID: shop 3 gets 12_3, the same pattern AddSheet uses to tie a sheet
    // to its shop.
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetShortName(AName);
    shop.SetSortIndex(AID);
    shop.SetKind(AKind);
    FDb->SaveShop(&shop);
  }
  QString AddSheet(const QString& AName, int AShopID) {
    // The menu is stored once; the key kept in FMenuKey makes later sheets share it.
    if (FMenuKey.isEmpty()) {
      TSaleMenu menu(mkTech);
      menu.SetName("カット");
      menu.SetCategoryKey("CATEGORY_12_1");
      FDb->SaveSaleMenu(&menu);
      FMenuKey = menu.Key();
    }
    TMenuSheet sheet;
    sheet.SetName(AName);
    sheet.SetShopID(AShopID);
    // Shop ID 0 gives 12_0, a key no test stores a shop for; the grid shows such a sheet as 全店舗.
    sheet.SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    FDb->LoadSaleMenus(sheet.Menus());
    FDb->SaveMenuSheet(&sheet);
    return sheet.Key();
  }
  TMenuSheetForm& Open() {
    FForm = std::make_unique<TMenuSheetForm>();
    Prepare(*FForm);
    FForm->resize(900, 400);
    FForm->show();
    FForm->RefreshDisplay();
    return *FForm;
  }
  QStringList Column(int ACol) const {
    QStringList result;
    // Row 0 is the header.
    for (int row = 1; row < FForm->Grid()->RowCount(); ++row)
      result << FForm->Grid()->Cells(ACol, row);
    return result;
  }
  std::unique_ptr<TMenuSheetForm> FForm;
  QString FMenuKey;
};

TEST_F(MenuSheetFormTest, ListsEverySheetMarksTheOneInUseAndMovesTheMark) {
  AddShop(1, "本部", skOffice);
  AddShop(3, "銀座店");
  const QString company = AddSheet("共通", 0);
  const QString shop = AddSheet("銀座", 3);
  TMenuSheetForm& form = Open();
  // The shops' sheets come first.
  EXPECT_EQ(Column(1), QStringList({"銀座", "共通"}));
  EXPECT_EQ(Column(2), QStringList({"銀座店", "全店舗"}));
  // Without the setting: the first sheet of the workstation's shop.
  EXPECT_EQ(Column(3), QStringList({"○", ""}));
  EXPECT_EQ(Column(4), QStringList({"○", "○"}));
  // The office is no choice; the workstation's own shop is chosen.
  EXPECT_EQ(form.ComboShop()->count(), 2);
  EXPECT_EQ(form.ComboShop()->currentText(), "銀座店");
  test::SaveScreenshot(form, "menu-sheets.png");

  // Row 2 holds 共通. The handler is called directly with the same row, so the test does not rest on
  // SetRow raising it.
  form.Grid()->SetRow(2);
  form.GridMenuSheetSelectCell(2);
  FBoxes.Expect(mrYes);
  form.ActionSelectExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "選択しているメニュー表\r\n「共通」\r\nが伝票入力に使用されます。\r\nよろしいですか？");
  EXPECT_EQ(FApplicationSetting->ReadString("Slip", "MenuSheet", ""), company);
  EXPECT_EQ(Column(3), QStringList({"", "○"}));

  // Deleting the sheet in use keeps the setting.
  form.Grid()->SetRow(2);
  form.GridMenuSheetSelectCell(2);
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_EQ(Column(1), QStringList({"銀座"}));
  EXPECT_EQ(FApplicationSetting->ReadString("Slip", "MenuSheet", ""), company);
  EXPECT_NE(FDb->LoadMenuSheet(shop, false), nullptr);
}

TEST_F(MenuSheetFormTest, ACopyBelongsToTheChosenShopUnderANewKey) {
  AddShop(3, "銀座店");
  const QString original = AddSheet("共通", 0);
  TMenuSheetForm& form = Open();
  form.Grid()->SetRow(1);
  form.GridMenuSheetSelectCell(1);
  // The dialog is accepted untouched, so the copy's name and shop are the ones offered without
  // typing.
  FModals.Expect([](QDialog&) { return int(mrOk); });
  form.ActionCopyExecute();
  ASSERT_EQ(Column(1), QStringList({"共通のコピー", "共通"}));
  EXPECT_EQ(Column(2), QStringList({"銀座店", "全店舗"}));
  // The row's sheet hangs on column 0. The pointer is read only before the deletions below.
  auto* copy = dynamic_cast<TMenuSheet*>(form.Grid()->Objects(0, 1));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->Key(), original);
  EXPECT_EQ(copy->ShopKey(), "12_3");
  EXPECT_EQ(FDb->LoadMenuSheet(original, false)->Name(), "共通");

  // An empty list offers nothing but 追加.
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  FBoxes.Expect(mrYes);
  form.Grid()->SetRow(1);
  form.GridMenuSheetSelectCell(1);
  form.ActionDelExecute();
  // A grid with one sheet also has two rows, so it is the disabled edit action that shows the list
  // is empty.
  EXPECT_EQ(form.Grid()->RowCount(), 2);
  EXPECT_FALSE(form.ActionEdit()->isEnabled());
  EXPECT_TRUE(form.ActionAdd()->isEnabled());
}

}  // namespace
}  // namespace pelok
