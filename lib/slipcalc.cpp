// The slip calculation: totals, tax, discounts, rounding, payment booking, slip types
// and points, and the operations that spread discounts or a wanted payment over the
// lines. Every amount is whole yen; fractions of a yen are resolved in ten-thousandths
// under the slip's fraction type, never in binary floating point.

#include "lib/slipcalc.h"

#include <iterator>

#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/rounding.h"
#include "lib/slips.h"
#include "lib/stringlist.h"

namespace pelok {

// Shared by all slips: UpdatePoint runs every calculation through this one object, so changed
// settings show on a slip at its next Calc.
TPointSystem PointSystem;
// Bit masks per technique type, matched by CheckSlipTypes against the aggregates of each line.
TTechTypeAggregates TechTypeAggregates;

namespace {

void ResetSlipCalcDefaults() {
  PointSystem = TPointSystem();
  TechTypeAggregates.Clear();
}

// The variable exists for its initializer, which registers the reset during static initialization;
// its value is not read.
[[maybe_unused]] const bool slipCalcDefaultsRegistered =
    RegisterProgramDefault(&ResetSlipCalcDefaults);

constexpr const char16_t* PointTargetCaptions[PointTargetCount] = {u"固定", u"技術売上",
                                                                   u"店販売上", u"総売上"};
constexpr const char16_t* PointCalcTypeCaptions[PointCalcTypeCount] = {
    u"金額の○％", u"○円ごとに□ポイント", u"特殊な計算"};
// Has no count constant of its own: GetReceiptOffTypeCaption takes the limit from the array, so an
// added caption is accepted at once.
constexpr const char16_t* ReceiptOffTypeCaptions[] = {u"印字しない", u"合計のみ表示",
                                                      u"個別に表示"};

// The customer-type slip type; ctLost has none (false).
bool CustomerSlipType(TCustomerType AType, TSlipType& ASlipType) {
  switch (AType) {
    case ctFree:
      ASlipType = stFree;
      return true;
    case ctNew:
      ASlipType = stNew;
      return true;
    case ctReturn:
      ASlipType = stReturn;
      return true;
    case ctFixed:
      ASlipType = stFixed;
      return true;
    default:
      // ASlipType is left unset here, so a caller must look at the result before using it, as
      // IncludeCustomerType does.
      return false;
  }
}

void IncludeCustomerType(TSlipTypes& ATypes, TCustomerType ACustomerType) {
  TSlipType type;
  if (CustomerSlipType(ACustomerType, type)) ATypes.Include(type);
}

// Walks a ring: truncate, round, ceil, truncate. From any of these, three tries cover all of them
// once, which ApplyTotalPayment counts on; starting at ftCeil it tries ftCeil, ftTrunc, ftRound.
TFractionType NextFractionType(TFractionType AType) {
  switch (AType) {
    case ftTrunc:
      return ftRound;
    case ftRound:
      return ftCeil;
    default:
      return ftTrunc;
  }
}

TTaxType OffTaxType(TOffType AType) {
  return AType == otFromWithTax ? ttInclude : ttExclude;
}

}  // namespace

QString GetPointTargetCaption(TPointTarget AValue) {
  if (AValue < 0 || AValue >= PointTargetCount) return QString();
  return QString::fromUtf16(PointTargetCaptions[AValue]);
}

QString GetPointCalcTypeCaption(TPointCalcType AValue) {
  if (AValue < 0 || AValue >= PointCalcTypeCount) return QString();
  return QString::fromUtf16(PointCalcTypeCaptions[AValue]);
}

QString GetReceiptOffTypeCaption(int AValue) {
  if (AValue < 0 || AValue >= int(std::size(ReceiptOffTypeCaptions))) return QString();
  return QString::fromUtf16(ReceiptOffTypeCaptions[AValue]);
}

// --- TTechTypeAggregates -----------------------------------------------------------

qint32 TTechTypeAggregates::Value(TTechType AType) const {
  // The masks start at FirstTechType, not at 0, so the index is an offset. A type outside the
  // range reads as 0, a mask that matches no line.
  if (AType < FirstTechType || AType > LastTechType) return 0;
  return FMasks[size_t(AType - FirstTechType)];
}

void TTechTypeAggregates::SetValue(TTechType AType, qint32 AMask) {
  if (AType < FirstTechType || AType > LastTechType) return;
  FMasks[size_t(AType - FirstTechType)] = AMask;
}

// --- TPointSystem ------------------------------------------------------------------

int TPointSystem::Calc(int ASales) const {
  if (!FEnabled) return 0;
  // The fixed points are handed out as they are: the sales, the fraction type and the rounding
  // below do not touch them.
  if (FTarget == ptFixed) return FPointUnit;
  // The points in ten-thousandths, rounded half to even.
  qint64 value = 0;
  switch (FCalcType) {
    case pcRate:
      // ASales * Rate, the rate taken in millionths.
      value = qint64(DivRoundHalfEven(TWideInt(ASales) * ToMillionths(FRate), 100));
      break;
    case pcPerSales:
      // A step of 0 or less gives no points and avoids the division. The wide integer is needed
      // because two 32-bit factors times 10,000 can pass 64 bits. With 1 point per 100 yen, 1,250
      // yen give 125,000 ten-thousandths, so a part of a step counts as 12.5 points until the
      // fraction type is applied.
      if (FPerSales > 0)
        value = qint64(DivRoundHalfEven(TWideInt(ASales) * FPointUnit * 10000, FPerSales));
      break;
    default:
      break;
  }
  // The order matters: first the fraction type makes whole points, then the round type works on
  // that whole number.
  return RoundValue(ApplyFraction(FFractionType, value), FRoundType);
}

int TPointSystem::Calc(TSlip& ASlip) {
  // When switched off, the slip's point record is left as it is, not set to 0.
  if (!FEnabled) return 0;
  // A handler replaces everything below, target and basis included. What it leaves in the slip's
  // point record is the result, so it has to store the points there itself.
  if (FOnCustomCalc) {
    FOnCustomCalc(this, &ASlip);
    return ASlip.Point().GetPoint();
  }
  // Stays 0 for a fixed target, which needs no basis; Calc(int) then returns the fixed points all
  // the same.
  int sales = 0;
  switch (FTarget) {
    case ptTechSales:
      sales = ASlip.TechSales().GetValue(FTaxType);
      break;
    case ptItemSales:
      sales = ASlip.ItemSales().GetValue(FTaxType);
      break;
    case ptTotalSales:
      sales = ASlip.TotalSales().GetValue(FTaxType);
      break;
    default:
      break;
  }
  const int points = Calc(sales);
  ASlip.Point().SetGetPoint(points);
  ASlip.Point().SetBasisSales(sales);
  // Comes after both setters, since the point record works from the values just stored.
  ASlip.Point().Calc();
  return points;
}

// --- TSlipCalculation: the calculation ---------------------------------------------

TSlipCalculation::TSlipCalculation(TSlip& ASlip)
    : FSlip(ASlip), FFractionType(ASlip.FractionType()) {}

// Works in stages that build on each other: line sums, tax on the total, discounts, rounding,
// payment, work totals, slip types, points. The methods that change line discounts call it
// afterwards, so a new figure must be placed after all it reads.
void TSlipCalculation::Calc() {
  TSlip& s = FSlip;
  // Comes first because the counts and sums below are only ever added to; leftovers of an earlier
  // run would be counted twice.
  s.Clear();
  TSlipTotals& totals = s.FTotals;
  // Sales of the tax-exclusive lines, and of all other lines.
  TPrice exclusive;
  // Takes tax-inclusive lines and any line that is not tax-exclusive, so together the two sums
  // cover every line once.
  TPrice others;
  s.FHasIrregularTaxRate = false;

  for (TSlipItem* item : s.FItems) {
    if (!item) continue;
    // A line in this slip's list belongs to this slip, however it got there.
    if (item->Slip() != &s) item->SetSlip(&s);
    // The line is calculated before its price, sales and discount are read, as the sums below use
    // its finished figures.
    item->Calc(FFractionType);
    // May be null when no service has the line's key; the line then counts for the slip but for no
    // service.
    TSlipService* service = s.FindService(item->ServiceKey());
    const TPrice& price = item->Price();
    const TPrice& sales = item->Sales();
    const TPrice& off = item->Off();
    totals.AddLine(item->Kind(), price, sales, off);
    if (item->Kind() == mkTech) {
      s.FTechCount += item->Count();
      totals.TechCost += item->Cost();
      totals.TechProfit += item->Profit();
    } else if (item->Kind() == mkItem) {
      s.FItemCount += item->Count();
      totals.ItemCost += item->Cost();
      totals.ItemProfit += item->Profit();
    }
    // Includes lines of every kind, so it can exceed the sum of technique and item cost.
    totals.TotalCost += item->Cost();
    if (service) service->AddLine(item->Kind(), item->Count(), price, sales, off);
    if (item->TaxType() == ttExclude) {
      exclusive += sales;
    } else {
      others += sales;
    }
    // A single line with another rate is enough to rule out tax on the total below, which knows
    // just the slip's own rate.
    if (item->TaxRate() != s.FTaxRate) s.FHasIrregularTaxRate = true;
    // Collects the tax as calculated on the lines, grouped by rate; the tax on the total below
    // does not feed back into it.
    s.FTaxDetails.Add(item->TaxRate(), sales.Tax);
    // The tax type indexes the counter array, so a value outside the enumeration is left
    // uncounted.
    if (item->TaxType() >= 0 && item->TaxType() < TaxTypeCount) {
      ++s.FTaxTypeCounts[item->TaxType()];
    }
    s.FWork += item->WorkTotals();
  }

  // Tax on the total: the tax of the tax-exclusive lines once on their sum.
  if (exclusive.WithoutTax > 0 && !s.FHasIrregularTaxRate && s.FTaxCalcMethod == tcmTotal) {
    TPrice total;
    total.SetValue(exclusive.WithoutTax, ttExclude, s.FTaxRate, FFractionType);
    totals.SubTotalSales = total + others;
  }
  totals.TotalSales = totals.SubTotalSales;

  // Point and special discounts, each from the amount with or without tax.
  const TTaxType pointType = OffTaxType(s.FPointOffType);
  const TTaxType specialType = OffTaxType(s.FSpecialOffType);
  // Taken from the subtotal, with the tax worked out anew on what remains. At 10%, 1,000 yen
  // without tax less 100 points leaves 900, so 990 with tax; taken from the 1,100 with tax it
  // leaves 1,000.
  if (s.FPointOff >= 1) {
    totals.TotalSales.SetValue(totals.SubTotalSales.GetValue(pointType) - s.FPointOff, pointType,
                               s.FTaxRate, FFractionType);
  }
  // Starts from the total already reduced by the points, so the two discounts add up; swapping
  // them could change the tax when their types differ.
  if (s.FSpecialOff >= 1) {
    totals.TotalSales.SetValue(totals.TotalSales.GetValue(specialType) - s.FSpecialOff, specialType,
                               s.FTaxRate, FFractionType);
  }

  // Cost is subtracted after both discounts, so these lower the slip's profit, while technique and
  // item profit come from the lines.
  totals.TotalProfit = totals.TotalSales - totals.TotalCost;
  s.FAdjustment = s.FRoundType != rtNotRound ? RoundPrice(s.FRoundType, totals.TotalSales) : 0;

  // A changed total is booked whole to the one way of payment, cash when not exactly one
  // other way was chosen; an unchanged total keeps the payments as entered.
  if (totals.TotalSales.WithTax != s.FPayment) {
    s.FPayment = totals.TotalSales.WithTax;
    s.FCashPayment = 0;
    s.FCreditPayment = 0;
    s.FGiftPayment = 0;
    s.FElsePayment = 0;
    s.FBeforePayment = 0;
    s.FAfterPayment = 0;
    // Compares the whole set, so credit and gift together match no branch: a total changed to
    // 3,500 yen then becomes 3,500 in cash and the set becomes cash alone.
    if (s.FPaymentTypes == TPaymentTypes{ptCredit}) {
      s.FCreditPayment = s.FPayment;
    } else if (s.FPaymentTypes == TPaymentTypes{ptGift}) {
      s.FGiftPayment = s.FPayment;
    } else if (s.FPaymentTypes == TPaymentTypes{ptElse}) {
      s.FElsePayment = s.FPayment;
    } else if (s.FPaymentTypes == TPaymentTypes{ptBefore}) {
      s.FBeforePayment = s.FPayment;
    } else if (s.FPaymentTypes == TPaymentTypes{ptAfter}) {
      s.FAfterPayment = s.FPayment;
    } else {
      s.FCashPayment = s.FPayment;
      s.FPaymentTypes = TPaymentTypes{ptCash};
    }
  }

  if (s.IsClaim()) {
    for (TSlipClaim* claim : s.FClaims) {
      if (!claim) continue;
      TWorkTotals work;
      // Summed in a fresh object per claim, so repeated calculation does not pile up; the claim
      // gets its own sum and the slip gets them all.
      work.AddAssigned(claim->Works());
      claim->SetWorkTotals(work);
      s.FWork += work;
    }
  }
  s.FWork.AddAssigned(s.FWorks);

  const qint32 excludeCount = s.FTaxTypeCounts[ttExclude];
  const qint32 includeCount = s.FTaxTypeCounts[ttInclude];
  // A tie goes to tax-exclusive, and so does a slip without lines. With 2 exclusive and 3
  // inclusive lines the main type is inclusive and the slip counts as mixed.
  if (excludeCount < includeCount) {
    s.FMainTaxType = ttInclude;
    s.FIsMultiTaxType = excludeCount > 0;
  } else {
    s.FMainTaxType = ttExclude;
    s.FIsMultiTaxType = includeCount > 0;
  }

  // Menu sales as the lines quote them: exclusive ones without tax, all others with tax. They are
  // the line sums, before the point and special discounts.
  s.FTaxTypeMenuSales[ttExclude] = exclusive.WithoutTax;
  s.FTaxTypeMenuSales[ttInclude] = others.WithTax;
  s.FTaxTypeMenuTaxs[ttExclude] = exclusive.Tax;
  s.FTaxTypeMenuTaxs[ttInclude] = others.Tax;

  // The types are set before the points, so a custom point handler gets a slip with finished
  // totals and types.
  CheckSlipTypes();
  UpdatePoint();
}

// Rebuilds the types from nothing in three layers: every service, then every line with its
// service, then the slip itself, where the primary service decides the customer type and whether
// staff was named.
void TSlipCalculation::CheckSlipTypes() {
  TSlip& s = FSlip;
  // Read before the types are emptied and written back as the last step, so the claim state
  // survives the rebuild.
  const bool claim = s.IsClaim();
  s.FSlipTypes = TSlipTypes();
  for (TSlipService* service : s.FServices) {
    // Replaces the old types, so a service whose lines were removed does not keep types earned by
    // them.
    if (service) service->SetSlipTypes(claim ? TSlipTypes{stClaim} : TSlipTypes{stValid});
  }

  for (TSlipItem* item : s.FItems) {
    if (!item) continue;
    TTechTypes techTypes;
    TSlipService* service = s.FindService(item->ServiceKey());
    // Works on a copy that already holds what earlier lines of the same service added; it is
    // stored back below, so the lines accumulate.
    TSlipTypes serviceTypes = service ? service->SlipTypes() : TSlipTypes();
    if (service) {
      IncludeCustomerType(serviceTypes, service->CustomerType());
      if (service->IsNamed()) serviceTypes.Include(stNamed);
      if (!service->ReserveKey().isEmpty()) serviceTypes.Include(stReserved);
      if (!service->NextReserveKey().isEmpty()) serviceTypes.Include(stNextReserved);
    }
    for (int t = FirstTechType; t <= LastTechType; ++t) {
      const auto type = TTechType(t);
      // One common bit is enough: a mask of 6 and line aggregates of 4 share the bit 4, so the
      // line counts as this type. A mask of 0 matches nothing.
      if (qint32(TechTypeAggregates.Value(type) & item->Aggregates()) > 0) {
        techTypes.Include(type);
        s.FSlipTypes.Include(type);
        serviceTypes.Include(type);
      }
    }
    item->SetTechTypes(techTypes);
    if (item->Kind() == mkTech || item->Kind() == mkItem) {
      const TSlipType kindType = item->Kind() == mkTech ? stTech : stItem;
      s.FSlipTypes.Include(kindType);
      serviceTypes.Include(kindType);
    }
    if (service) {
      service->SetSlipTypes(serviceTypes);
      // Brings in the types of every service, including named and customer types that the slip
      // should take from one place; those are removed again after the loop.
      s.FSlipTypes = s.FSlipTypes + serviceTypes;
    }
  }

  if (!s.FReserveKey.isEmpty()) s.FSlipTypes.Include(stReserved);
  if (!s.FNextReserveKey.isEmpty()) s.FSlipTypes.Include(stNextReserved);
  if (s.FRegistCustomer && s.FCustomer->Introduced().Kind() != ikNone) {
    s.FSlipTypes.Include(stIntroduced);
  }
  // Drops what the services added for these five, because the slip takes them from its primary
  // service or its customer below. The reserved types of any service stay.
  s.FSlipTypes = s.FSlipTypes - TSlipTypes{stNamed, stFree, stNew, stReturn, stFixed};

  if (TSlipService* primary = s.GetPrimaryService()) {
    IncludeCustomerType(s.FSlipTypes, primary->CustomerType());
    if (primary->IsNamed()) s.FSlipTypes.Include(stNamed);
    // The slip's reservation keys win over those of the primary service, also when they are empty.
    primary->SetReserveKey(s.FReserveKey);
    primary->SetNextReserveKey(s.FNextReserveKey);
    TSlipTypes primaryTypes = primary->SlipTypes();
    if (!s.FReserveKey.isEmpty()) primaryTypes.Include(stReserved);
    if (!s.FNextReserveKey.isEmpty()) primaryTypes.Include(stNextReserved);
    primary->SetSlipTypes(primaryTypes);
  } else {
    // Without a primary service the customer's own type and the slip's named staff stand in.
    IncludeCustomerType(s.FSlipTypes, s.FCustomer->CustomerType());
    if (!s.FNamedStaffKey.isEmpty()) s.FSlipTypes.Include(stNamed);
  }
  s.SetIsClaim(claim);
}

// Runs the other way round from Calc: there the chosen types decide where the amount is booked,
// here the amounts entered decide the types. Calc does not call it.
void TSlipCalculation::CheckPaymentTypes() {
  TSlip& s = FSlip;
  // Paying later excludes all other ways, so their amounts are wiped, the whole payment stays open
  // as the balance and the slip is unpaid.
  if (s.FPaymentTypes.Contains(ptAfter)) {
    s.FCashPayment = 0;
    s.FCreditPayment = 0;
    s.FGiftPayment = 0;
    s.FElsePayment = 0;
    s.FBeforePayment = 0;
    s.FPaymentTypes = TPaymentTypes{ptAfter};
    s.FPaymentStatus = psNone;
    s.FBalance = s.FPayment;
    return;
  }
  // Built from the amounts alone: a way chosen without an amount disappears. A slip with no
  // amounts ends with an empty set and still counts as paid with no balance.
  TPaymentTypes types;
  if (s.FCashPayment > 0) types.Include(ptCash);
  if (s.FCreditPayment > 0) types.Include(ptCredit);
  if (s.FGiftPayment > 0) types.Include(ptGift);
  if (s.FElsePayment > 0) types.Include(ptElse);
  if (s.FBeforePayment > 0) types.Include(ptBefore);
  s.FPaymentTypes = types;
  s.FPaymentStatus = psPaid;
  s.FBalance = 0;
}

// Fills in the point record before PointSystem runs, so its state, kind and date are set even when
// the point system is off and returns at once.
void TSlipCalculation::UpdatePoint() {
  TSlip& s = FSlip;
  s.FPoint->SetEnabled(true);
  s.FPoint->SetConfirmed(s.Paid());
  s.FPoint->SetKind(pkSlip);
  s.FPoint->SetDate(s.FDate);
  PointSystem.Calc(s);
}

// --- TSlipCalculation: discounts and payment ---------------------------------------

TPrice TSlipCalculation::PercentOf(const TPrice& APrice, int APer) const {
  // a * APer / 100 yen is a * APer * 100 ten-thousandths of a yen.
  const auto part = [this, APer](qint32 a) {
    // Widened to 64 bits before multiplying, since a large amount times 10,000 passes 32 bits. For
    // 105 yen at 15%: 105 * 15 * 100 = 157,500, which is 15.75 yen before the fraction type.
    return ApplyFraction(FFractionType, qint64(a) * APer * 100);
  };
  return TPrice(part(APrice.WithoutTax), part(APrice.Tax), part(APrice.WithTax));
}

bool TSlipCalculation::MatchesOff(const TSlipItem& AItem, TMenuKind AKind,
                                  const TStringList* AServices) {
  // As a filter mkElse means every kind, not just lines of that kind.
  if (AKind != mkElse && AItem.Kind() != AKind) return false;
  // No list and an empty list both mean every service.
  return !AServices || AServices->Count() == 0 || AServices->IndexOf(AItem.ServiceKey()) >= 0;
}

qint64 TSlipCalculation::MatchingTotal(TMenuKind AKind, const TStringList* AServices) const {
  qint64 sum = 0;
  for (const TSlipItem* item : FSlip.FItems) {
    if (item && MatchesOff(*item, AKind, AServices)) {
      // Adds each line in its own tax type, the same amount ApplyTotalOff uses as the line's
      // weight, so that the shares fit the sum.
      sum += item->TotalPrice().GetValue(item->TaxType());
    }
  }
  return sum;
}

TPrice TSlipCalculation::ApplyDiscount(const TDiscountItem& ADiscount) {
  TSlip& s = FSlip;
  // Text that is no number gives 0, which sets the discount of every matching line to 0.
  const int value = StrToIntDef(ADiscount.Value(), 0);
  const TStringList& categories = ADiscount.Categories();
  TPrice result;
  for (TSlipItem* item : s.FItems) {
    if (!item || !ADiscount.Kinds().Contains(item->Kind())) continue;
    if (categories.Count() > 0 && categories.IndexOf(item->CategoryKey()) < 0) continue;
    TPrice off;
    // A direct discount goes in full to each matching line: 100 yen on three lines makes 300.
    // Anything else is a percentage of the line's total price.
    if (ADiscount.DiscountKind() == dkDirect) {
      off.SetValue(value, item->TaxType(), s.FTaxRate, FFractionType);
    } else {
      off = PercentOf(item->TotalPrice(), value);
    }
    // Replaces the discount the line had; applying twice does not add up.
    item->SetOff(off);
    result += off;
  }
  Calc();
  return result;
}

int TSlipCalculation::ApplyTotalOff(int AOff, TMenuKind AKind, const TStringList* AServices) {
  TSlip& s = FSlip;
  const qint64 sum = MatchingTotal(AKind, AServices);
  // Without a positive sum there is nothing to divide by: no line changes, yet the slip is
  // calculated and AOff returned as usual.
  if (sum > 0) {
    qint64 spread = 0;
    TSlipItem* first = nullptr;
    // Runs backwards so that first ends up as the first matching line in the list, the one that
    // takes the remainder.
    for (int i = s.FItems.Count() - 1; i >= 0; --i) {
      TSlipItem* item = s.FItems[i];
      if (!item || !MatchesOff(*item, AKind, AServices)) continue;
      const TTaxType taxType = item->TaxType();
      // The line's share of AOff, cut toward zero (exact, not in floating point).
      const qint64 share = qint64(item->TotalPrice().GetValue(taxType)) * AOff / sum;
      TPrice off;
      off.SetValue(qint32(share), taxType, -1, FFractionType);
      item->SetOff(off);
      spread += share;
      first = item;
    }
    // Cutting leaves a few yen over: 100 yen on three lines of 1,000 give 33 each, 99 in all, so
    // the first line gets 1 more and has 34.
    if (first && spread != AOff) {
      const TTaxType taxType = first->TaxType();
      TPrice off;
      off.SetValue(first->Off().GetValue(taxType) + qint32(AOff - spread), taxType, -1,
                   FFractionType);
      first->SetOff(off);
    }
  }
  Calc();
  return AOff;
}

int TSlipCalculation::ApplyTotalPercentOff(int APer, TMenuKind AKind,
                                           const TStringList* AServices) {
  const qint64 sum = MatchingTotal(AKind, AServices);
  // Leaves before any change, without a new calculation.
  if (sum < 1) return 0;
  // APer / 100 of the sum is APer * sum * 100 ten-thousandths of a yen.
  const qint32 off = ApplyFraction(FFractionType, qint64(APer) * sum * 100);
  return ApplyTotalOff(off, AKind, AServices);
}

// Resolves the fraction on every line, so the total can differ from ApplyTotalPercentOff: 5% of
// 115 is 5.75, cut to 5, and three such lines give 15 instead of 17.
void TSlipCalculation::ApplyAllItemPercentOff(int APer, TMenuKind AKind,
                                              const TStringList* AServices) {
  for (TSlipItem* item : FSlip.FItems) {
    if (item && MatchesOff(*item, AKind, AServices)) {
      item->SetOff(PercentOf(item->TotalPrice(), APer));
    }
  }
  Calc();
}

void TSlipCalculation::TotalPaymentPass(int APayment) {
  TSlip& s = FSlip;
  const TSlipTotals& totals = s.FTotals;
  // Measured from the prices before discounts, so earlier line discounts do not count. It is
  // negative when more than the full price is wanted, and the discounts then raise the lines.
  const qint64 difference = qint64(totals.TotalPrice.WithTax) - APayment;
  // The techniques carry the difference alone while their price is larger than it. With 8,000 of
  // technique and 2,000 of items, a payment of 9,000 takes 1,000 off the techniques; a payment of
  // 1,500 needs 8,500, so all lines share it as 6,800 and 1,700.
  const bool allLines = !(totals.TechPrice.WithTax > difference);
  const qint64 base = allLines ? totals.TotalPrice.WithTax : totals.TechPrice.WithTax;
  // Protects the division below; the lines and the figures stay as they are.
  if (base <= 0) return;
  qint64 spread = 0;
  TSlipItem* first = nullptr;
  for (int i = s.FItems.Count() - 1; i >= 0; --i) {
    TSlipItem* item = s.FItems[i];
    if (!item || !(allLines || item->Kind() == mkTech)) continue;
    // The line's share of the difference, cut toward zero (exact, not in floating point).
    const qint64 share = qint64(item->Price().WithTax) * difference / base;
    TPrice off;
    off.SetValue(qint32(share), ttInclude, -1, FFractionType);
    item->SetOff(off);
    spread += share;
    first = item;
  }
  const qint64 remainder = difference - spread;
  // Tested against 0, not for being positive, because with a negative difference the remainder is
  // negative too. A difference of 1,000 over three equal lines gives 333 each and 1 more for the
  // first.
  if (remainder != 0 && first) {
    TPrice off;
    off.SetValue(first->Off().WithTax + qint32(remainder), ttInclude, -1, FFractionType);
    first->SetOff(off);
  }
  Calc();
}

TTotalPaymentResult TSlipCalculation::ApplyTotalPayment(int APayment) {
  constexpr int MaxPasses = 3;
  TTotalPaymentResult result;
  // Each pass tries another fraction type: the slip's own, then the two others. A pass
  // computes the slip under the type it tries, which the slip takes on.
  TFractionType type = FFractionType;
  while (result.Passes < MaxPasses) {
    FSlip.FFractionType = type;
    // A new object is needed per pass: the constructor copies the slip's fraction type, so the
    // line above must come first. This object keeps the type it was made with, which is what
    // allows going back to it below.
    TSlipCalculation(FSlip).TotalPaymentPass(APayment);
    ++result.Passes;
    // Calc books a changed total as the payment, so this compares the total reached with the one
    // wanted.
    if (FSlip.FPayment == APayment) {
      result.Succeeded = true;
      return result;
    }
    type = NextFractionType(type);
  }
  // No fraction type gives the payment: the slip keeps its own type, and its figures
  // are computed under that type again.
  FSlip.FFractionType = FFractionType;
  // Brings totals, payment, types and points in line with the restored type. The discounts set by
  // the last pass are not taken back here.
  Calc();
  return result;
}

}  // namespace pelok
