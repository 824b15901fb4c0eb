/*
 * Plays a user through the menu editor dialog and checks what ends up in the TSaleMenu it was
 * given. Each test prepares a menu in memory, hands it to Run with a lambda that works the open
 * dialog, and asserts on the menu after Run has returned. The expected amounts rest on the clock
 * and tax rates set in SetUp, which make 10 % the rate of the day. A lambda returns mrNone after
 * clicking OK itself and mrCancel to leave without storing.
 */
#include "ui/masters/menueditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "lib/tax.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class MenuEditorTest : public test::TEditorTest<TMenuEditor> {
 protected:
  void SetUp() override {
    test::TEditorTest<TMenuEditor>::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    // The rates sit behind static calls and outlast a test, so they are cleared before filling and
    // again in TearDown. The clock's date, 10 May 2024, falls in the second period, so today's
    // rate is 10 % and 8 % counts as a deviating one.
    TTax::ClearRates();
    TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08);
    TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
    TMenuCategory category;
    category.SetName("カット");
    FDb->SaveMaster(&category);
    FCategoryKey = category.Key();
    TMenuCategory items;
    items.SetName("シャンプー");
    items.SetMenuKind(mkItem);
    FDb->SaveMaster(&items);
    FItemCategoryKey = items.Key();
  }
  void TearDown() override {
    TTax::ClearRates();
    test::TScreenTest::TearDown();
  }
  // Sets the name and category that OK insists on, so a test is refused only over the field it
  // changes itself.
  std::unique_ptr<TSaleMenu> NewMenu(TTaxType ATaxType, double ARate = 0) {
    auto menu = std::make_unique<TSaleMenu>(mkTech);
    menu->SetName("カット");
    menu->SetCategoryKey(FCategoryKey);
    menu->SetTaxType(ATaxType);
    menu->SetTaxRate(ARate);
    return menu;
  }
  // The editor gets the menu's address, so the menu must outlive the call; the tests read the
  // result from that same object.
  bool Run(TSaleMenu& AMenu, std::function<int(TMenuEditor&)> AAction) {
    TMenuEditor& editor = GetMenuEditor();
    editor.SetSaleMenu(&AMenu);
    return ExecuteEditor(editor, false, std::move(AAction));
  }
  // Sends key events instead of calling setText, so the edit's key filter takes part: typing
  // "1a-2" leaves "1-2".
  static void Retype(QLineEdit* AEdit, const QString& AText) {
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Backspace);
    QTest::keyClicks(AEdit, AText);
  }
  QString FCategoryKey;
  QString FItemCategoryKey;
};

TEST_F(MenuEditorTest, IncludedTaxSplitAndTheMismatchQuestion) {
  auto menu = NewMenu(ttInclude, 0.08);
  EXPECT_TRUE(Run(*menu, [&](TMenuEditor& AEditor) {
    // With 8 % included, 1080 / 1.08 gives 1000 without tax and leaves 80 as the tax.
    Retype(AEditor.EBoxPrice(), "1080");
    auto* price2 = Find<QLineEdit>(AEditor, "EBoxPrice2");
    auto* tax = Find<QLineEdit>(AEditor, "EBoxPriceTax");
    EXPECT_EQ(price2->text(), "1000");
    EXPECT_EQ(tax->text(), "80");
    EXPECT_EQ(Find<QLabel>(AEditor, "LabelTaxInfo")->text(), "※標準とは異なる税率です");
    // 1000 + 81 is 1081, not 1080, so OK has to ask. Cancel keeps the dialog open with the typed
    // 81, Yes lets the mismatch through.
    Retype(tax, "81");
    // The answer is registered before the click because the question comes up while click() is
    // still running.
    FBoxes.Expect(mrCancel);
    AEditor.ButtonOK()->click();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(tax->text(), "81");
    FBoxes.Expect(mrYes);
    AEditor.ButtonOK()->click();
    EXPECT_EQ(FBoxes.Boxes().back().Text,
              "税抜き金額＋消費税 が 税込み金額と合っていません。\r\nよろしいですか？");
    return int(mrNone);
  }));
  // The accepted figures are stored as typed; the tax is not worked out again from the rate.
  EXPECT_EQ(menu->Price(), TPrice(1000, 81, 1080));
  EXPECT_DOUBLE_EQ(menu->TaxRate(), 0.08);
}

TEST_F(MenuEditorTest, NoTaxHidesTheSplitAndBadAmountNamesTheField) {
  auto menu = NewMenu(ttNone);
  menu->SetPrice(TPrice(3000, 0, 3000));
  EXPECT_FALSE(Run(*menu, [&](TMenuEditor& AEditor) {
    EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxPrice2")->isVisibleTo(&AEditor));
    EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxPriceTax")->isVisibleTo(&AEditor));
    EXPECT_FALSE(Find<QComboBox>(AEditor, "ComboTaxRate")->isVisibleTo(&AEditor));
    EXPECT_EQ(Find<QLabel>(AEditor, "LabelPrice")->text(), "金額 ");
    // Keys other than digits and "-" are dropped; pasted text reaches the check.
    Retype(AEditor.EBoxPrice(), "1a-2");
    EXPECT_EQ(AEditor.EBoxPrice()->text(), "1-2");
    // "1-2" passes the key filter, as it holds only digits and "-", but it is no number, so OK
    // refuses it.
    ExpectRefused(AEditor, "金額には数値を入力してください");
    // The amount stays at "1-2" from here on, yet the name and then the category are reported:
    // both are checked ahead of the amount.
    Find<QLineEdit>(AEditor, "EBoxName")->clear();
    ExpectRefused(AEditor, "名前を入力してください");
    Find<QLineEdit>(AEditor, "EBoxName")->setText("カット");
    Find<QComboBox>(AEditor, "ComboCategory")->setCurrentIndex(0);
    ExpectRefused(AEditor, "カテゴリを選択してください");
    return int(mrCancel);
  }));
  EXPECT_EQ(menu->Price(), TPrice(3000, 0, 3000));
}

// A stored cost type missing from the list shows as no selection. Left alone, it must survive OK
// together with its cost; picking a line replaces it.
TEST_F(MenuEditorTest, CostTypeNotOfferedIsKeptWithItsCost) {
  struct TCase {
    TMenuCostType Stored;
    int Pick;  // list line picked, -1 none
    TMenuCostType Expected;
    TPrice Cost;
  };
  const TCase cases[] = {
      {mctBuy, -1, mctBuy, TPrice(500, 50, 550)},
      {mctAmount, 0, mctMaterial, TPrice()},  // 材料使用量 clears the cost
      {mctMaterial, 1, mctAmount, TPrice(700, 70, 770)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Stored));
    auto menu = NewMenu(ttExclude);
    menu->SetCostType(c.Stored);
    menu->SetCost(TPrice(500, 50, 550));
    EXPECT_TRUE(Run(*menu, [&](TMenuEditor& AEditor) {
      auto* costType = Find<QComboBox>(AEditor, "ComboCostType");
      if (c.Stored == mctBuy) {
        EXPECT_EQ(costType->currentIndex(), -1);
      }
      if (c.Pick >= 0) costType->setCurrentIndex(c.Pick);
      // 700 without tax at today's 10 % gives 70 tax and 770, replacing the stored 500.
      if (c.Expected == mctAmount) Retype(Find<QLineEdit>(AEditor, "EBoxCost"), "700");
      AEditor.ButtonOK()->click();
      return int(mrNone);
    }));
    EXPECT_EQ(menu->CostType(), c.Expected);
    EXPECT_EQ(menu->Cost(), c.Cost);
  }
}

TEST_F(MenuEditorTest, StandardRateLineStoresZeroOrTodaysRate) {
  for (TTaxType type : {ttNone, ttExclude, ttInclude}) {
    SCOPED_TRACE(int(type));
    auto menu = NewMenu(type, 0.08);
    EXPECT_TRUE(Run(*menu, [&](TMenuEditor& AEditor) {
      Find<QComboBox>(AEditor, "ComboTaxRate")->setCurrentIndex(0);
      // 1100 is read by tax type: no tax keeps 1100, tax excluded adds 110 to make 1210, tax
      // included splits it into 1000 + 100.
      Retype(AEditor.EBoxPrice(), "1100");
      AEditor.ButtonOK()->click();
      return int(mrNone);
    }));
    EXPECT_DOUBLE_EQ(menu->TaxRate(), type == ttInclude ? 0.1 : 0.0);
    EXPECT_EQ(menu->Price(), type == ttNone      ? TPrice(1100, 0, 1100)
                             : type == ttExclude ? TPrice(1100, 110, 1210)
                                                 : TPrice(1000, 100, 1100));
  }
}

TEST_F(MenuEditorTest, RetailItemPageQuantityAndWorkOrder) {
  auto menu = std::make_unique<TSaleMenu>(mkItem);
  menu->SetName("シャンプー");
  menu->SetCategoryKey(FItemCategoryKey);
  menu->SetTaxType(ttExclude);
  menu->SetQuantityKind(qkNone);
  EXPECT_TRUE(Run(*menu, [&](TMenuEditor& AEditor) {
    EXPECT_FALSE(AEditor.PageKind()->isTabVisible(0));
    EXPECT_TRUE(AEditor.PageKind()->isTabVisible(1));
    auto* quantity = Find<QLineEdit>(AEditor, "EBoxQuantity");
    // The menu starts with qkNone; typing an amount makes the editor choose "ml" by itself.
    Retype(quantity, "250");
    EXPECT_EQ(Find<QComboBox>(AEditor, "ComboQuantityKind")->currentText(), "ml");
    Find<QCheckBox>(AEditor, "CBoxShowQuantity")->setChecked(true);
    EXPECT_EQ(AEditor.windowTitle(), "店販メニュー : シャンプー 250ml");
    test::SaveScreenshot(AEditor, "menu-editor-item.png");
    Retype(quantity, "0");
    EXPECT_EQ(Find<QComboBox>(AEditor, "ComboQuantityKind")->currentIndex(), 0);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(menu->QuantityKind(), qkNone);

  auto tech = NewMenu(ttExclude);
  EXPECT_FALSE(Run(*tech, [&](TMenuEditor& AEditor) {
    QListWidget* works = AEditor.WorkList();
    for (const char* name : {"A", "B", "C"}) works->addItem(QString::fromLatin1(name));
    // Taking A out leaves B, C; putting it in at index 2 gives B, C, A.
    AEditor.MoveWork(0, 2);  // A dropped onto C takes C's place
    EXPECT_EQ(works->item(0)->text() + works->item(1)->text() + works->item(2)->text(), "BCA");
    // Index 5 lies past the three lines, so the moved line goes to the end, where A already is.
    AEditor.MoveWork(2, 5);  // no line under the drop point
    EXPECT_EQ(works->item(2)->text(), "A");
    return int(mrCancel);
  }));
}

}  // namespace
}  // namespace pelok
