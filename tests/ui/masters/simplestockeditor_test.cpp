/*
 * Runs the small stock dialog for one item and checks the TStockAdjustment it builds and the input
 * it refuses. The kind picks the mode: -1 takes stock out, 1 brings it in and 0 counts it. Run
 * sets shop, kind and item on the shared editor and executes it, while Refused checks an OK that
 * must not close it. The result is read from the editor's Stock after the dialog has closed.
 */
#include "ui/masters/simplestockeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/ui/masters/stockfixture.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {
namespace {

class SimpleStockEditorTest : public test::TStockScreenTest {
 protected:
  // The modal answer is always mrNone, so AAction has to close the dialog itself, through an
  // accepted OK or through reject. AMenu may be null, which stands for no item chosen.
  bool Run(TStockKind AKind, TSaleMenu* AMenu,
           const std::function<void(TSimpleStockEditor&)>& AAction) {
    TSimpleStockEditor& editor = GetSimpleStockEditor();
    editor.SetShopKey("12_3");
    editor.SetKind(AKind);
    editor.SetSaleMenu(AMenu);
    FModals.Expect([&](QDialog&) {
      AAction(editor);
      return int(mrNone);
    });
    return editor.Execute();
  }
  // Presses OK and expects the dialog to stay open with AMessage.
  void Refused(TSimpleStockEditor& AEditor, const QString& AMessage) {
    // The message box is modal too, so its answer is queued before the click that raises it.
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().back().Text, AMessage);
  }
};

// The line's StockCount is the item's stock after the movement.
TEST_F(SimpleStockEditorTest, TheLineCarriesTheStockAfterTheMovement) {
  const struct {
    TStockKind Kind;
    const char* Count;
    int Stock;
    TStockReason Reason;
    const char* Label;
  } cases[] = {{-1, "3", 7, srUse, "出庫数"},
               {1, "3", 13, srPurchase, "入庫数"},
               {0, "4", 4, srUnknown, "棚卸し数"},
               {0, "0", 0, srUnknown, "棚卸し数"}};
  for (const auto& c : cases) {
    // The item is loaded anew for each case, so every case starts from 10 and not from the result
    // of the one before.
    auto menu = FDb->LoadSaleMenu(FGoods[0]);
    menu->SetStockCount(10);
    EXPECT_TRUE(Run(c.Kind, menu.get(), [&](TSimpleStockEditor& AEditor) {
      EXPECT_EQ(AEditor.LabelCount()->text(), QString::fromUtf8(c.Label));
      EXPECT_EQ(AEditor.ComboReason()->isHidden(), c.Kind == 0);
      AEditor.EBoxCount()->setText(QString::fromUtf8(c.Count));
      AEditor.ButtonOK()->click();
    }));
    TStockAdjustment& stock = GetSimpleStockEditor().Stock();
    ASSERT_EQ(stock.Items().Count(), 1);
    EXPECT_EQ(stock.Items()[0]->StockCount(), c.Stock) << c.Label;
    // The line keeps the number as typed, positive even when stock goes out. The direction shows
    // only in StockCount.
    EXPECT_EQ(stock.Items()[0]->Count(), QString::fromUtf8(c.Count).toInt());
    EXPECT_EQ(stock.Reason(), c.Reason);
    EXPECT_EQ(stock.ShopKey(), "12_3");
    EXPECT_EQ(stock.Name(), "本店");
    EXPECT_EQ(stock.ID(), 0);
  }
}

TEST_F(SimpleStockEditorTest, RefusesWhatCannotBeBooked) {
  auto menu = FDb->LoadSaleMenu(FGoods[0]);
  EXPECT_FALSE(Run(1, menu.get(), [&](TSimpleStockEditor& AEditor) {
    // A movement of 0 is refused, unlike a stocktake of 0.
    AEditor.EBoxCount()->setText("0");
    Refused(AEditor, "入庫数を入力してください");
    AEditor.EBoxCount()->setText("2");
    SetComboValue(AEditor.ComboReason(), srMove);
    AEditor.ComboShop()->setCurrentIndex(-1);
    Refused(AEditor, "移動先の店舗を指定してください");
    // "(未選択)" is no shop either, and the shop's own is not offered.
    AEditor.ComboShop()->setCurrentIndex(0);
    Refused(AEditor, "移動先の店舗を指定してください");
    // The two entries are "(未選択)" and the other shop.
    EXPECT_EQ(AEditor.ComboShop()->count(), 2);
    EXPECT_EQ(AEditor.ComboShop()->itemText(1), "駅前店");
    SetComboValue(AEditor.ComboReason(), srReturn);
    AEditor.reject();
  }));
  EXPECT_FALSE(Run(-1, menu.get(), [&](TSimpleStockEditor& AEditor) {
    SetComboValue(AEditor.ComboReason(), srByStaff);
    // Only the live staff of the shop.
    QStringList staff;
    for (int i = 0; i < AEditor.ComboStaff()->count(); ++i)
      staff << AEditor.ComboStaff()->itemText(i);
    EXPECT_EQ(staff, QStringList({"(未選択)", "田中"}));
    AEditor.EBoxCount()->setText("1");
    Refused(AEditor, "購入したスタッフを選択してください");
    AEditor.reject();
  }));
  EXPECT_FALSE(Run(0, menu.get(), [&](TSimpleStockEditor& AEditor) {
    // A stocktake accepts 0 but not an empty box, so the two must be told apart.
    AEditor.EBoxCount()->clear();
    Refused(AEditor, "個数を入力してください");
    AEditor.reject();
  }));
  // Without an item nothing can be moved or counted, and nothing crashes.
  EXPECT_FALSE(Run(0, nullptr, [&](TSimpleStockEditor& AEditor) {
    EXPECT_EQ(AEditor.LabelTitle()->text(), " (商品が指定されていません) ");
    EXPECT_FALSE(AEditor.EBoxCount()->isEnabled());
    Refused(AEditor, "商品が指定されていません");
    AEditor.reject();
  }));
}

}  // namespace
}  // namespace pelok
