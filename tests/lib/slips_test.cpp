/*
 * Checks the slip as a record: its starting values, the questions it answers about customer,
 * visits and lines, the stock entry derived from its sales, and its JSON form. The order of calls
 * matters throughout, since Calc fills the sales that approaches, payment and stock lines are then
 * taken from. The JSON tests share one fully filled slip, compare its text with a stored file, and
 * show that reading it back needs a new Calc for the figures that are not stored.
 */
#include "lib/slips.h"

#include <gtest/gtest.h>

#include <QFile>

#include "lib/errors.h"
#include "lib/json.h"
#include "lib/shops.h"
#include "lib/slipcalc.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipTest : public ::testing::Test {
 protected:
  // New slips read their date, visit time and tax rate from the clock, so fixed expectations such
  // as 1030 need it pinned.
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

// The slip's list takes ownership, and the pointer returned serves for further settings while the
// slip lives. Sales stay empty until the slip is calculated.
TSlipItem* AddItem(TSlip& ASlip, const QString& AKey, TMenuKind AKind, TTaxType ATaxType,
                   qint32 APrice, int ACount = 1) {
  auto item = std::make_unique<TSlipItem>(&ASlip);
  item->SetKey(AKey);
  item->SetKind(AKind);
  item->SetTaxType(ATaxType);
  item->SetTaxRate(0.1);
  TPrice price;
  price.SetValue(APrice, ATaxType, 0.1);
  item->SetPrice(price);
  item->SetCount(ACount);
  TSlipItem* result = item.get();
  ASlip.Items().Add(std::move(item));
  return result;
}

TSlipService* AddService(TSlip& ASlip, const QString& AKey) {
  auto service = std::make_unique<TSlipService>();
  service->SetKey(AKey);
  // Taken before the move, after which service no longer holds the object.
  TSlipService* result = service.get();
  ASlip.Services().Add(std::move(service));
  return result;
}

TEST_F(SlipTest, NewSlipHasTodaysSettings) {
  // The defaults have to be set first: the slip copies them when it is constructed.
  DefaultRoundType = rtCut10;
  DefaultFractionType = ftRound;
  DefaultTaxCalcMethod = tcmSeparate;
  TSlip slip;
  EXPECT_EQ(slip.Status(), ssNotVisit);
  EXPECT_EQ(slip.Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(int(slip.VisitTime()), 1030);
  EXPECT_EQ(int(slip.LeaveTime()), 0);
  EXPECT_EQ(slip.PointOffType(), otFromWithTax);
  EXPECT_EQ(slip.SpecialOffType(), otFromWithTax);
  EXPECT_EQ(slip.TaxRate(), 0.1);
  EXPECT_EQ(slip.RoundType(), rtCut10);
  EXPECT_EQ(slip.FractionType(), ftRound);
  EXPECT_EQ(slip.TaxCalcMethod(), tcmSeparate);
  EXPECT_EQ(slip.Stock().Kind(), -1);
  EXPECT_EQ(slip.Point().Kind(), pkSlip);
  EXPECT_EQ(slip.Customer().CustomerType(), ctNew);
  EXPECT_EQ(slip.Sexuality(), DefaultCustomerSexuality);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttExclude), 0);
  EXPECT_EQ(GetSlipStateCaption(ssLeaved), QStringLiteral("退店済"));
  EXPECT_EQ(GetSlipLogActionCaption(3), QStringLiteral("復元"));
  EXPECT_EQ(GetSlipLogActionCaption(4), QString());
}

TEST_F(SlipTest, DisplayNameShowsTheIdWithEightDigits) {
  TSlip slip;
  EXPECT_EQ(slip.DisplayName(), QStringLiteral("新規伝票"));
  // An ID of zero marks a slip not yet numbered; from here on the number is padded with zeros.
  slip.SetID(123);
  EXPECT_EQ(slip.DisplayName(), QStringLiteral("伝票:00000123"));
}

TEST_F(SlipTest, SetDateTakesTheRateOfTheDay) {
  TSlip slip;
  slip.SetDate(EncodeDate(2019, 9, 30));
  // The rate is looked up again for the new day, so 8 % replaces the 10 % of the pinned date.
  EXPECT_EQ(slip.TaxRate(), 0.08);
}

TEST_F(SlipTest, ClaimMarkReplacesValid) {
  TSlip slip;
  slip.SetSlipTypes(TSlipTypes{stValid, stTech});
  // The two marks exclude each other: setting one takes the other away, and the remaining types
  // stay.
  slip.SetIsClaim(true);
  EXPECT_EQ(slip.SlipTypes(), (TSlipTypes{stClaim, stTech}));
  EXPECT_TRUE(slip.IsClaim());
  slip.SetIsClaim(false);
  EXPECT_EQ(slip.SlipTypes(), (TSlipTypes{stValid, stTech}));
}

TEST_F(SlipTest, PrimaryServiceFallsBackToTheFirst) {
  TSlip slip;
  EXPECT_EQ(slip.GetPrimaryService(), nullptr);
  TSlipService* first = AddService(slip, QStringLiteral("SERVICE_1_1"));
  TSlipService* second = AddService(slip, QStringLiteral("SERVICE_1_2"));
  EXPECT_EQ(slip.GetPrimaryService(), first);
  // A key without a matching service gives the first service, not null; null is returned just for
  // a slip with no services. The match that follows ignores case.
  slip.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_9"));
  EXPECT_EQ(slip.GetPrimaryService(), first);
  slip.SetPrimaryServiceKey(QStringLiteral("service_1_2"));
  EXPECT_EQ(slip.GetPrimaryService(), second);
  EXPECT_EQ(slip.FindService(QStringLiteral("SERVICE_1_1")), first);
}

TEST_F(SlipTest, DaysToTheNextAndFromTheLastVisit) {
  TSlip slip;
  slip.SetDate(EncodeDateTime(2024, 3, 1, 10, 0, 0, 0));
  slip.SetNextDate(EncodeDateTime(2024, 3, 31, 9, 0, 0, 0));
  // Calendar days are counted, not spans of 24 hours: the next visit is an hour short of 30 full
  // days and still gives 30. A next date before the slip's own gives zero rather than a negative
  // number.
  EXPECT_EQ(slip.GetNextDays(), 30);
  slip.SetNextDate(EncodeDate(2024, 2, 28));
  EXPECT_EQ(slip.GetNextDays(), 0);
  slip.SetLastDate(EncodeDateTime(2024, 3, 1, 8, 0, 0, 0));
  EXPECT_EQ(slip.GetLastDays(), 0);
  slip.SetLastDate(EncodeDateTime(2024, 2, 28, 23, 0, 0, 0));
  // The leap day lies between the two dates, which makes 2 days although less than 36 hours have
  // passed. A last date of zero stands for no earlier visit.
  EXPECT_EQ(slip.GetLastDays(), 2);
  slip.SetLastDate(0);
  EXPECT_EQ(slip.GetLastDays(), 0);
}

TEST_F(SlipTest, StayMinutesWrapWhileNotLeft) {
  TSlip slip;
  slip.Visit(THMTime(1000));
  // The leave time is still zero, which reads as the coming midnight: 24 hours less 10 make 14
  // hours, or 840 minutes.
  EXPECT_EQ(slip.StayMinutes(), 840);
  slip.SetLeaveTime(THMTime(1145));
  EXPECT_EQ(slip.StayMinutes(), 105);
}

TEST_F(SlipTest, LineQueries) {
  TSlip slip;
  EXPECT_EQ(slip.GetMaxItemStaffCount(), 0);
  TSlipItem* cut = AddItem(slip, QStringLiteral("M1"), mkTech, ttExclude, 1000, 2);
  cut->SetMinutes(30);
  cut->SetServiceKey(QStringLiteral("SERVICE_1_1"));
  cut->SetAggregates(2);
  cut->StaffKeys().Add(QStringLiteral("S1=1"));
  cut->StaffKeys().Add(QStringLiteral("S2=0"));
  TSlipItem* item = AddItem(slip, QStringLiteral("M2"), mkItem, ttExclude, 500);
  item->SetMinutes(15);
  item->SetAggregates(64);
  EXPECT_EQ(slip.GetMaxItemStaffCount(), 2);
  // 30 is neither the 45 minutes of both lines together nor the 60 of two units.
  EXPECT_EQ(slip.GetMenuMinutes(), 30);
  // The bits of the lines are joined: 2 | 64 = 66.
  EXPECT_EQ(slip.Aggregates(), 66);
  // Unlike the lookup of the primary service, this one takes the key exactly as written, so the
  // lower-case key is not found.
  EXPECT_TRUE(slip.HasServiceMenu(QStringLiteral("SERVICE_1_1")));
  EXPECT_FALSE(slip.HasServiceMenu(QStringLiteral("service_1_1")));
}

TEST_F(SlipTest, DefineWorkKeysListAssignedSlipWorks) {
  TSlip slip;
  for (const auto& [key, staff] : std::initializer_list<std::pair<const char*, const char*>>{
           {"W1", "S1"}, {"W2", ""}, {"W 3", "S1"}, {"W\"4", "S2"}}) {
    auto work = std::make_unique<TSlipWork>();
    work->SetKey(QString::fromLatin1(key));
    work->SetStaffKey(QString::fromLatin1(staff));
    slip.Works().Add(std::move(work));
  }
  // W2 is left out because no staff is assigned. A key with a space or a quote is put in quotes
  // and an inner quote is doubled, so the commas still separate the keys.
  EXPECT_EQ(slip.GetDefineWorkKeys(), QStringLiteral("W1,\"W 3\",\"W\"\"4\""));
}

TEST_F(SlipTest, SetShopNeedsAShop) {
  TSlip slip;
  // Null is refused with an exception. A real shop hands over both ID and key, which the slip
  // keeps as its own values.
  EXPECT_THROW(slip.SetShop(nullptr), EApplicationError);
  TShop shop;
  shop.SetID(3);
  shop.SetKey(QStringLiteral("12_3"));
  slip.SetShop(&shop);
  EXPECT_EQ(slip.ShopID(), 3);
  EXPECT_EQ(slip.ShopKey(), QStringLiteral("12_3"));
}

TEST_F(SlipTest, CustomerParams) {
  TSlip slip;
  TCustomer customer;
  customer.SetCustomerType(ctReturn);
  customer.SetBirthday(TBirthday(EncodeDate(1990, 3, 20)));
  slip.SetCustomer(customer);
  // The birth month is compared with the month of the slip's date, so moving the slip to April
  // removes BIRTHMONTH without any change to the customer.
  EXPECT_EQ(slip.GetCustomerParams(), QStringLiteral("RETURN,BIRTHMONTH"));
  slip.SetNextReserveKey(QStringLiteral("12_3_130"));
  EXPECT_EQ(slip.GetCustomerParams(), QStringLiteral("RETURN,BIRTHMONTH,NEXT"));
  slip.SetDate(EncodeDate(2024, 4, 1));
  EXPECT_EQ(slip.GetCustomerParams(), QStringLiteral("RETURN,NEXT"));
  slip.Customer().SetCustomerType(ctFree);
  // FREE stands alone: the next reservation is still set but is not listed.
  EXPECT_EQ(slip.GetCustomerParams(), QStringLiteral("FREE"));
  slip.Customer().SetCustomerType(ctLost);
  slip.SetNextReserveKey(QString());
  slip.Customer().SetBirthday(TBirthday());
  EXPECT_EQ(slip.GetCustomerParams(), QStringLiteral("LOST"));
}

TEST_F(SlipTest, ResetCustomerParamsCopiesTheReasonOnlyForNewCustomers) {
  TSlip slip;
  TCustomer customer;
  customer.SetCustomerType(ctNew);
  customer.SetReasonKey(QStringLiteral("REASON_1_1"));
  customer.SetRankKey(QStringLiteral("RANK_1_1"));
  customer.SetSexuality(sxFemale);
  slip.SetCustomer(customer);
  // The answer tells whether the slip and its customer differed. The first call copies the values
  // and the second finds nothing left to copy.
  EXPECT_TRUE(slip.ResetCustomerParams());
  EXPECT_EQ(slip.ReasonKey(), QStringLiteral("REASON_1_1"));
  EXPECT_EQ(slip.RankKey(), QStringLiteral("RANK_1_1"));
  EXPECT_EQ(slip.Sexuality(), sxFemale);
  EXPECT_FALSE(slip.ResetCustomerParams());

  // A returning customer's reason is compared but never taken, so the answer stays true.
  slip.Customer().SetCustomerType(ctReturn);
  slip.Customer().SetReasonKey(QStringLiteral("REASON_1_2"));
  EXPECT_TRUE(slip.ResetCustomerParams());
  EXPECT_EQ(slip.CustomerType(), ctReturn);
  EXPECT_EQ(slip.ReasonKey(), QStringLiteral("REASON_1_1"));
  EXPECT_TRUE(slip.ResetCustomerParams());
}

TEST_F(SlipTest, ResetStockParamsMergesStockManagedItemLines) {
  TSlip slip;
  slip.SetKey(QStringLiteral("12_3_123"));
  slip.SetShopID(3);
  slip.SetShopKey(QStringLiteral("12_3"));
  slip.Customer().SetName(QStringLiteral("山田 花子"));
  TSlipItem* first = AddItem(slip, QStringLiteral("MENU_1_9"), mkItem, ttExclude, 1000);
  AddItem(slip, QStringLiteral("MENU_1_5"), mkTech, ttExclude, 4000)->SetManageStock(true);
  // The same menu as the first line, written in another case: both become one stock line with a
  // count of 1 + 2 = 3.
  AddItem(slip, QStringLiteral("menu_1_9"), mkItem, ttExclude, 1000, 2);
  AddItem(slip, QStringLiteral("MENU_1_8"), mkItem, ttExclude, 1000)->SetManageStock(false);
  // An entry from earlier, to show that the list is rebuilt and not added to.
  slip.Stock().Items().Add(std::make_unique<TStockItem>());
  // Needed before the stock is derived, because the stock price is taken from the line's sales,
  // which are empty until now.
  slip.Calc();
  slip.ResetStockParams();

  const TStockAdjustment& stock = slip.Stock();
  EXPECT_EQ(stock.ShopID(), 3);
  EXPECT_EQ(stock.Reason(), srSales);
  EXPECT_EQ(stock.RelativeKind(), srSlip);
  EXPECT_EQ(stock.RelativeKey(), QStringLiteral("12_3_123"));
  EXPECT_EQ(stock.Caption(), QStringLiteral("山田 花子 様へ販売"));
  ASSERT_EQ(stock.Items().Count(), 1);
  const TStockItem* line = stock.Items()[0];
  EXPECT_EQ(line->Key(), QStringLiteral("MENU_1_9"));
  EXPECT_EQ(line->Count(), 3);
  // The merged line keeps the sales of the first line, not a sum of both.
  EXPECT_EQ(line->Price(), first->Sales());
  EXPECT_EQ(line->RelativeKey(), QStringLiteral("12_3_123_0"));
}

TEST_F(SlipTest, CopyRebindsTheLinesAndComparisonSkipsStockAndProfits) {
  TSlip slip;
  AddItem(slip, QStringLiteral("M1"), mkTech, ttExclude, 1000);
  slip.Calc();
  auto copy = TSlip::CreateFrom(&slip);
  ASSERT_EQ(copy->Items().Count(), 1);
  // The lines are bound to the new slip. Left pointing at the original, they would calculate with
  // its settings and dangle once it is gone.
  EXPECT_EQ(copy->Items()[0]->Slip(), copy.get());
  EXPECT_TRUE(copy->Equals(&slip));

  copy->Stock().SetCaption(QStringLiteral("other"));
  copy->SetTotalProfit(TPrice(1, 1, 1));
  copy->SetBalance(99);
  EXPECT_TRUE(copy->Equals(&slip));
  copy->SetTaxRate(0.1000001);
  // Rates are compared with a tolerance, so a difference of 0.0000001 does not count.
  EXPECT_TRUE(copy->Equals(&slip));
  copy->SetPointOff(1);
  EXPECT_FALSE(copy->Equals(&slip));
}

// The slip of the stored-form example: a returning customer with a cut (tax exclusive,
// with a work step and an approach) and a stock-managed shampoo (tax inclusive), 100 yen
// of points used, paid in cash.
std::unique_ptr<TSlip> BuildStoredSlip() {
  auto slip = std::make_unique<TSlip>();
  TSlip& s = *slip;
  s.SetID(123);
  s.SetKey(QStringLiteral("12_3_123"));
  s.SetMemo(QStringLiteral("カラーは次回"));
  s.SetShopID(3);
  s.SetShopKey(QStringLiteral("12_3"));
  s.SetStatus(ssPaid);

  TCustomer customer;
  customer.SetID(456);
  customer.SetKey(QStringLiteral("CUSTOMER_12_3_456"));
  customer.SetName(QStringLiteral("山田 花子"));
  customer.SetKanaFamilyName(QStringLiteral("ヤマダ"));
  customer.SetKanaFirstName(QStringLiteral("ハナコ"));
  customer.SetSexuality(sxFemale);
  customer.SetBirthday(TBirthday(EncodeDate(1990, 3, 20)));
  customer.SetCustomerType(ctReturn);
  customer.SetShopID(3);
  customer.SetShopKey(QStringLiteral("12_3"));
  customer.SetManagedShopKey(QStringLiteral("12_3"));
  customer.SetMainStaffKey(QStringLiteral("STAFF_12_7"));
  customer.SetLastDate(EncodeDate(2024, 2, 1));
  customer.SetSales(12000);
  customer.SetLastStaffKey(QStringLiteral("STAFF_12_7"));
  customer.SetVisitCount(5);
  s.SetCustomer(customer);
  // Copies values such as sex and customer type from the customer to the slip, so it has to follow
  // SetCustomer.
  s.ResetCustomerParams();

  TSlipService* service = AddService(s, QStringLiteral("SERVICE_12_1"));
  service->SetID(1);
  service->SetName(QStringLiteral("美容"));
  service->SetStaffKey(QStringLiteral("STAFF_12_7"));
  service->SetMainStaffKey(QStringLiteral("STAFF_12_7"));
  service->SetNamedStaffKey(QStringLiteral("STAFF_12_7"));
  service->SetStartTime(THMTime(1040));
  service->SetFinishTime(THMTime(1130));
  service->SetCustomerType(ctReturn);
  service->SetIsNamed(true);
  service->SetIsPrimary(true);
  service->SetLastSlipKey(QStringLiteral("12_3_80"));
  service->SetLastKey(QStringLiteral("SERVICE_12_1"));
  service->SetLastDate(EncodeDate(2024, 2, 1));
  service->SetLastStaffKey(QStringLiteral("STAFF_12_7"));
  service->SetLastNamedStaffKey(QStringLiteral("STAFF_12_7"));
  // 28 days left of a leap February and 15 of March lie between the last visit and this slip.
  service->SetLastDays(43);

  TSlipItem* cut = AddItem(s, QStringLiteral("MENU_12_5"), mkTech, ttExclude, 4000);
  cut->SetID(5);
  cut->SetName(QStringLiteral("カット"));
  cut->SetMinutes(45);
  cut->SetCategoryKey(QStringLiteral("CATEGORY_12_1"));
  cut->SetServiceKey(QStringLiteral("SERVICE_12_1"));
  cut->SetAggregates(2);
  cut->WorkKeys().Add(QStringLiteral("WORK_12_2"));
  cut->StaffKeys().Add(QStringLiteral("STAFF_12_7=1"));
  auto work = std::make_unique<TSlipWork>();
  work->SetID(2);
  work->SetKey(QStringLiteral("WORK_12_2"));
  work->SetName(QStringLiteral("カット作業"));
  work->SetPrice(TPrice(500, 50, 550));
  work->SetPoint(1.5);
  work->SetMinutes(30);
  work->SetStaffKey(QStringLiteral("STAFF_12_7"));
  work->SetIsNamed(true);
  cut->Works().Add(std::move(work));

  TSlipItem* shampoo = AddItem(s, QStringLiteral("MENU_12_9"), mkItem, ttInclude, 2200);
  shampoo->SetID(9);
  shampoo->SetName(QStringLiteral("シャンプー"));
  // The cost makes profit differ from sales: 6500 yen of sales less 1100 leave the 5400 expected
  // after reading back.
  shampoo->SetCost(TPrice(1000, 100, 1100));
  shampoo->SetServiceKey(QStringLiteral("SERVICE_12_1"));
  shampoo->StaffKeys().Add(QStringLiteral("STAFF_12_8=0"));

  s.SetStaffKey(QStringLiteral("STAFF_12_7"));
  s.SetNamedStaffKey(QStringLiteral("STAFF_12_7"));
  s.SetPrimaryServiceKey(QStringLiteral("SERVICE_12_1"));
  s.Visit(THMTime(1030));
  s.SetStartTime(THMTime(1040));
  s.SetFinishTime(THMTime(1130));
  s.SetPaidTime(THMTime(1135));
  s.SetLeaveTime(THMTime(1140));
  s.SetPaidDate(EncodeDateTime(2024, 3, 15, 11, 35, 0, 0));
  s.SetReserveKey(QStringLiteral("12_3_100"));
  s.SetNextReserveKey(QStringLiteral("12_3_130"));
  s.SetNextReserveInfo(QStringLiteral("2024/04/12 10:00"));
  s.SetLastKey(QStringLiteral("12_3_80"));
  s.SetLastDate(EncodeDate(2024, 2, 1));
  s.SetLastStaffKey(QStringLiteral("STAFF_12_7"));
  s.SetLastNamedStaffKey(QStringLiteral("STAFF_12_7"));
  // This is the discount that lowers the total; the three values below record where the 100 points
  // came from and went. The total is 4400 + 2200 - 100 = 6500 yen.
  s.SetPointOff(100);
  s.Point().SetBeforePoint(100);
  s.Point().SetUsePoint(100);
  s.Point().SetUsedOff(100);

  // The steps after this line depend on it: the approach copies the line's sales, the payment
  // check reads the booked amounts and the stock takes the sales prices.
  s.Calc();
  cut->AddApproach()->SetStaffKey(QStringLiteral("STAFF_12_7"));
  s.SetReceived(10000);
  s.CheckPaymentTypes();
  s.ResetStockParams();
  return slip;
}

// Gives an empty text both for a file that cannot be opened and for one that is not JSON; the
// caller has to test for that.
QString GoldenText(const QString& AName) {
  QFile file(test::TestDataDir() + QLatin1Char('/') + AName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  TJsonDocument document;
  if (!ParseJson(QString::fromUtf8(file.readAll()), document)) return QString();
  // Written out again by the program's own writer, so indentation and line breaks in the file do
  // not affect the comparison.
  return JsonToText(document);
}

class SlipJsonTest : public SlipTest {
 protected:
  // Both settings are read by Calc: without them the stored slip would have no points and its cut
  // no technique type.
  void SetUp() override {
    PointSystem.SetEnabled(true);
    TechTypeAggregates.SetValue(stCut, 2);
    TechTypeAggregates.SetValue(stColor, 4);
  }
};

TEST_F(SlipJsonTest, StoredFormMatchesTheGoldenText) {
  const QString golden = GoldenText(QStringLiteral("slip.json"));
  // Checked first, so that a missing file is named as such and does not show up as a long text
  // difference.
  ASSERT_FALSE(golden.isEmpty()) << "tests/lib/data/slip.json is missing or not JSON";
  auto slip = BuildStoredSlip();
  EXPECT_EQ(slip->ToJsonString(), golden);
}

TEST_F(SlipJsonTest, ReadBackAndCalculatedEqualsTheOriginal) {
  auto original = BuildStoredSlip();
  TSlip restored;
  ASSERT_TRUE(restored.SetJsonString(GoldenText(QStringLiteral("slip.json"))));
  EXPECT_EQ(restored.ToJsonString(), original->ToJsonString());
  ASSERT_EQ(restored.Items().Count(), 2);
  // Lines read from JSON must point at the slip that read them, since Calc takes rate and fraction
  // type from there.
  EXPECT_EQ(restored.Items()[0]->Slip(), &restored);

  // The profits and tax figures are not stored: a calculation brings them back.
  EXPECT_EQ(restored.TotalProfit(), TPrice());
  restored.Calc();
  // Repeats the last steps of the original's making; the comparison below needs the payment
  // checked as well as the totals calculated.
  restored.CheckPaymentTypes();
  EXPECT_TRUE(restored.Equals(original.get()));
  EXPECT_EQ(restored.TotalProfit(), original->TotalProfit());
  EXPECT_EQ(restored.TotalProfit(), TPrice(4909, 491, 5400));
  EXPECT_EQ(restored.MenuTotalOfTaxType(ttExclude), 4000);
  EXPECT_EQ(restored.MenuTotalOfTaxType(ttInclude), 2200);
  EXPECT_EQ(restored.MenuTaxOfTaxType(ttInclude), 200);
  // 10000 yen received less 6500 to pay.
  EXPECT_EQ(restored.BackMoney(), 3500);

  auto copy = TSlip::CreateFrom(&restored);
  copy->Calc();
  EXPECT_TRUE(copy->Equals(original.get()));
  EXPECT_EQ(copy->ToJsonString(), original->ToJsonString());
}

TEST_F(SlipJsonTest, MissingNestedObjectsAreKept) {
  TSlip slip;
  slip.Customer().SetName(QStringLiteral("山田 花子"));
  slip.Point().SetBeforePoint(7);
  // 34 is 32 + 2, one bit for each way of payment. The text names neither customer nor points, so
  // both keep what they held before.
  ASSERT_TRUE(slip.SetJsonString(QStringLiteral("{\"ShopID\":5,\"PaymentTypes\":34}")));
  EXPECT_EQ(slip.ShopID(), 5);
  EXPECT_EQ(slip.PaymentTypes(), (TPaymentTypes{ptCredit, ptAfter}));
  EXPECT_EQ(slip.Customer().Name(), QStringLiteral("山田 花子"));
  EXPECT_EQ(slip.Point().BeforePoint(), 7);
  // A value of the wrong JSON type, an object where a list belongs, raises an exception; it is not
  // treated like a missing one.
  EXPECT_THROW(slip.SetJsonString(QStringLiteral("{\"Items\":{}}")), EInvalidCast);
}

}  // namespace
}  // namespace pelok
