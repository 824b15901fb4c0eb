#include "ui/masters/stocklistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/simplestockeditor.h"
#include "ui/masters/stockeditor.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {
namespace {

enum {
  kListKey,
  kListCategory,
  kListName,
  kListPrice,
  kListCost,
  kListCount,
  kListValue,
  kListSupplier
};

class StockListFormTest : public test::TStockScreenTest {
 protected:
  void TearDown() override {
    FForm.reset();
    test::TStockScreenTest::TearDown();
  }
  template <class T = TStockListForm>
  T& Open(const QString& AShopKey = "12_3") {
    auto form = std::make_unique<T>();
    T& result = *form;
    FForm = std::move(form);
    Prepare(result);
    result.resize(1100, 600);
    result.show();
    result.RefreshDisplay();
    result.SetShopKey(AShopKey);
    return result;
  }
  void SetDay(TDate ADay) {
    TTermData term;
    term.Assign(&FForm->Term());
    term.SetDate(ADay);
    FForm->SetTerm(term);
  }
  // The row of the goods item in the grid; -1 when it is not listed.
  int RowOf(int AGoods) {
    for (int row = 1; row < FForm->Grid()->RowCount(); ++row)
      if (FForm->Grid()->Cells(kListKey, row) == FGoods[AGoods]) return row;
    return -1;
  }
  QString CountOf(int AGoods) {
    const int row = RowOf(AGoods);
    return row < 0 ? QStringLiteral("-") : FForm->Grid()->Cells(kListCount, row);
  }
  bool Red(int AGoods) {
    const int row = RowOf(AGoods);
    TCellParam param;
    param.Init(FForm->Grid());
    FForm->Grid()->GetCellParam(kListCount, row, param);
    return param.TextColor == QColor(255, 0, 0);
  }
  void SelectGroup(const QString& AKey) {
    for (QTreeWidgetItemIterator it(FForm->TreeViewCategory()); *it; ++it)
      if (StockGroupObject(*it) && StockGroupObject(*it)->Key() == AKey)
        FForm->TreeViewCategory()->setCurrentItem(*it);
  }

  std::unique_ptr<TStockListForm> FForm;
};

// The count is the last stocktake plus what was saved after it, up to the day, and a count
// at or below the warning count is red.
TEST_F(StockListFormTest, CountsFollowTheStocktakeTheDayAndTheWarning) {
  Move(+1, {{0, 10}, {1, 2}});
  Move(-1, {{0, 3}});
  Move(+1, {{1, 4}}, "12_3", EncodeDate(2025, 4, 15));
  Move(+1, {{0, 50}}, "12_4");
  TStockListForm& form = Open();
  EXPECT_EQ(form.Title(), "商品在庫一覧");
  EXPECT_EQ(form.TreeViewCategory()->currentItem()->text(0), "シャンプー");
  // The managed goods of the first category, the unmanaged one never.
  EXPECT_EQ(form.Grid()->RowCount(), 4);
  EXPECT_EQ(RowOf(7), -1);
  EXPECT_EQ(CountOf(0), "7");
  EXPECT_EQ(form.Grid()->Cells(kListCost, RowOf(0)), "800");
  EXPECT_EQ(form.Grid()->Cells(kListValue, RowOf(0)), "5,600");
  EXPECT_EQ(form.Grid()->Cells(kListSupplier, RowOf(0)), "ミドリ商事");
  EXPECT_LT(form.Grid()->ColWidths(kListCategory), 0);
  EXPECT_FALSE(Red(0));
  // Without a warning count a count of 0 is never red.
  EXPECT_FALSE(Red(2));
  EXPECT_EQ(CountOf(1), "2");

  Move(0, {{0, 5}});
  form.RefreshDisplay();
  EXPECT_EQ(CountOf(0), "5");
  EXPECT_TRUE(Red(0));
  Move(-1, {{0, 1}});
  SetDay(EncodeDate(2025, 4, 15));
  EXPECT_EQ(CountOf(0), "4");
  EXPECT_EQ(CountOf(1), "6");
  SetDay(EncodeDate(2025, 4, 14));
  EXPECT_EQ(CountOf(1), "2");
  // All shops together.
  form.SetShopKey(QString());
  EXPECT_EQ(CountOf(0), "54");
  test::SaveScreenshot(form, "stock-list.png");
}

// 履歴情報 and 入出庫履歴情報... show the current item in the item-history viewer, which then
// follows a clicked item; without a viewer both rest.
TEST_F(StockListFormTest, TheHistoryOpensTheItemHistoryViewer) {
  {
    TStockListForm& bare = Open();
    EXPECT_FALSE(bare.ActionMenuDetail()->isEnabled());
    EXPECT_FALSE(bare.PopupDetail()->isEnabled());
  }
  test::TMenuViewerDouble::Register();
  TStockListForm& form = Open();
  auto& shown = test::TMenuViewerDouble::Shown();
  ASSERT_TRUE(form.ActionMenuDetail()->isEnabled());
  form.Grid()->SetRow(RowOf(1));
  form.ActionMenuDetail()->trigger();
  EXPECT_EQ(shown.MenuKey, FGoods[1]);
  EXPECT_EQ(shown.ShopKey, "12_3");
  EXPECT_EQ(shown.Shops, &form.Shops());
  EXPECT_EQ(shown.TaxType, form.TaxType());
  form.Grid()->SetRow(RowOf(0));
  form.PopupDetail()->trigger();
  EXPECT_EQ(shown.MenuKey, FGoods[0]);
  EXPECT_EQ(shown.Runs, 2);
  const QRect cell = form.Grid()->CellRect(kListName, RowOf(1));
  QTest::mouseClick(form.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(shown.MenuKey, FGoods[1]);
  EXPECT_EQ(shown.ShopKey, "12_3");
}

TEST_F(StockListFormTest, ExistsOnlySortingAndTheSupplierDisplay) {
  Move(+1, {{0, 3}, {2, 1}});
  TStockListForm& form = Open();
  form.ToggleOption();
  form.CBoxExistsOnly()->setChecked(true);
  form.ToggleOption();
  EXPECT_EQ(form.Grid()->RowCount(), 3);
  EXPECT_EQ(RowOf(1), -1);
  form.SortMenus(kListCount);
  EXPECT_EQ(form.Grid()->Cells(kListName, 1), "シャンプーC");
  form.SortMenus(kListCount);
  EXPECT_EQ(form.Grid()->Cells(kListName, 1), "シャンプーA");

  FForm.reset();
  TStockListForm& bySupplier = Open<TStockListBySupplierForm>();
  EXPECT_EQ(bySupplier.Title(), "仕入先別商品在庫一覧");
  EXPECT_EQ(bySupplier.TreeViewCategory()->topLevelItem(0)->text(0), "仕入先");
  EXPECT_EQ(bySupplier.TreeViewCategory()->currentItem()->text(0), "ミドリ商事");
  EXPECT_LT(bySupplier.Grid()->ColWidths(kListSupplier), 0);
  EXPECT_EQ(bySupplier.Grid()->Cells(kListCategory, 1), "シャンプー");
}

// A single-item movement with all shops shown would belong to no shop: refused, nothing
// stored, no dialog.
TEST_F(StockListFormTest, AllShopsRefuseMovements) {
  TStockListForm& form = Open(QString());
  form.Grid()->SetRow(1);
  for (TStockKind kind : {1, -1, 0}) {
    try {
      form.PopupStockClick(kind);
      ADD_FAILURE() << int(kind);
    } catch (const EApplicationError& e) {
      EXPECT_EQ(e.Message(), "店舗を選択してください");
    }
    EXPECT_THROW(form.AddStock(kind), EApplicationError);
  }
  EXPECT_EQ(FModals.Runs(), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock"), 0);
}

// A move of 2 to the other shop through the row popup: the out of this shop and the in of
// the other, with the same line; the row shows the new count without a query.
TEST_F(StockListFormTest, ASingleItemMoveSavesBothShops) {
  Move(+1, {{0, 10}});
  TStockListForm& form = Open();
  form.Grid()->SetRow(RowOf(0));
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = dynamic_cast<TSimpleStockEditor&>(ADialog);
    EXPECT_EQ(editor.LabelTitle()->text(), "出庫 : シャンプーA");
    editor.EBoxCount()->setText("2");
    SetComboValue(editor.ComboReason(), srMove);
    SetComboKey(editor.ComboShop(), "12_4");
    test::SaveScreenshot(editor, "simple-stock.png");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.PopupStockClick(-1);
  EXPECT_EQ(CountOf(0), "8");
  EXPECT_EQ(Level(0), 8);
  EXPECT_EQ(Level(0, "12_4"), 2);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(shopKey,':',kind,':',count,':',caption) ORDER BY "
                "shopKey, stockID) FROM stock WHERE kind<>1 OR shopKey='12_4'"),
            "12_3:-1:2:駅前店へ移動,12_4:1:2:本店から移動");
}

// The whole-sheet entry runs the stock editor on the sheet and saves what it returns.
TEST_F(StockListFormTest, TheStockEditorBooksGoodsIn) {
  TStockListForm& form = Open();
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = dynamic_cast<TStockEditor&>(ADialog);
    EXPECT_EQ(editor.LabelTitle()->text(), "入庫");
    EXPECT_EQ(editor.MenuSheetKey(), FSheetKey);
    TypeIntoCell(*editor.MenuGrid(), 5, 1, "6");
    test::SaveScreenshot(editor, "stock-editor.png");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionIn()->trigger();
  EXPECT_EQ(Rows(), "12_3:1:シャンプーA:6");
  EXPECT_EQ(CountOf(0), "6");
}

TEST_F(StockListFormTest, PrintGridFollowsTheChosenGroupsAndTotals) {
  Move(+1, {{0, 2}, {3, 1}, {5, 4}});
  TStockListForm& form = Open();
  FLocalSetting->WriteString("StockList", "PrintCategories_0", FCategories[1]);
  FModals.Expect([](QDialog&) { return int(mrOk); });
  ASSERT_TRUE(PrintToPdf(form, FFolder.filePath("stock.pdf")) > 0);
  const TExGrid* grid = form.PrintSource();
  QStringList rows;
  for (int row = 1; row < grid->RowCount(); ++row)
    rows << grid->Rows(row).mid(kListName, 1).join("") + "|" + grid->Cells(kListCount, row);
  EXPECT_EQ(rows, QStringList({"トリートメント|", "トリートメントA|1", "トリートメントB|0",
                               "小計|1", "合計|1"}));
  // The print state is put back.
  EXPECT_TRUE(form.OutputParam().OutputType.isEmpty());
}

TEST_F(StockListFormTest, ExportWritesEveryGoodsItemInCp932) {
  Move(+1, {{0, 3}, {3, 2}});
  TStockListForm& form = Open();
  FLocalSetting->WriteBool("StockList", "ExistsOnly", true);
  const QString name = FFolder.filePath("stock.csv");
  ASSERT_TRUE(form.ExportToFile(name));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString id0 = QString::number(FDb->LoadSaleMenu(FGoods[0])->ID());
  const QString id3 = QString::number(FDb->LoadSaleMenu(FGoods[3])->ID());
  EXPECT_EQ(file.readAll(),
            EncodeCp932("ID,カテゴリ,名称,料金,仕入額,在庫数,在庫金額,仕入先\r\n" + id0 +
                        ",シャンプー,シャンプーA,2000,800,3,2400,ミドリ商事\r\n" + id3 +
                        ",トリートメント,トリートメントA,2500,900,2,1800,ミドリ商事\r\n"));

  // A file that cannot be written is named, never passed over.
  const QString missing = FFolder.filePath("none/stock.csv");
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(form.ExportToFile(missing));
  EXPECT_EQ(FBoxes.Boxes().back().Text, "ファイルの保存に失敗しました\r\n" + missing);
}

}  // namespace
}  // namespace pelok
