#include "lib/slipcalc.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/slips.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipCalcTest : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

TSlipItem* AddLine(TSlip& ASlip, TMenuKind AKind, TTaxType ATaxType, qint32 APrice,
                   double ARate = 0.1, const QString& AServiceKey = QString()) {
  auto item = std::make_unique<TSlipItem>(&ASlip);
  item->SetKey(QStringLiteral("MENU_1_%1").arg(ASlip.Items().Count() + 1));
  item->SetKind(AKind);
  item->SetTaxType(ATaxType);
  item->SetTaxRate(ARate);
  TPrice price;
  price.SetValue(APrice, ATaxType, ARate);
  item->SetPrice(price);
  item->SetServiceKey(AServiceKey);
  TSlipItem* result = item.get();
  ASlip.Items().Add(std::move(item));
  return result;
}

std::vector<qint64> Amounts(const TPrice& APrice) {
  return {APrice.WithoutTax, APrice.Tax, APrice.WithTax};
}

std::vector<qint64> Join(std::initializer_list<std::vector<qint64>> AParts) {
  std::vector<qint64> result;
  for (const auto& part : AParts) result.insert(result.end(), part.begin(), part.end());
  return result;
}

std::vector<qint64> Payments(const TSlip& ASlip) {
  return {ASlip.Payment(),       ASlip.CashPayment(),
          ASlip.CreditPayment(), ASlip.GiftPayment(),
          ASlip.ElsePayment(),   ASlip.BeforePayment(),
          ASlip.AfterPayment(),  PaymentTypesToInt(ASlip.PaymentTypes())};
}

// One worked example: Run builds and works a new slip and returns the figures it is
// about; Expected lists them.
struct TWorkedExample {
  const char* Name;
  std::function<std::vector<qint64>(TSlip&)> Run;
  std::vector<qint64> Expected;
};

TEST_F(SlipCalcTest, WorkedExamples) {
  const auto twoLinesOf105 = [](TSlip& s, TTaxCalcMethod AMethod, double ASecondRate) {
    s.SetTaxCalcMethod(AMethod);
    AddLine(s, mkTech, ttExclude, 105);
    AddLine(s, mkTech, ttExclude, 105, ASecondRate);
    s.Calc();
    return Amounts(s.SubTotalSales());
  };
  const auto pointOff = [](TSlip& s, TOffType AType) {
    AddLine(s, mkTech, ttExclude, 1000);
    s.SetPointOff(100);
    s.SetPointOffType(AType);
    s.Calc();
    return Join({Amounts(s.SubTotalSales()), Amounts(s.TotalSales())});
  };
  const auto booking = [](TSlip& s, TPaymentTypes ATypes) {
    AddLine(s, mkTech, ttExclude, 1000);
    s.SetPaymentTypes(ATypes);
    s.Calc();
    return Payments(s);
  };
  const TWorkedExample examples[] = {
      {"tax line by line",
       [&](TSlip& s) { return twoLinesOf105(s, tcmSeparate, 0.1); },
       {210, 20, 230}},
      {"tax on the total",
       [&](TSlip& s) { return twoLinesOf105(s, tcmTotal, 0.1); },
       {210, 21, 231}},
      {"irregular rate keeps line taxes",
       [&](TSlip& s) { return twoLinesOf105(s, tcmTotal, 0.08); },
       {210, 18, 228}},
      {"point discount from the amount with tax",
       [&](TSlip& s) { return pointOff(s, otFromWithTax); },
       {1000, 100, 1100, 909, 91, 1000}},
      {"point discount from the amount without tax",
       [&](TSlip& s) { return pointOff(s, otFromWithoutTax); },
       {1000, 100, 1100, 900, 90, 990}},
      {"special discount after the point discount",
       [](TSlip& s) {
         AddLine(s, mkTech, ttExclude, 1000);
         s.SetPointOff(100);
         s.SetSpecialOff(100);
         s.SetSpecialOffType(otFromWithoutTax);
         s.Calc();
         return Amounts(s.TotalSales());
       },
       {809, 80, 889}},
      {"rounding adjustment",
       [](TSlip& s) {
         AddLine(s, mkTech, ttInclude, 1234);
         s.SetRoundType(rtCut1);
         s.Calc();
         return std::vector<qint64>{s.TotalSales().WithTax, s.Adjustment(), s.Payment()};
       },
       {1230, 4, 1230}},
      {"booking by card",
       [&](TSlip& s) { return booking(s, {ptCredit}); },
       {1100, 0, 1100, 0, 0, 0, 0, 2}},
      {"booking of cash and card goes to cash",
       [&](TSlip& s) {
         return booking(s, {ptCash, ptCredit});
       },
       {1100, 1100, 0, 0, 0, 0, 0, 1}},
      {"booking otherwise",
       [&](TSlip& s) { return booking(s, {ptElse}); },
       {1100, 0, 0, 0, 1100, 0, 0, 8}},
      {"booking from the advance",
       [&](TSlip& s) { return booking(s, {ptBefore}); },
       {1100, 0, 0, 0, 0, 1100, 0, 16}},
      {"booking without a type goes to cash",
       [&](TSlip& s) { return booking(s, {}); },
       {1100, 1100, 0, 0, 0, 0, 0, 1}},
      {"an unchanged total keeps a split payment",
       [](TSlip& s) {
         AddLine(s, mkTech, ttExclude, 1000);
         s.SetPayment(1100);
         s.SetCashPayment(600);
         s.SetCreditPayment(500);
         s.SetPaymentTypes({ptCash, ptCredit});
         s.Calc();
         return Payments(s);
       },
       {1100, 600, 500, 0, 0, 0, 0, 3}},
      {"total off over three lines",
       [](TSlip& s) {
         for (int i = 0; i < 3; ++i) AddLine(s, mkTech, ttExclude, 1000);
         s.Calc();
         const int result = s.ApplyTotalOff(100, mkTech, nullptr);
         return std::vector<qint64>{result, s.Items()[0]->Off().WithoutTax,
                                    s.Items()[1]->Off().WithoutTax, s.Items()[2]->Off().WithoutTax,
                                    s.TotalOff().WithoutTax};
       },
       {100, 34, 33, 33, 100}},
      {"ten percent off the total",
       [](TSlip& s) {
         AddLine(s, mkTech, ttExclude, 1000);
         AddLine(s, mkTech, ttExclude, 3000);
         s.Calc();
         const int result = s.ApplyTotalPercentOff(10, mkElse, nullptr);
         return std::vector<qint64>{result, s.Items()[0]->Off().WithoutTax,
                                    s.Items()[1]->Off().WithoutTax};
       },
       {400, 100, 300}},
      {"total payment of 5000 for 5500",
       [](TSlip& s) {
         AddLine(s, mkTech, ttInclude, 5500);
         s.Calc();
         const TTotalPaymentResult result = s.ApplyTotalPayment(5000);
         return Join({Amounts(s.Items()[0]->Off()),
                      Amounts(s.TotalSales()),
                      {s.Payment(), result.Passes, result.Succeeded}});
       },
       {454, 46, 500, 4545, 455, 5000, 5000, 1, 1}},
  };
  for (const TWorkedExample& example : examples) {
    SCOPED_TRACE(example.Name);
    TSlip slip;
    EXPECT_EQ(example.Run(slip), example.Expected);
  }
}

TEST_F(SlipCalcTest, CalcSumsUnitPricesAndKeepsTaxTables) {
  TSlip slip;
  AddLine(slip, mkTech, ttExclude, 1000)->SetCount(2);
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
  EXPECT_EQ(slip.MainTaxType(), ttInclude);
  EXPECT_TRUE(slip.IsMultiTaxType());
  EXPECT_EQ(slip.TaxDetails().Count(), 3);
  EXPECT_EQ(slip.TaxDetails().Value(0.1), 200 + 100);
  EXPECT_EQ(slip.TaxDetails().Value(0.08), 41);
  EXPECT_EQ(slip.TaxDetails().Value(0.0), 0);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttExclude), 2000);
  EXPECT_EQ(slip.MenuTaxOfTaxType(ttExclude), 200);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttInclude), 550 + 1100 + 300);
  EXPECT_EQ(slip.MenuTaxOfTaxType(ttInclude), 41 + 100);
  EXPECT_EQ(slip.MenuTotalOfTaxType(ttNone), 0);

  // A second calculation starts from zero.
  slip.Calc();
  EXPECT_EQ(slip.TechSales(), TPrice(2000, 200, 2200));
  EXPECT_EQ(slip.TaxDetails().Value(0.1), 300);
}

TEST_F(SlipCalcTest, ServiceTotalsAndWorkFigures) {
  TSlip slip;
  auto service = std::make_unique<TSlipService>();
  service->SetKey(QStringLiteral("SERVICE_1_1"));
  TSlipService* s = service.get();
  slip.Services().Add(std::move(service));
  TSlipItem* cut = AddLine(slip, mkTech, ttExclude, 1000, 0.1, QStringLiteral("service_1_1"));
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
  other->SetAggregates(32 | int(0x80000000u));
  other->SetTechTypes(TTechTypes{stStraight});
  slip.SetReserveKey(QStringLiteral("12_3_1"));
  slip.SetIsClaim(true);
  slip.Calc();

  EXPECT_EQ(colorCut->TechTypes(), (TTechTypes{stCut, stColor}));
  EXPECT_EQ(other->TechTypes(), TTechTypes());
  // A lost customer has no customer type; the named mark comes from the visit kind.
  EXPECT_EQ(slip.SlipTypes(),
            (TSlipTypes{stClaim, stTech, stItem, stNamed, stReserved, stCut, stColor}));
  EXPECT_EQ(s->SlipTypes(), (TSlipTypes{stClaim, stTech, stNamed, stReserved, stCut, stColor}));
  EXPECT_EQ(s->ReserveKey(), QStringLiteral("12_3_1"));

  // The straight type needs a mask of its own.
  TechTypeAggregates.SetValue(stStraight, 32);
  slip.SetIsClaim(false);
  slip.Calc();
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
  slip.CheckPaymentTypes();
  EXPECT_EQ(slip.PaymentTypes(), (TPaymentTypes{ptCash, ptGift}));
  EXPECT_EQ(slip.PaymentStatus(), psPaid);
  EXPECT_EQ(slip.Balance(), 0);

  // Paid later: only the later amount stays and the whole payment is owed.
  slip.SetAfterPayment(1100);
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
  EXPECT_EQ(slip.ApplyDiscount(percent), TPrice(150, 15, 165));
  EXPECT_EQ(cut->Off().WithoutTax, 150);
  EXPECT_EQ(perm->Off(), TPrice());

  TDiscountItem direct;
  direct.SetDiscountKind(dkDirect);
  direct.SetKinds({mkItem});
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
    EXPECT_EQ(slip->FractionType(), c.TypeAfter);
    EXPECT_EQ(slip->Payment() == c.Payment, c.Succeeded);
    // The figures always match the fraction type the slip ends with.
    auto again = TSlip::CreateFrom(slip.get());
    again->Calc();
    EXPECT_TRUE(again->Equals(slip.get()));
    // The program's rule for typed amounts is not the calculation's to change.
    EXPECT_EQ(CurrentFractionType, ftTrunc);
  }
}

TEST_F(SlipCalcTest, PointsFollowTheRules) {
  TPointSystem rules;
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetEnabled(true);
  EXPECT_EQ(rules.Calc(1234), 123);
  rules.SetFractionType(ftCeil);
  EXPECT_EQ(rules.Calc(1234), 124);
  rules.SetRoundType(rtCut1);
  EXPECT_EQ(rules.Calc(1234), 120);
  rules.SetRoundType(rtNotRound);
  rules.SetFractionType(ftTrunc);
  rules.SetCalcType(pcPerSales);
  EXPECT_EQ(rules.Calc(1234), 12);
  rules.SetPerSales(0);
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetCalcType(pcCustom);
  EXPECT_EQ(rules.Calc(1234), 0);
  rules.SetTarget(ptFixed);
  rules.SetPointUnit(5);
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
  EXPECT_TRUE(slip.Point().Enabled());
  EXPECT_TRUE(slip.Point().Confirmed());
  EXPECT_EQ(slip.Point().GetPoint(), 0);

  PointSystem.SetEnabled(true);
  PointSystem.SetTaxType(ttInclude);
  PointSystem.SetTarget(ptTotalSales);
  slip.Calc();
  EXPECT_EQ(slip.Point().BasisSales(), 2457);
  EXPECT_EQ(slip.Point().GetPoint(), 245);
  EXPECT_EQ(slip.Point().AfterPoint(), 50 + 245 - 20);

  int calls = 0;
  PointSystem.SetOnCustomCalc([&calls](TPointSystem*, TSlip* ASlip) {
    ++calls;
    ASlip->Point().SetGetPoint(7);
  });
  slip.Calc();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(slip.Point().GetPoint(), 7);
}

}  // namespace
}  // namespace pelok
