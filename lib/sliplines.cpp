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

constexpr const char16_t* SlipTypeCaptions[SlipTypeCount] = {
    u"有効",   u"クレーム", u"技術",   u"店販",           u"指名",      u"紹介",
    u"予約有", u"次回予約", u"フリー", u"新規客",         u"再来客",    u"固定客",
    u"カット", u"カラー",   u"パーマ", u"トリートメント", u"ストレート"};
constexpr const char16_t* ApproachKindCaptions[ApproachKindCount] = {u"新規", u"継続"};

// The members of ordinal AFirst .. ALast whose bit is set; returns their number.
int BitsToSlipTypes(int AValue, int AFirst, int ALast, TSlipTypes& ATypes) {
  ATypes = TSlipTypes();
  int count = 0;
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
  AWorks.Clear();
  for (int i = 0; i < AWorkKeys.Count(); ++i) {
    if (const TWork* work = TWorkOps::Find(AWorkList, AWorkKeys.Strings(i))) {
      AWorks.Add(TSlipWork::CreateFrom(work));
    }
  }
}

// Whether a "staffKey=flag" line names a staff member before its first "=".
bool HasStaffName(const QString& ALine) {
  const qsizetype eq = ALine.indexOf(QLatin1Char('='));
  return eq > 0;
}

}  // namespace

QString GetSlipTypeCaption(TSlipType AValue) {
  if (AValue < 0 || AValue >= SlipTypeCount) return QString();
  return QString::fromUtf16(SlipTypeCaptions[AValue]);
}

QString GetApproachKindCaption(TApproachKind AValue) {
  if (AValue < 0 || AValue >= ApproachKindCount) return QString();
  return QString::fromUtf16(ApproachKindCaptions[AValue]);
}

int SlipTypesToInt(TSlipTypes AValue) {
  return int(AValue.Bits());
}

int IntToSlipTypes(int AValue, TSlipTypes& ATypes) {
  return BitsToSlipTypes(AValue, 0, SlipTypeCount - 1, ATypes);
}

int IntToTechTypes(int AValue, TTechTypes& ATypes) {
  return BitsToSlipTypes(AValue, FirstTechType, LastTechType, ATypes);
}

// --- TSlipWork ---------------------------------------------------------------------

TSlipWork::TSlipWork() = default;

TSlipWork::~TSlipWork() = default;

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
  FSales = ReadJsonPrice("Sales");
  FApKind = ReadJsonEnum("ApKind", FApKind, ApproachKindCount);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
}

// --- TSlipItem ---------------------------------------------------------------------

TSlipItem::TSlipItem() = default;

TSlipItem::TSlipItem(TSlip* ASlip) : FSlip(ASlip) {}

TSlipItem::~TSlipItem() = default;

TApproach* TSlipItem::AddApproach() {
  auto approach = std::make_unique<TApproach>();
  approach->Assign(this);
  approach->SetCount(FCount);
  approach->SetSales(FSales);
  approach->SetAPKind(akNew);
  approach->SetSuccess(true);
  TApproach* result = approach.get();
  FApproaches.Add(std::move(approach));
  return result;
}

void TSlipItem::RebuildWorks(const TWorkList& AWorkList) {
  RebuildWorkSteps(WorkKeys(), AWorkList, FWorks);
}

void TSlipItem::PackStaffKeys() {
  for (int i = FStaffKeys.Count() - 1; i >= 0; --i) {
    if (!HasStaffName(FStaffKeys.Strings(i))) FStaffKeys.Delete(i);
  }
}

void TSlipItem::CheckNamed() {
  for (int i = 0; i < FStaffKeys.Count(); ++i) {
    const QString line = FStaffKeys.Strings(i);
    if (!line.isEmpty() && !line.contains(QLatin1Char('='))) {
      FStaffKeys.SetStrings(i, line + QStringLiteral("=0"));
    }
  }
}

void TSlipItem::Calc() {
  if (FSlip) CurrentFractionType = FSlip->FractionType();
  const TTaxType taxType = TaxType();
  if (taxType != ttInclude) {
    if (taxType == ttNone) {
      SetTaxRate(0);
    } else if (taxType == ttExclude && !(TaxRate() > 0)) {
      // A line always has its slip when the slip computes it; a line computed on its
      // own takes the rate of today rather than selling without tax.
      SetTaxRate(FSlip ? FSlip->TaxRate() : TTax::GetRate(pelok::Date()));
    }
    const double rate = TaxRate();
    TPrice price;
    price.SetValue(Price().GetValue(taxType), taxType, rate);
    SetPrice(price);
    TPrice cost;
    cost.SetValue(Cost().GetValue(taxType), taxType, rate);
    SetCost(cost);
    FOff.SetValue(FOff.GetValue(taxType), taxType, rate);
  }
  const TPrice& unit = Price();
  FTotalPrice = TPrice(unit.WithoutTax * FCount, unit.Tax * FCount, unit.WithTax * FCount);
  FSales.SetValue(FTotalPrice.GetValue(taxType) - FOff.GetValue(taxType), taxType, TaxRate());
  FProfit.SetValue(FSales.GetValue(taxType) - Cost().GetValue(taxType), taxType, TaxRate());

  FWorkMinutes = 0;
  FWorkPoint = 0;
  FWorkPrice.Clear();
  for (const TSlipWork* work : FWorks) {
    if (!work || work->StaffKey().isEmpty()) continue;
    FWorkMinutes += work->Minutes();
    FWorkPoint += work->Point();
    FWorkPrice += work->Price();
  }
}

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
    FWorkMinutes = src->FWorkMinutes;
    FWorkPoint = src->FWorkPoint;
    FWorkPrice = src->FWorkPrice;
  }
  TSaleMenu::Assign(Source);
}

bool TSlipItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSlipItem*>(Obj);
  if (!other) return false;
  return FCount == other->FCount && FTotalPrice == other->FTotalPrice && FOff == other->FOff &&
         FSales == other->FSales && FProfit == other->FProfit &&
         TApproachOps::Equals(FApproaches, other->FApproaches) &&
         TSlipWorkOps::Equals(FWorks, other->FWorks) && FStaffKeys.Equals(&other->FStaffKeys) &&
         FTechTypes == other->FTechTypes && TSaleMenu::Equals(Obj);
}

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
  IntToTechTypes(ReadJsonInteger("TechTypes", SlipTypesToInt(FTechTypes)), FTechTypes);
}

// --- TSlipService ------------------------------------------------------------------

TSlipService::TSlipService() = default;

TSlipService::~TSlipService() = default;

void TSlipService::Clear() {
  for (TPrice* price : {&FTechPrice, &FItemPrice, &FTotalPrice, &FTechOff, &FItemOff, &FTotalOff,
                        &FTechSales, &FItemSales, &FSubTotalSales, &FTotalSales, &FTechCost,
                        &FItemCost, &FTotalCost, &FTechProfit, &FItemProfit, &FTotalProfit}) {
    price->Clear();
  }
  FTechCount = 0;
  FItemCount = 0;
  FLastDays = 0;
  FNextDays = 0;
}

int TSlipService::GetWorkMinutes() const {
  return TTimeRange::MinutesBetween(FStartTime, FFinishTime);
}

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
    FTechPrice = src->FTechPrice;
    FItemPrice = src->FItemPrice;
    FTotalPrice = src->FTotalPrice;
    FTechSales = src->FTechSales;
    FItemSales = src->FItemSales;
    FSubTotalSales = src->FSubTotalSales;
    FTotalSales = src->FTotalSales;
    FTechOff = src->FTechOff;
    FItemOff = src->FItemOff;
    FTotalOff = src->FTotalOff;
    FTechCost = src->FTechCost;
    FItemCost = src->FItemCost;
    FTotalCost = src->FTotalCost;
    FTechProfit = src->FTechProfit;
    FItemProfit = src->FItemProfit;
    FTotalProfit = src->FTotalProfit;
    FReserveKey = src->FReserveKey;
    FNextReserveKey = src->FNextReserveKey;
    FReasonKey = src->FReasonKey;
    FTechCount = src->FTechCount;
    FItemCount = src->FItemCount;
    FLastSlipKey = src->FLastSlipKey;
    FLastKey = src->FLastKey;
    FLastDate = src->FLastDate;
    FLastStaffKey = src->FLastStaffKey;
    FLastNamedStaffKey = src->FLastNamedStaffKey;
    FLastDays = src->FLastDays;
    FNextSlipKey = src->FNextSlipKey;
    FNextKey = src->FNextKey;
    FNextDate = src->FNextDate;
    FNextStaffKey = src->FNextStaffKey;
    FNextNamedStaffKey = src->FNextNamedStaffKey;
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
         FIsNamed == o->FIsNamed && FIsClaim == o->FIsClaim && FTechPrice == o->FTechPrice &&
         FItemPrice == o->FItemPrice && FTotalPrice == o->FTotalPrice && FTechOff == o->FTechOff &&
         FItemOff == o->FItemOff && FTotalOff == o->FTotalOff && FTechSales == o->FTechSales &&
         FItemSales == o->FItemSales && FSubTotalSales == o->FSubTotalSales &&
         FTotalSales == o->FTotalSales && FTechCost == o->FTechCost && FItemCost == o->FItemCost &&
         FTotalCost == o->FTotalCost && FTechProfit == o->FTechProfit &&
         FItemProfit == o->FItemProfit && FTotalProfit == o->FTotalProfit &&
         FContinuousCount == o->FContinuousCount && FIsPrimary == o->FIsPrimary &&
         FReserveKey == o->FReserveKey && FNextReserveKey == o->FNextReserveKey &&
         FReasonKey == o->FReasonKey && FTechCount == o->FTechCount &&
         FItemCount == o->FItemCount && FLastSlipKey == o->FLastSlipKey &&
         FLastKey == o->FLastKey && FLastDate == o->FLastDate &&
         FLastStaffKey == o->FLastStaffKey && FLastNamedStaffKey == o->FLastNamedStaffKey &&
         FLastDays == o->FLastDays && FNextSlipKey == o->FNextSlipKey && FNextKey == o->FNextKey &&
         FNextDate == o->FNextDate && FNextStaffKey == o->FNextStaffKey &&
         FNextNamedStaffKey == o->FNextNamedStaffKey && FNextDays == o->FNextDays &&
         FSlipTypes == o->FSlipTypes && TService::Equals(Obj);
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
  WriteJsonPrice("TechPrice", FTechPrice);
  WriteJsonPrice("ItemPrice", FItemPrice);
  WriteJsonPrice("TotalPrice", FTotalPrice);
  WriteJsonPrice("TechOff", FTechOff);
  WriteJsonPrice("ItemOff", FItemOff);
  WriteJsonPrice("TotalOff", FTotalOff);
  WriteJsonPrice("TechSales", FTechSales);
  WriteJsonPrice("ItemSales", FItemSales);
  WriteJsonPrice("SubTotalSales", FSubTotalSales);
  WriteJsonPrice("TotalSales", FTotalSales);
  WriteJsonPrice("TechCost", FTechCost);
  WriteJsonPrice("ItemCost", FItemCost);
  WriteJsonPrice("TotalCost", FTotalCost);
  WriteJsonPrice("TechProfit", FTechProfit);
  WriteJsonPrice("ItemProfit", FItemProfit);
  WriteJsonPrice("TotalProfit", FTotalProfit);
  WriteJsonInteger("ContinuousCount", FContinuousCount);
  WriteJsonBool("IsPrimary", FIsPrimary);
  WriteJsonString("ReserveKey", FReserveKey);
  WriteJsonString("NextReserveKey", FNextReserveKey);
  WriteJsonString("ReasonKey", FReasonKey);
  WriteJsonInteger("TechCount", FTechCount);
  WriteJsonInteger("ItemCount", FItemCount);
  WriteJsonString("LastSlipKey", FLastSlipKey);
  WriteJsonString("LastKey", FLastKey);
  WriteJsonDateTime("LastDate", FLastDate);
  WriteJsonString("LastStaffKey", FLastStaffKey);
  WriteJsonString("LastNamedStaffKey", FLastNamedStaffKey);
  WriteJsonInteger("LastDays", FLastDays);
  WriteJsonString("NextSlipKey", FNextSlipKey);
  WriteJsonString("NextKey", FNextKey);
  WriteJsonDateTime("NextDate", FNextDate);
  WriteJsonString("NextStaffKey", FNextStaffKey);
  WriteJsonString("NextNamedStaffKey", FNextNamedStaffKey);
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
  FTechPrice = ReadJsonPrice("TechPrice");
  FItemPrice = ReadJsonPrice("ItemPrice");
  FTotalPrice = ReadJsonPrice("TotalPrice");
  FTechOff = ReadJsonPrice("TechOff");
  FItemOff = ReadJsonPrice("ItemOff");
  FTotalOff = ReadJsonPrice("TotalOff");
  FTechSales = ReadJsonPrice("TechSales");
  FItemSales = ReadJsonPrice("ItemSales");
  FSubTotalSales = ReadJsonPrice("SubTotalSales");
  FTotalSales = ReadJsonPrice("TotalSales");
  FTechCost = ReadJsonPrice("TechCost");
  FItemCost = ReadJsonPrice("ItemCost");
  FTotalCost = ReadJsonPrice("TotalCost");
  FTechProfit = ReadJsonPrice("TechProfit");
  FItemProfit = ReadJsonPrice("ItemProfit");
  FTotalProfit = ReadJsonPrice("TotalProfit");
  FContinuousCount = ReadJsonInteger("ContinuousCount", FContinuousCount);
  FIsPrimary = ReadJsonBool("IsPrimary", FIsPrimary);
  FReserveKey = ReadJsonString("ReserveKey", FReserveKey);
  FNextReserveKey = ReadJsonString("NextReserveKey", FNextReserveKey);
  FReasonKey = ReadJsonString("ReasonKey", FReasonKey);
  FTechCount = ReadJsonInteger("TechCount", FTechCount);
  FItemCount = ReadJsonInteger("ItemCount", FItemCount);
  FLastSlipKey = ReadJsonString("LastSlipKey", FLastSlipKey);
  FLastKey = ReadJsonString("LastKey", FLastKey);
  FLastDate = ReadJsonDateTime("LastDate", FLastDate);
  FLastStaffKey = ReadJsonString("LastStaffKey", FLastStaffKey);
  FLastNamedStaffKey = ReadJsonString("LastNamedStaffKey", FLastNamedStaffKey);
  FLastDays = ReadJsonInteger("LastDays", FLastDays);
  FNextSlipKey = ReadJsonString("NextSlipKey", FNextSlipKey);
  FNextKey = ReadJsonString("NextKey", FNextKey);
  FNextDate = ReadJsonDateTime("NextDate", FNextDate);
  FNextStaffKey = ReadJsonString("NextStaffKey", FNextStaffKey);
  FNextNamedStaffKey = ReadJsonString("NextNamedStaffKey", FNextNamedStaffKey);
  FNextDays = ReadJsonInteger("NextDays", FNextDays);
  IntToSlipTypes(ReadJsonInteger("SlipTypes", SlipTypesToInt(FSlipTypes)), FSlipTypes);
}

// --- TSlipClaim --------------------------------------------------------------------

TSlipClaim::TSlipClaim() = default;

TSlipClaim::~TSlipClaim() = default;

void TSlipClaim::ClearWorkParams() {
  FWorkMinutes = 0;
  FWorkPoint = 0;
  FWorkPrice.Clear();
}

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
    FWorkMinutes = src->FWorkMinutes;
    FWorkPoint = src->FWorkPoint;
    FWorkPrice = src->FWorkPrice;
  }
  TClaim::Assign(Source);
}

bool TSlipClaim::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSlipClaim*>(Obj);
  if (!other) return false;
  return FMenuKind == other->FMenuKind && FPrice == other->FPrice && FCount == other->FCount &&
         FMenuKey == other->FMenuKey && FStaffKey == other->FStaffKey &&
         FSourceKey == other->FSourceKey && FWorkMinutes == other->FWorkMinutes &&
         FWorkPoint == other->FWorkPoint && FWorkPrice == other->FWorkPrice &&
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
  WriteJsonInteger("WorkMinutes", FWorkMinutes);
  WriteJsonDouble("WorkPoint", FWorkPoint);
  WriteJsonPrice("WorkPrice", FWorkPrice);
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
  FWorkMinutes = ReadJsonInteger("WorkMinutes", FWorkMinutes);
  FWorkPoint = ReadJsonDouble("WorkPoint", FWorkPoint);
  FWorkPrice = ReadJsonPrice("WorkPrice");
  TSlipWorkOps::ApplyJsonArray(GetJsonArray("Works"), FWorks);
}

}  // namespace pelok
