/*
 * Checks the editor for stock movements: stocktakes, purchases and moves between shops. A test
 * passes Run an action that works the editor's widgets while it runs modally, then checks the
 * movement that the editor filled in. The goods, shops and categories come from the base fixture,
 * so the counts and prices expected here follow its tables. Message boxes must be expected before
 * the click that raises them.
 */
#include "ui/masters/stockeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "lib/errors.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {
namespace {

// Grid columns, shared by the goods grid and the search grid; they have to match the column order
// of the editor.
enum { kEditorName = 2, kEditorStock = 3, kEditorCost = 4, kEditorQuantity = 5 };

// Each call of Run sets the sheet, the movement and the display type again, so a test does not
// depend on what the editor was given before.
class StockEditorTest : public test::TStockScreenTest {
 protected:
  // Runs the editor on a new movement of 本店 over the sheet; the movement after the run.
  std::unique_ptr<TStockAdjustment> Run(TStockKind AKind,
                                        const std::function<int(TStockEditor&)>& AAction,
                                        bool* AResult = nullptr) {
    auto stock = std::make_unique<TStockAdjustment>(AKind);
    stock->ApplyShopKey("12_3");
    TStockEditor& editor = GetStockEditor();
    editor.SetMenuSheetKey(FSheetKey);
    // The editor gets a plain pointer while Run keeps the ownership, so the movement has to live
    // through Execute.
    editor.SetStock(stock.get());
    editor.SetDisplayType(sdtByCategory);
    // Queued before Execute, which runs it; the captured references are still valid then because
    // Run has not returned.
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    const bool result = editor.Execute();
    if (AResult) *AResult = result;
    return stock;
  }
  // Finds goods only among the rows now listed, starting below the header; goods of another
  // category give -1.
  static int RowOf(TStockEditor& AEditor, const QString& AName) {
    for (int row = 1; row < AEditor.MenuGrid()->RowCount(); ++row)
      if (AEditor.MenuGrid()->Cells(kEditorName, row) == AName) return row;
    return -1;
  }
  static QStringList Lines(const TStockAdjustment& AStock) {
    QStringList lines;
    for (const TStockItem* item : AStock.Items())
      lines << item->Name() + ":" + QString::number(item->Count());
    return lines;
  }
};

// A stocktake has no reason; a typed 0 is a line of 0, a cell that is no number or empty
// none. The count shown is the shop's stock.
TEST_F(StockEditorTest, AStocktakeTakesEveryNumberTypedAndNothingElse) {
  Move(+1, {{0, 10}, {1, 2}});
  // Stock of the other shop, which must neither show in the editor's 10 nor be touched by the
  // stocktake.
  Move(+1, {{0, 4}}, "12_4");
  bool ok = false;
  auto stock = Run(
      0,
      [&](TStockEditor& AEditor) {
        EXPECT_TRUE(AEditor.ComboReason()->isHidden());
        EXPECT_EQ(AEditor.LabelTitle()->text(), "棚卸し");
        // The シャンプー category holds four goods, but 試供品 is not stock-managed and is left out.
        EXPECT_EQ(AEditor.LabelCategoryInfo()->text(), "3 件の商品");
        EXPECT_EQ(AEditor.MenuGrid()->Cells(kEditorStock, RowOf(AEditor, "シャンプーA")), "10");
        TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, RowOf(AEditor, "シャンプーA"), "0");
        TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, RowOf(AEditor, "シャンプーB"), "x");
        TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, RowOf(AEditor, "シャンプーC"), "3");
        // Clearing the cell takes back the 3 typed just before, so no line is left for it.
        TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, RowOf(AEditor, "シャンプーC"), "");
        AEditor.ButtonOK()->click();
        return int(mrNone);
      },
      &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Lines(*stock), QStringList({"シャンプーA:0"}));
  EXPECT_EQ(stock->Reason(), srUnknown);
  EXPECT_EQ(stock->Caption(), "棚卸し");
  FDb->SaveStockAdjustment(*stock);
  // The stocktake sets the level to the counted number: 10 becomes 0 here, while 駅前店 keeps its 4.
  EXPECT_EQ(Level(0), 0);
  EXPECT_EQ(Level(0, "12_4"), 4);
}

// A move names the other shop in its caption and needs one, of the other shops only; a search's
// quantity shows on the goods page; a service node lists nothing.
TEST_F(StockEditorTest, MovesSearchesAndGroups) {
  const struct {
    // The sign of the kind gives the direction: -1 sends goods to the other shop, 1 takes them
    // from it.
    TStockKind Kind;
    const char* Caption;
  } cases[] = {{-1, "駅前店へ移動"}, {1, "駅前店から移動"}};
  for (const auto& c : cases) {
    auto stock = Run(c.Kind, [&](TStockEditor& AEditor) {
      SetComboValue(AEditor.ComboReason(), srMove);
      EXPECT_FALSE(AEditor.ComboShop()->isHidden());
      // The other shops only: goods never move to the shop they are in.
      EXPECT_EQ(AEditor.ComboShop()->count(), 2);
      EXPECT_EQ(AEditor.ComboShop()->itemText(1), "駅前店");
      EXPECT_TRUE(AEditor.ComboStaff()->isHidden());
      FBoxes.Expect(mrOk);
      AEditor.ButtonOK()->click();
      // The refusal leaves the editor open, so the same action can go on and choose the shop.
      QApplication::processEvents();
      EXPECT_EQ(FBoxes.Boxes().back().Text, "移動対象の店舗を選択してください");
      SetComboKey(AEditor.ComboShop(), "12_4");
      AEditor.PageMain()->setCurrentIndex(1);
      EXPECT_EQ(AEditor.SearchMenus("なし"), 0);
      EXPECT_EQ(AEditor.LabelSearchResult()->text(), "見つかりませんでした");
      // Hiragana finds the katakana names, here both トリートメントA and トリートメントB.
      EXPECT_EQ(AEditor.SearchMenus("とりーとめんと"), 2);
      EXPECT_EQ(AEditor.SearchMenus("トリートメントB"), 1);
      EXPECT_EQ(AEditor.LabelSearchResult()->text(), "1 個の商品が見つかりました");
      // The search before left one hit, so row 1 is トリートメントB.
      TypeIntoCell(*AEditor.SearchGrid(), kEditorQuantity, 1, "12");
      AEditor.PageMain()->setCurrentIndex(0);
      for (QTreeWidgetItemIterator it(AEditor.TreeViewCategory()); *it; ++it)
        if ((*it)->text(0) == "トリートメント") AEditor.TreeViewCategory()->setCurrentItem(*it);
      EXPECT_EQ(AEditor.MenuGrid()->Cells(kEditorQuantity, RowOf(AEditor, "トリートメントB")),
                "12");
      // The top node is the service, which has no goods of its own. OK is pressed with this empty
      // list showing, and the quantity typed earlier must still be kept.
      AEditor.TreeViewCategory()->setCurrentItem(AEditor.TreeViewCategory()->topLevelItem(0));
      EXPECT_EQ(AEditor.LabelCategoryInfo()->text(), "登録している商品はありません");
      AEditor.ButtonOK()->click();
      return int(mrNone);
    });
    EXPECT_EQ(stock->Caption(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(stock->RelativeKind(), srShop);
    EXPECT_EQ(stock->RelativeKey(), "12_4");
    EXPECT_EQ(Lines(*stock), QStringList({"トリートメントB:12"}));
  }
}

// Without another shop a move is refused with a message (the shop's own is not offered).
TEST_F(StockEditorTest, AMoveWithoutAnotherShopIsRefused) {
  // Removed before the editor runs, so its shop list holds only the entry for no choice.
  FDatabase->ExecSQL("DELETE FROM shop WHERE shopKey='12_4'");
  // Starts as true so that the check at the end proves Run has written false.
  bool ok = true;
  Run(
      -1,
      [&](TStockEditor& AEditor) {
        SetComboValue(AEditor.ComboReason(), srMove);
        EXPECT_EQ(AEditor.ComboShop()->count(), 1);
        EXPECT_EQ(AEditor.ComboShop()->itemText(0), "(未選択)");
        test::SaveScreenshot(AEditor, "stock-move-without-another-shop.png");
        // With a quantity entered, the missing shop is what is left to refuse.
        TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, RowOf(AEditor, "シャンプーA"), "2");
        FBoxes.Expect(mrOk);
        AEditor.ButtonOK()->click();
        QApplication::processEvents();
        EXPECT_TRUE(AEditor.isVisible());
        EXPECT_EQ(FBoxes.Boxes().back().Text,
                  "移動先の店舗がありません。店舗移動には他の店舗の登録が必要です");
        // OK did not close the editor, so the action has to cancel it for Execute to return.
        AEditor.reject();
        return int(mrNone);
      },
      &ok);
  EXPECT_FALSE(ok);
}

TEST_F(StockEditorTest, ACostIsTypedByTheShownTaxType) {
  auto stock = Run(1, [&](TStockEditor& AEditor) {
    const int row = RowOf(AEditor, "シャンプーA");
    EXPECT_EQ(AEditor.MenuGrid()->Cells(kEditorCost, row), "800");
    AEditor.ComboTaxType()->setCurrentIndex(1);
    // The stored 800 is without tax; at 10 % it shows as 880 once the tax type is switched.
    EXPECT_EQ(AEditor.MenuGrid()->Cells(kEditorCost, row), "880");
    TypeIntoCell(*AEditor.MenuGrid(), kEditorCost, row, "1100");
    TypeIntoCell(*AEditor.MenuGrid(), kEditorQuantity, row, "1");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_EQ(stock->Items().Count(), 1);
  // The 1100 was typed with tax included, so it splits into 1000 and 100 of tax.
  EXPECT_EQ(stock->Items()[0]->Cost(), TPrice(1000, 100, 1100));
  // No reason was chosen: an incoming movement starts as a purchase.
  EXPECT_EQ(stock->Reason(), srPurchase);
  EXPECT_EQ(stock->Caption(), "仕入れ");
}

// A key without a sheet is an error for the user, and the caller stops there.
TEST_F(StockEditorTest, AKeyWithoutASheetIsRefused) {
  try {
    GetStockEditor().SetMenuSheetKey("MENUSHEET_12_9_1");
    // Reached only if no error was thrown, which would otherwise pass unnoticed.
    ADD_FAILURE();
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), "メニュー表が適用されていません");
  }
}

}  // namespace
}  // namespace pelok
