#include "ui/masters/stocktotalform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class StockTotalFormTest : public test::TStockScreenTest {
 protected:
  void SetUp() override {
    test::TStockScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Move(+1, {{0, 10}, {1, 5}, {3, 4}, {4, 2}});
    Out(srSales, 0, 1);
    Move(-1, {{1, 1}});
    Out(srReturn, 3, 1);
    Out(srByStaff, 4, 1);
    Move(0, {{4, 9}});
  }
  void TearDown() override {
    FForm.reset();
    test::TStockScreenTest::TearDown();
  }
  // An out-movement of one goods item for the reason.
  void Out(TStockReason AReason, int AGoods, int ACount) {
    TStockAdjustment stock(-1);
    stock.ApplyShopKey("12_3");
    stock.SetDate(EncodeDate(2025, 4, 10));
    stock.SetReason(AReason);
    auto item = std::make_unique<TStockItem>();
    item->Assign(FDb->LoadSaleMenu(FGoods[AGoods]).get());
    item->SetCount(ACount);
    stock.Items().Add(std::move(item));
    FDb->SaveStockAdjustment(stock);
  }
  TStockTotalForm& Open(const QString& AShopKey = "12_3") {
    FForm = std::make_unique<TStockTotalForm>();
    Prepare(*FForm);
    FForm->resize(1100, 500);
    FForm->show();
    FForm->RefreshDisplay();
    FForm->SetShopKey(AShopKey);
    TTermData april;
    april.SetYM(202504);
    FForm->SetTerm(april);
    return *FForm;
  }
  QStringList Lines() {
    QStringList lines;
    const TExGrid& grid = *FForm->Grid();
    for (int row = 1; row < grid.RowCount(); ++row)
      lines << grid.Rows(row).mid(1, grid.ColCount() - 1).join(QLatin1Char('|'));
    return lines;
  }
  std::unique_ptr<TStockTotalForm> FForm;
};

// 駅前店 chosen in the option panel, as a user picks it: the caption and the figures
// change together while the panel is still open, so a print or export made then carries
// 駅前店's figures under its name; 全店舗 sums both shops.
TEST_F(StockTotalFormTest, AShopChosenInTheOptionPanelBringsItsFiguresAtOnce) {
  Move(+1, {{0, 7}}, "12_4");
  TStockTotalForm& form = Open();
  ASSERT_EQ(form.ShopSelectType(), tstOption);
  QTest::mouseClick(form.ButtonOption(), Qt::LeftButton);
  ASSERT_TRUE(form.ButtonShop()->isVisible());
  const auto choose = [&](const QString& AShop) {
    test::ClickMenuEntry(*form.ButtonShop(), *form.PopupShop(), AShop);
  };
  const auto shampooA = [&] {
    for (const QString& line : Lines())
      if (line.startsWith("シャンプーA|")) return line.section('|', 1, 2);
    return QString();
  };
  EXPECT_EQ(shampooA(), "10|8,000");
  choose("駅前店");
  ASSERT_TRUE(form.GroupOption()->isVisible()) << "the panel is still open";
  EXPECT_TRUE(form.windowTitle().contains("(駅前店)")) << form.windowTitle().toStdString();
  EXPECT_EQ(shampooA(), "7|5,600");
  EXPECT_EQ(Lines().size(), 4) << Lines().join('\n').toStdString();
  test::SaveScreenshot(form, "stock-total-shop.png");
  choose("全店舗");
  EXPECT_TRUE(form.windowTitle().contains("(全店舗)")) << form.windowTitle().toStdString();
  EXPECT_EQ(shampooA(), "17|13,600");
}

// Category rows, item rows and subtotals; the total sums the item rows only. A sale counts
// at its price with the menu's cost, every other issue (a return, a staff purchase) as an
// out at cost; a stocktake nowhere.
TEST_F(StockTotalFormTest, CategoriesItemsSubtotalsAndTheTotal) {
  TStockTotalForm& form = Open();
  EXPECT_EQ(form.Title(), "入出庫集計表");
  EXPECT_EQ(Lines(), QStringList({
                         "シャンプー|||||||||",
                         "シャンプーA|10|8,000|1|2,000|800|0|0|1|800",
                         "シャンプーB|5|5,000|0|0|0|1|1,000|1|1,000",
                         "小計|15|13,000|1|2,000|800|1|1,000|2|1,800",
                         "トリートメント|||||||||",
                         "トリートメントA|4|3,600|0|0|0|1|900|1|900",
                         "トリートメントB|2|2,200|0|0|0|1|1,100|1|1,100",
                         "小計|6|5,800|0|0|0|2|2,000|2|2,000",
                         "合計|21|18,800|1|2,000|800|3|3,000|4|3,800",
                     }));
  test::SaveScreenshot(form, "stock-totals.png");
}

// 履歴情報 shows an item row's item in the item-history viewer; a sum row shows nothing;
// while the viewer shows it follows a clicked item.
TEST_F(StockTotalFormTest, TheHistoryOpensTheItemHistoryViewer) {
  test::TMenuViewerDouble::Register();
  TStockTotalForm& form = Open();
  auto& shown = test::TMenuViewerDouble::Shown();
  ASSERT_TRUE(form.ActionMenuDetail()->isEnabled());
  form.Grid()->SetRow(4);  // 小計
  form.ActionMenuDetail()->trigger();
  EXPECT_EQ(shown.Runs, 0);
  form.Grid()->SetRow(2);  // シャンプーA
  form.ActionMenuDetail()->trigger();
  EXPECT_EQ(shown.MenuKey, FGoods[0]);
  EXPECT_EQ(shown.ShopKey, "12_3");
  EXPECT_EQ(shown.Shops, &form.Shops());
  const QRect cell = form.Grid()->CellRect(1, 3);
  QTest::mouseClick(form.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(shown.MenuKey, FGoods[1]);
}

TEST_F(StockTotalFormTest, ExportAndAShopKeyHoldingAQuote) {
  Move(+1, {{5, 3}}, "12_5'x");
  TStockTotalForm& form = Open("12_5'x");
  EXPECT_EQ(Lines(), QStringList({"スタイリング|||||||||", "ワックス|3|1,800|0|0|0|0|0|0|0",
                                  "小計|3|1,800|0|0|0|0|0|0|0", "合計|3|1,800|||||||"}));
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("totals.csv")));
  const QStringList lines =
      DecodeCp932(test::ReadFileBytes(dir.filePath("totals.csv"))).split("\r\n");
  ASSERT_GE(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("ID,商品名,入庫数"));
  EXPECT_TRUE(lines[1].startsWith(",スタイリング,"));
  EXPECT_TRUE(lines[2].startsWith("6,ワックス,3,"));
  EXPECT_TRUE(lines[3].startsWith(",小計,3,"));
  EXPECT_TRUE(lines[4].startsWith(",合計,3,"));
}

TEST_F(StockTotalFormTest, OptionsTaxAndAZeroTotal) {
  TStockTotalForm& form = Open();
  FLocalSetting->WriteBool("StockTotal", "ShowCategory", false);
  FLocalSetting->WriteBool("StockTotal", "ShowTotalOut", false);
  form.RefreshDisplay();
  EXPECT_EQ(form.Grid()->ColCount(), 9);
  EXPECT_EQ(
      Lines(),
      QStringList({"シャンプーA|10|8,000|1|2,000|800|0|0", "シャンプーB|5|5,000|0|0|0|1|1,000",
                   "トリートメントA|4|3,600|0|0|0|1|900", "トリートメントB|2|2,200|0|0|0|1|1,100",
                   "合計|21|18,800|1|2,000|800|3|3,000"}));
  form.SetTaxType(ttInclude);
  form.RefreshDisplay();
  EXPECT_EQ(Lines()[0], "シャンプーA|10|8,800|1|2,200|880|0|0");
  // A total of 0 shows empty, a subtotal of 0 shows 0.
  form.SetShopKey("12_4");
  Move(+1, {{5, 1}}, "12_4");
  form.RefreshDisplay();
  FLocalSetting->WriteBool("StockTotal", "ShowCategory", true);
  form.RefreshDisplay();
  EXPECT_EQ(Lines(), QStringList({"スタイリング|||||||", "ワックス|1|660|0|0|0|0|0",
                                  "小計|1|660|0|0|0|0|0", "合計|1|660|||||"}));
  // Subtotals only go with category rows.
  form.CBoxShowCategory()->setChecked(false);
  EXPECT_FALSE(form.CBoxShowCategoryTotal()->isEnabled());
  form.CBoxShowCategory()->setChecked(true);
  EXPECT_TRUE(form.CBoxShowCategoryTotal()->isEnabled());
}

}  // namespace
}  // namespace pelok
