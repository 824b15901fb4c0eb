/*
 * Checks that orders are listed by shop and month, and that an order's goods are booked into stock
 * once and as a whole. Saved() writes a two-line order through FDb and returns the object, which
 * keeps its old state in memory while the tests change the stored row behind it. State() and plain
 * SQL then read the tables directly, so the results don't rest on the code that loads orders. A
 * second connection plays another workstation, and a statement hook breaks a booking midway.
 */
#include "databases/orderlisting.h"

#include <gtest/gtest.h>

#include "databases/connection.h"
#include "lib/companies.h"
#include "lib/errors.h"
#include "lib/orders.h"
#include "lib/periods.h"
#include "lib/stocks.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class OrderListingTest : public test::TStorageTest {
 protected:
  // A stored order of the shop with two lines, in the state AState.
  std::unique_ptr<TOrder> Saved(TOrderState AState, const QString& AShopKey = "12_3",
                                TDate ADate = EncodeDate(2025, 6, 3)) {
    auto order = std::make_unique<TOrder>();
    order->SetShopKey(AShopKey);
    order->SetDate(ADate);
    order->SetName("6月分");
    // Googletest builds a new fixture object for each test, so the key starts empty. The first
    // call saves the dealer and later calls in the same test share it.
    if (FDealerKey.isEmpty()) {
      std::unique_ptr<TDealer> dealer = CreateDealer(dkSupplier);
      dealer->SetName("ミドリ商事");
      FDb->SaveDealer(dealer.get());
      FDealerKey = dealer->Key();
    }
    order->SetDealer(*FDb->LoadDealer(FDealerKey));
    for (int n = 1; n <= 2; ++n) {
      auto line = std::make_unique<TOrderItem>(order.get());
      line->SetKey(QStringLiteral("MENU_12_%1").arg(n));
      line->SetName(QStringLiteral("品%1").arg(n));
      // Gives counts of 3 and 6, so the booking test can tell the two stock rows apart by their
      // last field.
      line->SetCount(n * 3);
      order->Items().Add(std::move(line));
    }
    order->SetStatus(AState);
    order->Calc();
    FDb->SaveOrder(*order);
    return order;
  }
  QString State(const QString& AKey) {
    return Str("SELECT status FROM order_main WHERE deleted=0 AND orderKey='" + AKey + "'");
  }
  QString FDealerKey;
};

TEST_F(OrderListingTest, OrdersOfAShopAndMonthAQuoteInTheKeyIsAKey) {
  const QString quoted = QStringLiteral("12_3'x");
  Saved(osOrdered, quoted);
  Saved(osEditing, quoted);
  Saved(osOrdered, quoted, EncodeDate(2025, 7, 1));
  Saved(osOrdered, "12_3");
  auto deleted = Saved(osOrdered, quoted);
  FDb->DeleteOrder(deleted->Key());
  TTermData june;
  june.SetYM(202506);
  // The ordered and the editing June orders count. The July order, the one of 12_3 and the deleted
  // one do not.
  EXPECT_EQ(SelectOrders(*FDb, quoted, june).RecordCount(), 2);
  EXPECT_EQ(SelectOrders(*FDb, "12_3", june).RecordCount(), 1);
  // Taken as a value this is a key no shop has. Pasted into the SQL text, its OR would be true for
  // every row.
  EXPECT_EQ(SelectOrders(*FDb, "x' OR '1'='1", june).RecordCount(), 0);

  // The oldest order of a shop that is not deleted gives the year its list reaches back to.
  FDb->DeleteOrder(Saved(osOrdered, "12_3", EncodeDate(2015, 1, 2))->Key());
  Saved(osOrdered, "12_4", EncodeDate(2016, 1, 2));
  Saved(osOrdered, "12_3", EncodeDate(2019, 9, 17));
  // The 2015 order is deleted and the 2016 one belongs to 12_4, so 2019 is the oldest left for
  // 12_3, ahead of its 2025 order. A shop without orders gives 0.
  EXPECT_EQ(FirstOrderYear(*FDb, "12_3"), 2019);
  EXPECT_EQ(FirstOrderYear(*FDb, quoted), 2025);
  EXPECT_EQ(FirstOrderYear(*FDb, "12_9"), 0);
}

// Booking stores the receiving movement and marks the order 入庫済, once: an order that
// is no longer 発注済 (booked by another workstation meanwhile, or never ordered) books
// nothing.
TEST_F(OrderListingTest, AnOrderedOrderIsBookedOnce) {
  auto order = Saved(osOrdered);
  const TDateTime applied = EncodeDateTime(2025, 6, 16, 9, 30, 0, 0);
  auto other = NewDatabase();
  std::unique_ptr<TStockAdjustment> stock = BookOrderStock(*other, order->Key(), applied);
  ASSERT_TRUE(stock);
  // One stock row per order line, whose caption joins the dealer's name and the order's name.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(kind,':',reason,':',relativeKey,':',caption,':',"
                "count) ORDER BY menuKey) FROM stock WHERE deleted=0"),
            "1:4:ORDER_12_3_1:ミドリ商事 から入庫(6月分):3,"
            "1:4:ORDER_12_3_1:ミドリ商事 から入庫(6月分):6");
  EXPECT_EQ(State(order->Key()), "2");
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(status) FROM order_item WHERE deleted=0"), "2,2");
  EXPECT_EQ(Str("SELECT applied FROM order_main WHERE deleted=0"), "2025-06-16 09:30:00");

  // This workstation still holds the order as 発注済.
  EXPECT_EQ(order->Status(), osOrdered);
  // The booking is given a key, not the object, so the stored status decides and the stale one in
  // memory has no say.
  EXPECT_FALSE(BookOrderStock(*FDb, order->Key(), applied));
  EXPECT_FALSE(BookOrderStock(*FDb, Saved(osEditing)->Key(), applied));
  EXPECT_FALSE(BookOrderStock(*FDb, "ORDER_12_3_99", applied));
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT stockKey) FROM stock"), 1);
}

TEST_F(OrderListingTest, AFailureBetweenTheTwoSavesLeavesNeither) {
  auto order = Saved(osOrdered);
  // Throws just before the order row is updated. If stock rows outlived this failure, the retry
  // below would book the goods twice.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.startsWith("UPDATE order_main"))
      throw EApplicationError("power cut");
  });
  EXPECT_THROW(BookOrderStock(*FDb, order->Key(), EncodeDate(2025, 6, 16)), EApplicationError);
  // Has to go before the retry, whose own UPDATE would throw as well.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock"), 0);
  EXPECT_EQ(State(order->Key()), "1");
  // The retry books it.
  EXPECT_TRUE(BookOrderStock(*FDb, order->Key(), EncodeDate(2025, 6, 16)));
  EXPECT_EQ(State(order->Key()), "2");
}

}  // namespace
}  // namespace pelok
