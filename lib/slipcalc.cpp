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

TPointSystem PointSystem;
TTechTypeAggregates TechTypeAggregates;

namespace {

void ResetSlipCalcDefaults() {
  PointSystem = TPointSystem();
  TechTypeAggregates.Clear();
}

[[maybe_unused]] const bool registered = RegisterProgramDefault(&ResetSlipCalcDefaults);

constexpr const char16_t* PointTargetCaptions[PointTargetCount] = {u"固定", u"技術売上",
                                                                   u"店販売上", u"総売上"};
constexpr const char16_t* PointCalcTypeCaptions[PointCalcTypeCount] = {
    u"金額の○％", u"○円ごとに□ポイント", u"特殊な計算"};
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
      return false;
  }
}

void IncludeCustomerType(TSlipTypes& ATypes, TCustomerType ACustomerType) {
  TSlipType type;
  if (CustomerSlipType(ACustomerType, type)) ATypes.Include(type);
}

// APer percent of each amount, whole yen under the current fraction type.
TPrice PercentOf(const TPrice& APrice, int APer) {
  // a * APer / 100 yen is a * APer * 100 ten-thousandths of a yen.
  const auto part = [APer](qint32 a) {
    return ApplyFraction(CurrentFractionType, qint64(a) * APer * 100);
  };
  return TPrice(part(APrice.WithoutTax), part(APrice.Tax), part(APrice.WithTax));
}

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
  if (FTarget == ptFixed) return FPointUnit;
  // The points in ten-thousandths, rounded half to even.
  qint64 value = 0;
  switch (FCalcType) {
    case pcRate:
      // ASales * Rate, the rate taken in millionths.
      value = qint64(DivRoundHalfEven(TWideInt(ASales) * ToMillionths(FRate), 100));
      break;
    case pcPerSales:
      if (FPerSales > 0)
        value = qint64(DivRoundHalfEven(TWideInt(ASales) * FPointUnit * 10000, FPerSales));
      break;
    default:
      break;
  }
  return RoundValue(ApplyFraction(FFractionType, value), FRoundType);
}

int TPointSystem::Calc(TSlip& ASlip) {
  if (!FEnabled) return 0;
  if (FOnCustomCalc) {
    FOnCustomCalc(this, &ASlip);
    return ASlip.Point().GetPoint();
  }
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
  ASlip.Point().Calc();
  return points;
}

// --- TSlip: calculation ------------------------------------------------------------

void TSlip::Calc() {
  Clear();
  CurrentFractionType = FFractionType;
  // Sales of the tax-exclusive lines, and of all other lines.
  TPrice exclusive;
  TPrice others;
  FHasIrregularTaxRate = false;

  for (TSlipItem* item : FItems) {
    if (!item) continue;
    // A line in this slip's list belongs to this slip, however it got there.
    if (item->Slip() != this) item->SetSlip(this);
    item->Calc();
    TSlipService* service = FindService(item->ServiceKey());
    const TPrice& price = item->Price();
    const TPrice& sales = item->Sales();
    const TPrice& off = item->Off();
    if (item->Kind() == mkTech) {
      FTechPrice += price;
      FTechSales += sales;
      FTechOff += off;
      FTechCount += item->Count();
      FTechCost += item->Cost();
      FTechProfit += item->Profit();
      if (service) {
        service->SetTechPrice(service->TechPrice() + price);
        service->SetTechSales(service->TechSales() + sales);
        service->SetTechOff(service->TechOff() + off);
        service->SetTechCount(service->TechCount() + item->Count());
      }
    } else if (item->Kind() == mkItem) {
      FItemPrice += price;
      FItemSales += sales;
      FItemOff += off;
      FItemCount += item->Count();
      FItemCost += item->Cost();
      FItemProfit += item->Profit();
      if (service) {
        service->SetItemPrice(service->ItemPrice() + price);
        service->SetItemSales(service->ItemSales() + sales);
        service->SetItemOff(service->ItemOff() + off);
        service->SetItemCount(service->ItemCount() + item->Count());
      }
    }
    FTotalPrice += price;
    FSubTotalSales += sales;
    FTotalOff += off;
    FTotalCost += item->Cost();
    if (service) {
      service->SetTotalPrice(service->TotalPrice() + price);
      service->SetSubTotalSales(service->SubTotalSales() + sales);
      service->SetTotalSales(service->TotalSales() + sales);
      service->SetTotalOff(service->TotalOff() + off);
    }
    if (item->TaxType() == ttExclude) {
      exclusive += sales;
    } else {
      others += sales;
    }
    if (item->TaxRate() != FTaxRate) FHasIrregularTaxRate = true;
    FTaxDetails.Add(item->TaxRate(), sales.Tax);
    if (item->TaxType() >= 0 && item->TaxType() < TaxTypeCount) ++FTaxTypeCounts[item->TaxType()];
    FWorkMinutes += item->WorkMinutes();
    FWorkPoint += item->WorkPoint();
    FWorkPrice += item->WorkPrice();
  }

  // Tax on the total: the tax of the tax-exclusive lines once on their sum.
  if (exclusive.WithoutTax > 0 && !FHasIrregularTaxRate && FTaxCalcMethod == tcmTotal) {
    TPrice total;
    total.SetValue(exclusive.WithoutTax, ttExclude, FTaxRate);
    FSubTotalSales = total + others;
  }
  FTotalSales = FSubTotalSales;

  // Point and special discounts, each from the amount with or without tax.
  const TTaxType pointType = OffTaxType(FPointOffType);
  const TTaxType specialType = OffTaxType(FSpecialOffType);
  if (FPointOff >= 1) {
    FTotalSales.SetValue(FSubTotalSales.GetValue(pointType) - FPointOff, pointType, FTaxRate);
  }
  if (FSpecialOff >= 1) {
    FTotalSales.SetValue(FTotalSales.GetValue(specialType) - FSpecialOff, specialType, FTaxRate);
  }

  FTotalProfit = FTotalSales - FTotalCost;
  FAdjustment = FRoundType != rtNotRound ? RoundPrice(FRoundType, FTotalSales) : 0;

  // A changed total is booked whole to the one way of payment, cash when not exactly one
  // other way was chosen; an unchanged total keeps the payments as entered.
  if (FTotalSales.WithTax != FPayment) {
    FPayment = FTotalSales.WithTax;
    FCashPayment = 0;
    FCreditPayment = 0;
    FGiftPayment = 0;
    FElsePayment = 0;
    FBeforePayment = 0;
    FAfterPayment = 0;
    if (FPaymentTypes == TPaymentTypes{ptCredit}) {
      FCreditPayment = FPayment;
    } else if (FPaymentTypes == TPaymentTypes{ptGift}) {
      FGiftPayment = FPayment;
    } else if (FPaymentTypes == TPaymentTypes{ptElse}) {
      FElsePayment = FPayment;
    } else if (FPaymentTypes == TPaymentTypes{ptBefore}) {
      FBeforePayment = FPayment;
    } else if (FPaymentTypes == TPaymentTypes{ptAfter}) {
      FAfterPayment = FPayment;
    } else {
      FCashPayment = FPayment;
      FPaymentTypes = TPaymentTypes{ptCash};
    }
  }

  if (IsClaim()) {
    for (TSlipClaim* claim : FClaims) {
      if (!claim) continue;
      claim->ClearWorkParams();
      int minutes = 0;
      double point = 0;
      TPrice price;
      for (const TSlipWork* work : claim->Works()) {
        if (!work || work->StaffKey().isEmpty()) continue;
        minutes += work->Minutes();
        point += work->Point();
        price += work->Price();
      }
      claim->SetWorkMinutes(minutes);
      claim->SetWorkPoint(point);
      claim->SetWorkPrice(price);
      FWorkMinutes += minutes;
      FWorkPoint += point;
      FWorkPrice += price;
    }
  }
  for (const TSlipWork* work : FWorks) {
    if (!work || work->StaffKey().isEmpty()) continue;
    FWorkMinutes += work->Minutes();
    FWorkPoint += work->Point();
    FWorkPrice += work->Price();
  }

  const qint32 excludeCount = FTaxTypeCounts[ttExclude];
  const qint32 includeCount = FTaxTypeCounts[ttInclude];
  if (excludeCount < includeCount) {
    FMainTaxType = ttInclude;
    FIsMultiTaxType = excludeCount > 0;
  } else {
    FMainTaxType = ttExclude;
    FIsMultiTaxType = includeCount > 0;
  }

  FTaxTypeMenuSales[ttExclude] = exclusive.WithoutTax;
  FTaxTypeMenuSales[ttInclude] = others.WithTax;
  FTaxTypeMenuTaxs[ttExclude] = exclusive.Tax;
  FTaxTypeMenuTaxs[ttInclude] = others.Tax;

  CheckSlipTypes();
  UpdatePoint();
}

void TSlip::CheckSlipTypes() {
  const bool claim = IsClaim();
  FSlipTypes = TSlipTypes();
  for (TSlipService* service : FServices) {
    if (service) service->SetSlipTypes(claim ? TSlipTypes{stClaim} : TSlipTypes{stValid});
  }

  for (TSlipItem* item : FItems) {
    if (!item) continue;
    TTechTypes techTypes;
    TSlipService* service = FindService(item->ServiceKey());
    TSlipTypes serviceTypes = service ? service->SlipTypes() : TSlipTypes();
    if (service) {
      IncludeCustomerType(serviceTypes, service->CustomerType());
      if (service->IsNamed()) serviceTypes.Include(stNamed);
      if (!service->ReserveKey().isEmpty()) serviceTypes.Include(stReserved);
      if (!service->NextReserveKey().isEmpty()) serviceTypes.Include(stNextReserved);
    }
    for (int t = FirstTechType; t <= LastTechType; ++t) {
      const auto type = TTechType(t);
      if (qint32(TechTypeAggregates.Value(type) & item->Aggregates()) > 0) {
        techTypes.Include(type);
        FSlipTypes.Include(type);
        serviceTypes.Include(type);
      }
    }
    item->SetTechTypes(techTypes);
    if (item->Kind() == mkTech || item->Kind() == mkItem) {
      const TSlipType kindType = item->Kind() == mkTech ? stTech : stItem;
      FSlipTypes.Include(kindType);
      serviceTypes.Include(kindType);
    }
    if (service) {
      service->SetSlipTypes(serviceTypes);
      FSlipTypes = FSlipTypes + serviceTypes;
    }
  }

  if (!FReserveKey.isEmpty()) FSlipTypes.Include(stReserved);
  if (!FNextReserveKey.isEmpty()) FSlipTypes.Include(stNextReserved);
  if (FRegistCustomer && FCustomer->Introduced().Kind() != ikNone) {
    FSlipTypes.Include(stIntroduced);
  }
  FSlipTypes = FSlipTypes - TSlipTypes{stNamed, stFree, stNew, stReturn, stFixed};

  if (TSlipService* primary = GetPrimaryService()) {
    IncludeCustomerType(FSlipTypes, primary->CustomerType());
    if (primary->IsNamed()) FSlipTypes.Include(stNamed);
    primary->SetReserveKey(FReserveKey);
    primary->SetNextReserveKey(FNextReserveKey);
    TSlipTypes primaryTypes = primary->SlipTypes();
    if (!FReserveKey.isEmpty()) primaryTypes.Include(stReserved);
    if (!FNextReserveKey.isEmpty()) primaryTypes.Include(stNextReserved);
    primary->SetSlipTypes(primaryTypes);
  } else {
    IncludeCustomerType(FSlipTypes, FCustomer->CustomerType());
    if (!FNamedStaffKey.isEmpty()) FSlipTypes.Include(stNamed);
  }
  SetIsClaim(claim);
}

void TSlip::CheckPaymentTypes() {
  if (FPaymentTypes.Contains(ptAfter)) {
    FCashPayment = 0;
    FCreditPayment = 0;
    FGiftPayment = 0;
    FElsePayment = 0;
    FBeforePayment = 0;
    FPaymentTypes = TPaymentTypes{ptAfter};
    FPaymentStatus = psNone;
    FBalance = FPayment;
    return;
  }
  TPaymentTypes types;
  if (FCashPayment > 0) types.Include(ptCash);
  if (FCreditPayment > 0) types.Include(ptCredit);
  if (FGiftPayment > 0) types.Include(ptGift);
  if (FElsePayment > 0) types.Include(ptElse);
  if (FBeforePayment > 0) types.Include(ptBefore);
  FPaymentTypes = types;
  FPaymentStatus = psPaid;
  FBalance = 0;
}

void TSlip::UpdatePoint() {
  FPoint->SetEnabled(true);
  FPoint->SetConfirmed(Paid());
  FPoint->SetKind(pkSlip);
  FPoint->SetDate(FDate);
  PointSystem.Calc(*this);
}

// --- TSlip: discounts and payment --------------------------------------------------

bool TSlip::MatchesOff(const TSlipItem& AItem, TMenuKind AKind, const TStringList* AServices) {
  if (AKind != mkElse && AItem.Kind() != AKind) return false;
  return !AServices || AServices->Count() == 0 || AServices->IndexOf(AItem.ServiceKey()) >= 0;
}

qint64 TSlip::MatchingTotal(TMenuKind AKind, const TStringList* AServices) const {
  qint64 sum = 0;
  for (const TSlipItem* item : FItems) {
    if (item && MatchesOff(*item, AKind, AServices)) {
      sum += item->TotalPrice().GetValue(item->TaxType());
    }
  }
  return sum;
}

TPrice TSlip::ApplyDiscount(const TDiscountItem& ADiscount) {
  // The discount is this slip's: its fractions follow the slip's rule.
  CurrentFractionType = FFractionType;
  const int value = StrToIntDef(ADiscount.Value(), 0);
  const TStringList& categories = ADiscount.Categories();
  TPrice result;
  for (TSlipItem* item : FItems) {
    if (!item || !ADiscount.Kinds().Contains(item->Kind())) continue;
    if (categories.Count() > 0 && categories.IndexOf(item->CategoryKey()) < 0) continue;
    TPrice off;
    if (ADiscount.DiscountKind() == dkDirect) {
      off.SetValue(value, item->TaxType(), FTaxRate);
    } else {
      off = PercentOf(item->TotalPrice(), value);
    }
    item->SetOff(off);
    result += off;
  }
  Calc();
  return result;
}

int TSlip::ApplyTotalOff(int AOff, TMenuKind AKind, const TStringList* AServices) {
  CurrentFractionType = FFractionType;
  const qint64 sum = MatchingTotal(AKind, AServices);
  if (sum > 0) {
    qint64 spread = 0;
    TSlipItem* first = nullptr;
    for (int i = FItems.Count() - 1; i >= 0; --i) {
      TSlipItem* item = FItems[i];
      if (!item || !MatchesOff(*item, AKind, AServices)) continue;
      const TTaxType taxType = item->TaxType();
      // The line's share of AOff, cut toward zero (exact, not in floating point).
      const qint64 share = qint64(item->TotalPrice().GetValue(taxType)) * AOff / sum;
      TPrice off;
      off.SetValue(qint32(share), taxType, -1);
      item->SetOff(off);
      spread += share;
      first = item;
    }
    if (first && spread != AOff) {
      const TTaxType taxType = first->TaxType();
      TPrice off;
      off.SetValue(first->Off().GetValue(taxType) + qint32(AOff - spread), taxType, -1);
      first->SetOff(off);
    }
  }
  Calc();
  return AOff;
}

int TSlip::ApplyTotalPercentOff(int APer, TMenuKind AKind, const TStringList* AServices) {
  const qint64 sum = MatchingTotal(AKind, AServices);
  if (sum < 1) return 0;
  // APer / 100 of the sum is APer * sum * 100 ten-thousandths of a yen.
  const qint32 off = ApplyFraction(FFractionType, qint64(APer) * sum * 100);
  return ApplyTotalOff(off, AKind, AServices);
}

void TSlip::ApplyAllItemPercentOff(int APer, TMenuKind AKind, const TStringList* AServices) {
  CurrentFractionType = FFractionType;
  for (TSlipItem* item : FItems) {
    if (item && MatchesOff(*item, AKind, AServices)) {
      item->SetOff(PercentOf(item->TotalPrice(), APer));
    }
  }
  Calc();
}

void TSlip::TotalPaymentPass(int APayment) {
  CurrentFractionType = FFractionType;
  const qint64 difference = qint64(FTotalPrice.WithTax) - APayment;
  const bool allLines = !(FTechPrice.WithTax > difference);
  const qint64 base = allLines ? FTotalPrice.WithTax : FTechPrice.WithTax;
  if (base <= 0) return;
  qint64 spread = 0;
  TSlipItem* first = nullptr;
  for (int i = FItems.Count() - 1; i >= 0; --i) {
    TSlipItem* item = FItems[i];
    if (!item || !(allLines || item->Kind() == mkTech)) continue;
    // The line's share of the difference, cut toward zero (exact, not in floating point).
    const qint64 share = qint64(item->Price().WithTax) * difference / base;
    TPrice off;
    off.SetValue(qint32(share), ttInclude, -1);
    item->SetOff(off);
    spread += share;
    first = item;
  }
  const qint64 remainder = difference - spread;
  if (remainder != 0 && first) {
    TPrice off;
    off.SetValue(first->Off().WithTax + qint32(remainder), ttInclude, -1);
    first->SetOff(off);
  }
  Calc();
}

TTotalPaymentResult TSlip::ApplyTotalPayment(int APayment) {
  constexpr int MaxPasses = 3;
  const TFractionType entryType = FFractionType;
  TTotalPaymentResult result;
  // Each pass tries another fraction type: the slip's own, then the two others.
  TFractionType type = entryType;
  while (result.Passes < MaxPasses) {
    FFractionType = type;
    TotalPaymentPass(APayment);
    ++result.Passes;
    if (FPayment == APayment) {
      result.Succeeded = true;
      return result;
    }
    type = NextFractionType(type);
  }
  // No fraction type gives the payment: the slip keeps its own type, and its figures
  // are computed under that type again.
  FFractionType = entryType;
  Calc();
  return result;
}

}  // namespace pelok
