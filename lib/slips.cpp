/*
 * Keeps a sales slip: its lines, the customer as of the visit, the payments, the totals and the
 * links to other visits. Calc, the checks and the Apply methods hand the slip to a temporary
 * TSlipCalculation. The plain getters derive their answer from the lines on each call, and Clear
 * sets the computed figures back to zero. Assign, Equals, SaveToJson and LoadFromJson each walk
 * the fields by hand, so a new field has to be considered in all four. Lines refer back to their
 * slip, and that link is set again after a copy and after a load.
 */
#include "lib/slips.h"

#include <iterator>

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/slipcalc.h"
#include "lib/tax.h"
#include "lib/timeranges.h"

namespace pelok {

// Program-wide settings. The constructor copies the rounding, fraction and tax method into each
// new slip, so changing one of these later leaves existing slips as they are.
TRoundType DefaultRoundType = rtNotRound;
TFractionType DefaultFractionType = ftTrunc;
TTaxCalcMethod DefaultTaxCalcMethod = tcmTotal;
int BackYearsForChain = 3;
int LatestCount = 5;

namespace {

// Repeats the initial values given above. A default changed in one of the two places only would
// differ between program start and a reset.
void ResetSlipDefaults() {
  DefaultRoundType = rtNotRound;
  DefaultFractionType = ftTrunc;
  DefaultTaxCalcMethod = tcmTotal;
  BackYearsForChain = 3;
  LatestCount = 5;
}

// The constant exists for its initialiser: ResetSlipDefaults is registered as a side effect of
// start-up, with no call needed elsewhere.
[[maybe_unused]] const bool slipDefaultsRegistered = RegisterProgramDefault(&ResetSlipDefaults);

using TSlipServiceOps = TBaseList<TSlipService>;
using TSlipItemOps = TBaseList<TSlipItem>;
using TApproachOps = TBaseList<TApproach>;
using TSlipWorkOps = TBaseList<TSlipWork>;
using TSlipClaimOps = TBaseList<TSlipClaim>;
using TStockItemOps = TBaseList<TStockItem>;

// Indexed by the ordinal of TSlipState, so the order must follow the enumeration. The fixed size
// rejects surplus captions at compile time, but a missing one would silently become a null
// pointer.
constexpr const char16_t* SlipStateCaptions[SlipStateCount] = {u"予約中", u"来店前", u"来店中",
                                                               u"施術中", u"精算済", u"退店済"};
// Indexed by the action number, 0 to 3. The size comes from the list itself, and
// GetSlipLogActionCaption takes its upper bound from it, so an appended caption is reachable at
// once.
constexpr const char16_t* SlipLogActionCaptions[] = {u"新規作成", u"更新", u"削除", u"復元"};

// A key of the work-key text: quoted when it holds a blank, a comma or a double quote.
QString CommaItem(const QString& AKey) {
  // Just these three characters lead to quoting; a key without them goes into the list unchanged.
  if (!AKey.contains(QLatin1Char(' ')) && !AKey.contains(QLatin1Char(',')) &&
      !AKey.contains(QLatin1Char('"'))) {
    return AKey;
  }
  QString quoted = AKey;
  // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
  // doubled too. The key a"b becomes "a""b".
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A sexuality read from JSON: only the values of a signed byte are kept.
qint8 SexualityOf(qint32 AValue, qint8 ACurrent) {
  // A plain cast would wrap: 200 would turn into -56. An out-of-range number therefore leaves the
  // current value in place.
  return AValue >= -128 && AValue <= 127 ? qint8(AValue) : ACurrent;
}

}  // namespace

QString GetSlipStateCaption(TSlipState AValue) {
  // The value indexes a plain array, and an enum variable can hold a number outside its members,
  // so the bounds are tested first and give an empty text.
  if (AValue < 0 || AValue >= SlipStateCount) return QString();
  return QString::fromUtf16(SlipStateCaptions[AValue]);
}

QString GetSlipLogActionCaption(int AAction) {
  if (AAction < 0 || AAction >= int(std::size(SlipLogActionCaptions))) return QString();
  return QString::fromUtf16(SlipLogActionCaptions[AAction]);
}

// --- TSlipTaxDetails ---------------------------------------------------------------

bool TSlipTaxDetails::Contains(double ARate) const {
  // Rates are matched by exact floating-point equality here, in Value and in Add. A rate has to be
  // looked up with the same double it was added with; one that differs in the last digit counts as
  // another rate.
  for (const auto& item : FItems) {
    if (item.first == ARate) return true;
  }
  return false;
}

qint32 TSlipTaxDetails::Value(double ARate) const {
  for (const auto& item : FItems) {
    if (item.first == ARate) return item.second;
  }
  // An unknown rate gives the same 0 as a rate whose tax adds up to 0; Contains tells the two
  // apart.
  return 0;
}

// Keeps one entry per rate, in the order the rates first appear. Adding 50 at 0.10, 8 at 0.08 and
// 30 at 0.10 leaves two entries: 80 for 0.10 and 8 for 0.08.
void TSlipTaxDetails::Add(double ARate, qint32 ATax) {
  for (auto& item : FItems) {
    if (item.first == ARate) {
      item.second += ATax;
      return;
    }
  }
  FItems.emplace_back(ARate, ATax);
}

// --- TSlip -------------------------------------------------------------------------

TSlip::TSlip()
    : FCustomer(std::make_unique<TCustomer>()),
      FStock(std::make_unique<TStockAdjustment>(TStockKind(-1))),
      FVisitTime(Now()),
      FRoundType(DefaultRoundType),
      FFractionType(DefaultFractionType),
      FTaxCalcMethod(DefaultTaxCalcMethod),
      FWarnings(std::make_unique<TLineMemoList>()),
      FPoint(std::make_unique<TPointHistory>()) {
  FCustomer->SetCustomerType(ctNew);
  FSexuality = FCustomer->Sexuality();
  FPoint->SetKind(pkSlip);
  // Goes through SetDate instead of writing FDate, so that the tax rate of today is filled in as
  // well.
  SetDate(pelok::Date());
  Clear();
}

TSlip::~TSlip() = default;

// Resets computed figures only: the lines, payments, discounts, staff, times and the slip's own
// tax rate stay. The visit kinds stay in the list too, each with its own figures cleared.
void TSlip::Clear() {
  FTotals.Clear();
  FTechCount = 0;
  FItemCount = 0;
  for (TSlipService* service : FServices) {
    // The lists may hold null entries, and the loops over them in these methods skip those.
    if (service) service->Clear();
  }
  FWork.Clear();
  for (int i = 0; i < TaxTypeCount; ++i) {
    FTaxTypeCounts[i] = 0;
    FTaxTypeMenuSales[i] = 0;
    FTaxTypeMenuTaxs[i] = 0;
  }
  FTaxDetails.Clear();
}

QString TSlip::GetDisplayName() const {
  // The number is padded to eight digits, so ID 42 gives 伝票:00000042. Without a positive ID the
  // slip is shown as a new one.
  if (ID() > 0) return QStringLiteral("伝票:") + FormatFloat(QStringLiteral("00000000"), ID());
  return QStringLiteral("新規伝票");
}

// Day and standard rate change together here. Assign and LoadFromJson write both fields directly
// instead, so a copied or stored slip keeps the rate it was made with. The lines are not touched
// by this call.
void TSlip::SetDate(TDate AValue) {
  FDate = AValue;
  FTaxRate = TTax::GetRate(AValue);
}

void TSlip::SetShop(const TShop* AValue) {
  // Thrown before either field is written, so a failed call leaves the previous shop intact.
  if (!AValue) throw EApplicationError(QStringLiteral("店舗を割り当ててください"));
  FShopID = AValue->ID();
  FShopKey = AValue->Key();
}

// Copies into the customer object the slip owns. The slip's separate snapshot fields, such as
// FRankKey and FJobKey, do not follow until ResetCustomerParams is called.
void TSlip::SetCustomer(const TCustomer& AValue) {
  FCustomer->Assign(&AValue);
}

// Takes the key the customer has at this moment. To remember the former customer it must run
// before SetCustomer replaces the contents.
void TSlip::BackupCustomerKey() {
  FModifiedCustomerKey = FCustomer->Key();
}

// Begins the visit afresh: the four later times return to their unset value, so nothing from an
// earlier run of the same slip remains. The state of the slip is not changed.
void TSlip::Visit(const THMTime& ATime) {
  FVisitTime = ATime;
  FStartTime = THMTime();
  FFinishTime = THMTime();
  FPaidTime = THMTime();
  FLeaveTime = THMTime();
}

// Leaves exactly one of stValid and stClaim in the set. Both are taken out first, since including
// the new one alone would leave the old one beside it; the other slip types stay.
void TSlip::SetIsClaim(bool AValue) {
  FSlipTypes.Exclude(stValid);
  FSlipTypes.Exclude(stClaim);
  FSlipTypes.Include(AValue ? stClaim : stValid);
}

TSlipService* TSlip::FindService(const QString& AKey) const {
  return TSlipServiceOps::Find(FServices, AKey);
}

// A key that is empty or matches no visit kind on the slip falls back to the first one. With no
// visit kinds at all the result is null, so callers have to test it.
TSlipService* TSlip::GetPrimaryService() const {
  if (!FPrimaryServiceKey.isEmpty()) {
    if (TSlipService* service = FindService(FPrimaryServiceKey)) return service;
  }
  return FServices.IsEmpty() ? nullptr : FServices.First();
}

// Compares keys exactly, upper and lower case included.
bool TSlip::HasServiceMenu(const QString& AServiceKey) const {
  for (const TSlipItem* item : FItems) {
    if (item && item->ServiceKey() == AServiceKey) return true;
  }
  return false;
}

// Counts the staff lines as they stand, so a line whose staff key is empty still counts until
// TSlipItem::PackStaffKeys has removed it.
int TSlip::GetMaxItemStaffCount() const {
  int result = 0;
  for (const TSlipItem* item : FItems) {
    if (item && item->StaffKeys().Count() > result) result = item->StaffKeys().Count();
  }
  return result;
}

// Adds the menu's minutes once per technique line; the line's count does not enter. A 60-minute
// menu with count 2 and a 30-minute menu with count 1 give 90.
int TSlip::GetMenuMinutes() const {
  int result = 0;
  for (const TSlipItem* item : FItems) {
    if (item && item->Kind() == mkTech) result += item->Minutes();
  }
  return result;
}

// Lists the keys of the slip's own work steps that have a staff member, in list order. Steps W1
// and W 3 with staff and W2 without give W1,"W 3".
QString TSlip::GetDefineWorkKeys() const {
  QStringList keys;
  for (const TSlipWork* work : FWorks) {
    if (work && !work->StaffKey().isEmpty()) keys << CommaItem(work->Key());
  }
  return keys.join(QLatin1Char(','));
}

// Whole days from the slip to the next visit: a slip on the 3rd and a visit on the 10th give 7. An
// unset date, the same day or an earlier day gives 0, so the result is never negative.
int TSlip::GetNextDays() const {
  if (!(FNextVisit.Date > 0) || CompareDate(FNextVisit.Date, FDate) <= 0) return 0;
  return int(DayNumberOf(FNextVisit.Date) - DayNumberOf(FDate));
}

// The mirror of GetNextDays. A result of 0 may mean no previous visit or one on the same day;
// FLastVisit.Date tells which.
int TSlip::GetLastDays() const {
  if (!(FLastVisit.Date > 0) || CompareDate(FLastVisit.Date, FDate) >= 0) return 0;
  return int(DayNumberOf(FDate) - DayNumberOf(FLastVisit.Date));
}

// ttNone and values outside the enumeration are turned away before the array is indexed. The
// per-type figures are neither copied by Assign nor stored in the JSON.
qint32 TSlip::MenuTaxOfTaxType(TTaxType ATaxType) const {
  if (ATaxType <= ttNone || ATaxType >= TaxTypeCount) return 0;
  return FTaxTypeMenuTaxs[ATaxType];
}

qint32 TSlip::MenuTotalOfTaxType(TTaxType ATaxType) const {
  if (ATaxType <= ttNone || ATaxType >= TaxTypeCount) return 0;
  return FTaxTypeMenuSales[ATaxType];
}

// Spans arrival to departure, while GetWorkingMinutes spans only the start to the finish of the
// work. Both leave the arithmetic on the times to TTimeRange.
int TSlip::GetStayMinutes() const {
  return TTimeRange::MinutesBetween(FVisitTime, FLeaveTime);
}

int TSlip::GetWorkingMinutes() const {
  return TTimeRange::MinutesBetween(FStartTime, FFinishTime);
}

// Combines the bits of the lines with a bitwise OR, so a bit is set when at least one line has it:
// lines with 1 and 5 give 5, not 6.
int TSlip::GetAggregates() const {
  int result = 0;
  for (const TSlipItem* item : FItems) {
    if (item) result |= item->Aggregates();
  }
  return result;
}

// Refreshes the slip's snapshot of the customer and tells whether the two differed beforehand. The
// comparison has to come before the copying, as afterwards there would be nothing left to find.
bool TSlip::ResetCustomerParams() {
  const TCustomer& c = *FCustomer;
  const bool result = FCustomerType != c.CustomerType() || FMainStaffKey != c.MainStaffKey() ||
                      FJobKey != c.JobKey() || FMemberTypeKey != c.MemberTypeKey() ||
                      FRankKey != c.RankKey() || FGenerationKey != c.GenerationKey() ||
                      FReasonKey != c.ReasonKey() || FSexuality != c.Sexuality();
  FCustomerType = c.CustomerType();
  FMainStaffKey = c.MainStaffKey();
  FJobKey = c.JobKey();
  FMemberTypeKey = c.MemberTypeKey();
  FRankKey = c.RankKey();
  FGenerationKey = c.GenerationKey();
  FSexuality = c.Sexuality();
  // Only a new customer's reason is taken over; for other types the slip keeps the one it has. The
  // test relies on FCustomerType having been updated a few lines above.
  if (FCustomerType == ctNew) FReasonKey = c.ReasonKey();
  return result;
}

// Builds a comma-separated list of conditions, the customer type first. A fixed customer born in
// March, on a March slip with a next reservation, gives FIXED,BIRTHMONTH,NEXT. The type is read
// from the customer itself, not from the slip's snapshot.
QString TSlip::GetCustomerParams() const {
  const TCustomer& c = *FCustomer;
  QString result;
  switch (c.CustomerType()) {
    case ctFree:
      // Returns at once, so a free customer gets neither the birth month nor the reservation mark.
      return QStringLiteral("FREE");
    case ctNew:
      result = QStringLiteral("NEW");
      break;
    case ctReturn:
      result = QStringLiteral("RETURN");
      break;
    case ctFixed:
      result = QStringLiteral("FIXED");
      break;
    case ctLost:
      result = QStringLiteral("LOST");
      break;
  }
  // A blank birthday is ruled out before its month is looked at. Only the month is compared, with
  // that of the slip's day and not of today.
  if (c.Birthday().BirthdayType() != btBlank && c.Birthday().Month() == MonthOf(FDate)) {
    result += QStringLiteral(",BIRTHMONTH");
  }
  if (!FNextReserveKey.isEmpty()) result += QStringLiteral(",NEXT");
  return result;
}

// Rebuilds the stock adjustment of the slip from its current lines. The shop, day, key and
// customer name are copied in, so it has to run again after one of them or a line changes.
void TSlip::ResetStockParams() {
  TStockAdjustment& stock = *FStock;
  stock.ApplyShopParam(FShopID, FShopKey);
  stock.SetDate(FDate);
  stock.SetReason(srSales);
  stock.SetRelativeKind(srSlip);
  stock.SetRelativeKey(Key());
  stock.SetCaption(FCustomer->DisplayName() + QStringLiteral(" 様へ販売"));
  // Emptied first, because the loop adds to lines it finds; without this a second call would count
  // the same goods twice.
  stock.Items().Clear();
  for (int i = 0; i < FItems.Count(); ++i) {
    const TSlipItem* item = FItems[i];
    // Only goods whose stock is managed move stock; technique lines and unmanaged goods are passed
    // over.
    if (!item || item->Kind() != mkItem || !item->ManageStock()) continue;
    // Lines selling the same goods are merged into one: counts 2 and 3 become 5. The merged line
    // keeps the price and relative key of the first.
    if (TStockItem* line = stock.FindItem(item->Key())) {
      line->SetCount(line->Count() + item->Count());
      continue;
    }
    auto line = std::make_unique<TStockItem>();
    line->Assign(item);
    // Set after Assign, which would otherwise overwrite it: the stock line carries the sales
    // figure of the slip line.
    line->SetPrice(item->Sales());
    // The slip key plus the position in FItems, so the third line of slip A gets A_2. Skipped
    // lines use up their position, which leaves gaps in the numbers.
    line->SetRelativeKey(Key() + QLatin1Char('_') + QString::number(i));
    line->SetCount(item->Count());
    stock.Items().Add(std::move(line));
  }
}

// The calculation object lives for this one call and works on the slip by reference, so its
// results end up in the slip's own fields. The methods below, down to ApplyTotalPayment, work the
// same way.
void TSlip::Calc() {
  TSlipCalculation(*this).Calc();
}

void TSlip::CheckSlipTypes() {
  TSlipCalculation(*this).CheckSlipTypes();
}

void TSlip::CheckPaymentTypes() {
  TSlipCalculation(*this).CheckPaymentTypes();
}

void TSlip::UpdatePoint() {
  TSlipCalculation(*this).UpdatePoint();
}

TPrice TSlip::ApplyDiscount(const TDiscountItem& ADiscount) {
  return TSlipCalculation(*this).ApplyDiscount(ADiscount);
}

int TSlip::ApplyTotalOff(int AOff, TMenuKind AKind, const TStringList* AServices) {
  return TSlipCalculation(*this).ApplyTotalOff(AOff, AKind, AServices);
}

int TSlip::ApplyTotalPercentOff(int APer, TMenuKind AKind, const TStringList* AServices) {
  return TSlipCalculation(*this).ApplyTotalPercentOff(APer, AKind, AServices);
}

void TSlip::ApplyAllItemPercentOff(int APer, TMenuKind AKind, const TStringList* AServices) {
  TSlipCalculation(*this).ApplyAllItemPercentOff(APer, AKind, AServices);
}

TTotalPaymentResult TSlip::ApplyTotalPayment(int APayment) {
  return TSlipCalculation(*this).ApplyTotalPayment(APayment);
}

void TSlip::Assign(const TObject* Source) {
  // Stops a slip from rebuilding its lists out of themselves.
  if (Source == this) return;
  // A source of another type skips the whole block, and only the base class part at the end is
  // copied.
  if (const auto* src = dynamic_cast<const TSlip*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FDate = src->FDate;
    FStatus = src->FStatus;
    // The customer, stock, points and warnings are owned objects, so their contents are copied and
    // the pointers stay. Sharing a pointer would leave two slips owning one object.
    FCustomer->Assign(src->FCustomer.get());
    FRegistCustomer = src->FRegistCustomer;
    FModifiedCustomerKey = src->FModifiedCustomerKey;
    TSlipServiceOps::CloneList(src->FServices, FServices);
    TSlipItemOps::CloneList(src->FItems, FItems);
    // The cloned lines must refer to this slip, since they take their fraction type and tax rate
    // from it. They do not own it, so a link to the source could outlive the source.
    for (TSlipItem* item : FItems) {
      if (item) item->SetSlip(this);
    }
    TSlipWorkOps::CloneList(src->FWorks, FWorks);
    TApproachOps::CloneList(src->FApproaches, FApproaches);
    TSlipClaimOps::CloneList(src->FClaims, FClaims);
    FParentKey = src->FParentKey;
    FStaffKey = src->FStaffKey;
    FNamedStaffKey = src->FNamedStaffKey;
    FMainStaffKey = src->FMainStaffKey;
    FPrimaryServiceKey = src->FPrimaryServiceKey;
    FContinuousCount = src->FContinuousCount;
    FStartTime = src->FStartTime;
    FVisitTime = src->FVisitTime;
    FLeaveTime = src->FLeaveTime;
    FPaidTime = src->FPaidTime;
    FFinishTime = src->FFinishTime;
    // SlipStoredTotals names the totals that are copied here, compared in Equals and written to
    // and read from the JSON. A total added to that table takes part in all of these.
    AssignTotals(FTotals, src->FTotals, SlipStoredTotals);
    FPointOff = src->FPointOff;
    FSlipOff = src->FSlipOff;
    FSpecialOff = src->FSpecialOff;
    FTechCount = src->FTechCount;
    FItemCount = src->FItemCount;
    // Copied as it is and not derived from the date again, so the copy keeps the rate the source
    // was computed with.
    FTaxRate = src->FTaxRate;
    FAdjustment = src->FAdjustment;
    FPayment = src->FPayment;
    FCashPayment = src->FCashPayment;
    FCreditPayment = src->FCreditPayment;
    FGiftPayment = src->FGiftPayment;
    FElsePayment = src->FElsePayment;
    FBeforePayment = src->FBeforePayment;
    FAfterPayment = src->FAfterPayment;
    FPaidDate = src->FPaidDate;
    FReceived = src->FReceived;
    FBalance = src->FBalance;
    FPointOffType = src->FPointOffType;
    FSpecialOffType = src->FSpecialOffType;
    FFractionType = src->FFractionType;
    FCreditKey = src->FCreditKey;
    FGiftKey = src->FGiftKey;
    FElseKey = src->FElseKey;
    FBeforeKey = src->FBeforeKey;
    FAfterKey = src->FAfterKey;
    FTaxCalcMethod = src->FTaxCalcMethod;
    FRoundType = src->FRoundType;
    FPaymentTypes = src->FPaymentTypes;
    FPaymentStatus = src->FPaymentStatus;
    FLockStatus = src->FLockStatus;
    FSlipStaffKey = src->FSlipStaffKey;
    FReserveKey = src->FReserveKey;
    FNextReserveKey = src->FNextReserveKey;
    FSourceKey = src->FSourceKey;
    FNextReserveInfo = src->FNextReserveInfo;
    FCustomerType = src->FCustomerType;
    FSexuality = src->FSexuality;
    FRankKey = src->FRankKey;
    FJobKey = src->FJobKey;
    FReasonKey = src->FReasonKey;
    FGenerationKey = src->FGenerationKey;
    FMemberTypeKey = src->FMemberTypeKey;
    FLastVisit = src->FLastVisit;
    FNextVisit = src->FNextVisit;
    FSlipTypes = src->FSlipTypes;
    FStock->Assign(src->FStock.get());
    FWork = src->FWork;
    FPoint->Assign(src->FPoint.get());
    FWarnings->Assign(src->FWarnings.get());
  }
  TBaseObject::Assign(Source);
}

// Not every field takes part: the stock adjustment, the balance, the technique and item counts and
// the work totals are left out, so slips differing only there compare equal. A null or an object
// of another type gives false.
bool TSlip::Equals(const TObject* Obj) const {
  const auto* o = dynamic_cast<const TSlip*>(Obj);
  if (!o) return false;
  // 1-3: shop, day, state, customer and lines.
  if (!(FShopID == o->FShopID && FShopKey == o->FShopKey && SameDate(FDate, o->FDate) &&
        FStatus == o->FStatus && FCustomer->Equals(o->FCustomer.get()) &&
        FRegistCustomer == o->FRegistCustomer && FModifiedCustomerKey == o->FModifiedCustomerKey &&
        TSlipServiceOps::Equals(FServices, o->FServices) &&
        TSlipItemOps::Equals(FItems, o->FItems) && TSlipWorkOps::Equals(FWorks, o->FWorks) &&
        TApproachOps::Equals(FApproaches, o->FApproaches) &&
        TSlipClaimOps::Equals(FClaims, o->FClaims))) {
    return false;
  }
  // 4-5: staff, times and totals.
  if (!(FParentKey == o->FParentKey && FStaffKey == o->FStaffKey &&
        FNamedStaffKey == o->FNamedStaffKey && FMainStaffKey == o->FMainStaffKey &&
        FPrimaryServiceKey == o->FPrimaryServiceKey && FContinuousCount == o->FContinuousCount &&
        FStartTime == o->FStartTime && FVisitTime == o->FVisitTime && FLeaveTime == o->FLeaveTime &&
        FPaidTime == o->FPaidTime && FFinishTime == o->FFinishTime &&
        SameTotals(FTotals, o->FTotals, SlipStoredTotals) && FPointOff == o->FPointOff &&
        FSpecialOff == o->FSpecialOff && FSlipOff == o->FSlipOff)) {
    return false;
  }
  // 6-7: payment and money settings; the rate as whole percent.
  if (!(FLockStatus == o->FLockStatus &&
        TTax::RateToPercent(FTaxRate) == TTax::RateToPercent(o->FTaxRate) &&
        FAdjustment == o->FAdjustment && FPayment == o->FPayment &&
        FCashPayment == o->FCashPayment && FCreditPayment == o->FCreditPayment &&
        FGiftPayment == o->FGiftPayment && FElsePayment == o->FElsePayment &&
        FBeforePayment == o->FBeforePayment && FAfterPayment == o->FAfterPayment &&
        SameDate(FPaidDate, o->FPaidDate) && FReceived == o->FReceived &&
        FSlipStaffKey == o->FSlipStaffKey && FPointOffType == o->FPointOffType &&
        FSpecialOffType == o->FSpecialOffType && FPaymentTypes == o->FPaymentTypes &&
        FPaymentStatus == o->FPaymentStatus && FFractionType == o->FFractionType &&
        FCreditKey == o->FCreditKey && FGiftKey == o->FGiftKey && FElseKey == o->FElseKey &&
        FBeforeKey == o->FBeforeKey && FAfterKey == o->FAfterKey &&
        FTaxCalcMethod == o->FTaxCalcMethod && FRoundType == o->FRoundType &&
        FReserveKey == o->FReserveKey && FNextReserveKey == o->FNextReserveKey &&
        FSourceKey == o->FSourceKey && FNextReserveInfo == o->FNextReserveInfo &&
        FCustomerType == o->FCustomerType && FSexuality == o->FSexuality)) {
    return false;
  }
  // 8-9: the customer snapshot, previous and next visit, warnings, points and types.
  return FRankKey == o->FRankKey && FJobKey == o->FJobKey && FReasonKey == o->FReasonKey &&
         FGenerationKey == o->FGenerationKey && FMemberTypeKey == o->FMemberTypeKey &&
         FLastVisit == o->FLastVisit && FNextVisit == o->FNextVisit &&
         FWarnings->Equals(o->FWarnings.get()) && FPoint->Equals(o->FPoint.get()) &&
         FSlipTypes == o->FSlipTypes && TBaseObject::Equals(Obj);
}

// The member names are the storage format shared with LoadFromJson; renaming one on either side
// would cut off slips already stored. The warnings and FModifiedCustomerKey are not written.
void TSlip::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonDateTime("Date", FDate);
  WriteJsonInteger("Status", FStatus);
  WriteJsonObject("Customer", *FCustomer);
  WriteJsonBool("RegistCustomer", FRegistCustomer);
  WriteJsonArray("Services", TSlipServiceOps::ToJsonArray(FServices, JsonAllocator()));
  WriteJsonArray("Items", TSlipItemOps::ToJsonArray(FItems, JsonAllocator()));
  WriteJsonArray("Works", TSlipWorkOps::ToJsonArray(FWorks, JsonAllocator()));
  WriteJsonArray("Approaches", TApproachOps::ToJsonArray(FApproaches, JsonAllocator()));
  WriteJsonArray("Claims", TSlipClaimOps::ToJsonArray(FClaims, JsonAllocator()));
  WriteJsonString("ParentKey", FParentKey);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("NamedStaffKey", FNamedStaffKey);
  WriteJsonString("MainStaffKey", FMainStaffKey);
  WriteJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  WriteJsonInteger("ContinuousCount", FContinuousCount);
  WriteJsonInteger("StartTime", int(FStartTime));
  WriteJsonInteger("VisitTime", int(FVisitTime));
  WriteJsonInteger("LeaveTime", int(FLeaveTime));
  WriteJsonInteger("PaidTime", int(FPaidTime));
  WriteJsonInteger("FinishTime", int(FFinishTime));
  for (const TSlipTotalsField& total : SlipStoredTotals) {
    WriteJsonPrice(total.Key, FTotals.*total.Field);
  }
  WriteJsonInteger("PointOff", FPointOff);
  WriteJsonPrice("SlipOff", FSlipOff);
  WriteJsonInteger("SpecialOff", FSpecialOff);
  WriteJsonInteger("TechCount", FTechCount);
  WriteJsonInteger("ItemCount", FItemCount);
  WriteJsonDouble("TaxRate", FTaxRate);
  WriteJsonInteger("Adjustment", FAdjustment);
  WriteJsonInteger("Payment", FPayment);
  WriteJsonInteger("CashPayment", FCashPayment);
  WriteJsonInteger("CreditPayment", FCreditPayment);
  WriteJsonInteger("GiftPayment", FGiftPayment);
  WriteJsonInteger("ElsePayment", FElsePayment);
  WriteJsonInteger("BeforePayment", FBeforePayment);
  WriteJsonInteger("AfterPayment", FAfterPayment);
  WriteJsonDateTime("PaidDate", FPaidDate);
  WriteJsonInteger("Received", FReceived);
  WriteJsonInteger("Balance", FBalance);
  WriteJsonInteger("PointOffType", FPointOffType);
  WriteJsonInteger("SpecialOffType", FSpecialOffType);
  WriteJsonInteger("FractionType", FFractionType);
  WriteJsonString("CreditKey", FCreditKey);
  WriteJsonString("GiftKey", FGiftKey);
  WriteJsonString("ElseKey", FElseKey);
  WriteJsonString("BeforeKey", FBeforeKey);
  WriteJsonString("AfterKey", FAfterKey);
  WriteJsonInteger("TaxCalcMethod", FTaxCalcMethod);
  WriteJsonInteger("RoundType", FRoundType);
  WriteJsonInteger("PaymentTypes", PaymentTypesToInt(FPaymentTypes));
  WriteJsonInteger("PaymentStatus", FPaymentStatus);
  WriteJsonInteger("LockStatus", FLockStatus);
  WriteJsonString("SlipStaffKey", FSlipStaffKey);
  WriteJsonString("ReserveKey", FReserveKey);
  WriteJsonString("NextReserveKey", FNextReserveKey);
  WriteJsonString("SourceKey", FSourceKey);
  WriteJsonString("NextReserveInfo", FNextReserveInfo);
  WriteJsonInteger("CustomerType", FCustomerType);
  WriteJsonInteger("Sexuality", FSexuality);
  WriteJsonString("RankKey", FRankKey);
  WriteJsonString("JobKey", FJobKey);
  WriteJsonString("ReasonKey", FReasonKey);
  WriteJsonString("GenerationKey", FGenerationKey);
  WriteJsonString("MemberTypeKey", FMemberTypeKey);
  // The slip passes itself because the visit holder is a separate base class and needs the object
  // whose JSON it writes to.
  WriteVisitJson(*this, vlLast);
  WriteVisitJson(*this, vlNext);
  // Written as a bit mask: a slip with stClaim (bit 1) and stCut (bit 12) gives 2 + 4096 = 4098.
  // Reordering the enumeration would change the meaning of stored values.
  WriteJsonInteger("SlipTypes", SlipTypesToInt(FSlipTypes));
  WriteJsonObject("Stock", *FStock);
  WriteJsonInteger("WorkMinutes", FWork.Minutes);
  WriteJsonDouble("WorkPoint", FWork.Point);
  WriteJsonPrice("WorkPrice", FWork.Price);
  WriteJsonObject("Point", *FPoint);
}

// Most reads pass the field's current value as the fallback, so the state of the slip before
// loading matters. The prices are read without one.
void TSlip::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  // Written directly and not through SetDate, which would look the tax rate up anew; the stored
  // rate is read further down.
  FDate = ReadJsonDateTime("Date", FDate);
  // The last argument is the number of members and bounds the ordinals accepted from the JSON; the
  // other enumerations here are read the same way.
  FStatus = ReadJsonEnum("Status", FStatus, SlipStateCount);
  ReadJsonObject("Customer", *FCustomer);
  FRegistCustomer = ReadJsonBool("RegistCustomer", FRegistCustomer);
  TSlipServiceOps::ApplyJsonArray(GetJsonArray("Services"), FServices);
  // The lines belong to this slip from the start, so a slip read from its history
  // computes like one copied into an editor.
  TSlipItemOps::ApplyJsonArray(GetJsonArray("Items"), FItems);
  for (TSlipItem* item : FItems) {
    if (item) item->SetSlip(this);
  }
  TSlipWorkOps::ApplyJsonArray(GetJsonArray("Works"), FWorks);
  TApproachOps::ApplyJsonArray(GetJsonArray("Approaches"), FApproaches);
  TSlipClaimOps::ApplyJsonArray(GetJsonArray("Claims"), FClaims);
  FParentKey = ReadJsonString("ParentKey", FParentKey);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FNamedStaffKey = ReadJsonString("NamedStaffKey", FNamedStaffKey);
  FMainStaffKey = ReadJsonString("MainStaffKey", FMainStaffKey);
  FPrimaryServiceKey = ReadJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  FContinuousCount = ReadJsonInteger("ContinuousCount", FContinuousCount);
  FStartTime = THMTime(ReadJsonInteger("StartTime", int(FStartTime)));
  FVisitTime = THMTime(ReadJsonInteger("VisitTime", int(FVisitTime)));
  FLeaveTime = THMTime(ReadJsonInteger("LeaveTime", int(FLeaveTime)));
  FPaidTime = THMTime(ReadJsonInteger("PaidTime", int(FPaidTime)));
  FFinishTime = THMTime(ReadJsonInteger("FinishTime", int(FFinishTime)));
  for (const TSlipTotalsField& total : SlipStoredTotals) {
    FTotals.*total.Field = ReadJsonPrice(total.Key);
  }
  FPointOff = ReadJsonInteger("PointOff", FPointOff);
  FSlipOff = ReadJsonPrice("SlipOff");
  FSpecialOff = ReadJsonInteger("SpecialOff", FSpecialOff);
  FTechCount = ReadJsonInteger("TechCount", FTechCount);
  FItemCount = ReadJsonInteger("ItemCount", FItemCount);
  FTaxRate = ReadJsonDouble("TaxRate", FTaxRate);
  FAdjustment = ReadJsonInteger("Adjustment", FAdjustment);
  FPayment = ReadJsonInteger("Payment", FPayment);
  FCashPayment = ReadJsonInteger("CashPayment", FCashPayment);
  FCreditPayment = ReadJsonInteger("CreditPayment", FCreditPayment);
  FGiftPayment = ReadJsonInteger("GiftPayment", FGiftPayment);
  FElsePayment = ReadJsonInteger("ElsePayment", FElsePayment);
  FBeforePayment = ReadJsonInteger("BeforePayment", FBeforePayment);
  FAfterPayment = ReadJsonInteger("AfterPayment", FAfterPayment);
  FPaidDate = ReadJsonDateTime("PaidDate", FPaidDate);
  FReceived = ReadJsonInteger("Received", FReceived);
  FBalance = ReadJsonInteger("Balance", FBalance);
  FPointOffType = ReadJsonEnum("PointOffType", FPointOffType, 2);
  FSpecialOffType = ReadJsonEnum("SpecialOffType", FSpecialOffType, 2);
  FFractionType = ReadJsonEnum("FractionType", FFractionType, FractionTypeCount);
  FCreditKey = ReadJsonString("CreditKey", FCreditKey);
  FGiftKey = ReadJsonString("GiftKey", FGiftKey);
  FElseKey = ReadJsonString("ElseKey", FElseKey);
  FBeforeKey = ReadJsonString("BeforeKey", FBeforeKey);
  FAfterKey = ReadJsonString("AfterKey", FAfterKey);
  FTaxCalcMethod = ReadJsonEnum("TaxCalcMethod", FTaxCalcMethod, TaxCalcMethodCount);
  FRoundType = ReadJsonEnum("RoundType", FRoundType, RoundTypeCount);
  FPaymentTypes =
      IntToPaymentTypes(ReadJsonInteger("PaymentTypes", PaymentTypesToInt(FPaymentTypes)));
  FPaymentStatus = ReadJsonEnum("PaymentStatus", FPaymentStatus, 3);
  FLockStatus = ReadJsonEnum("LockStatus", FLockStatus, LockStatusCount);
  FSlipStaffKey = ReadJsonString("SlipStaffKey", FSlipStaffKey);
  FReserveKey = ReadJsonString("ReserveKey", FReserveKey);
  FNextReserveKey = ReadJsonString("NextReserveKey", FNextReserveKey);
  FSourceKey = ReadJsonString("SourceKey", FSourceKey);
  FNextReserveInfo = ReadJsonString("NextReserveInfo", FNextReserveInfo);
  FCustomerType = ReadJsonEnum("CustomerType", FCustomerType, CustomerTypeCount);
  // Read as a full integer first and then narrowed by SexualityOf, so a value too large for the
  // field is dropped and not wrapped.
  FSexuality = SexualityOf(ReadJsonInteger("Sexuality", FSexuality), FSexuality);
  FRankKey = ReadJsonString("RankKey", FRankKey);
  FJobKey = ReadJsonString("JobKey", FJobKey);
  FReasonKey = ReadJsonString("ReasonKey", FReasonKey);
  FGenerationKey = ReadJsonString("GenerationKey", FGenerationKey);
  FMemberTypeKey = ReadJsonString("MemberTypeKey", FMemberTypeKey);
  ReadVisitJson(*this, vlLast);
  ReadVisitJson(*this, vlNext);
  // Bits outside 0 to 16 are ignored, and the returned number of members is not needed here.
  IntToSlipTypes(ReadJsonInteger("SlipTypes", SlipTypesToInt(FSlipTypes)), FSlipTypes);
  ReadJsonObject("Stock", *FStock);
  // The work totals are stored as three members of the slip's own object, not as a nested one, so
  // they are read back one by one.
  FWork.Minutes = ReadJsonInteger("WorkMinutes", FWork.Minutes);
  FWork.Point = ReadJsonDouble("WorkPoint", FWork.Point);
  FWork.Price = ReadJsonPrice("WorkPrice");
  ReadJsonObject("Point", *FPoint);
}

}  // namespace pelok
