#include <gtest/gtest.h>

#include "lib/companies.h"
#include "lib/errors.h"
#include "lib/menus.h"
#include "lib/orders.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class OrderStorageTest : public test::TStorageTest {
 protected:
  // An order of shop 3 with one line per count, each at a cost of 100 yen with tax
  // included.
  static std::unique_ptr<TOrder> NewOrder(std::initializer_list<int> ACounts) {
    auto order = std::make_unique<TOrder>();
    order->SetShopKey("12_3");
    order->SetDate(EncodeDate(2024, 5, 10));
    order->SetName("五月分");
    order->SetTaxRate(0.1);
    int n = 0;
    for (int count : ACounts) {
      auto line = std::make_unique<TOrderItem>(order.get());
      line->SetKey(QStringLiteral("MENU_12_%1").arg(++n));
      line->SetName(QStringLiteral("品%1").arg(n));
      line->SetTaxType(ttInclude);
      line->SetCost(TPrice(91, 9, 100));
      line->SetCount(count);
      order->Items().Add(std::move(line));
    }
    order->Calc();
    return order;
  }
  QString Lines() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(itemID,':',itemKey,':',menuKey,':',count,':',deleted) "
        "ORDER BY itemID) FROM order_item");
  }
};

TEST_F(OrderStorageTest, LinesAreStoredByPositionAndARemovedLineStaysDeleted) {
  auto order = NewOrder({1, 2, 3});
  EXPECT_EQ(FDb->SaveOrder(*order), 1);
  EXPECT_EQ(order->Key(), "ORDER_12_3_1");
  EXPECT_EQ(Lines(),
            "0:ORDER_12_3_1_0:MENU_12_1:1:0,1:ORDER_12_3_1_1:MENU_12_2:2:0,"
            "2:ORDER_12_3_1_2:MENU_12_3:3:0");
  EXPECT_EQ(Str("SELECT CONCAT(subject,'|',totalCostWithTax,'|',itemInfo) FROM order_main"),
            "五月分|600|品1x1 品2x2 品3x3 ");

  order->Items().Delete(1);
  FAccount.SetUpdateKey("second");
  FDb->SaveOrder(*order);
  EXPECT_EQ(Lines(),
            "0:ORDER_12_3_1_0:MENU_12_1:1:0,1:ORDER_12_3_1_1:MENU_12_3:3:0,"
            "2:ORDER_12_3_1_2:MENU_12_3:3:1");
  EXPECT_EQ(Str("SELECT updateKey FROM order_item WHERE itemID=2"), "second");
  std::unique_ptr<TOrder> loaded = FDb->LoadOrder(order->Key());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Items().Count(), 2);
  EXPECT_EQ(loaded->Items()[1]->Key(), "MENU_12_3");
  EXPECT_EQ(loaded->Items()[1]->Name(), "品3");

  EXPECT_EQ(FDb->SaveOrder(*NewOrder({1})), 2);
  EXPECT_EQ(FDb->LoadOrder("ORDER_12_3_9"), nullptr);
}

TEST_F(OrderStorageTest, ACountOfTwoHundredSavesAndLoadsBack) {
  auto order = NewOrder({200});
  FDb->SaveOrder(*order);
  std::unique_ptr<TOrder> loaded = FDb->LoadOrder(order->Key());
  ASSERT_EQ(loaded->Items().Count(), 1);
  EXPECT_EQ(loaded->Items()[0]->Count(), 200);
  EXPECT_EQ(loaded->TotalCost().WithTax, 20000);
}

TEST_F(OrderStorageTest, LoadingRecomputesTheTotalsAndTakesTheDealerFromItsMaster) {
  TDealer dealer;
  dealer.SetName("問屋");
  dealer.SetContactName("担当A");
  FDb->SaveDealer(&dealer);
  auto order = NewOrder({2});
  order->SetDealer(dealer);
  order->Dealer().SetContactName("担当B");
  FDb->SaveOrder(*order);
  FDatabase->ExecSQL("UPDATE order_main SET totalCostWithTax=1, dealerName='旧名'");
  FDatabase->ExecSQL("UPDATE dealer SET name='新問屋'");
  std::unique_ptr<TOrder> loaded = FDb->LoadOrder(order->Key());
  EXPECT_EQ(loaded->TotalCost().WithTax, 200);
  EXPECT_EQ(loaded->Dealer().Name(), "新問屋");
  EXPECT_EQ(loaded->Dealer().ContactName(), "担当B");

  // A dealer that is gone keeps the stored key and name.
  FDatabase->ExecSQL("DELETE FROM dealer");
  loaded = FDb->LoadOrder(order->Key());
  EXPECT_EQ(loaded->Dealer().Key(), dealer.Key());
  EXPECT_EQ(loaded->Dealer().Name(), "旧名");

  EXPECT_EQ(FDb->DeleteOrder(order->Key()), 2);
  loaded = FDb->LoadOrder(order->Key());
  EXPECT_TRUE(loaded->Deleted());
  EXPECT_EQ(loaded->Items().Count(), 0);
  EXPECT_EQ(FDb->DeleteOrder(order->Key()), 0);
}

// A line's memo is its own: it comes back with its quotes and line breaks, the memo of the
// menu the line orders does not take its place, and a line stored without one loads with
// none.
TEST_F(OrderStorageTest, LineMemosAreStoredAndLoadedBack) {
  TMenuCategory category;
  category.SetName("店販");
  FDb->SaveMaster(&category);
  TSaleMenu menu(mkItem);
  menu.SetName("シャンプー");
  menu.SetCategoryKey(category.Key());
  menu.SetMemo("メニューのメモ");
  FDb->SaveSaleMenu(&menu);
  auto order = NewOrder({1, 2, 3});
  order->Items()[0]->SetKey(menu.Key());
  order->Items()[0]->SetMemo("急ぎ 'A' \\ \"B\"");
  order->Items()[1]->SetMemo("箱で\n二つ");
  FDb->SaveOrder(*order);
  const auto memos = [](const TOrder& AOrder) {
    QStringList list;
    for (const TOrderItem* line : AOrder.Items()) list << line->Memo();
    return list;
  };
  std::unique_ptr<TOrder> loaded = FDb->LoadOrder(order->Key());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(memos(*loaded), QStringList({"急ぎ 'A' \\ \"B\"", "箱で\n二つ", ""}));
  EXPECT_EQ(loaded->Items()[0]->Name(), "シャンプー");

  // Resaved as loaded, the memos stay; a line written before lines had memos holds NULL.
  FDb->SaveOrder(*loaded);
  FDatabase->ExecSQL("UPDATE order_item SET memo=NULL WHERE itemID=1 AND deleted=0");
  loaded = FDb->LoadOrder(order->Key());
  EXPECT_EQ(memos(*loaded), QStringList({"急ぎ 'A' \\ \"B\"", "", ""}));
  EXPECT_EQ(loaded->Items()[1]->Count(), 2);
}

// An order keeps the figures it was saved with when its items change afterwards: an 8 %
// item moved to 10 % by the tax-rate change, a standard-rate item given a rate of its own,
// an item made tax-inclusive. An order whose lines were stored at another rate than its own
// and than their items' (written so before an item's standard rate was told apart from a
// rate of its own) is priced at its rate.
TEST_F(OrderStorageTest, AStoredOrderKeepsItsFiguresWhenItsItemsChange) {
  TMenuCategory category;
  category.SetName("店販");
  FDb->SaveMaster(&category);
  const auto item = [&](const char* AName, double ARate) {
    TSaleMenu menu(mkItem);
    menu.SetName(QString::fromUtf8(AName));
    menu.SetCategoryKey(category.Key());
    menu.SetTaxType(ttExclude);
    menu.SetTaxRate(ARate);
    FDb->SaveSaleMenu(&menu);
    return FDb->LoadSaleMenu(menu.Key());
  };
  auto reduced = item("減税品", 0.08);
  auto standard = item("標準品", 0.1);
  auto inclusive = item("内税になる品", 0);
  auto order = NewOrder({});
  order->SetTaxRate(0.1);
  for (const TSaleMenu* menu : {reduced.get(), standard.get(), inclusive.get()}) {
    auto line = std::make_unique<TOrderItem>(order.get());
    line->Assign(menu);
    line->SetCost(TPrice(1234, 0, 1234));
    line->SetCount(3);
    order->Items().Add(std::move(line));
  }
  order->Calc();
  const auto figures = [](const TOrder& AOrder) {
    QStringList list;
    for (const TOrderItem* line : AOrder.Items())
      list << QStringLiteral("%1 %2/%3 x%4")
                  .arg(line->Name())
                  .arg(line->Cost().Tax)
                  .arg(line->TotalCost().Tax)
                  .arg(line->TaxType());
    return list.join(QStringLiteral(", "));
  };
  const QString saved = "減税品 98/294 x1, 標準品 123/369 x1, 内税になる品 123/369 x1";
  ASSERT_EQ(figures(*order), saved);
  FDb->SaveOrder(*order);

  FDb->ChangeMenuTaxRate(0.08, 0.1, TTaxTypes{ttExclude}, false);
  standard->SetTaxRate(0.08);
  FDb->SaveSaleMenu(standard.get());
  inclusive->SetTaxType(ttInclude);
  FDb->SaveSaleMenu(inclusive.get());
  ASSERT_DOUBLE_EQ(FDb->LoadSaleMenu(reduced->Key())->TaxRate(), 0.1);
  std::unique_ptr<TOrder> loaded = FDb->LoadOrder(order->Key());
  EXPECT_EQ(figures(*loaded), saved);
  EXPECT_EQ(loaded->TotalCost(), order->TotalCost());
  FDb->SaveOrder(*loaded);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(costTax,'/',totalCostTax,' x',taxType) ORDER BY "
                "itemID) FROM order_item WHERE deleted=0"),
            "98/294 x1,123/369 x1,123/369 x1");

  // Lines stored at 10 % on an order of 8 % whose items hold the standard rate (as an
  // earlier rule priced a standard-rate item on a back-dated order) keep their figures too,
  // also once the order computes them again and is saved.
  FDatabase->ExecSQL("UPDATE order_main SET taxRate=0.08");
  FDatabase->ExecSQL("UPDATE menu SET taxRate=0");
  loaded = FDb->LoadOrder(order->Key());
  EXPECT_EQ(figures(*loaded), saved);
  loaded->Calc();
  FDb->SaveOrder(*loaded);
  EXPECT_EQ(figures(*FDb->LoadOrder(order->Key())), saved);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(costTax,'/',totalCostTax) ORDER BY itemID) FROM "
                "order_item WHERE deleted=0"),
            "98/294,123/369,123/369");
}

TEST_F(OrderStorageTest, AnOrderWithoutLinesWritesItsRowAndLeavesItsOldLinesDeleted) {
  auto order = NewOrder({1, 2});
  FDb->SaveOrder(*order);
  order->Items().Clear();
  order->SetMemo("取消");
  FDb->SaveOrder(*order);
  EXPECT_EQ(Str("SELECT CONCAT(memo,deleted) FROM order_main"), "取消0");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM order_item WHERE deleted=0"), 0);
}

TEST_F(OrderStorageTest, AFailedRewriteLeavesTheStoredOrderWhole) {
  auto order = NewOrder({1, 2});
  FDb->SaveOrder(*order);
  const QString before = Lines() + Str("SELECT CONCAT(deleted,memo,updateTime) FROM order_main");
  FDatabase->ExecStatement(
      "CREATE TRIGGER item_fails BEFORE INSERT ON order_item FOR EACH ROW "
      "IF NEW.count=99 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='line refused'; END IF");
  order->Items()[1]->SetCount(99);
  order->SetMemo("変更");
  try {
    FDb->SaveOrder(*order);
    FAIL() << "saved past the trigger";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("line refused")) << E.what();
  }
  EXPECT_EQ(Lines() + Str("SELECT CONCAT(deleted,memo,updateTime) FROM order_main"), before);
  auto fresh = NewOrder({99});
  EXPECT_THROW(FDb->SaveOrder(*fresh), EDatabaseError);
  EXPECT_EQ(fresh->ID(), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM order_main"), 1);
}

}  // namespace
}  // namespace pelok
