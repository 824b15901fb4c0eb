/*
 * Checks the order list form against orders stored in the test database. Order writes them, Open
 * then builds the form for one shop, and the tests trigger actions and compare grid cells, action
 * states and stock rows. Rows are looked up by order key through RowOf and Select, both of which
 * need the form to be open. Orders are dated April 2025 by default, the month the form lists on
 * opening in the tests that leave the clock alone.
 */
#include "ui/masters/orderlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "databases/orderlisting.h"
#include "lib/orders.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/monthselector.h"

namespace pelok {
namespace {

// Grid columns from left to right, counted from 0, so the order here must match the form's grid.
enum { kOlKey, kOlDate, kOlDealer, kOlState, kOlPaid, kOlInfo, kOlMemo };

class OrderListFormTest : public test::TStockScreenTest {
 protected:
  void TearDown() override {
    // Without this the form would live on until the fixture object is destroyed, after the base
    // TearDown.
    FForm.reset();
    test::TStockScreenTest::TearDown();
  }
  TOrderListForm& Open(const QString& AShopKey = "12_3") {
    FForm = std::make_unique<TOrderListForm>();
    Prepare(*FForm);
    FForm->resize(1000, 500);
    FForm->show();
    FForm->RefreshDisplay();
    // No refresh follows, so the tests count on SetShopKey to load the shop's orders.
    FForm->SetShopKey(AShopKey);
    return *FForm;
  }
  // A stored order of the shop to the first supplier, with two goods.
  std::unique_ptr<TOrder> Order(TOrderState AState, const QString& AName = "6月分",
                                const QString& AShopKey = "12_3", int ADay = 3) {
    auto order = std::make_unique<TOrder>();
    order->SetShopKey(AShopKey);
    order->SetDate(EncodeDate(2025, 4, ADay));
    order->SetName(AName);
    order->SetDealer(*FDb->LoadDealer(FSuppliers[0]));
    // The index also sets the count: goods 0 is ordered 2 times and goods 3 is ordered 5 times,
    // which the summary and stock checks expect.
    for (int goods : {0, 3}) {
      auto line = std::make_unique<TOrderItem>(order.get());
      line->Assign(FDb->LoadSaleMenu(FGoods[goods]).get());
      line->SetCount(goods + 2);
      order->Items().Add(std::move(line));
    }
    order->SetStatus(AState);
    // Calc comes after the lines are added and before saving, so that the payment stored and read
    // by the tests covers both lines.
    order->Calc();
    FDb->SaveOrder(*order);
    return order;
  }
  // Gives the grid row of the order, 1 or higher as row 0 is the header, or -1 when it is not
  // listed.
  int RowOf(const QString& AKey) {
    for (int row = 1; row < FForm->Grid()->RowCount(); ++row)
      if (FForm->Grid()->Cells(kOlKey, row) == AKey) return row;
    return -1;
  }
  // Returns nothing because ASSERT_GT can only be used in a void function.
  void Select(const QString& AKey) {
    const int row = RowOf(AKey);
    ASSERT_GT(row, 0);
    FForm->Grid()->FocusCell(1, row);
  }
  std::unique_ptr<TOrderListForm> FForm;
};

// The month's orders of the shop with their state, payment and summary; the actions follow
// the selected order's state.
TEST_F(OrderListFormTest, OrdersOfTheMonthAndTheActionsByState) {
  auto editing = Order(osEditing, "", "12_3", 2);
  auto ordered = Order(osOrdered);
  auto cancelled = Order(osCanceled);
  // Paid in full, which the list shows as 済; the unpaid order in progress has an empty cell there.
  cancelled->SetPaid(cancelled->Payment());
  cancelled->SetMemo("一行目\r\n二行目");
  FDb->SaveOrder(*cancelled);
  Order(osOrdered, "", "12_4");
  auto march = Order(osOrdered);
  march->SetDate(EncodeDate(2025, 3, 31));
  FDb->SaveOrder(*march);

  TOrderListForm& form = Open();
  EXPECT_EQ(form.Title(), "注文書一覧");
  // The header and three orders: the one of shop 12_4 and the one of 31 March stay out.
  ASSERT_EQ(form.Grid()->RowCount(), 4);
  // The first cell, the order key, is skipped below. The line break in the memo shows as a space.
  const QStringList row = form.Grid()->Rows(RowOf(cancelled->Key()));
  EXPECT_EQ(row.mid(1), QStringList({"3日", "ミドリ商事", "キャンセル", "済",
                                     "シャンプーAx2 トリートメントAx5 ", "一行目 二行目"}));
  EXPECT_EQ(form.Grid()->Cells(kOlState, RowOf(editing->Key())), "作成中");
  EXPECT_EQ(form.Grid()->Cells(kOlPaid, RowOf(editing->Key())), "");
  test::SaveScreenshot(form, "order-list.png");

  // Booking is open only to the ordered one of these three, editing to all but the cancelled one.
  // Deleting is possible for each, so it has no column.
  const struct {
    const TOrder* Order;
    bool Edit;
    bool Apply;
  } cases[] = {
      {editing.get(), true, false}, {ordered.get(), true, true}, {cancelled.get(), false, false}};
  for (const auto& c : cases) {
    Select(c.Order->Key());
    EXPECT_EQ(form.ActionEdit()->isEnabled(), c.Edit) << c.Order->Key().toStdString();
    EXPECT_EQ(form.ActionApply()->isEnabled(), c.Apply) << c.Order->Key().toStdString();
    EXPECT_TRUE(form.ActionDel()->isEnabled());
  }
}

// Over a period of several years the date tells its year and month, and the month menu
// reaches back to the shop's oldest order.
TEST_F(OrderListFormTest, APeriodOfYearsShowsWholeDatesAndTheMenuReachesTheOldestOrder) {
  // Set before the form is built, as the number of past years is counted from this day.
  FClock.Set(EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
  // Order saves with its April 2025 date first; the second save moves the same order to the date
  // wanted.
  const auto orderOf = [&](TDate ADate, const QString& AShopKey = "12_3") {
    auto order = Order(osOrdered, "", AShopKey);
    order->SetDate(ADate);
    FDb->SaveOrder(*order);
    return order;
  };
  auto old = orderOf(EncodeDate(2019, 9, 17));
  auto recent = orderOf(EncodeDate(2026, 12, 17));
  auto other = orderOf(EncodeDate(2026, 11, 17));
  // Another shop's older order is not this shop's.
  orderOf(EncodeDate(2015, 1, 2), "12_4");

  TOrderListForm& form = Open();
  // This month's menu: its year entries reach 2019 (and not another shop's 2015).
  ASSERT_FALSE(form.MonthSelectors().empty());
  // Both end years count, which makes 8. The 2015 order of shop 12_4 would make it 12.
  EXPECT_EQ(form.MonthSelectors()[0]->PastYears(), 2026 - 2019 + 1);
  QStringList years;
  // Only entries that open a submenu are collected, as the years are among those.
  for (QAction* action : form.MonthSelectors()[0]->Popup()->actions())
    if (action->menu()) years << action->text().trimmed();
  EXPECT_TRUE(years.contains("2019 年")) << years.join(',').toStdString();

  // The wider the period, the longer the date: year, month and day across years, month and day
  // across months of one year, the day alone within one month.
  const struct {
    TDate Start;
    TDate End;
    const TOrder* Order;
    const char* Shown;
  } cases[] = {
      {EncodeDate(2019, 1, 1), EncodeDate(2026, 12, 31), old.get(), "2019/09/17"},
      {EncodeDate(2019, 1, 1), EncodeDate(2026, 12, 31), recent.get(), "2026/12/17"},
      {EncodeDate(2026, 11, 1), EncodeDate(2026, 12, 31), other.get(), "11月17日"},
      {EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 31), recent.get(), "17日"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    form.Term().SetDateTerm(c.Start, c.End);
    form.RefreshDisplay();
    ASSERT_GT(RowOf(c.Order->Key()), 0);
    EXPECT_EQ(form.Grid()->Cells(kOlDate, RowOf(c.Order->Key())), QString::fromUtf8(c.Shown));
  }
  form.Term().SetDateTerm(EncodeDate(2019, 1, 1), EncodeDate(2026, 12, 31));
  form.RefreshDisplay();
  test::SaveScreenshot(form, "order-list-years.png");
}

// Booking a named order stores the receiving movement with the dealer's name and the
// order's, marks the order 入庫済 and disables the action on it.
TEST_F(OrderListFormTest, BookingAnOrderedOrder) {
  auto order = Order(osOrdered);
  TOrderListForm& form = Open();
  Select(order->Key());
  // Two boxes follow each other, the question and then the notice, and the answers are given in
  // that order.
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form.ActionApply()->trigger();
  // Stops the test before the boxes are indexed if one is missing.
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "選択した注文書から商品の入庫処理を行います。\r\nよろしいですか？");
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "入庫処理を行いました");
  // Both lines carry the same caption, so DISTINCT leaves one; differing captions would come back
  // joined by a comma.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT caption) FROM stock"), "ミドリ商事 から入庫(6月分)");
  EXPECT_EQ(Rows(), "12_3:1:シャンプーA:2 12_3:1:トリートメントA:5");
  EXPECT_EQ(form.Grid()->Cells(kOlState, form.Grid()->Row()), "入庫済");
  EXPECT_FALSE(form.ActionApply()->isEnabled());
}

// An order that another workstation booked after this list was read is not booked again:
// the list shows it afresh.
TEST_F(OrderListFormTest, AnOrderBookedMeanwhileIsNotBookedAgain) {
  auto order = Order(osOrdered);
  TOrderListForm& form = Open();
  Select(order->Key());
  ASSERT_TRUE(form.ActionApply()->isEnabled());
  // A second database object plays the other workstation, so the open form still holds the order
  // as not yet booked.
  auto other = NewDatabase();
  ASSERT_TRUE(BookOrderStock(*other, order->Key(), EncodeDate(2025, 4, 10)));
  form.ActionApply()->trigger();
  // No answer was registered: the form has to notice the booking before it asks anything.
  EXPECT_TRUE(FBoxes.Boxes().empty());
  // Two goods make two stock rows under one stockKey; a second booking would add another key.
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT stockKey) FROM stock"), 1);
  EXPECT_EQ(form.Grid()->Cells(kOlState, RowOf(order->Key())), "入庫済");
  EXPECT_FALSE(form.ActionApply()->isEnabled());
}

TEST_F(OrderListFormTest, AShopKeyHoldingAQuoteListsItsOrders) {
  // A quote ends a string literal in SQL, so this key finds its order only if the query binds or
  // escapes it.
  auto order = Order(osOrdered, "", "12_5'x");
  Order(osOrdered);
  TOrderListForm& form = Open("12_5'x");
  EXPECT_EQ(RowOf(order->Key()), 1);
  // The order of shop 12_3 must not follow in the next row.
  EXPECT_EQ(form.Grid()->Cells(kOlKey, 2), "");
}

TEST_F(OrderListFormTest, DeletingAsksFirst) {
  auto order = Order(osCanceled);
  TOrderListForm& form = Open();
  Select(order->Key());
  // Cancelling leaves the order listed and selected, so the second trigger acts on it without a
  // new Select.
  FBoxes.Expect(mrCancel);
  form.ActionDel()->trigger();
  EXPECT_EQ(RowOf(order->Key()), 1);
  FBoxes.Expect(mrYes);
  form.ActionDel()->trigger();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "選択した注文書を削除します。\r\nよろしいですか？");
  EXPECT_EQ(RowOf(order->Key()), -1);
  // Counts only rows not marked deleted, so it holds whether the row is flagged or removed.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM order_main WHERE deleted=0"), 0);
}

}  // namespace
}  // namespace pelok
