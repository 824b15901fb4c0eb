/*
 * Checks the yen arithmetic of a slip against amounts worked out by hand. A slip is filled with
 * lines and settings, then Calc turns prices, counts and discounts into sales, taxes, payment,
 * types and points. The Apply calls come after a first Calc: they write new discounts into the
 * lines and bring the totals up to date. Techniques and points also depend on the program-wide
 * TechTypeAggregates and PointSystem, which have to be set before the calculation that reads them.
 * Tests with a case table build a new slip for each row, so no figures carry over.
 */
#include "lib/slipcalc.h"

#include <gtest/gtest.h>

#include <latch>
#include <ostream>
#include <thread>
#include <vector>

#include "lib/slips.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipCalcTest : public ::testing::Test {
 protected:
  // A new slip takes its date from the clock and its tax rate from that date. Pinning the day
  // keeps the slip's own rate at the 10 % that the expected figures assume.
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

// Returns a plain pointer for further changes; the slip's list owns the line, so the pointer ends
// with the slip. APrice is read by its tax type: 1000 with ttExclude becomes 1000 + 100, and 1100
// with ttInclude also becomes 1000 + 100, because the tax is taken out of it.
TSlipItem* AddLine(TSlip& ASlip, TMenuKind AKind, TTaxType ATaxType, qint32 APrice,
                   double ARate = 0.1, const QString& AServiceKey = QString()) {
  auto item = std::make_unique<TSlipItem>(&ASlip);
  // The number follows the line count, so the first line is MENU_1_1 and the second MENU_1_2. Keys
  // stay distinct as long as no line is removed.
  item->SetKey(QStringLiteral("MENU_1_%1").arg(ASlip.Items().Count() + 1));
  item->SetKind(AKind);
  item->SetTaxType(ATaxType);
  item->SetTaxRate(ARate);
  TPrice price;
  price.SetValue(APrice, ATaxType, ARate);
  item->SetPrice(price);
  item->SetServiceKey(AServiceKey);
  // Taken before the move, which leaves item empty.
  TSlipItem* result = item.get();
  ASlip.Items().Add(std::move(item));
  return result;
}

// How a slip's payment is booked, each way of payment named.
struct TPayments {
  qint32 Payment = 0;
  qint32 Cash = 0;
  qint32 Credit = 0;
  qint32 Gift = 0;
  qint32 Else = 0;
  qint32 Before = 0;
  qint32 After = 0;
  // Both input and result of a booking: Calc reads the types entered and may rewrite them, as when
  // cash and card together come back as cash alone.
  TPaymentTypes Types;

  // Compares the types and every amount, so money booked to the wrong way of payment fails a test
  // even when the total is right.
  bool operator==(const TPayments& A) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const TPayments& A, std::ostream* AOut) {
  *AOut << "{Payment " << A.Payment << ", Cash " << A.Cash << ", Credit " << A.Credit << ", Gift "
        << A.Gift << ", Else " << A.Else << ", Before " << A.Before << ", After " << A.After
        << ", Types " << PaymentTypesToInt(A.Types) << "}";
}

TPayments PaymentsOf(const TSlip& ASlip) {
  // The values reach the members by position, so their order must stay that of the declaration.
  // Two swapped amounts would still compile.
  return {ASlip.Payment(),     ASlip.CashPayment(),   ASlip.CreditPayment(), ASlip.GiftPayment(),
          ASlip.ElsePayment(), ASlip.BeforePayment(), ASlip.AfterPayment(),  ASlip.PaymentTypes()};
}

// Has to run before Calc, because the booking inside Calc compares the payment entered with the
// new total. Zero amounts are written too, not skipped.
void EnterPayments(TSlip& ASlip, const TPayments& A) {
  ASlip.SetPayment(A.Payment);
  ASlip.SetCashPayment(A.Cash);
  ASlip.SetCreditPayment(A.Credit);
  ASlip.SetGiftPayment(A.Gift);
  ASlip.SetElsePayment(A.Else);
  ASlip.SetBeforePayment(A.Before);
  ASlip.SetAfterPayment(A.After);
  ASlip.SetPaymentTypes(A.Types);
}

// The discount of each line without tax, in line order.
std::vector<qint32> LineOffs(const TSlip& ASlip) {
  std::vector<qint32> result;
  for (const TSlipItem* item : ASlip.Items()) result.push_back(item->Off().WithoutTax);
  return result;
}

TEST_F(SlipCalcTest, TaxOfTwoLinesOf105) {
  // The tax of 105 yen at 10 % is 10.5 yen: cut line by line, but 21 yen once on the sum
  // of both lines; a line of another rate keeps the taxes line by line.
  struct TCase {
    const char* Name;
    TTaxCalcMethod Method;
    double SecondRate;
    TPrice SubTotalSales;
  };
  // At 8 % the second line's tax of 8.4 yen is cut to 8, so the mixed slip shows 10 + 8 = 18
  // although tcmTotal is set. One tax on the sum of 210 yen would need a single rate.
  const TCase cases[] = {
      {"tax line by line", tcmSeparate, 0.1, {210, 20, 230}},
      {"tax on the total", tcmTotal, 0.1, {210, 21, 231}},
      {"irregular rate keeps line taxes", tcmTotal, 0.08, {210, 18, 228}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSlip slip;
    slip.SetTaxCalcMethod(c.Method);
    AddLine(slip, mkTech, ttExclude, 105);
    AddLine(slip, mkTech, ttExclude, 105, c.SecondRate);
    slip.Calc();
    EXPECT_EQ(slip.SubTotalSales(), c.SubTotalSales);
  }
}

// Both discounts belong to the slip as a whole: the subtotal stays at 1100 yen and the total alone
// falls. The off type decides whether the amount with tax or the one without is reduced first; the
// other figures follow from it.
TEST_F(SlipCalcTest, PointAndSpecialDiscountsOfALineOf1000) {
  struct TCase {
    const char* Name;
    int PointOff;
    TOffType PointOffType;
    int SpecialOff;
    TOffType SpecialOffType;
    TPrice SubTotalSales;
    TPrice TotalSales;
  };
  // First row: 1100 - 100 = 1000, of which 1000 / 1.1 is cut to 909 and the tax is the remaining
  // 91. Second row: 1000 - 100 = 900, with a tax of 90. Third row: the point discount leaves 909,
  // the special discount 809, and the tax of 80.9 is cut to 80.
  const TCase cases[] = {
      {"point discount from the amount with tax",
       100,
       otFromWithTax,
       0,
       otFromWithTax,
       {1000, 100, 1100},
       {909, 91, 1000}},
      {"point discount from the amount without tax",
       100,
       otFromWithoutTax,
       0,
       otFromWithTax,
       {1000, 100, 1100},
       {900, 90, 990}},
      {"special discount after the point discount",
       100,
       otFromWithTax,
       100,
       otFromWithoutTax,
       {1000, 100, 1100},
       {809, 80, 889}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSlip slip;
    AddLine(slip, mkTech, ttExclude, 1000);
    slip.SetPointOff(c.PointOff);
    slip.SetPointOffType(c.PointOffType);
    slip.SetSpecialOff(c.SpecialOff);
    slip.SetSpecialOffType(c.SpecialOffType);
    slip.Calc();
    EXPECT_EQ(slip.SubTotalSales(), c.SubTotalSales);
    EXPECT_EQ(slip.TotalSales(), c.TotalSales);
  }
}

TEST_F(SlipCalcTest, RoundingAdjustment) {
  TSlip slip;
  AddLine(slip, mkTech, ttInclude, 1234);
  // Clears the last digit of the total with tax, so 1234 becomes 1230. The 4 yen cut off are kept
  // as a positive adjustment, and the payment follows the rounded total.
  slip.SetRoundType(rtCut1);
  slip.Calc();
  EXPECT_EQ(slip.TotalSales().WithTax, 1230);
  EXPECT_EQ(slip.Adjustment(), 4);
  EXPECT_EQ(slip.Payment(), 1230);
}

// Rows that enter no amounts start with a payment of zero. It differs from the total of 1100, so
// Calc books the whole sum to one way of payment. The last row already holds 1100; the total does
// not change and the split of 600 and 500 survives.
TEST_F(SlipCalcTest, PaymentBookingOfALineOf1000) {
  // The slip's total with tax is 1100 yen.
  struct TCase {
    const char* Name;
    TPayments Entered;
    TPayments Booked;
  };
  // Designated initialisers must follow the member order of TPayments. Members left out are zero,
  // or an empty set for the types.
  const TCase cases[] = {
      {"booking by card",
       {.Types = {ptCredit}},
       {.Payment = 1100, .Credit = 1100, .Types = {ptCredit}}},
      {"booking of cash and card goes to cash",
       {.Types = {ptCash, ptCredit}},
       {.Payment = 1100, .Cash = 1100, .Types = {ptCash}}},
      {"booking otherwise",
       {.Types = {ptElse}},
       {.Payment = 1100, .Else = 1100, .Types = {ptElse}}},
      {"booking from the advance",
       {.Types = {ptBefore}},
       {.Payment = 1100, .Before = 1100, .Types = {ptBefore}}},
      {"booking without a type goes to cash",
       {},
       {.Payment = 1100, .Cash = 1100, .Types = {ptCash}}},
      {"an unchanged total keeps a split payment",
       {.Payment = 1100, .Cash = 600, .Credit = 500, .Types = {ptCash, ptCredit}},
       {.Payment = 1100, .Cash = 600, .Credit = 500, .Types = {ptCash, ptCredit}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSlip slip;
    AddLine(slip, mkTech, ttExclude, 1000);
    EnterPayments(slip, c.Entered);
    slip.Calc();
    EXPECT_EQ(PaymentsOf(slip), c.Booked);
  }
}

TEST_F(SlipCalcTest, DiscountsSpreadOverTheLines) {
  {
    SCOPED_TRACE("total off over three lines");
    TSlip slip;
    for (int i = 0; i < 3; ++i) AddLine(slip, mkTech, ttExclude, 1000);
    slip.Calc();
    // The amount is one without tax. 100 / 3 is cut to 33, which makes 99 over the lines; the
    // missing yen has to be given out so that the parts add up to the discount asked for.
    EXPECT_EQ(slip.ApplyTotalOff(100, mkTech, nullptr), 100);
    // The first line takes the yen that the cut shares leave over.
    EXPECT_EQ(LineOffs(slip), (std::vector<qint32>{34, 33, 33}));
    EXPECT_EQ(slip.TotalOff().WithoutTax, 100);
  }
  {
    SCOPED_TRACE("ten percent off the total");
    TSlip slip;
    AddLine(slip, mkTech, ttExclude, 1000);
    AddLine(slip, mkTech, ttExclude, 3000);
    slip.Calc();
    // mkElse takes in technical lines here, and nullptr sets no limit by visit kind. 10 % of 4000
    // yen is 400, shared by price as 100 and 300.
    EXPECT_EQ(slip.ApplyTotalPercentOff(10, mkElse, nullptr), 400);
    EXPECT_EQ(LineOffs(slip), (std::vector<qint32>{100, 300}));
  }
  {
    SCOPED_TRACE("total payment of 5000 for 5500");
    TSlip slip;
    AddLine(slip, mkTech, ttInclude, 5500);
    slip.Calc();
    // The payment is a sum with tax, and so is the discount of 500 it calls for: 500 / 1.1 is cut
    // to 454 and the tax part takes the remaining 46. The 5000 yen left split the same way into
    // 4545 and 455.
    const TTotalPaymentResult result = slip.ApplyTotalPayment(5000);
    EXPECT_EQ(slip.Items()[0]->Off(), TPrice(454, 46, 500));
    EXPECT_EQ(slip.TotalSales(), TPrice(4545, 455, 5000));
    EXPECT_EQ(slip.Payment(), 5000);
    EXPECT_EQ(result.Passes, 1);
    EXPECT_TRUE(result.Succeeded);
  }
}

TEST_F(SlipCalcTest, CalcSumsUnitPricesAndKeepsTaxTables) {
  TSlip slip;
  AddLine(slip, mkTech, ttExclude, 1000)->SetCount(2);
  // 550 yen with 8 % inside hold 509 yen and 41 yen of tax, the 41 that the tax tables below
  // expect.
  AddLine(slip, mkItem, ttInclude, 550, 0.08);
  AddLine(slip, mkItem, ttInclude, 1100);
  AddLine(slip, mkCourse, ttNone, 300);
  slip.Calc();
  // Prices add the unit price once; sales count every unit.
  EXPECT_EQ(slip.TechPrice(), TPrice(1000, 100, 1100));
  EXPECT_EQ(slip.TechSales(), TPrice(2000, 200, 2200));
  EXPECT_EQ(slip.TechCount(), 2);
  EXPECT_EQ(slip.ItemCount(), 2);
  EXPECT_EQ(slip.TotalPrice().WithTax, 1100 + 550 + 1100 + 300);
  EXPECT_TRUE(slip.HasIrregularTaxRate());
  // The main type does not follow the larger menu total: 2000 yen are exclusive and 1950 count as
  // inclusive, yet the answer is inclusive.
  EXPECT_EQ(slip.MainTaxType(), ttInclude);
  EXPECT_TRUE(slip.IsMultiTaxType());
  // Taxes are gathered by rate. The 200 yen of the exclusive line and the 100 yen of the 1100 yen
  // line share the entry for 10 %, and the untaxed line adds an entry at rate zero.
  EXPECT_EQ(slip.TaxDetails().Count(), 3);
  EXPECT_EQ(slip.TaxDetails().Value(0.1), 200 + 100);
  EXPECT_EQ(slip.TaxDetails().Value(0.08), 41);
  EXPECT_EQ(slip.TaxDetails().Value(0.0), 0);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttExclude), 2000);
  EXPECT_EQ(slip.MenuTaxOfTaxType(ttExclude), 200);
  // Inclusive totals are amounts with tax, exclusive ones without. The untaxed 300 yen are counted
  // with the inclusive lines, which is why ttNone itself reports zero.
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttInclude), 550 + 1100 + 300);
  EXPECT_EQ(slip.MenuTaxOfTaxType(ttInclude), 41 + 100);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttNone), 0);

  // A second calculation starts from zero.
  slip.Calc();
  // Added onto the old totals, the sales would be 4000 here and the tax at 10 % would be 600.
  EXPECT_EQ(slip.TechSales(), TPrice(2000, 200, 2200));
  EXPECT_EQ(slip.TaxDetails().Value(0.1), 300);
}

TEST_F(SlipCalcTest, ServiceTotalsAndWorkFigures) {
  TSlip slip;
  auto service = std::make_unique<TSlipService>();
  service->SetKey(QStringLiteral("SERVICE_1_1"));
  TSlipService* s = service.get();
  slip.Services().Add(std::move(service));
  // The key differs in case from that of the visit kind, yet the line's 1000 yen reach the
  // service: the match ignores case.
  TSlipItem* cut = AddLine(slip, mkTech, ttExclude, 1000, 0.1, QStringLiteral("service_1_1"));
  // The part without tax is enough; Calc works out the tax on the discount and completes it to
  // 100, 10, 110.
  cut->SetOff(TPrice(100, 0, 0));
  AddLine(slip, mkItem, ttExclude, 500, 0.1, QStringLiteral("SERVICE_1_1"));
  AddLine(slip, mkTech, ttExclude, 700);  // no visit kind
  auto work = std::make_unique<TSlipWork>();
  work->SetMinutes(20);
  work->SetStaffKey(QStringLiteral("S1"));
  cut->Works().Add(std::move(work));
  auto slipWork = std::make_unique<TSlipWork>();
  slipWork->SetMinutes(5);
  slipWork->SetStaffKey(QStringLiteral("S1"));
  slip.Works().Add(std::move(slipWork));
  auto claim = std::make_unique<TSlipClaim>();
  auto claimWork = std::make_unique<TSlipWork>();
  claimWork->SetMinutes(7);
  claimWork->SetStaffKey(QStringLiteral("S2"));
  claim->Works().Add(std::move(claimWork));
  TSlipClaim* c = claim.get();
  slip.Claims().Add(std::move(claim));

  // The service's sales are (1000 - 100) + 500 = 1400 with 90 + 50 of tax. The 700 yen line has no
  // service key and is missing there, though the slip counts it. The slip's 25 minutes are 20 from
  // the line and 5 from its own work step.
  slip.Calc();
  EXPECT_EQ(s->TechPrice(), TPrice(1000, 100, 1100));
  EXPECT_EQ(s->TechOff(), TPrice(100, 10, 110));
  EXPECT_EQ(s->ItemSales(), TPrice(500, 50, 550));
  EXPECT_EQ(s->TotalSales(), TPrice(1400, 140, 1540));
  EXPECT_EQ(s->SubTotalSales(), s->TotalSales());
  EXPECT_EQ(s->TechCount(), 1);
  EXPECT_EQ(slip.TechCount(), 2);
  // Complaint entries count only on a complaint slip.
  EXPECT_EQ(slip.WorkMinutes(), 25);
  EXPECT_EQ(c->WorkMinutes(), 0);
  slip.SetIsClaim(true);
  slip.Calc();
  EXPECT_EQ(slip.WorkMinutes(), 32);
  EXPECT_EQ(c->WorkMinutes(), 7);
}

TEST_F(SlipCalcTest, SlipTypesOfComplaintSlipsAndTechniqueMasks) {
  // Each technique gets a bit of its own, and a line has the technique when its aggregates contain
  // that bit: 6 is 2 + 4, which gives stCut and stColor.
  TechTypeAggregates.SetValue(stCut, 2);
  TechTypeAggregates.SetValue(stColor, 4);
  TechTypeAggregates.SetValue(stPerm, 8);
  TechTypeAggregates.SetValue(stTreatment, 16);

  TSlip slip;
  auto service = std::make_unique<TSlipService>();
  service->SetKey(QStringLiteral("SERVICE_1_1"));
  service->SetCustomerType(ctLost);
  service->SetIsNamed(true);
  TSlipService* s = service.get();
  slip.Services().Add(std::move(service));
  TSlipItem* colorCut = AddLine(slip, mkTech, ttExclude, 1000, 0.1, QStringLiteral("SERVICE_1_1"));
  colorCut->SetAggregates(6);
  TSlipItem* other = AddLine(slip, mkItem, ttExclude, 500);
  // Neither 32 nor the top bit belongs to a technique yet, so the line must end without technique
  // types. The cast keeps the bit pattern, sign bit included.
  other->SetAggregates(32 | int(0x80000000u));
  // Set by hand to show that Calc replaces the set from the aggregates rather than adding to it.
  other->SetTechTypes(TTechTypes{stStraight});
  slip.SetReserveKey(QStringLiteral("12_3_1"));
  slip.SetIsClaim(true);
  slip.Calc();

  EXPECT_EQ(colorCut->TechTypes(), (TTechTypes{stCut, stColor}));
  EXPECT_EQ(other->TechTypes(), TTechTypes());
  // A lost customer has no customer type; the named mark comes from the visit kind.
  EXPECT_EQ(slip.SlipTypes(),
            (TSlipTypes{stClaim, stTech, stItem, stNamed, stReserved, stCut, stColor}));
  // stItem is missing because the item line names no service. The slip's reservation key is handed
  // down, so the service is marked as reserved too.
  EXPECT_EQ(s->SlipTypes(), (TSlipTypes{stClaim, stTech, stNamed, stReserved, stCut, stColor}));
  EXPECT_EQ(s->ReserveKey(), QStringLiteral("12_3_1"));

  // The straight type needs a mask of its own.
  TechTypeAggregates.SetValue(stStraight, 32);
  slip.SetIsClaim(false);
  slip.Calc();
  // The line itself has not changed; the masks are read again by the second Calc.
  EXPECT_EQ(other->TechTypes(), TTechTypes{stStraight});
  EXPECT_TRUE(slip.IsSlipType(stValid));
  EXPECT_FALSE(slip.IsSlipType(stClaim));
  EXPECT_TRUE(s->IsSlipType(stValid));
}

TEST_F(SlipCalcTest, SlipTypesWithoutVisitKinds) {
  TSlip slip;
  slip.Customer().SetCustomerType(ctFixed);
  slip.Customer().Introduced().SetKind(ikByCustomer);
  slip.SetRegistCustomer(true);
  slip.SetNamedStaffKey(QStringLiteral("S1"));
  slip.SetNextReserveKey(QStringLiteral("12_3_9"));
  // Works without Calc and without lines or services. The types come from the customer, the named
  // staff key and the reservation keys; stTech and stItem are missing because there are no lines.
  slip.CheckSlipTypes();
  EXPECT_EQ(slip.SlipTypes(),
            (TSlipTypes{stValid, stFixed, stNamed, stNextReserved, stIntroduced}));
  slip.Customer().SetCustomerType(ctLost);
  slip.SetNamedStaffKey(QString());
  slip.SetRegistCustomer(false);
  slip.CheckSlipTypes();
  EXPECT_EQ(slip.SlipTypes(), (TSlipTypes{stValid, stNextReserved}));
}

TEST_F(SlipCalcTest, CheckPaymentTypes) {
  TSlip slip;
  slip.SetPayment(1100);
  slip.SetCashPayment(1000);
  slip.SetGiftPayment(100);
  slip.SetBalance(50);
  // Types are derived from the amounts: 1000 in cash and 100 as gift give those two. Nothing is
  // put off until later, so the old balance of 50 is cleared.
  slip.CheckPaymentTypes();
  EXPECT_EQ(slip.PaymentTypes(), (TPaymentTypes{ptCash, ptGift}));
  EXPECT_EQ(slip.PaymentStatus(), psPaid);
  EXPECT_EQ(slip.Balance(), 0);

  // Paid later: only the later amount stays and the whole payment is owed.
  slip.SetAfterPayment(1100);
  // ptAfter wins over the types entered beside it, although the cash and gift amounts still hold
  // 1000 and 100 when the check begins.
  slip.SetPaymentTypes({ptCash, ptGift, ptAfter});
  slip.CheckPaymentTypes();
  EXPECT_EQ(slip.PaymentTypes(), TPaymentTypes{ptAfter});
  EXPECT_EQ(slip.PaymentStatus(), psNone);
  EXPECT_EQ(slip.Balance(), 1100);
  EXPECT_EQ(slip.CashPayment(), 0);
  EXPECT_EQ(slip.GiftPayment(), 0);
  EXPECT_EQ(slip.AfterPayment(), 1100);

  slip.SetPaymentTypes({});
  slip.SetAfterPayment(0);
  slip.CheckPaymentTypes();
  EXPECT_EQ(slip.PaymentTypes(), TPaymentTypes());
  // The status depends on a later payment being present: an empty set of types still reads as
  // paid.
  EXPECT_EQ(slip.PaymentStatus(), psPaid);
}

TEST_F(SlipCalcTest, DiscountsApplyToMatchingLines) {
  TSlip slip;
  TSlipItem* cut = AddLine(slip, mkTech, ttExclude, 1005, 0.1, QStringLiteral("SERVICE_1_1"));
  cut->SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
  TSlipItem* perm = AddLine(slip, mkTech, ttExclude, 3000, 0.1, QStringLiteral("SERVICE_1_2"));
  perm->SetCategoryKey(QStringLiteral("CATEGORY_1_2"));
  TSlipItem* item = AddLine(slip, mkItem, ttExclude, 2000, 0.1, QStringLiteral("SERVICE_1_1"));
  slip.Calc();

  TDiscountItem percent;
  percent.SetValue(QStringLiteral("15"));
  percent.Categories().Add(QStringLiteral("category_1_1"));
  // 15 % of 1005 is 150.75, cut to 150, with 15 yen of tax on it. The category is matched without
  // regard to case, and perm belongs to another one.
  EXPECT_EQ(slip.ApplyDiscount(percent), TPrice(150, 15, 165));
  EXPECT_EQ(cut->Off().WithoutTax, 150);
  EXPECT_EQ(perm->Off(), TPrice());

  TDiscountItem direct;
  direct.SetDiscountKind(dkDirect);
  direct.SetKinds({mkItem});
  // Text that is not a number gives a discount of zero and no exception.
  direct.SetValue(QStringLiteral("abc"));
  EXPECT_EQ(slip.ApplyDiscount(direct), TPrice());
  direct.SetValue(QStringLiteral("300"));
  EXPECT_EQ(slip.ApplyDiscount(direct), TPrice(300, 30, 330));
  EXPECT_EQ(item->Sales(), TPrice(1700, 170, 1870));

  // Only the visit kinds listed take part; the others keep their discounts.
  TStringList services;
  services.Add(QStringLiteral("service_1_2"));
  slip.ApplyAllItemPercentOff(10, mkTech, &services);
  EXPECT_EQ(perm->Off(), TPrice(300, 30, 330));
  EXPECT_EQ(cut->Off().WithoutTax, 150);
  EXPECT_EQ(item->Off().WithoutTax, 300);

  // Nothing matches: no discount and no calculation.
  TStringList none;
  none.Add(QStringLiteral("SERVICE_9_9"));
  EXPECT_EQ(slip.ApplyTotalPercentOff(10, mkElse, &none), 0);
  // A sum that is not a whole number of yen follows the slip's fraction type.
  slip.SetFractionType(ftCeil);
  // 15 % of 4005 yen is 600.75 yen.
  EXPECT_EQ(slip.ApplyTotalPercentOff(15, mkTech, nullptr), 601);
  EXPECT_EQ(perm->Off().WithoutTax, 450);
  EXPECT_EQ(cut->Off().WithoutTax, 151);
}

// A slip with one tax-exclusive technical line of APrice yen and tax on the total.
std::unique_ptr<TSlip> ExclusiveSlip(qint32 APrice) {
  auto slip = std::make_unique<TSlip>();
  AddLine(*slip, mkTech, ttExclude, APrice);
  slip->Calc();
  return slip;
}

TEST_F(SlipCalcTest, TotalPaymentTriesEachFractionType) {
  // One tax-exclusive line: how the discount and the tax on the rest fall in whole yen
  // depends on the fraction type, so some payments need the second or the third type
  // and some none of them (1006 yen: 913 is missed by one yen either way).
  struct TCase {
    qint32 Price;
    int Payment;
    int Passes;
    bool Succeeded;
    TFractionType TypeAfter;
  };
  // Cut taxes leave gaps between the reachable sums. Under ftTrunc, 909 yen make 999 with tax and
  // 910 make 1001, so 1000 needs ftRound, which raises the tax on 909 to 91. Likewise 989 lies
  // between 988 and 990 under ftTrunc and is met in the third pass as 899 + 90.
  const TCase cases[] = {
      {1000, 990, 1, true, ftTrunc},
      {1003, 1000, 2, true, ftRound},
      {1005, 989, 3, true, ftCeil},
      {1006, 913, 3, false, ftTrunc},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Payment);
    auto slip = ExclusiveSlip(c.Price);
    const TTotalPaymentResult result = slip->ApplyTotalPayment(c.Payment);
    EXPECT_EQ(result.Passes, c.Passes);
    EXPECT_EQ(result.Succeeded, c.Succeeded);
    // Success leaves the slip with the type that met the payment; failure puts back ftTrunc, with
    // which it began.
    EXPECT_EQ(slip->FractionType(), c.TypeAfter);
    // Tested in both directions: a success must have reached the sum, and a failure must not be
    // reported for a slip that did.
    EXPECT_EQ(slip->Payment() == c.Payment, c.Succeeded);
    // The figures always match the fraction type the slip ends with.
    auto again = TSlip::CreateFrom(slip.get());
    again->Calc();
    EXPECT_TRUE(again->Equals(slip.get()));
    // The program's rule for typed amounts is not the calculation's to change.
    EXPECT_EQ(CurrentFractionType, ftTrunc);
  }
}

TEST_F(SlipCalcTest, SlipsOfDifferentRulesComputeAtTheSameTimeEachUnderItsOwn) {
  // Lines whose tax, percentage discounts and shares all leave fractions of a yen, so
  // that the two rules give different figures.
  const auto build = [](TFractionType AType) {
    auto slip = std::make_unique<TSlip>();
    slip->SetFractionType(AType);
    slip->SetTaxCalcMethod(tcmSeparate);
    for (int i = 0; i < 6; ++i) {
      AddLine(*slip, i % 2 == 0 ? mkTech : mkItem, i % 3 == 0 ? ttInclude : ttExclude,
              1005 + 17 * i);
    }
    slip->SetPointOff(33);
    return slip;
  };
  // The reference slips and the threads' copies go through the same steps, so a difference between
  // them can come only from the calculations overlapping.
  const auto work = [](TSlip& ASlip) {
    ASlip.Calc();
    ASlip.ApplyAllItemPercentOff(15, mkElse, nullptr);
    ASlip.ApplyTotalOff(101, mkTech, nullptr);
  };
  constexpr int Rounds = 400;
  const TFractionType rules[] = {ftTrunc, ftCeil};
  // Each rule's figures computed alone, and fresh slips for each thread to compute (all
  // made before any calculation).
  std::unique_ptr<TSlip> alone[2];
  std::vector<std::unique_ptr<TSlip>> copies[2];
  for (int t = 0; t < 2; ++t) {
    alone[t] = build(rules[t]);
    for (int i = 0; i < Rounds; ++i) copies[t].push_back(build(rules[t]));
  }
  for (auto& slip : alone) work(*slip);
  // If both rules gave the same total, a thread working under the other's rule would go unnoticed,
  // so the test stops here.
  ASSERT_NE(alone[0]->TotalSales(), alone[1]->TotalSales());

  // Each thread writes its own counter, and both are read after the join, so no lock is needed.
  int mismatches[2] = {0, 0};
  // Both threads start together, so that their calculations overlap.
  std::latch start(2);
  std::thread threads[2];
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. The
    // objects captured by reference outlive the threads, which are joined below.
    threads[t] = std::thread([&, t] {
      start.arrive_and_wait();
      for (auto& copy : copies[t]) {
        work(*copy);
        if (!copy->Equals(alone[t].get())) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
  EXPECT_EQ(CurrentFractionType, ftTrunc);
}

TEST_F(SlipCalcTest, PointsFollowTheRules) {
  TPointSystem rules;
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetEnabled(true);
  // 10 % of 1234 is 123.4: cut to 123, raised to 124 by ftCeil, and 120 once rtCut1 clears the
  // last digit.
  EXPECT_EQ(rules.Calc(1234), 123);
  rules.SetFractionType(ftCeil);
  EXPECT_EQ(rules.Calc(1234), 124);
  rules.SetRoundType(rtCut1);
  EXPECT_EQ(rules.Calc(1234), 120);
  rules.SetRoundType(rtNotRound);
  rules.SetFractionType(ftTrunc);
  rules.SetCalcType(pcPerSales);
  // 1234 / 100 with the rest dropped. The step of zero yen set next gives zero points instead of a
  // division by zero.
  EXPECT_EQ(rules.Calc(1234), 12);
  rules.SetPerSales(0);
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetCalcType(pcCustom);
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetTarget(ptFixed);
  rules.SetPointUnit(5);
  // A fixed target gives the unit as it stands, without regard to the sales or to the pcCustom
  // still set.
  EXPECT_EQ(rules.Calc(99999), 5);

  EXPECT_EQ(GetPointTargetCaption(ptTotalSales), QStringLiteral("総売上"));
  EXPECT_EQ(GetPointCalcTypeCaption(pcPerSales), QStringLiteral("○円ごとに□ポイント"));
  EXPECT_EQ(GetReceiptOffTypeCaption(1), QStringLiteral("合計のみ表示"));
  EXPECT_EQ(GetReceiptOffTypeCaption(3), QString());
}

TEST_F(SlipCalcTest, SlipPointsAreWrittenIntoItsRecord) {
  TSlip slip;
  AddLine(slip, mkTech, ttExclude, 1234);
  AddLine(slip, mkItem, ttExclude, 1000);
  slip.Point().SetBeforePoint(50);
  slip.Point().SetUsePoint(20);
  slip.SetStatus(ssLeaved);
  slip.Calc();
  // The slip's own marks are already set here, but the points stay at zero until PointSystem
  // itself is enabled.
  EXPECT_TRUE(slip.Point().Enabled());
  EXPECT_TRUE(slip.Point().Confirmed());
  EXPECT_EQ(slip.Point().GetPoint(), 0);

  PointSystem.SetEnabled(true);
  PointSystem.SetTaxType(ttInclude);
  PointSystem.SetTarget(ptTotalSales);
  slip.Calc();
  // 2234 yen with 223 of tax make 2457, and a tenth of that is cut to 245 points.
  EXPECT_EQ(slip.Point().BasisSales(), 2457);
  EXPECT_EQ(slip.Point().GetPoint(), 245);
  EXPECT_EQ(slip.Point().AfterPoint(), 50 + 245 - 20);

  int calls = 0;
  PointSystem.SetOnCustomCalc([&calls](TPointSystem*, TSlip* ASlip) {
    ++calls;
    ASlip->Point().SetGetPoint(7);
  });
  slip.Calc();
  // The handler runs once within a calculation, and the points it writes stand in place of the
  // 245.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(slip.Point().GetPoint(), 7);
}

}  // namespace
}  // namespace pelok
