/*
 * Fills, copies, compares and stores the timeline form of a slip and the proposal for a next
 * visit. ApplySlip copies a slip's figures into a timeline entry, which afterwards changes only
 * through its own methods. In a proposal the setters tie the visit time, the leave time and
 * Minutes together, while loading and Assign take all three as they come. A field added to either
 * class needs its line in Assign and Equals, and in both JSON methods if it is to be stored.
 */
#include "lib/sliptimeline.h"

#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/linememos.h"

namespace pelok {

// A new proposal takes its length from here, and CalcMinutes falls back on it. A change does not
// reach the Minutes of proposals that already exist until they are recomputed. The starting values
// are repeated in ResetTimeLineDefaults, so change both places together.
int DefaultNextReserveMinutes = 60;
int DefaultNextReserveMonths = 1;

namespace {

void ResetTimeLineDefaults() {
  DefaultNextReserveMinutes = 60;
  DefaultNextReserveMonths = 1;
}

// The variable exists for its initializer: setting it up registers the reset function as part of
// the program's static initialization, without a call from elsewhere. Nothing reads the value,
// hence the attribute.
[[maybe_unused]] const bool timeLineDefaultsRegistered =
    RegisterProgramDefault(&ResetTimeLineDefaults);

// Only these types reach the timeline's TechTypes; others the slip may have, such as stClaim or
// stNew, are left out by ApplySlip.
constexpr TSlipType TimeLineTechTypes[] = {stCut, stColor, stPerm, stTreatment, stStraight};

}  // namespace

// --- TSlipTimeLineData -------------------------------------------------------------

TSlipTimeLineData::TSlipTimeLineData()
    // Today is the day of the stamp the object got just now: one clock reading, not two.
    : FDate(DateOf(RegisterTime())), FRange(std::make_unique<TTimeRange>()) {}

// The default constructor has to run first because it creates FRange, which ApplySlip writes
// through without a test.
TSlipTimeLineData::TSlipTimeLineData(const TSlip& ASlip) : TSlipTimeLineData() {
  ApplySlip(ASlip);
}

TSlipTimeLineData::~TSlipTimeLineData() = default;

// May be called again on an entry in use: the fields it sets are replaced, and the two it builds
// up piece by piece, FTechTypes and FWarning, are emptied first.
void TSlipTimeLineData::ApplySlip(const TSlip& ASlip) {
  FShopID = ASlip.ShopID();
  FShopKey = ASlip.ShopKey();
  SetID(ASlip.GetID());
  SetKey(ASlip.GetKey());
  FCustomerKey = ASlip.Customer().GetKey();
  FCustomerInfo = ASlip.Customer().GetName();
  FStatus = ASlip.Status();
  FDate = ASlip.Date();
  FRange->SetStartTime(ASlip.VisitTime());
  FRange->SetEndTime(ASlip.LeaveTime());
  FStaffKey = ASlip.StaffKey();
  FNamedStaffKey = ASlip.NamedStaffKey();
  // The first visit kind as listed (not the slip's primary one); a reservation made
  // without any visit kind still belongs on the timeline, just without one.
  FPrimaryServiceKey = ASlip.Services().IsEmpty() ? QString() : ASlip.Services().First()->GetKey();
  FReserveKey = ASlip.ReserveKey();
  FAggregates = ASlip.GetAggregates();
  SetMemo(ASlip.Memo());
  // Without this, an entry used for a second slip would keep the types of the first, as the loop
  // only adds.
  FTechTypes = TTechTypes();
  for (const TSlipType type : TimeLineTechTypes) {
    if (ASlip.IsSlipType(type)) FTechTypes.Include(type);
  }
  FWarning.clear();
  for (const TLineMemo* warning : ASlip.Warnings()) {
    // Takes the message alone, whereas the summary text stores the warning's AsString.
    FWarning += warning->Message();
    FWarning += QLatin1String("\r\n");
  }
  FCustomerParams = ASlip.GetCustomerParams();
}

// A source of another class, or null, skips the block and leaves these fields as they were; the
// call still goes on to the base class.
void TSlipTimeLineData::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSlipTimeLineData*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FDate = src->FDate;
    FCustomerKey = src->FCustomerKey;
    FStatus = src->FStatus;
    // Copies the contents of the range. Each entry owns its own TTimeRange, so a later change to
    // one does not show in the other.
    FRange->Assign(src->FRange.get());
    FStaffKey = src->FStaffKey;
    FNamedStaffKey = src->FNamedStaffKey;
    FReserveKey = src->FReserveKey;
    FPrimaryServiceKey = src->FPrimaryServiceKey;
    FTechTypes = src->FTechTypes;
    FAggregates = src->FAggregates;
    FCustomerInfo = src->FCustomerInfo;
    FItemsInfo = src->FItemsInfo;
    FWarning = src->FWarning;
    FCustomerParams = src->FCustomerParams;
  }
  TBaseObject::Assign(Source);
}

// Null and objects of another class are unequal. The ranges are compared by content, since two
// entries do not share one range object. The base class has its say last, once the fields here
// agree.
bool TSlipTimeLineData::Equals(const TObject* Obj) const {
  const auto* o = dynamic_cast<const TSlipTimeLineData*>(Obj);
  if (!o) return false;
  return FShopID == o->FShopID && FShopKey == o->FShopKey && FDate == o->FDate &&
         FCustomerKey == o->FCustomerKey && FStatus == o->FStatus &&
         FRange->Equals(o->FRange.get()) && FStaffKey == o->FStaffKey &&
         FNamedStaffKey == o->FNamedStaffKey && FReserveKey == o->FReserveKey &&
         FPrimaryServiceKey == o->FPrimaryServiceKey && FTechTypes == o->FTechTypes &&
         FAggregates == o->FAggregates && FCustomerInfo == o->FCustomerInfo &&
         FItemsInfo == o->FItemsInfo && FWarning == o->FWarning &&
         FCustomerParams == o->FCustomerParams && TBaseObject::Equals(Obj);
}

// The names and number forms here have to match LoadFromJson: the status goes out as its ordinal
// and the technique types as one integer, which IntToTechTypes turns back into the set.
void TSlipTimeLineData::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonDateTime("Date", FDate);
  WriteJsonString("CustomerKey", FCustomerKey);
  WriteJsonInteger("Status", int(FStatus));
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("NamedStaffKey", FNamedStaffKey);
  WriteJsonString("ReserveKey", FReserveKey);
  WriteJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  WriteJsonInteger("TechTypes", SlipTypesToInt(FTechTypes));
  WriteJsonInteger("Aggregates", FAggregates);
  WriteJsonString("CustomerInfo", FCustomerInfo);
  WriteJsonString("ItemsInfo", FItemsInfo);
  WriteJsonString("Warning", FWarning);
  WriteJsonString("CustomerParams", FCustomerParams);
  WriteJsonTimeRange("Range", *FRange);
}

// The reads are handed the field's present value to fall back on, so a key missing from the JSON
// leaves the field as it was instead of clearing it.
void TSlipTimeLineData::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FDate = ReadJsonDateTime("Date", FDate);
  FCustomerKey = ReadJsonString("CustomerKey", FCustomerKey);
  // The count is the limit for the ordinal, so it has to grow with the enumeration.
  FStatus = ReadJsonEnum("Status", FStatus, SlipStateCount);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FNamedStaffKey = ReadJsonString("NamedStaffKey", FNamedStaffKey);
  FReserveKey = ReadJsonString("ReserveKey", FReserveKey);
  FPrimaryServiceKey = ReadJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  IntToTechTypes(ReadJsonInteger("TechTypes", SlipTypesToInt(FTechTypes)), FTechTypes);
  FAggregates = ReadJsonInteger("Aggregates", FAggregates);
  FCustomerInfo = ReadJsonString("CustomerInfo", FCustomerInfo);
  FItemsInfo = ReadJsonString("ItemsInfo", FItemsInfo);
  FWarning = ReadJsonString("Warning", FWarning);
  FCustomerParams = ReadJsonString("CustomerParams", FCustomerParams);
  ReadJsonTimeRange("Range", *FRange);
}

// --- TNextReserve ------------------------------------------------------------------

TNextReserve::TNextReserve() : FDate(pelok::Date()), FVisitTime(Now()) {
  // Also works out the leave time: a proposal made at 10:00 with the default of 60 ends at 11:00.
  // FVisitTime has to be set by then, as the initializer list does.
  SetMinutes(DefaultNextReserveMinutes);
}

TNextReserve::~TNextReserve() = default;

// Writes FLeaveTime directly, because SetLeaveTime would recompute Minutes and could replace the
// wanted length: for 0 minutes both times are equal, and CalcMinutes would answer with the default
// instead of 0.
void TNextReserve::SetMinutes(int AValue) {
  if (AValue == FMinutes) return;
  FMinutes = AValue;
  FLeaveTime = FVisitTime;
  FLeaveTime.AddMinutes(AValue);
}

// From 10:00 to 11:00, moving the visit to 10:20 gives 40 minutes. Moving it to 11:30 puts it
// after the leave time, so Minutes becomes the default, 60 say, while the leave time stays at
// 11:00. Minutes then does not equal the distance between the two times.
void TNextReserve::SetVisitTime(const THMTime& AValue) {
  if (AValue == FVisitTime) return;
  FVisitTime = AValue;
  FMinutes = CalcMinutes();
}

void TNextReserve::SetLeaveTime(const THMTime& AValue) {
  if (AValue == FLeaveTime) return;
  // Has to be stored before CalcMinutes, which reads the field. With a visit at 10:00, a leave
  // time of 12:15 gives 135.
  FLeaveTime = AValue;
  FMinutes = CalcMinutes();
}

int TNextReserve::CalcMinutes() const {
  // A leave time at or before the visit is taken as not set yet, never as a visit
  // through midnight: such proposals get the usual length.
  if (FLeaveTime > FVisitTime) return FLeaveTime.AsMinutes() - FVisitTime.AsMinutes();
  return DefaultNextReserveMinutes;
}

QString TNextReserve::GetInformation() const {
  return FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), FDate) + QLatin1Char(' ') +
         FVisitTime.ToString(QStringLiteral("hh:nn")) + QStringLiteral("～");
}

// Times are written as minutes, 10:30 as 630, and read back by SetAsMinutes. The shop is not among
// the lines, so loading leaves the shop of the receiving object alone.
void TNextReserve::SaveToStrings(TStringList& AData) const {
  AData.Clear();
  AData.Add(QStringLiteral("Date=") + DateToStr(FDate));
  AData.Add(QStringLiteral("VisitTime=") + QString::number(FVisitTime.AsMinutes()));
  AData.Add(QStringLiteral("LeaveTime=") + QString::number(FLeaveTime.AsMinutes()));
  AData.Add(QStringLiteral("Minutes=") + QString::number(FMinutes));
  AData.Add(QStringLiteral("StaffKey=") + FStaffKey);
  AData.Add(QStringLiteral("IsNamed=") + (FIsNamed ? QLatin1Char('1') : QLatin1Char('0')));
  AData.Add(QStringLiteral("MenuType=") + QString::number(int(FMenuType)));
  AData.Add(QStringLiteral("MenuKeys=") + FMenuKeys.CommaText());
}

void TNextReserve::LoadFromStrings(const TStringList& AData) {
  TDateTime date;
  // Read into a local first, so that FDate changes only when the text is a date.
  if (TryStrToDate(AData.Values(QStringLiteral("Date")), date)) FDate = date;
  // The fields are set directly, not through the setters, which would overwrite Minutes. Unlike in
  // LoadFromJson, a missing line gives 0 here and does not keep the present time.
  FVisitTime.SetAsMinutes(StrToIntDef(AData.Values(QStringLiteral("VisitTime")), 0));
  FLeaveTime.SetAsMinutes(StrToIntDef(AData.Values(QStringLiteral("LeaveTime")), 0));
  FMinutes = StrToIntDef(AData.Values(QStringLiteral("Minutes")), 0);
  FStaffKey = AData.Values(QStringLiteral("StaffKey"));
  FIsNamed = StrToIntDef(AData.Values(QStringLiteral("IsNamed")), 0) != 0;
  // An ordinal outside the enumeration would be no menu type at all: keep the current.
  const int menuType = StrToIntDef(AData.Values(QStringLiteral("MenuType")), 0);
  if (menuType >= 0 && menuType < NextMenuTypeCount) FMenuType = TNextMenuType(menuType);
  FMenuKeys.Clear();
  FMenuKeys.SetCommaText(AData.Values(QStringLiteral("MenuKeys")));
}

void TNextReserve::Assign(const TObject* Source) {
  // More than a shortcut: with the object as its own source, the Clear below would empty the menu
  // keys before they could be copied.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TNextReserve*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FDate = src->FDate;
    FVisitTime = src->FVisitTime;
    FLeaveTime = src->FLeaveTime;
    FMinutes = src->FMinutes;
    FStaffKey = src->FStaffKey;
    FIsNamed = src->FIsNamed;
    FMenuType = src->FMenuType;
    // AddStrings adds to what is there, so the old menus have to go first.
    FMenuKeys.Clear();
    FMenuKeys.AddStrings(src->FMenuKeys);
  }
  TBaseObject::Assign(Source);
}

bool TNextReserve::Equals(const TObject* Obj) const {
  const auto* o = dynamic_cast<const TNextReserve*>(Obj);
  if (!o) return false;
  // Equal counts make the index in the loop valid for both lists. The order matters: the keys A, B
  // and B, A make two proposals unequal.
  if (FMenuKeys.Count() != o->FMenuKeys.Count()) return false;
  for (int i = 0; i < FMenuKeys.Count(); ++i) {
    if (FMenuKeys.Strings(i) != o->FMenuKeys.Strings(i)) return false;
  }
  // The dates are compared by day only, since FDate is a TDateTime and may carry a time of day;
  // the visit has its own field for that.
  return FShopID == o->FShopID && FShopKey == o->FShopKey && SameDate(FDate, o->FDate) &&
         FVisitTime == o->FVisitTime && FLeaveTime == o->FLeaveTime && FMinutes == o->FMinutes &&
         FStaffKey == o->FStaffKey && FIsNamed == o->FIsNamed && FMenuType == o->FMenuType &&
         TBaseObject::Equals(Obj);
}

// The shop is stored by its key alone, so FShopID is not restored by LoadFromJson and keeps the
// value the object had.
void TNextReserve::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonDateTime("Date", FDate);
  WriteJsonInteger("VisitTime", int(FVisitTime));
  WriteJsonInteger("LeaveTime", int(FLeaveTime));
  WriteJsonInteger("Minutes", FMinutes);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonBool("IsNamed", FIsNamed);
  WriteJsonInteger("MenuType", int(FMenuType));
  WriteJsonStrings("MenuKeys", FMenuKeys, false);
}

void TNextReserve::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FDate = ReadJsonDateTime("Date", FDate);
  // The integer is the THMTime's own conversion, as SaveToJson wrote it. Setting the field
  // directly leaves the stored Minutes in force, even where CalcMinutes would give another figure.
  FVisitTime = THMTime(ReadJsonInteger("VisitTime", int(FVisitTime)));
  FLeaveTime = THMTime(ReadJsonInteger("LeaveTime", int(FLeaveTime)));
  FMinutes = ReadJsonInteger("Minutes", FMinutes);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FIsNamed = ReadJsonBool("IsNamed", FIsNamed);
  FMenuType = ReadJsonEnum("MenuType", FMenuType, NextMenuTypeCount);
  // A missing key keeps the menus; ReadJsonStrings would empty them first.
  if (GetJsonValue("MenuKeys")) ReadJsonStrings("MenuKeys", FMenuKeys, false);
}

// --- TSlipListData -----------------------------------------------------------------

TSlipListServiceData* TSlipListData::FindService(const QString& AKey) const {
  for (TSlipListServiceData* service : Services) {
    // Empty places in the list are passed over. The entry handed back is still the one in
    // Services, so changes to it show in the row, and the caller must not delete it.
    if (service && service->ServiceKey == AKey) return service;
  }
  return nullptr;
}

// --- slip messages -----------------------------------------------------------------

TSlipMessageData BuildMessageData(const TSlip& ASlip, TSlipMessageKind AKind) {
  // The message holds copies of the slip's values and no reference to the slip, so it can still be
  // read after the slip object is gone.
  TSlipMessageData result;
  result.MessageKind = AKind;
  result.ShopKey = ASlip.ShopKey();
  result.SlipKey = ASlip.GetKey();
  result.Date = ASlip.Date();
  result.CustomerKey = ASlip.Customer().GetKey();
  // The display name is used here, while the timeline entry and the summary take GetName.
  result.CustomerName = ASlip.Customer().GetDisplayName();
  return result;
}

}  // namespace pelok
