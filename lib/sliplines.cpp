/*
 * Computes the amounts of a slip's lines, and copies, compares and stores those lines with their
 * work steps, approaches, claims and the figures kept per service. A line gets its prices from a
 * menu through Assign and its steps through RebuildWorks; Calc then turns count, discount, tax
 * rate and fraction type into total, sales, profit and work totals. Copying and loading take over
 * the computed figures without computing them again, so a changed input shows only after the next
 * Calc. Saving and loading run the base class first and then the fields added here, under the same
 * key names in both directions.
 */
#include "lib/sliplines.h"

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/slips.h"
#include "lib/tax.h"
#include "lib/timeranges.h"

namespace pelok {

namespace {

using TSlipWorkOps = TBaseList<TSlipWork>;
using TApproachOps = TBaseList<TApproach>;
using TWorkOps = TBaseList<TWork>;

// Indexed by the ordinal of TSlipType, so the order here must follow the enum; a type inserted in
// only one of the two shifts the captions after it.
constexpr const char16_t* SlipTypeCaptions[SlipTypeCount] = {
    u"有効",   u"クレーム", u"技術",   u"店販",           u"指名",      u"紹介",
    u"予約有", u"次回予約", u"フリー", u"新規客",         u"再来客",    u"固定客",
    u"カット", u"カラー",   u"パーマ", u"トリートメント", u"ストレート"};
constexpr const char16_t* ApproachKindCaptions[ApproachKindCount] = {u"新規", u"継続"};

// The members of ordinal AFirst .. ALast whose bit is set; returns their number.
int BitsToSlipTypes(int AValue, int AFirst, int ALast, TSlipTypes& ATypes) {
  // The set starts empty, so members that ATypes held before the call are lost, including those
  // outside AFirst .. ALast.
  ATypes = TSlipTypes();
  int count = 0;
  // Bits outside the range are dropped without an error. With AFirst 0, the value 5 gives the
  // members of ordinals 0 and 2 and the result 2. The shift is done in an int, so ordinals have to
  // stay below 31.
  for (int n = AFirst; n <= ALast; ++n) {
    const int bit = 1 << n;
    if ((AValue & bit) == bit) {
      ATypes.Include(TSlipType(n));
      ++count;
    }
  }
  return count;
}

// Works := a step per work key found in AWorkList, in key order, none assigned.
void RebuildWorkSteps(const TStringList& AWorkKeys, const TWorkList& AWorkList,
                      TSlipWorkList& AWorks) {
  // The old steps go together with the staff assigned to them, so staff must be assigned again
  // after a rebuild.
  AWorks.Clear();
  for (int i = 0; i < AWorkKeys.Count(); ++i) {
    // A key that has no work in AWorkList is skipped silently, so there can be fewer steps than
    // keys; a key listed twice gives two steps.
    if (const TWork* work = TWorkOps::Find(AWorkList, AWorkKeys.Strings(i))) {
      AWorks.Add(TSlipWork::CreateFrom(work));
    }
  }
}

// Whether a "staffKey=flag" line names a staff member before its first "=".
bool HasStaffName(const QString& ALine) {
  // The index is -1 without "=" and 0 when the line starts with it, so "abc" and "=1" both fail
  // while "abc=1" passes.
  const qsizetype eq = ALine.indexOf(QLatin1Char('='));
  return eq > 0;
}

}  // namespace

QString GetSlipTypeCaption(TSlipType AValue) {
  // The value may be a cast integer; without this check an ordinal outside the enum would read
  // past the end of the table.
  if (AValue < 0 || AValue >= SlipTypeCount) return QString();
  return QString::fromUtf16(SlipTypeCaptions[AValue]);
}

QString GetApproachKindCaption(TApproachKind AValue) {
  if (AValue < 0 || AValue >= ApproachKindCount) return QString();
  return QString::fromUtf16(ApproachKindCaptions[AValue]);
}

// This is the form in which the types are stored, one bit per ordinal. Reordering the enum would
// therefore change the meaning of slips already saved.
int SlipTypesToInt(TSlipTypes AValue) {
  return int(AValue.Bits());
}

int IntToSlipTypes(int AValue, TSlipTypes& ATypes) {
  return BitsToSlipTypes(AValue, 0, SlipTypeCount - 1, ATypes);
}

// Bits keep their position in the whole TSlipType, not counted from FirstTechType; a bit that
// belongs to another slip type is left out of the result.
int IntToTechTypes(int AValue, TTechTypes& ATypes) {
  return BitsToSlipTypes(AValue, FirstTechType, LastTechType, ATypes);
}

// --- TWorkTotals -------------------------------------------------------------------

void TWorkTotals::AddAssigned(const TSlipWorkList& AWorks) {
  // Adds to the figures already held, so a caller that wants fresh totals clears them first. Steps
  // without staff count for nothing: of two steps of 30 and 20 minutes with only the first
  // assigned, Minutes grows by 30.
  for (const TSlipWork* work : AWorks) {
    if (!work || work->StaffKey().isEmpty()) continue;
    Minutes += work->Minutes();
    Point += work->Point();
    Price += work->Price();
  }
}

TWorkTotals& TWorkTotals::operator+=(const TWorkTotals& A) {
  Minutes += A.Minutes;
  Point += A.Point;
  Price += A.Price;
  return *this;
}

// --- TSlipWork ---------------------------------------------------------------------

TSlipWork::TSlipWork() = default;

TSlipWork::~TSlipWork() = default;

// A plain TWork as the source fills only the base part; the staff key and the named flag of this
// step then stay as they were.
void TSlipWork::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSlipWork*>(Source)) {
    FStaffKey = src->FStaffKey;
    FIsNamed = src->FIsNamed;
  }
  TWork::Assign(Source);
}

bool TSlipWork::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSlipWork*>(Obj);
  if (!other) return false;
  return FStaffKey == other->FStaffKey && FIsNamed == other->FIsNamed && TWork::Equals(Obj);
}

void TSlipWork::SaveToJson() const {
  TWork::SaveToJson();
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonBool("IsNamed", FIsNamed);
}

void TSlipWork::LoadFromJson() {
  TWork::LoadFromJson();
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FIsNamed = ReadJsonBool("IsNamed", FIsNamed);
}

// --- TApproach ---------------------------------------------------------------------

TApproach::TApproach() = default;

TApproach::~TApproach() = default;

// Resets only these three fields, the count to 1 and not to 0; success, kind and the menu part
// keep their values.
void TApproach::Clear() {
  FStaffKey.clear();
  FCount = 1;
  FSales.Clear();
}

void TApproach::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TApproach*>(Source)) {
    FSuccess = src->FSuccess;
    FCount = src->FCount;
    FSales = src->FSales;
    FApKind = src->FApKind;
    FStaffKey = src->FStaffKey;
  }
  TSaleMenu::Assign(Source);
}

bool TApproach::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TApproach*>(Obj);
  if (!other) return false;
  return FSuccess == other->FSuccess && FCount == other->FCount && FSales == other->FSales &&
         FApKind == other->FApKind && FStaffKey == other->FStaffKey && TSaleMenu::Equals(Obj);
}

void TApproach::SaveToJson() const {
  TSaleMenu::SaveToJson();
  WriteJsonBool("Success", FSuccess);
  WriteJsonInteger("Count", FCount);
  WriteJsonPrice("Sales", FSales);
  WriteJsonInteger("ApKind", FApKind);
  WriteJsonString("StaffKey", FStaffKey);
}

void TApproach::LoadFromJson() {
  TSaleMenu::LoadFromJson();
  FSuccess = ReadJsonBool("Success", FSuccess);
  FCount = ReadJsonInteger("Count", FCount);
  // Unlike the fields around it, the price is read without passing the present value along, so the
  // old sales are not offered as a fallback.
  FSales = ReadJsonPrice("Sales");
  FApKind = ReadJsonEnum("ApKind", FApKind, ApproachKindCount);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
}

// --- TSlipItem ---------------------------------------------------------------------

TSlipItem::TSlipItem() = default;

TSlipItem::TSlipItem(TSlip* ASlip) : FSlip(ASlip) {}

TSlipItem::~TSlipItem() = default;

// The approach is a snapshot: it takes the sales of the line's last Calc, and later changes to the
// line do not reach it. Its staff key is not set here.
TApproach* TSlipItem::AddApproach() {
  auto approach = std::make_unique<TApproach>();
  // A line is not a TApproach, so this copies only the menu part; count and sales have to be
  // handed over separately below.
  approach->Assign(this);
  approach->SetCount(FCount);
  approach->SetSales(FSales);
  approach->SetAPKind(akNew);
  approach->SetSuccess(true);
  // Taken before the move, which leaves the local pointer empty. The list owns the approach, so
  // the caller must not delete the result or use it after the approach has left the list.
  TApproach* result = approach.get();
  FApproaches.Add(std::move(approach));
  return result;
}

// FWork keeps the figures of the old steps until the next Calc, which then finds no assigned staff
// and leaves the work totals empty.
void TSlipItem::RebuildWorks(const TWorkList& AWorkList) {
  RebuildWorkSteps(WorkKeys(), AWorkList, FWorks);
}

void TSlipItem::PackStaffKeys() {
  // Runs backwards because a deletion moves the following lines up by one. A bare "abc" is deleted
  // as well, so CheckNamed has to run first if such lines are to survive.
  for (int i = FStaffKeys.Count() - 1; i >= 0; --i) {
    if (!HasStaffName(FStaffKeys.Strings(i))) FStaffKeys.Delete(i);
  }
}

void TSlipItem::CheckNamed() {
  for (int i = 0; i < FStaffKeys.Count(); ++i) {
    const QString line = FStaffKeys.Strings(i);
    // A bare staff key becomes "key=0"; a line that already carries a flag keeps it, and empty
    // lines are left for PackStaffKeys to remove.
    if (!line.isEmpty() && !line.contains(QLatin1Char('='))) {
      FStaffKeys.SetStrings(i, line + QStringLiteral("=0"));
    }
  }
}

// The slip's own rule comes first so that a line computed alone rounds like the slip it belongs
// to; the program-wide rule serves only a line without a slip.
void TSlipItem::Calc() {
  Calc(FSlip ? FSlip->FractionType() : CurrentFractionType);
}

// The amount on the side of the line's own tax type is the input, and the other sides are derived
// from it. The order matters: first the rate, then unit price, cost and discount, then the total,
// and from these the sales.
void TSlipItem::Calc(TFractionType AFractionType) {
  const TTaxType taxType = TaxType();
  // A line priced with tax skips this block, so its rate, price, cost and discount are used as
  // they stand.
  if (taxType != ttInclude) {
    if (taxType == ttNone) {
      // An untaxed line loses any rate its menu brought along, so the conversions below work with
      // rate 0.
      SetTaxRate(0);
    } else if (taxType == ttExclude && !FKeepsRate) {
      // A line always has its slip when the slip computes it; a line computed on its
      // own takes the rate of today rather than selling without tax.
      SetTaxRate(
          TTax::LineRate(TaxRate(), FSlip ? FSlip->TaxRate() : TTax::GetRate(pelok::Date())));
    }
    // Read only now because the branches above may have changed the rate; read earlier, the
    // amounts would be converted at the old one.
    const double rate = TaxRate();
    TPrice price;
    price.SetValue(Price().GetValue(taxType), taxType, rate, AFractionType);
    SetPrice(price);
    TPrice cost;
    cost.SetValue(Cost().GetValue(taxType), taxType, rate, AFractionType);
    SetCost(cost);
    FOff.SetValue(FOff.GetValue(taxType), taxType, rate, AFractionType);
  }
  const TPrice& unit = Price();
  // Each part is multiplied on its own, so the tax is the rounded unit tax times the count. A unit
  // of 105 without tax, 10 tax and 115 with tax gives 315, 30 and 345 for a count of 3.
  FTotalPrice = TPrice(unit.WithoutTax * FCount, unit.Tax * FCount, unit.WithTax * FCount);
  // The discount counts once for the whole line, not per unit: 3 units of 1000 with 500 off leave
  // 2500. The tax is worked out anew from that amount, so it can differ by rounding from the tax
  // in FTotalPrice even without a discount.
  FSales.SetValue(FTotalPrice.GetValue(taxType) - FOff.GetValue(taxType), taxType, TaxRate(),
                  AFractionType);
  FProfit.SetValue(FSales.GetValue(taxType) - Cost().GetValue(taxType), taxType, TaxRate(),
                   AFractionType);

  // AddAssigned only adds, so without this the work figures would grow with every Calc.
  FWork.Clear();
  FWork.AddAssigned(FWorks);
}

// FSlip is not copied: the line stays with its own slip, whose tax rate and fraction type the next
// Calc uses.
void TSlipItem::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSlipItem*>(Source)) {
    FCount = src->FCount;
    FTotalPrice = src->FTotalPrice;
    FOff = src->FOff;
    FSales = src->FSales;
    FProfit = src->FProfit;
    TApproachOps::CloneList(src->FApproaches, FApproaches);
    TSlipWorkOps::CloneList(src->FWorks, FWorks);
    FStaffKeys.Clear();
    FStaffKeys.AddStrings(src->FStaffKeys);
    FTechTypes = src->FTechTypes;
    FWork = src->FWork;
    FKeepsRate = src->FKeepsRate;
    FMenuRate = src->FMenuRate;
    TSaleMenu::Assign(Source);
    // Leaves before the reset below, which would otherwise undo the FKeepsRate just taken from the
    // other line.
    return;
  }
  // A menu copied in prices the line anew, and gives it its kind.
  FKeepsRate = false;
  TSaleMenu::Assign(Source);
  // Remembered separately because Calc may overwrite the line's tax rate with the slip's;
  // TakeRateOfDay needs the rate the menu came with.
  if (dynamic_cast<const TSaleMenu*>(Source)) FMenuRate = TaxRate();
}

// Starts from the menu's rate, not from the line's present one, which an earlier Calc may have
// replaced. Lines of the other tax types and lines without a slip are left unchanged.
void TSlipItem::TakeRateOfDay() {
  if (TaxType() != ttExclude || !FSlip) return;
  SetTaxRate(TTax::LineRate(FMenuRate, FSlip->TaxRate()));
  KeepStoredRate();
}

// The work totals, FKeepsRate and FMenuRate are not compared; the steps from which Calc sums the
// work totals are.
bool TSlipItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSlipItem*>(Obj);
  if (!other) return false;
  return FCount == other->FCount && FTotalPrice == other->FTotalPrice && FOff == other->FOff &&
         FSales == other->FSales && FProfit == other->FProfit &&
         TApproachOps::Equals(FApproaches, other->FApproaches) &&
         TSlipWorkOps::Equals(FWorks, other->FWorks) && FStaffKeys.Equals(&other->FStaffKeys) &&
         FTechTypes == other->FTechTypes && TSaleMenu::Equals(Obj);
}

// The work totals are not written. After loading, they have to be summed again from the steps by
// Calc.
void TSlipItem::SaveToJson() const {
  TSaleMenu::SaveToJson();
  WriteJsonInteger("Count", FCount);
  WriteJsonPrice("TotalPrice", FTotalPrice);
  WriteJsonPrice("Off", FOff);
  WriteJsonPrice("Sales", FSales);
  WriteJsonPrice("Profit", FProfit);
  WriteJsonStrings("StaffKeys", FStaffKeys, false);
  WriteJsonArray("Approaches", TApproachOps::ToJsonArray(FApproaches, JsonAllocator()));
  WriteJsonArray("Works", TSlipWorkOps::ToJsonArray(FWorks, JsonAllocator()));
  WriteJsonInteger("TechTypes", SlipTypesToInt(FTechTypes));
}

void TSlipItem::LoadFromJson() {
  TSaleMenu::LoadFromJson();
  FCount = ReadJsonInteger("Count", FCount);
  FTotalPrice = ReadJsonPrice("TotalPrice");
  FOff = ReadJsonPrice("Off");
  FSales = ReadJsonPrice("Sales");
  FProfit = ReadJsonPrice("Profit");
  ReadJsonStrings("StaffKeys", FStaffKeys, false);
  TApproachOps::ApplyJsonArray(GetJsonArray("Approaches"), FApproaches);
  TSlipWorkOps::ApplyJsonArray(GetJsonArray("Works"), FWorks);
  // The present types serve as the default in the same bit form, and bits outside the technique
  // range are dropped.
  IntToTechTypes(ReadJsonInteger("TechTypes", SlipTypesToInt(FTechTypes)), FTechTypes);
}

// --- TSlipService ------------------------------------------------------------------

TSlipService::TSlipService() = default;

TSlipService::~TSlipService() = default;

// Clears only what is summed up or counted in days; staff, times, customer type, keys, visits and
// slip types stay.
void TSlipService::Clear() {
  FTotals.Clear();
  FTechCount = 0;
  FItemCount = 0;
  FLastDays = 0;
  FNextDays = 0;
}

// Accumulates line by line, so Clear has to come before a new round or the lines count twice.
// Every kind enters the totals, but only mkTech and mkItem raise a count, and by ACount rather
// than by one: a line of 3 items adds 3 to FItemCount.
void TSlipService::AddLine(TMenuKind AKind, int ACount, const TPrice& APrice, const TPrice& ASales,
                           const TPrice& AOff) {
  FTotals.AddLine(AKind, APrice, ASales, AOff);
  FTotals.TotalSales += ASales;
  if (AKind == mkTech) {
    FTechCount += ACount;
  } else if (AKind == mkItem) {
    FItemCount += ACount;
  }
}

int TSlipService::GetWorkMinutes() const {
  return TTimeRange::MinutesBetween(FStartTime, FFinishTime);
}

// Any other source reaches only the base part and leaves the fields below untouched. A field added
// to this class has to be entered here, in Equals and in both JSON methods.
void TSlipService::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSlipService*>(Source)) {
    FStaffKey = src->FStaffKey;
    FMainStaffKey = src->FMainStaffKey;
    FNamedStaffKey = src->FNamedStaffKey;
    FCustomerType = src->FCustomerType;
    FIsNamed = src->FIsNamed;
    FIsClaim = src->FIsClaim;
    FStartTime = src->FStartTime;
    FFinishTime = src->FFinishTime;
    FContinuousCount = src->FContinuousCount;
    FIsPrimary = src->FIsPrimary;
    FTotals = src->FTotals;
    FReserveKey = src->FReserveKey;
    FNextReserveKey = src->FNextReserveKey;
    FReasonKey = src->FReasonKey;
    FTechCount = src->FTechCount;
    FItemCount = src->FItemCount;
    FLastSlipKey = src->FLastSlipKey;
    FLastVisit = src->FLastVisit;
    FLastDays = src->FLastDays;
    FNextSlipKey = src->FNextSlipKey;
    FNextVisit = src->FNextVisit;
    FNextDays = src->FNextDays;
    FSlipTypes = src->FSlipTypes;
  }
  TService::Assign(Source);
}

bool TSlipService::Equals(const TObject* Obj) const {
  const auto* o = dynamic_cast<const TSlipService*>(Obj);
  if (!o) return false;
  return FStaffKey == o->FStaffKey && FMainStaffKey == o->FMainStaffKey &&
         FNamedStaffKey == o->FNamedStaffKey && FStartTime == o->FStartTime &&
         FFinishTime == o->FFinishTime && FCustomerType == o->FCustomerType &&
         FIsNamed == o->FIsNamed && FIsClaim == o->FIsClaim && FTotals == o->FTotals &&
         FContinuousCount == o->FContinuousCount && FIsPrimary == o->FIsPrimary &&
         FReserveKey == o->FReserveKey && FNextReserveKey == o->FNextReserveKey &&
         FReasonKey == o->FReasonKey && FTechCount == o->FTechCount &&
         FItemCount == o->FItemCount && FLastSlipKey == o->FLastSlipKey &&
         FLastVisit == o->FLastVisit && FLastDays == o->FLastDays &&
         FNextSlipKey == o->FNextSlipKey && FNextVisit == o->FNextVisit &&
         FNextDays == o->FNextDays && FSlipTypes == o->FSlipTypes && TService::Equals(Obj);
}

namespace {

struct TVisitJsonKeys {
  const char* Key;
  const char* Date;
  const char* StaffKey;
  const char* NamedStaffKey;
};

// Indexed by TVisitLinkKind, so the rows must stand in the order of its ordinals. The names are
// part of the stored format, and changing one would cut off the data saved under it.
constexpr TVisitJsonKeys VisitJsonKeys[] = {
    {"LastKey", "LastDate", "LastStaffKey", "LastNamedStaffKey"},
    {"NextKey", "NextDate", "NextStaffKey", "NextNamedStaffKey"},
};

}  // namespace

// Writes through AOwner, so it belongs inside the owner's own SaveToJson. A kind other than vlLast
// takes the next visit.
void TVisitLinksHolder::WriteVisitJson(const TBaseObject& AOwner, TVisitLinkKind AKind) const {
  const TVisitJsonKeys& keys = VisitJsonKeys[AKind];
  const TVisitLink& link = AKind == vlLast ? FLastVisit : FNextVisit;
  AOwner.WriteJsonString(keys.Key, link.Key);
  AOwner.WriteJsonDateTime(keys.Date, link.Date);
  AOwner.WriteJsonString(keys.StaffKey, link.StaffKey);
  AOwner.WriteJsonString(keys.NamedStaffKey, link.NamedStaffKey);
}

// Must choose key row and link in the same way as WriteVisitJson, or the last and next visits
// would change places on loading.
void TVisitLinksHolder::ReadVisitJson(const TBaseObject& AOwner, TVisitLinkKind AKind) {
  const TVisitJsonKeys& keys = VisitJsonKeys[AKind];
  TVisitLink& link = AKind == vlLast ? FLastVisit : FNextVisit;
  link.Key = AOwner.ReadJsonString(keys.Key, link.Key);
  link.Date = AOwner.ReadJsonDateTime(keys.Date, link.Date);
  link.StaffKey = AOwner.ReadJsonString(keys.StaffKey, link.StaffKey);
  link.NamedStaffKey = AOwner.ReadJsonString(keys.NamedStaffKey, link.NamedStaffKey);
}

void TSlipService::SaveToJson() const {
  TService::SaveToJson();
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("MainStaffKey", FMainStaffKey);
  WriteJsonString("NamedStaffKey", FNamedStaffKey);
  WriteJsonInteger("StartTime", int(FStartTime));
  WriteJsonInteger("FinishTime", int(FFinishTime));
  WriteJsonInteger("CustomerType", FCustomerType);
  WriteJsonBool("IsNamed", FIsNamed);
  WriteJsonBool("IsClaim", FIsClaim);
  // Saving and loading both walk this table, which keeps key and field paired; a total missing
  // from it is not stored.
  for (const TSlipTotalsField& total : ServiceStoredTotals) {
    WriteJsonPrice(total.Key, FTotals.*total.Field);
  }
  WriteJsonInteger("ContinuousCount", FContinuousCount);
  WriteJsonBool("IsPrimary", FIsPrimary);
  WriteJsonString("ReserveKey", FReserveKey);
  WriteJsonString("NextReserveKey", FNextReserveKey);
  WriteJsonString("ReasonKey", FReasonKey);
  WriteJsonInteger("TechCount", FTechCount);
  WriteJsonInteger("ItemCount", FItemCount);
  WriteJsonString("LastSlipKey", FLastSlipKey);
  WriteVisitJson(*this, vlLast);
  WriteJsonInteger("LastDays", FLastDays);
  WriteJsonString("NextSlipKey", FNextSlipKey);
  WriteVisitJson(*this, vlNext);
  WriteJsonInteger("NextDays", FNextDays);
  WriteJsonInteger("SlipTypes", SlipTypesToInt(FSlipTypes));
}

void TSlipService::LoadFromJson() {
  TService::LoadFromJson();
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FMainStaffKey = ReadJsonString("MainStaffKey", FMainStaffKey);
  FNamedStaffKey = ReadJsonString("NamedStaffKey", FNamedStaffKey);
  FStartTime = THMTime(ReadJsonInteger("StartTime", int(FStartTime)));
  FFinishTime = THMTime(ReadJsonInteger("FinishTime", int(FFinishTime)));
  FCustomerType = ReadJsonEnum("CustomerType", FCustomerType, CustomerTypeCount);
  FIsNamed = ReadJsonBool("IsNamed", FIsNamed);
  FIsClaim = ReadJsonBool("IsClaim", FIsClaim);
  for (const TSlipTotalsField& total : ServiceStoredTotals) {
    FTotals.*total.Field = ReadJsonPrice(total.Key);
  }
  FContinuousCount = ReadJsonInteger("ContinuousCount", FContinuousCount);
  FIsPrimary = ReadJsonBool("IsPrimary", FIsPrimary);
  FReserveKey = ReadJsonString("ReserveKey", FReserveKey);
  FNextReserveKey = ReadJsonString("NextReserveKey", FNextReserveKey);
  FReasonKey = ReadJsonString("ReasonKey", FReasonKey);
  FTechCount = ReadJsonInteger("TechCount", FTechCount);
  FItemCount = ReadJsonInteger("ItemCount", FItemCount);
  FLastSlipKey = ReadJsonString("LastSlipKey", FLastSlipKey);
  ReadVisitJson(*this, vlLast);
  FLastDays = ReadJsonInteger("LastDays", FLastDays);
  FNextSlipKey = ReadJsonString("NextSlipKey", FNextSlipKey);
  ReadVisitJson(*this, vlNext);
  FNextDays = ReadJsonInteger("NextDays", FNextDays);
  // IntToSlipTypes empties the set first, which does no harm here because the default was already
  // turned into an integer before the call.
  IntToSlipTypes(ReadJsonInteger("SlipTypes", SlipTypesToInt(FSlipTypes)), FSlipTypes);
}

// --- TSlipClaim --------------------------------------------------------------------

TSlipClaim::TSlipClaim() = default;

TSlipClaim::~TSlipClaim() = default;

void TSlipClaim::ClearWorkParams() {
  FWork.Clear();
}

// Only the steps are replaced; the claim's work totals in FWork keep their values, since nothing
// is summed here.
void TSlipClaim::RebuildWorks(const TWorkList& AWorkList) {
  RebuildWorkSteps(WorkKeys(), AWorkList, FWorks);
}

void TSlipClaim::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSlipClaim*>(Source)) {
    FCount = src->FCount;
    FMenuKey = src->FMenuKey;
    FStaffKey = src->FStaffKey;
    FSourceKey = src->FSourceKey;
    FMenuKind = src->FMenuKind;
    FPrice = src->FPrice;
    TSlipWorkOps::CloneList(src->FWorks, FWorks);
    FWork = src->FWork;
  }
  TClaim::Assign(Source);
}

bool TSlipClaim::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSlipClaim*>(Obj);
  if (!other) return false;
  return FMenuKind == other->FMenuKind && FPrice == other->FPrice && FCount == other->FCount &&
         FMenuKey == other->FMenuKey && FStaffKey == other->FStaffKey &&
         FSourceKey == other->FSourceKey && FWork == other->FWork &&
         TSlipWorkOps::Equals(FWorks, other->FWorks);
}

void TSlipClaim::SaveToJson() const {
  TClaim::SaveToJson();
  WriteJsonInteger("Count", FCount);
  WriteJsonString("MenuKey", FMenuKey);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("SourceKey", FSourceKey);
  WriteJsonInteger("MenuKind", FMenuKind);
  WriteJsonPrice("Price", FPrice);
  // Unlike a slip line, a claim stores its work totals beside the steps, so loading brings them
  // back without summing the steps.
  WriteJsonInteger("WorkMinutes", FWork.Minutes);
  WriteJsonDouble("WorkPoint", FWork.Point);
  WriteJsonPrice("WorkPrice", FWork.Price);
  WriteJsonArray("Works", TSlipWorkOps::ToJsonArray(FWorks, JsonAllocator()));
}

void TSlipClaim::LoadFromJson() {
  TClaim::LoadFromJson();
  FCount = ReadJsonInteger("Count", FCount);
  FMenuKey = ReadJsonString("MenuKey", FMenuKey);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FSourceKey = ReadJsonString("SourceKey", FSourceKey);
  FMenuKind = ReadJsonEnum("MenuKind", FMenuKind, MenuKindCount);
  FPrice = ReadJsonPrice("Price");
  FWork.Minutes = ReadJsonInteger("WorkMinutes", FWork.Minutes);
  FWork.Point = ReadJsonDouble("WorkPoint", FWork.Point);
  FWork.Price = ReadJsonPrice("WorkPrice");
  TSlipWorkOps::ApplyJsonArray(GetJsonArray("Works"), FWorks);
}

}  // namespace pelok
