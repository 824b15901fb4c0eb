#include "lib/orders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/errors.h"
#include "lib/json.h"
#include "lib/sliplines.h"
#include "lib/slips.h"
#include "lib/tax.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 0);

QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

class Orders : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{kNow};
};

// A line of the order with a cost without tax.
TOrderItem* AddLine(TOrder& AOrder, const QString& AName, qint32 ACost, int ACount,
                    TTaxType ATaxType = ttExclude) {
  auto line = std::make_unique<TOrderItem>(&AOrder);
  line->SetKey(QStringLiteral("MENU_1_") + AName);
  line->SetName(AName);
  line->SetTaxType(ATaxType);
  line->SetCost(TPrice(ACost, 0, ACost));
  line->SetCount(ACount);
  TOrderItem* result = line.get();
  AOrder.Items().Add(std::move(line));
  return result;
}

void FillDealer(TDealer& dealer, const char* AContactName) {
  dealer.SetName(U("山田商事"));
  dealer.SetKind(U("株式会社"));
  dealer.SetKindPos(ckpBefore);
  dealer.SetContactName(U(AContactName));
  dealer.SetPaymentMemo(U("月末締め"));
  dealer.SetFractionType(ftCeil);
  dealer.SetTaxCalcMethod(tcmSeparate);
  dealer.SetRoundType(rtRound10);
}

// An order's dealer as the order screens pick it: a stored dealer of its own.
std::unique_ptr<TDealer> Dealer(const char* AContactName) {
  auto dealer = std::make_unique<TDealer>();
  FillDealer(*dealer, AContactName);
  return dealer;
}

TEST_F(Orders, StateCaptions) {
  QStringList captions;
  for (int i = 0; i < OrderStateCount; ++i) captions << GetOrderStateCaption(TOrderState(i));
  EXPECT_EQ(captions,
            QStringList({U("作成中"), U("発注済"), U("入庫済"), U("一部入庫済"), U("キャンセル")}));
  EXPECT_EQ(GetOrderStateCaption(TOrderState(OrderStateCount)), QString());
}

TEST_F(Orders, NewOrderAndLineDefaults) {
  TOrder order;
  EXPECT_EQ(order.Status(), osEditing);
  EXPECT_DOUBLE_EQ(order.TaxRate(), 0.1);
  EXPECT_EQ(order.FractionType(), ftTrunc);
  EXPECT_EQ(order.TaxCalcMethod(), tcmTotal);
  EXPECT_EQ(order.RoundType(), rtNotRound);
  EXPECT_EQ(order.Method(), omPrint);
  EXPECT_EQ(order.LockStatus(), lsUnlocked);
  EXPECT_EQ(order.Date(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(order.Items().Count(), 0);
  EXPECT_EQ(order.Dealer().DealerKind(), dkGeneral);

  TOrderItem line;
  EXPECT_EQ(line.Status(), osOrdered);
  EXPECT_EQ(line.Count(), 0);
  EXPECT_EQ(line.Order(), nullptr);
  EXPECT_EQ(TOrderItem(&order).Order(), &order);
}

// --- calculation -------------------------------------------------------------------

TEST_F(Orders, CalcPricesLinesAtTheOrdersRate) {
  TOrder order;
  order.SetTaxRate(0.1);
  TOrderItem* exclusive = AddLine(order, QStringLiteral("A"), 1000, 3);
  TOrderItem* inclusive = AddLine(order, QStringLiteral("B"), 0, 2, ttInclude);
  inclusive->SetCost(TPrice(500, 40, 540));
  exclusive->SetAggregates(0b0101);
  inclusive->SetAggregates(0b0011);
  order.Calc();

  EXPECT_EQ(exclusive->Cost(), TPrice(1000, 100, 1100));
  EXPECT_EQ(exclusive->TotalCost(), TPrice(3000, 300, 3300));
  // Inclusive lines keep their cost whatever the order's rate.
  EXPECT_EQ(inclusive->Cost(), TPrice(500, 40, 540));
  EXPECT_EQ(inclusive->TotalCost(), TPrice(1000, 80, 1080));
  EXPECT_EQ(order.TotalCost(), TPrice(4000, 380, 4380));
  EXPECT_EQ(order.Payment(), 4380);
  EXPECT_EQ(order.Aggregates(), 0b0111);

  // A second run starts from zero.
  order.Items().Delete(1);
  order.Calc();
  EXPECT_EQ(order.Payment(), 3300);
  EXPECT_EQ(order.Aggregates(), 0b0101);
}

TEST_F(Orders, LineWithoutOrderKeepsItsCost) {
  TOrderItem line;
  line.SetTaxType(ttExclude);
  line.SetCost(TPrice(1000, 0, 1000));
  line.SetCount(2);
  line.Calc();
  EXPECT_EQ(line.Cost(), TPrice(1000, 0, 1000));
  EXPECT_EQ(line.TotalCost(), TPrice(2000, 0, 2000));
}

TEST_F(Orders, CalcUsesTheOrdersFractionAndRestoresTheProgramOne) {
  CurrentFractionType = ftRound;
  TOrder order;
  order.SetTaxRate(0.08);
  order.SetFractionType(ftCeil);
  TOrderItem* line = AddLine(order, QStringLiteral("A"), 999, 1);
  order.Calc();
  EXPECT_EQ(line->Cost(), TPrice(999, 80, 1079));
  EXPECT_EQ(order.Payment(), 1079);
  EXPECT_EQ(CurrentFractionType, ftRound);

  order.SetFractionType(ftTrunc);
  order.Calc();
  EXPECT_EQ(line->Cost(), TPrice(999, 79, 1078));
  EXPECT_EQ(CurrentFractionType, ftRound);

  // A rate that cannot be priced raises; the program's fraction type is back all the same.
  order.SetFractionType(ftCeil);
  order.SetTaxRate(1e300);
  EXPECT_THROW(order.Calc(), EConvertError);
  EXPECT_EQ(CurrentFractionType, ftRound);
}

// 10 shampoos at a cost (and a price) of 1,200 without tax, on an order and on a slip of
// the same day in 2026 or before the change to 10 %: both are taxed at the day's standard
// rate unless the item has a rate of its own, one other than today's standard. An item
// made today holds today's standard rate, and a back-dated document still taxes it at the
// rate of its date; an item at 8 % (a reduced rate, or the standard of a day before the
// change) keeps its 8 % on both.
TEST_F(Orders, AnOrderAndASlipTaxAnItemAtTheSameRate) {
  FClock.Set(EncodeDateTime(2026, 12, 16, 10, 0, 0, 0));
  TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08);
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  const TDate before = EncodeDate(2019, 9, 20);
  struct TCase {
    const char* Name;
    TDate Date;       // 0: the document as made, dated today
    double ItemRate;  // the rate the item holds, 0 for none
    TPrice Total;
  } cases[] = {
      {"today", 0, 0, TPrice(12000, 1200, 13200)},
      {"an item without a rate, before the change", before, 0, TPrice(12000, 960, 12960)},
      {"an item made today, before the change", before, 0.1, TPrice(12000, 960, 12960)},
      {"an item made today, today", 0, 0.1, TPrice(12000, 1200, 13200)},
      {"an item at 8 %, today", 0, 0.08, TPrice(12000, 960, 12960)},
      {"an item at 8 %, before the change", before, 0.08, TPrice(12000, 960, 12960)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOrder order;
    if (c.Date > 0) order.SetDateAndRate(c.Date);
    TOrderItem* line = AddLine(order, U("シャンプー"), 1200, 10);
    line->SetTaxRate(c.ItemRate);
    order.Calc();
    EXPECT_EQ(order.TotalCost(), c.Total);
    EXPECT_EQ(order.Payment(), c.Total.WithTax);

    TSlip slip;
    if (c.Date > 0) slip.SetDate(c.Date);
    TSlipItem item(&slip);
    item.SetTaxType(ttExclude);
    item.SetTaxRate(c.ItemRate);
    item.SetPrice(TPrice(1200, 0, 1200));
    item.SetCount(10);
    item.Calc();
    EXPECT_EQ(item.Sales(), c.Total) << "the slip";
  }

  // A stored order's date alone leaves the rate it was saved with.
  TOrder stored;
  stored.SetTaxRate(0.08);
  stored.SetDate(EncodeDate(2026, 12, 1));
  EXPECT_DOUBLE_EQ(stored.TaxRate(), 0.08);
}

// A slip and an order of 2019-09-20 whose goods line was stored at 10 % (as an earlier rule
// priced a standard-rate item on a back-dated document): reopened, copied and computed again
// they keep the figures they were stored with. A line re-priced, or made from a menu, follows
// today's rule (8 % on that day); a line no rate prices to its figures follows it too.
// A line read back with its figures (an order's cost and total, a slip's price) keeps the
// rate they were priced at, also in a copy, until it is priced anew; then the day's rate
// counts. Stored at 10 % on a day of the 8 % rate: 12,000 + 1,200, or 12,000 + 960 anew.
TEST_F(Orders, AStoredLineKeepsTheRateItsFiguresWerePricedAt) {
  FClock.Set(EncodeDateTime(2026, 12, 16, 10, 0, 0, 0));
  TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08);
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  const TDate day = EncodeDate(2019, 9, 20);
  const TPrice stored(12000, 1200, 13200);
  const TPrice today(12000, 960, 12960);
  // An order read back: ten at 1,200 with the stored figures, and a line whose tax fits no
  // rate ("端数"); each line takes its rate from its figures.
  auto readOrder = [&](TOrder& AOrder) {
    AOrder.SetDateAndRate(day);
    TOrderItem* line = AddLine(AOrder, U("シャンプー"), 1200, 10);
    line->SetTaxRate(0.1);
    line->SetCost(TPrice(1200, 120, 1320));
    line->SetTotalCost(stored);
    TOrderItem* odd = AddLine(AOrder, U("端数"), 1000, 1);
    odd->SetTaxRate(0.1);
    odd->SetCost(TPrice(1000, 33, 1033));
    odd->SetTotalCost(TPrice(1000, 33, 1033));
    for (TOrderItem* item : AOrder.Items()) item->TakeStoredRate(AOrder.FractionType());
  };
  // A slip read back with one such line.
  auto readSlip = [&](TSlip& ASlip) {
    ASlip.SetDate(day);
    auto item = std::make_unique<TSlipItem>(&ASlip);
    item->SetTaxType(ttExclude);
    item->SetTaxRate(0.1);
    item->SetPrice(TPrice(1200, 120, 1320));
    item->SetCount(10);
    item->KeepStoredRate();
    TSlipItem* kept = item.get();
    ASlip.Items().Add(std::move(item));
    return kept;
  };
  // Each case: what is done to the record read back, and the first line's figures after.
  const struct {
    const char* Name;
    std::function<TPrice()> Run;
    TPrice Expected;
  } cases[] = {
      {"an order line read back",
       [&] {
         TOrder order;
         readOrder(order);
         EXPECT_TRUE(order.Items()[0]->KeepsRate());
         order.Calc();
         return order.Items()[0]->TotalCost();
       },
       stored},
      {"an order line whose figures fit no rate",
       [&] {
         TOrder order;
         readOrder(order);
         EXPECT_FALSE(order.Items()[1]->KeepsRate());
         order.Calc();
         return order.Items()[1]->TotalCost();
       },
       TPrice(1000, 80, 1080)},
      {"a copy of the order",
       [&] {
         TOrder order, copy;
         readOrder(order);
         copy.Assign(&order);
         copy.Calc();
         return copy.Items()[0]->TotalCost();
       },
       stored},
      {"a copy's line whose cost is typed anew",
       [&] {
         TOrder order, copy;
         readOrder(order);
         copy.Assign(&order);
         copy.Items()[0]->ReleaseRate();
         copy.Calc();
         return copy.Items()[0]->TotalCost();
       },
       today},
      {"an order line a menu is copied into",
       [&] {
         TOrder order;
         readOrder(order);
         TSaleMenu menu(mkItem);
         menu.SetTaxType(ttExclude);
         menu.SetTaxRate(0.1);
         menu.SetCost(TPrice(1200, 0, 1200));
         order.Items()[0]->Assign(&menu);
         EXPECT_FALSE(order.Items()[0]->KeepsRate());
         order.Calc();
         return order.Items()[0]->TotalCost();
       },
       today},
      {"a slip line read back, and the slip's total",
       [&] {
         TSlip slip;
         TSlipItem* kept = readSlip(slip);
         slip.Calc();
         EXPECT_EQ(slip.TotalSales(), kept->Sales());
         return kept->Sales();
       },
       stored},
      {"a copy of the slip",
       [&] {
         TSlip slip, copy;
         readSlip(slip);
         copy.Assign(&slip);
         copy.Calc();
         return copy.Items()[0]->Sales();
       },
       stored},
      {"a slip line released",
       [&] {
         TSlip slip;
         TSlipItem* kept = readSlip(slip);
         kept->ReleaseRate();
         slip.Calc();
         return kept->Sales();
       },
       today},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Run(), c.Expected);
  }
}

TEST_F(Orders, GetItemInfo) {
  TOrder order;
  EXPECT_EQ(order.GetItemInfo(), QString());
  AddLine(order, U("シャンプー"), 100, 2);
  AddLine(order, QStringLiteral("B"), 100, 0);
  AddLine(order, QStringLiteral("C"), 100, -1);
  AddLine(order, U("トリートメント"), 100, 1);
  EXPECT_EQ(order.GetItemInfo(), U("シャンプーx2 トリートメントx1 "));
}

// --- state -------------------------------------------------------------------------

TEST_F(Orders, StatusReachesEveryLineAndLaterLines) {
  TOrder order;
  TOrderItem* first = AddLine(order, QStringLiteral("A"), 100, 1);
  EXPECT_EQ(first->Status(), osEditing);  // takes the order's state when added

  order.SetStatus(osCanceled);
  EXPECT_EQ(first->Status(), osCanceled);
  TOrderItem* later = AddLine(order, QStringLiteral("B"), 100, 1);
  EXPECT_EQ(later->Status(), osCanceled);

  auto inserted = std::make_unique<TOrderItem>();
  inserted->SetStatus(osStocked);
  TOrderItem* insertedLine = inserted.get();
  order.Items().Insert(0, std::move(inserted));
  EXPECT_EQ(insertedLine->Status(), osCanceled);

  auto owned = std::make_unique<TOrderItem>();
  TOrderItem* replacement = owned.get();
  order.Items().SetItems(1, owned.release());
  EXPECT_EQ(replacement->Status(), osCanceled);

  // The same state again leaves lines that were changed on their own alone.
  later->SetStatus(osSomeStocked);
  order.SetStatus(osCanceled);
  EXPECT_EQ(later->Status(), osSomeStocked);
  order.SetStatus(osStocked);
  EXPECT_EQ(later->Status(), osStocked);
}

TEST_F(Orders, ShopKeyGivesTheShopID) {
  TOrder order;
  order.SetShopKey(QStringLiteral("12_3"));
  EXPECT_EQ(order.ShopKey(), QStringLiteral("12_3"));
  EXPECT_EQ(order.ShopID(), 3);
  order.SetShopKey(QString());
  EXPECT_EQ(order.ShopID(), 0);
}

// --- dealer ------------------------------------------------------------------------

TEST_F(Orders, SetDealerCopiesTheDealerAndItsTerms) {
  TOrder order;
  TSupplier supplier;
  FillDealer(supplier, "佐藤");
  supplier.SetContactPost(U("営業部"));
  order.SetDealer(supplier);
  EXPECT_NE(&order.Dealer(), &supplier);
  EXPECT_EQ(order.Dealer().FullName(), U("株式会社山田商事"));
  EXPECT_EQ(order.ContactCaption(), U("営業部 佐藤"));
  EXPECT_EQ(order.PaymentMemo(), U("月末締め"));
  EXPECT_EQ(order.FractionType(), ftCeil);
  EXPECT_EQ(order.TaxCalcMethod(), tcmSeparate);
  EXPECT_EQ(order.RoundType(), rtRound10);

  supplier.SetName(U("別会社"));
  EXPECT_EQ(order.Dealer().Name(), U("山田商事"));

  order.UpdateContactCaption();
  EXPECT_EQ(order.ContactCaption(), U("株式会社山田商事 営業部 佐藤 様"));
  order.Dealer().SetContactName(QString());
  order.UpdateContactCaption();
  EXPECT_EQ(order.ContactCaption(), U("株式会社山田商事 御中"));
}

// --- stock -------------------------------------------------------------------------

TEST_F(Orders, CreateStock) {
  TOrder order;
  order.SetKey(QStringLiteral("ORDER_1_8"));
  order.SetShopKey(QStringLiteral("1_2"));
  order.SetDealer(*Dealer(""));
  TOrderItem* a = AddLine(order, QStringLiteral("A"), 100, 3);
  a->SetPrice(TPrice(300, 30, 330));
  AddLine(order, QStringLiteral("B"), 200, 1);

  auto stock = order.CreateStock();
  EXPECT_EQ(stock->Kind(), 1);
  EXPECT_EQ(stock->Reason(), srPurchase);
  EXPECT_EQ(stock->RelativeKind(), srOrder);
  EXPECT_EQ(stock->RelativeKey(), QStringLiteral("ORDER_1_8"));
  EXPECT_EQ(stock->ShopID(), 2);
  EXPECT_EQ(stock->ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(stock->Caption(), U("株式会社山田商事 から入庫"));
  EXPECT_EQ(stock->ID(), 0);
  EXPECT_EQ(stock->Key(), QString());
  ASSERT_EQ(stock->Items().Count(), 2);
  const TStockItem* first = stock->Items()[0];
  EXPECT_EQ(first->Key(), QStringLiteral("MENU_1_A"));
  EXPECT_EQ(first->Name(), QStringLiteral("A"));
  EXPECT_EQ(first->Price(), TPrice(300, 30, 330));
  EXPECT_EQ(first->Count(), 3);
  EXPECT_EQ(first->RelativeKey(), QStringLiteral("ORDER_1_8_0"));
  EXPECT_EQ(stock->Items()[1]->RelativeKey(), QStringLiteral("ORDER_1_8_1"));
  EXPECT_EQ(stock->Items()[1]->Count(), 1);

  // The order is not changed.
  EXPECT_EQ(order.Status(), osEditing);
  EXPECT_EQ(order.Items().Count(), 2);

  order.SetName(U("5月分"));
  EXPECT_EQ(order.CreateStock()->Caption(), U("株式会社山田商事 から入庫(5月分)"));
}

// --- copy and comparison -----------------------------------------------------------

TEST_F(Orders, CopyIsEqualAndOwnsItsLines) {
  TOrder source;
  source.SetKey(QStringLiteral("ORDER_1_8"));
  source.SetName(U("5月分"));
  source.SetShopKey(QStringLiteral("1_2"));
  source.SetDealer(*Dealer("佐藤"));
  source.SetStatus(osOrdered);
  source.SetStaffKey(QStringLiteral("STAFF_1_1"));
  source.SetMethod(omMail);
  source.SetApplied(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  source.SetLimit(U("5月末"));
  source.SetPlace(U("本店"));
  source.SetPaid(500);
  source.SetBalance(100);
  source.SetPaymentStatus(psPart);
  source.SetLockStatus(lsLocked);
  AddLine(source, QStringLiteral("A"), 100, 3)->SetAggregates(4);
  AddLine(source, QStringLiteral("B"), 200, 1);
  source.Calc();

  TOrder copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.Aggregates(), 4);
  EXPECT_EQ(copy.Dealer().ContactName(), U("佐藤"));
  ASSERT_EQ(copy.Items().Count(), 2);
  for (TOrderItem* line : copy.Items()) {
    EXPECT_EQ(line->Order(), &copy);
    EXPECT_EQ(line->Status(), osOrdered);
  }
  EXPECT_NE(copy.Items()[0], source.Items()[0]);
  copy.Items()[0]->SetCount(9);
  EXPECT_EQ(source.Items()[0]->Count(), 3);
  EXPECT_FALSE(copy.Equals(&source));

  // A line whose state differs from the order's comes over with the order's state.
  source.Items()[1]->SetStatus(osStocked);
  TOrder second;
  second.Assign(&source);
  EXPECT_EQ(second.Items()[1]->Status(), osOrdered);
  EXPECT_FALSE(second.Equals(&source));
}

TEST_F(Orders, EqualsLooksAtTheFieldsButNotAggregates) {
  TOrder source;
  source.SetDealer(*Dealer("佐藤"));
  AddLine(source, QStringLiteral("A"), 100, 3);
  const std::vector<std::function<void(TOrder&)>> changes = {
      [](TOrder& o) { o.SetShopID(4); },
      [](TOrder& o) { o.SetStaffKey(QStringLiteral("staff")); },
      [](TOrder& o) { o.SetStatus(osCanceled); },
      [](TOrder& o) { o.SetMethod(omElse); },
      [](TOrder& o) { o.SetDate(EncodeDate(2024, 5, 2)); },
      [](TOrder& o) { o.SetScheduled(EncodeDateTime(2024, 5, 3, 0, 0, 1, 0)); },
      [](TOrder& o) { o.SetContactCaption(U("別")); },
      [](TOrder& o) { o.SetTaxRate(0.08); },
      [](TOrder& o) { o.SetPayment(1); },
      [](TOrder& o) { o.SetRoundType(rtUp1); },
      [](TOrder& o) { o.SetTotalCost(TPrice(0, 0, 1)); },
      [](TOrder& o) { o.Dealer().SetContactName(U("鈴木")); },
      [](TOrder& o) { o.Items()[0]->SetCount(4); },
      [](TOrder& o) { o.SetName(U("件名")); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    TOrder changed;
    changed.Assign(&source);
    ASSERT_TRUE(changed.Equals(&source));
    changes[i](changed);
    EXPECT_FALSE(changed.Equals(&source)) << "change " << i;
  }
  TOrder later;
  later.Assign(&source);
  later.SetDate(EncodeDateTime(2024, 5, 1, 23, 0, 0, 0));
  EXPECT_TRUE(later.Equals(&source));

  // Two orders that differ only in Aggregates.
  TOrder withBits;
  AddLine(withBits, QStringLiteral("A"), 0, 1)->SetAggregates(8);
  withBits.Calc();
  withBits.Items().Clear();
  ASSERT_EQ(withBits.Aggregates(), 8);
  TOrder plain;
  EXPECT_TRUE(plain.Equals(&withBits));
}

TEST_F(Orders, JsonHasOnlyTheBaseKeys) {
  TOrder order;
  order.SetName(U("5月分"));
  AddLine(order, QStringLiteral("A"), 100, 3);
  TBaseObject base;
  base.Assign(&order);
  QString expected = base.ToJsonString();
  expected.replace(QStringLiteral(R"("Class":"TBaseObject")"),
                   QStringLiteral(R"("Class":"TOrder")"));
  EXPECT_EQ(order.ToJsonString(), expected);

  TOrderItem line;
  line.SetName(QStringLiteral("A"));
  line.SetCount(3);
  TSaleMenu menu;
  menu.Assign(&line);
  QString menuJson = menu.ToJsonString();
  menuJson.replace(QStringLiteral(R"("Class":"TSaleMenu")"),
                   QStringLiteral(R"("Class":"TOrderItem")"));
  EXPECT_EQ(line.ToJsonString(), menuJson);
}

}  // namespace
}  // namespace pelok
