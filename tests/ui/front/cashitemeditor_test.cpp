/*
 * Checks how the cash entry editor fills its lists, refuses bad input and writes back to the item.
 * Each test stores the dealers or categories it needs, then calls Run, which hands the item to the
 * editor, fills the fields while it is open and presses OK. Refused input shows a message box and
 * makes Run return false; accepted input ends up in the item passed in. Assertions about what is
 * shown stand inside the callback, because the dialog is only open there.
 */
#include "ui/front/cashitemeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "lib/cashitems.h"
#include "tests/support/screenfixture.h"
#include "ui/common/dealereditdialog.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {
namespace {

class CashItemEditorTest : public test::TScreenTest {
 protected:
  // Held dialogs are dropped while the base fixture still stands.
  void TearDown() override {
    DialogHolder().Clear();
    test::TScreenTest::TearDown();
  }
  // Runs the editor; AWhileOpen fills it, then OK is pressed; true when it closed.
  bool Run(TCashItem& AItem, const std::function<void(TCashItemEditor&)>& AWhileOpen) {
    TCashItemEditor& editor = GetCashItemEditor();
    // The editor is given a pointer, so AItem has to live until Execute returns.
    editor.SetCashItem(&AItem);
    editor.SetReadOnly(false);
    // Only queued here; it runs inside Execute. The callback is copied into the handler, the
    // editor is held by reference.
    FModals.Expect([&editor, AWhileOpen](QDialog&) {
      AWhileOpen(editor);
      editor.ButtonOK()->click();
      // Lets events posted by the click be handled before the handler returns.
      QApplication::processEvents();
      // Leaves the result to the OK click: if the editor refused it, Execute reports false.
      return int(mrNone);
    });
    return editor.Execute();
  }
};

TEST_F(CashItemEditorTest, AnAmountThatIsNoPositiveNumberIsRefused) {
  FBoxes.AcceptAll();
  for (const char* amount : {"0", "-5", "abc"}) {
    SCOPED_TRACE(amount);
    TCashItem item(ckCost);
    // Boxes pile up over the loop, so each amount is checked for exactly one more.
    const size_t before = FBoxes.Boxes().size();
    EXPECT_FALSE(Run(item, [amount](TCashItemEditor& AEditor) {
      AEditor.EBoxPrice()->setText(QString::fromLatin1(amount));
    }));
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, "金額が不正です");
  }
}

TEST_F(CashItemEditorTest, AnEmptyTaxRateStoresTenPercent) {
  // 1,100 with tax included, at the 10% that stands in for the cleared rate, splits into 1,000 and
  // 100 of tax.
  TCashItem item(ckCost);
  item.SetTaxType(ttInclude);
  ASSERT_TRUE(Run(item, [](TCashItemEditor& AEditor) {
    AEditor.EBoxPrice()->setText("1100");
    AEditor.EBoxTaxRate()->clear();
  }));
  EXPECT_DOUBLE_EQ(item.TaxRate(), 0.10);
  EXPECT_EQ(item.Price(), TPrice(1000, 100, 1100));
}

TEST_F(CashItemEditorTest, AMorningFloatShowsItsKindAsTheOnlyCategory) {
  TCashItem item(ckInitial);
  // A valid amount, so that OK passes the check on it and Run can return true.
  item.SetPriceValue(30000);
  ASSERT_TRUE(Run(item, [](TCashItemEditor& AEditor) {
    EXPECT_EQ(AEditor.ComboCategory()->count(), 1);
    EXPECT_EQ(AEditor.ComboCategory()->currentText(), "朝釣銭");
    EXPECT_FALSE(AEditor.ComboCategory()->isEnabled());
    // No dealer is stored in this test, so the list has not even a "no dealer" line.
    EXPECT_EQ(AEditor.ComboDealer()->count(), 0);
    EXPECT_EQ(AEditor.windowTitle(), "入金項目の編集");
    test::SaveScreenshot(AEditor, "cash-item-editor.png");
  }));
}

// A direction without categories says where they are made; one with them, and a kind
// with its fixed category, say nothing.
TEST_F(CashItemEditorTest, ADirectionWithoutCategoriesSaysWhereTheyAreMade) {
  // The only category stored is for income, so an expense (direction -1) finds none, while
  // direction 1 does.
  TCashCategory income;
  income.SetName("雑収入");
  income.SetDirection(1);
  FDb->SaveMaster(&income);
  struct TCase {
    TCashKind Kind;
    int Direction;
    bool Note;
  };
  for (const TCase& c :
       {TCase{ckCost, -1, true}, TCase{ckElseIn, 1, false}, TCase{ckInitial, 1, false}}) {
    SCOPED_TRACE(int(c.Kind));
    TCashItem item(c.Kind);
    item.SetDirection(c.Direction);
    item.SetPriceValue(500);
    // The result of Run is left aside; only the note shown while the editor is open matters.
    Run(item, [&](TCashItemEditor& AEditor) {
      // isVisible is true only while the window itself is shown, so this cannot wait until Run has
      // returned.
      EXPECT_EQ(AEditor.LabelNoCategory()->isVisible(), c.Note);
      if (c.Note) {
        EXPECT_EQ(AEditor.LabelNoCategory()->text(),
                  "※分類は「マスター管理」の「経費科目」で登録します");
        test::SaveScreenshot(AEditor, "cash-item-editor-no-category.png");
      }
    });
  }
}

// A dealer editor that names the new dealer.
class TDealerEditorDouble : public TBaseDialog, public TDealerEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  // Fills the dealer on being handed it, since the test answers this dialog with mrOk without
  // touching a field.
  void SetDealer(TDealer* ADealer) override { ADealer->SetName("新しい仕入先"); }
};

TEST_F(CashItemEditorTest, ANewSupplierFromTheDealerListIsStoredAndChosen) {
  // A stored supplier gives the list its supplier section, with the heading, the dealers and the
  // line for a new one.
  auto supplier = CreateDealer(dkSupplier);
  supplier->SetName("既存の仕入先");
  FDb->SaveDealer(supplier.get());
  DialogRegistry().Register<TDealerEditorDouble>(DealerEditorDialog);
  TCashItem item(ckPurchase);
  ASSERT_TRUE(Run(item, [this](TCashItemEditor& AEditor) {
    AEditor.EBoxPrice()->setText("800");
    QComboBox* dealers = AEditor.ComboDealer();
    const int line = dealers->findText("　　新規追加");
    // findText gives -1 for a missing text; above 0 also makes line - 1 a valid index for the
    // heading.
    ASSERT_GT(line, 0);
    EXPECT_EQ(dealers->itemText(line - 1), "仕入先");
    dealers->setCurrentIndex(line);
    // Queued from within the handler of the entry editor, as the dealer editor opens on top of it.
    FModals.Expect([](QDialog&) { return int(mrOk); });  // the dealer editor
    // Called by hand because setCurrentIndex does not emit the activated signal that a user's
    // choice would.
    AEditor.ComboDealerSelect(line);
    EXPECT_EQ(dealers->currentText(), "　　新しい仕入先");
  }));
  DialogRegistry().Unregister(DealerEditorDialog);
  // The new dealer must exist as a row under the key the item took, not just as text in the list.
  EXPECT_EQ(Str("SELECT name FROM dealer WHERE dealerKey='" + item.DealerKey() + "'"),
            "新しい仕入先");
  // A purchase offers the categories but stores none.
  EXPECT_EQ(item.CategoryKey(), "");
}

TEST_F(CashItemEditorTest, AKindHeadingIsRefused) {
  auto supplier = CreateDealer(dkSupplier);
  supplier->SetName("既存の仕入先");
  FDb->SaveDealer(supplier.get());
  FBoxes.AcceptAll();
  TCashItem item(ckPurchase);
  EXPECT_FALSE(Run(item, [](TCashItemEditor& AEditor) {
    AEditor.EBoxPrice()->setText("800");
    // Only the index is set and ComboDealerSelect is not called, so the line for a new dealer is
    // still chosen when OK is pressed.
    AEditor.ComboDealer()->setCurrentIndex(AEditor.ComboDealer()->findText("　　新規追加"));
  }));
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "新規追加はカテゴリのため選択できません\r\n下の項目から選択してください");
}

// With dealers registered, an entry without a dealer opens on "no dealer" and saves.
TEST_F(CashItemEditorTest, AnEntryWithoutDealerOpensOnNoDealer) {
  auto supplier = CreateDealer(dkSupplier);
  supplier->SetName("既存の仕入先");
  FDb->SaveDealer(supplier.get());
  TCashItem item(ckCost);
  ASSERT_TRUE(Run(item, [](TCashItemEditor& AEditor) {
    // The stored supplier must not be preselected; a save without touching the list leaves the key
    // empty.
    EXPECT_EQ(AEditor.ComboDealer()->currentIndex(), 0);
    AEditor.EBoxPrice()->setText("800");
  }));
  EXPECT_EQ(item.DealerKey(), "");
}

}  // namespace
}  // namespace pelok
