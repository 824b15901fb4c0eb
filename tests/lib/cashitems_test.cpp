/*
 * Checks the records of a cash book: cash entries, their categories, and payments that point back
 * to an entry. A new entry takes its date, time and tax rate from the current moment, so the
 * fixture pins the clock first. Amounts go through PriceValue, where the tax type selects the part
 * of the price that is read or written and today's rate splits it. The records differ in what
 * Assign accepts and what Equals ignores, and the checks pin both. Entries and categories also
 * make the round trip through JSON.
 */
#include "lib/cashitems.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/tax.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// An entry's time drops the 45 seconds, while RegisterTime keeps them.
const TDateTime PinnedNow = EncodeDateTime(2024, 6, 15, 9, 30, 45, 0);

// The leading JSON keys that come from the base class, with the ID and key of FilledEntry and the
// pinned time. It ends in a comma because the entry's own keys follow in the same object.
const char* const BaseJson =
    R"({"Class":"TCashItem","ID":7,"Key":"CASH_1_7","InputKey":"","Name":"","ShortName":"",)"
    R"("Deleted":false,"RegisterTime":"2024/06/15 09:30:45","UpdateTime":"2024/06/15 09:30:45",)"
    R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]",)"
    R"("OwnsRelative":false,"Color":16777215,)";

class CashTest : public ::testing::Test {
 protected:
  // As a member it is built before the test body runs, so entries made there see the pinned time.
  test::TPinnedClock FClock{PinnedNow};
};

// --- captions ----------------------------------------------------------------------

TEST(CashCaptions, KindsCaptionsAndTheDirectionOfTheirConstructor) {
  struct TCase {
    TCashKind Kind;
    const char* Caption;
    int Direction;
  };
  // Rows follow the ordinals, since the loop compares each row's index with its kind. Direction 1
  // is money coming in, -1 money going out; the carried-over sum counts as going out.
  const TCase cases[] = {{ckInitial, "朝釣銭", 1},   {ckSales, "売上", 1},
                         {ckElseIn, "入金", 1},      {ckCost, "出金", -1},
                         {ckPurchase, "仕入れ", -1}, {ckReserve, "予約金", 1},
                         {ckCarried, "繰越金", -1}};
  ASSERT_EQ(std::size(cases), size_t(CashKindCount));
  for (const TCase& c : cases) {
    // The pointer difference is the row's index. The ordinals matter beyond this table, because
    // JSON stores the kind as this number.
    EXPECT_EQ(int(c.Kind), int(&c - cases)) << "ordinal order";
    EXPECT_EQ(CashKindToStr(c.Kind), QString::fromUtf8(c.Caption));
    const TCashItem item(c.Kind);
    EXPECT_EQ(item.Kind(), c.Kind);
    EXPECT_EQ(item.Direction(), c.Direction) << c.Caption;
  }
  EXPECT_EQ(CashKindToStr(TCashKind(7)), QString());
  EXPECT_EQ(CashKindToStr(TCashKind(-1)), QString());
}

TEST(CashCaptions, Directions) {
  EXPECT_EQ(CashDirectionToStr(-1), QStringLiteral("出金"));
  EXPECT_EQ(CashDirectionToStr(0), QStringLiteral("?"));
  EXPECT_EQ(CashDirectionToStr(1), QStringLiteral("入金"));
  EXPECT_EQ(CashDirectionToStr(2), QString());
  EXPECT_EQ(CashDirectionToStr(-128), QString());
}

// --- TCashItem ---------------------------------------------------------------------

TEST_F(CashTest, ANewEntryIsAnExpenseOfTodayAtTheCurrentMinute) {
  const TCashItem item;
  EXPECT_EQ(item.Date(), EncodeDate(2024, 6, 15));  // no time part
  // The time converts to hours * 100 + minutes, so 9:30:45 becomes 930.
  EXPECT_EQ(int(item.Time()), 930);
  EXPECT_EQ(item.Direction(), -1);
  EXPECT_EQ(item.Kind(), ckCost);
  EXPECT_EQ(item.Price(), TPrice());
  EXPECT_EQ(item.TaxType(), ttInclude);
  EXPECT_EQ(item.TaxRate(), 0.1);  // the statutory rate: no table loaded
  EXPECT_EQ(item.ShopID(), 0);
  EXPECT_TRUE(item.ShopKey().isEmpty());
  EXPECT_TRUE(item.StaffKey().isEmpty());
  EXPECT_TRUE(item.CategoryKey().isEmpty());
  EXPECT_TRUE(item.RelativeKey().isEmpty());
  EXPECT_TRUE(item.DealerKey().isEmpty());
}

TEST_F(CashTest, ConstructorsWithDirectionTakeAPriceOrAnAmountWithTaxIncluded) {
  TTax::AddRate(EncodeDate(2000, 1, 1), EncodeDate(9999, 12, 31), 0.08);
  // Direction and kind are not kept in step here: the entry is money coming in but still has the
  // kind of an expense.
  const TCashItem byPrice(1, TPrice(10, 1, 11));
  EXPECT_EQ(byPrice.Direction(), 1);
  EXPECT_EQ(byPrice.Price(), TPrice(10, 1, 11));
  EXPECT_EQ(byPrice.Kind(), ckCost);  // the kind stays the default

  const TCashItem byAmount(1, 1080);
  EXPECT_EQ(byAmount.Direction(), 1);
  EXPECT_EQ(byAmount.TaxRate(), 0.08);
  // The amount includes tax: 1080 / 1.08 = 1000, and the other 80 is the tax.
  EXPECT_EQ(byAmount.Price(), TPrice(1000, 80, 1080));
}

TEST_F(CashTest, PriceValueFollowsTheTaxTypeAndAlwaysUsesTodaysRate) {
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  TCashItem item;
  item.SetPriceValue(1100);
  EXPECT_EQ(item.Price(), TPrice(1000, 100, 1100));
  EXPECT_EQ(item.PriceValue(), 1100);

  // The entry's own rate takes no part in writing the amount.
  item.SetTaxRate(0.08);
  item.SetPriceValue(1080);
  // Split at today's 10 percent, not at the entry's 8: 1080 / 1.1 is 981.8, cut to 981, and the
  // tax is the rest, 99. That way the parts add up to the amount.
  EXPECT_EQ(item.Price(), TPrice(981, 99, 1080));

  item.SetTaxType(ttExclude);
  // Changing the tax type does not recalculate the price; it selects another part to show, here
  // the one without tax.
  EXPECT_EQ(item.PriceValue(), 981);
  item.SetPriceValue(2000);
  // Now the written amount is the one without tax, and 10 percent is added on top: 2000 + 200 =
  // 2200.
  EXPECT_EQ(item.Price(), TPrice(2000, 200, 2200));
  EXPECT_EQ(item.PriceValue(), 2000);

  item.SetTaxType(ttNone);
  item.SetPriceValue(500);
  EXPECT_EQ(item.Price(), TPrice(500, 0, 500));
}

TEST_F(CashTest, ApplyShopParam) {
  TCashItem item;
  item.ApplyShopParam(3, QStringLiteral("1_3"));
  EXPECT_EQ(item.ShopID(), 3);
  EXPECT_EQ(item.ShopKey(), QStringLiteral("1_3"));
}

// Gives the entry an ID, key, shop, kind, price and the linked keys. Date, time, direction, tax
// type and tax rate stay as they were, so tests that need other values set them afterwards. The
// pointer returned is the caller's own object.
TCashItem* FilledEntry(TCashItem& AItem) {
  AItem.SetID(7);
  AItem.SetKey(QStringLiteral("CASH_1_7"));
  AItem.ApplyShopParam(1, QStringLiteral("1_1"));
  AItem.SetKind(ckPurchase);
  AItem.SetPrice(TPrice(1000, 100, 1100));
  AItem.SetStaffKey(QStringLiteral("STAFF_1_3"));
  AItem.SetCategoryKey(QStringLiteral("CASHCATEGORY_1_2"));
  AItem.SetRelativeKey(QStringLiteral("1_1_55"));
  AItem.SetDealerKey(QStringLiteral("DEALER_1_4"));
  return &AItem;
}

TEST_F(CashTest, AssignCopiesEveryFieldAndTheBase) {
  TCashItem source;
  FilledEntry(source);
  // Adds the fields FilledEntry leaves alone, with values a new entry does not have, so that a
  // field Assign misses shows up.
  source.SetDate(EncodeDate(2024, 5, 1));
  source.SetTime(THMTime(18, 5));
  source.SetDirection(1);
  source.SetTaxType(ttExclude);
  source.SetTaxRate(0.08);
  source.SetName(QStringLiteral("仕入"));

  TCashItem copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.ID(), 7);
  EXPECT_EQ(copy.Name(), QStringLiteral("仕入"));
  EXPECT_EQ(copy.Date(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(int(copy.Time()), 1805);
  EXPECT_EQ(copy.TaxRate(), 0.08);
  EXPECT_EQ(copy.DealerKey(), QStringLiteral("DEALER_1_4"));

  // From a plain business object only the base fields come over.
  TBaseObject base;
  base.SetName(QStringLiteral("other"));
  // A source that is no cash entry is accepted, not refused: the name is overwritten and the
  // dealer key survives.
  copy.Assign(&base);
  EXPECT_EQ(copy.Name(), QStringLiteral("other"));
  EXPECT_EQ(copy.DealerKey(), QStringLiteral("DEALER_1_4"));
  EXPECT_FALSE(copy.Equals(&base));
}

TEST_F(CashTest, EqualsComparesEachField) {
  // Each change must break equality on its own. The entry's keys are compared exactly, down to
  // case and a trailing blank, the three parts of the price one by one, and the tax rate without
  // tolerance: 0.1000001 is not 0.1.
  const std::vector<std::pair<const char*, std::function<void(TCashItem&)>>> changes = {
      {"ShopID", [](TCashItem& i) { i.SetShopID(2); }},
      {"ShopKey case", [](TCashItem& i) { i.SetShopKey(QStringLiteral("1_1 ")); }},
      {"Date", [](TCashItem& i) { i.SetDate(i.Date() + 1); }},
      {"Time", [](TCashItem& i) { i.SetTime(THMTime(9, 31)); }},
      {"Direction", [](TCashItem& i) { i.SetDirection(1); }},
      {"WithoutTax", [](TCashItem& i) { i.SetPrice(TPrice(999, 100, 1100)); }},
      {"Tax", [](TCashItem& i) { i.SetPrice(TPrice(1000, 101, 1100)); }},
      {"WithTax", [](TCashItem& i) { i.SetPrice(TPrice(1000, 100, 1101)); }},
      {"Kind", [](TCashItem& i) { i.SetKind(ckCost); }},
      {"StaffKey case", [](TCashItem& i) { i.SetStaffKey(QStringLiteral("staff_1_3")); }},
      {"CategoryKey case",
       [](TCashItem& i) { i.SetCategoryKey(QStringLiteral("CashCategory_1_2")); }},
      {"RelativeKey", [](TCashItem& i) { i.SetRelativeKey(QString()); }},
      {"DealerKey case", [](TCashItem& i) { i.SetDealerKey(QStringLiteral("dealer_1_4")); }},
      {"TaxRate", [](TCashItem& i) { i.SetTaxRate(0.1000001); }},
      {"TaxType", [](TCashItem& i) { i.SetTaxType(ttExclude); }},
      {"base Name", [](TCashItem& i) { i.SetName(QStringLiteral("x")); }},
  };
  TCashItem a;
  FilledEntry(a);
  for (const auto& [name, change] : changes) {
    TCashItem b;
    b.Assign(&a);
    // Without this check a copy that was unequal from the start would make each row pass.
    ASSERT_TRUE(b.Equals(&a));
    change(b);
    EXPECT_FALSE(b.Equals(&a)) << name;
    EXPECT_FALSE(a.Equals(&b)) << name;
  }

  // Only the calendar day of Date counts; the base compares its Key ignoring case.
  TCashItem b;
  b.Assign(&a);
  b.SetDate(EncodeDateTime(2024, 6, 15, 23, 59, 0, 0));
  // Unlike the entry's own keys this one may differ in case, and UpdateKey is not compared at all.
  b.SetKey(QStringLiteral("cash_1_7"));
  b.SetUpdateKey(QStringLiteral("PC2"));
  EXPECT_TRUE(b.Equals(&a));

  TCashCategory category;
  EXPECT_FALSE(a.Equals(&category));
}

TEST_F(CashTest, JsonKeysInTheirStoredOrder) {
  TCashItem item;
  FilledEntry(item);
  // Base keys come first, then the entry's own in a fixed order. Enums are written as ordinals
  // (ckPurchase is 4, ttInclude is 2), the time as 930 and the price as an object of its three
  // parts.
  const QString expected =
      QString::fromUtf8(BaseJson) +
      QStringLiteral(
          R"("ShopID":1,"ShopKey":"1_1","Date":"2024/06/15 00:00:00","Time":930,)"
          R"("Direction":-1,"Price":{"WithoutTax":1000,"Tax":100,"WithTax":1100},)"
          R"("Kind":4,"StaffKey":"STAFF_1_3","CategoryKey":"CASHCATEGORY_1_2",)"
          R"("RelativeKey":"1_1_55","DealerKey":"DEALER_1_4","TaxType":2,"TaxRate":0.1})");
  EXPECT_EQ(item.ToJsonString(), expected);

  TCashItem read;
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&item));
  EXPECT_EQ(read.ClassName(), QStringLiteral("TCashItem"));
}

TEST_F(CashTest, JsonRoundTripKeepsTimeDateAndRate) {
  TCashItem item(ckReserve);
  item.SetTime(THMTime(9, 30));
  item.SetDate(EncodeDate(2023, 12, 31));
  item.SetTaxRate(0.08);
  item.SetTaxType(ttNone);
  item.SetPrice(TPrice(-300, 0, -300));

  // The reading entry starts with another kind and time, so the values checked below must come
  // from the text.
  TCashItem read(ckSales);
  read.SetTime(THMTime(23, 59));
  ASSERT_TRUE(read.SetJsonString(item.ToJsonString()));
  EXPECT_EQ(int(read.Time()), 930);
  EXPECT_EQ(read.Date(), EncodeDate(2023, 12, 31));
  EXPECT_EQ(read.TaxRate(), 0.08);
  EXPECT_EQ(read.Kind(), ckReserve);
  EXPECT_EQ(read.Direction(), 1);
  EXPECT_EQ(read.Price(), TPrice(-300, 0, -300));
  EXPECT_TRUE(read.Equals(&item));
}

TEST_F(CashTest, JsonReadingOfMissingAndOddKeys) {
  TCashItem item(ckSales);
  item.SetPrice(TPrice(100, 10, 110));
  item.SetStaffKey(QStringLiteral("STAFF_1_1"));

  // A missing price is a zero price; every other missing key keeps its value.
  ASSERT_TRUE(item.SetJsonString(QStringLiteral(R"({"Time":1505,"Direction":-1})")));
  EXPECT_EQ(item.Price(), TPrice());
  EXPECT_EQ(item.Kind(), ckSales);
  EXPECT_EQ(item.StaffKey(), QStringLiteral("STAFF_1_1"));
  EXPECT_EQ(int(item.Time()), 1505);
  EXPECT_EQ(item.Direction(), -1);

  // Numbers that are no value of the field keep the current value.
  ASSERT_TRUE(item.SetJsonString(
      QStringLiteral(R"({"Kind":7,"TaxType":3,"Direction":255,"Price":{"WithTax":5}})")));
  // 7 is one past the last kind, so the kind does not change. Reading still answers true and gives
  // no sign of the values it skipped.
  EXPECT_EQ(item.Kind(), ckSales);
  EXPECT_EQ(item.TaxType(), ttInclude);
  EXPECT_EQ(item.Direction(), -1);
  EXPECT_EQ(item.Price(), TPrice(0, 0, 5));

  // A price that is a plain number has the wrong shape and is an error, unlike the out-of-range
  // numbers above, which are passed over.
  EXPECT_THROW(item.SetJsonString(QStringLiteral(R"({"Price":1100})")), EInvalidCast);
}

// --- TCashCategory -----------------------------------------------------------------

TEST_F(CashTest, CategoryDefaultsCopyCompareAndJson) {
  TCashCategory category;
  EXPECT_EQ(category.MasterType(), QStringLiteral("CASHCATEGORY"));
  EXPECT_EQ(category.Direction(), -1);
  EXPECT_TRUE(category.Visible());

  category.SetDirection(1);
  category.SetName(QStringLiteral("雑収入"));
  category.SetKey(QStringLiteral("CASHCATEGORY_1_2"));
  // The keys are layered by class: base keys up to Color, then the master fields from MasterType
  // to Barcode, then Direction.
  EXPECT_EQ(
      category.ToJsonString(),
      QStringLiteral(R"({"Class":"TCashCategory","ID":0,"Key":"CASHCATEGORY_1_2","InputKey":"",)"
                     R"("Name":"雑収入","ShortName":"","Deleted":false,)"
                     R"("RegisterTime":"2024/06/15 09:30:45","UpdateTime":"2024/06/15 09:30:45",)"
                     R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]",)"
                     R"("OwnsRelative":false,"Color":16777215,"MasterType":"CASHCATEGORY",)"
                     R"("ParentKey":"","Visible":true,"Barcode":"","Direction":1})"));

  TCashCategory read;
  ASSERT_TRUE(read.SetJsonString(category.ToJsonString()));
  EXPECT_TRUE(read.Equals(&category));
  ASSERT_TRUE(read.SetJsonString(QStringLiteral(R"({"Name":"x"})")));
  EXPECT_EQ(read.Direction(), 1);  // a missing key keeps it

  auto copy = TCashCategory::CreateFrom(&category);
  EXPECT_EQ(copy->Direction(), 1);
  EXPECT_TRUE(copy->Equals(&category));
  // The copy is an object of its own, so changing its direction leaves the category alone and
  // makes the two unequal.
  copy->SetDirection(-1);
  EXPECT_FALSE(copy->Equals(&category));

  // A plain master row of the same data is no category; copying from it keeps the
  // direction and takes the master fields.
  TMasterItem plain(QStringLiteral("CASHCATEGORY"));
  plain.SetName(QStringLiteral("交通費"));
  EXPECT_FALSE(category.Equals(&plain));
  // A plain master row has no direction to give, so the -1 set on the copy above stays.
  copy->Assign(&plain);
  EXPECT_EQ(copy->Name(), QStringLiteral("交通費"));
  EXPECT_EQ(copy->Direction(), -1);
}

// --- TPayment ----------------------------------------------------------------------

TEST_F(CashTest, PaymentDefaultsAndApplyCash) {
  const TPayment payment;
  // Date holds the day alone, while the two bookkeeping times hold the full moment. PaidDate
  // starts at 0, which is no date.
  EXPECT_EQ(payment.Date(), EncodeDate(2024, 6, 15));
  EXPECT_EQ(payment.RegisterTime(), PinnedNow);
  EXPECT_EQ(payment.UpdateTime(), PinnedNow);
  EXPECT_EQ(payment.PaidDate(), 0);
  EXPECT_EQ(payment.PaymentType(), ptCash);
  EXPECT_EQ(payment.Status(), psNone);
  EXPECT_EQ(payment.Price(), 0);
  EXPECT_EQ(payment.Balance(), 0);
  EXPECT_EQ(payment.ID(), 0);
  EXPECT_FALSE(payment.Completed());
  EXPECT_FALSE(payment.Deleted());
  EXPECT_TRUE(payment.ReferenceType().isEmpty());

  EXPECT_EQ(TPayment(ptBefore).PaymentType(), ptBefore);

  TCashItem cash(ckReserve);
  // This also replaces ckReserve with ckPurchase. The ttExclude set below decides the payment's
  // price: the entry then shows 1000, where ttInclude would show 1100.
  FilledEntry(cash);
  cash.SetPrice(TPrice(1000, 100, 1100));
  cash.SetTaxType(ttExclude);
  const TPayment fromCash(ptAfter, cash);
  EXPECT_EQ(fromCash.PaymentType(), ptAfter);
  EXPECT_EQ(fromCash.ShopKey(), QStringLiteral("1_1"));
  EXPECT_EQ(fromCash.Price(), 1000);  // the entry's shown amount
  EXPECT_EQ(fromCash.ReferenceType(), QStringLiteral("CASH"));
  EXPECT_EQ(fromCash.ReferenceKey(), QStringLiteral("CASH_1_7"));
  EXPECT_TRUE(fromCash.CategoryKey().isEmpty());  // the entry's category is not taken
}

// Fills a payment with values a new one does not have, so a field that Assign skips would keep its
// default and be noticed.
void FillPayment(TPayment& APayment) {
  APayment.SetID(12);
  APayment.SetPaymentType(ptBefore);
  APayment.SetDate(EncodeDateTime(2024, 6, 1, 10, 0, 0, 0));
  APayment.SetShopKey(QStringLiteral("1_2"));
  APayment.SetKey(QStringLiteral("PAY_1_12"));
  APayment.SetStatus(psPart);
  APayment.SetPrice(5000);
  APayment.SetBalance(2000);
  APayment.SetPaidDate(EncodeDate(2024, 6, 10));
  APayment.SetReferenceType(QStringLiteral("CASH"));
  APayment.SetReferenceKey(QStringLiteral("CASH_1_9"));
  APayment.SetCategoryKey(QStringLiteral("CASHCATEGORY_1_1"));
  APayment.SetCompleted(true);
  APayment.SetMemo(QStringLiteral("前受け"));
  APayment.SetDeleted(true);
  APayment.SetRegisterTime(EncodeDate(2024, 1, 1));
  APayment.SetUpdateTime(EncodeDate(2024, 2, 1));
  APayment.SetUpdateKey(QStringLiteral("PC1"));
}

TEST_F(CashTest, PaymentAssignCopiesAllButTheID) {
  TPayment source;
  FillPayment(source);
  TPayment copy;
  copy.SetID(3);
  copy.Assign(&source);
  // The ID stays 3 although the source has 12. The key is copied, so the two payments share one
  // key afterwards.
  EXPECT_EQ(copy.ID(), 3);
  EXPECT_EQ(copy.PaymentType(), ptBefore);
  // The time of day is copied as well, although Equals does not look at it.
  EXPECT_EQ(copy.Date(), EncodeDateTime(2024, 6, 1, 10, 0, 0, 0));
  EXPECT_EQ(copy.ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(copy.Key(), QStringLiteral("PAY_1_12"));
  EXPECT_EQ(copy.Status(), psPart);
  EXPECT_EQ(copy.Price(), 5000);
  EXPECT_EQ(copy.Balance(), 2000);
  EXPECT_EQ(copy.PaidDate(), EncodeDate(2024, 6, 10));
  EXPECT_EQ(copy.ReferenceType(), QStringLiteral("CASH"));
  EXPECT_EQ(copy.ReferenceKey(), QStringLiteral("CASH_1_9"));
  EXPECT_EQ(copy.CategoryKey(), QStringLiteral("CASHCATEGORY_1_1"));
  EXPECT_TRUE(copy.Completed());
  EXPECT_EQ(copy.Memo(), QStringLiteral("前受け"));
  EXPECT_TRUE(copy.Deleted());
  EXPECT_EQ(copy.RegisterTime(), EncodeDate(2024, 1, 1));
  EXPECT_EQ(copy.UpdateTime(), EncodeDate(2024, 2, 1));
  EXPECT_EQ(copy.UpdateKey(), QStringLiteral("PC1"));
  EXPECT_TRUE(copy.Equals(&source));

  // A payment copies only from a payment.
  const TCashItem cash;
  // A cash entry accepts a plain base object as its source; a payment refuses the cash entry here
  // and must stay as it was.
  EXPECT_THROW(copy.Assign(&cash), EAssignError);
  EXPECT_EQ(copy.Price(), 5000);
  EXPECT_FALSE(copy.Equals(&cash));
}

TEST_F(CashTest, PaymentEquals) {
  TPayment a;
  FillPayment(a);
  // One changed field each. Here Key is compared with its case, unlike the key of a cash entry.
  const std::vector<std::pair<const char*, std::function<void(TPayment&)>>> changes = {
      {"PaymentType", [](TPayment& p) { p.SetPaymentType(ptAfter); }},
      {"Status", [](TPayment& p) { p.SetStatus(psPaid); }},
      {"Price", [](TPayment& p) { p.SetPrice(5001); }},
      {"Balance", [](TPayment& p) { p.SetBalance(0); }},
      {"Completed", [](TPayment& p) { p.SetCompleted(false); }},
      {"Deleted", [](TPayment& p) { p.SetDeleted(false); }},
      {"Date", [](TPayment& p) { p.SetDate(EncodeDate(2024, 6, 2)); }},
      {"PaidDate", [](TPayment& p) { p.SetPaidDate(0); }},
      {"ShopKey", [](TPayment& p) { p.SetShopKey(QStringLiteral("1_3")); }},
      {"Key case", [](TPayment& p) { p.SetKey(QStringLiteral("pay_1_12")); }},
      {"ReferenceType", [](TPayment& p) { p.SetReferenceType(QStringLiteral("cash")); }},
      {"ReferenceKey", [](TPayment& p) { p.SetReferenceKey(QStringLiteral("CASH_1_8")); }},
      {"CategoryKey", [](TPayment& p) { p.SetCategoryKey(QString()); }},
      {"Memo", [](TPayment& p) { p.SetMemo(QStringLiteral("前受")); }},
  };
  for (const auto& [name, change] : changes) {
    TPayment b;
    // A fresh copy for each row, so that earlier changes do not hide a field that Equals ignores.
    b.Assign(&a);
    change(b);
    EXPECT_FALSE(b.Equals(&a)) << name;
  }

  // Bookkeeping takes no part, and the dates count by calendar day.
  TPayment b;
  b.Assign(&a);
  b.SetID(99);
  b.SetRegisterTime(0);
  b.SetUpdateTime(0);
  b.SetUpdateKey(QStringLiteral("PC9"));
  // 10:00 becomes 23:00, and below midnight becomes 8:00, on the same days, which must not matter.
  b.SetDate(EncodeDateTime(2024, 6, 1, 23, 0, 0, 0));
  b.SetPaidDate(EncodeDateTime(2024, 6, 10, 8, 0, 0, 0));
  EXPECT_TRUE(b.Equals(&a));
}

}  // namespace
}  // namespace pelok
