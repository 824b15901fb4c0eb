/*
 * Implements the customer record: a person with a customer type, keys into other master rows, one
 * entry per shop, an introducer and figures about past visits. TCustomer owns both the introducer
 * and the shop list, so Assign copies their contents and JSON nests them inside the customer's own
 * object. Shop entries are found by shop key, and the entry of the managed shop is created on
 * first request. The visit figures (last date, last staff, visit count, sales) also travel as one
 * comma text of Name=Value items, which AppendInformationParamsText writes and
 * SetInformationParams reads back. The free functions supply captions, pick lists and set
 * conversions for the enumerations.
 */
#include "lib/customers.h"

#include <charconv>

#include "lib/baselist.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/json.h"
#include "lib/stringlist.h"

namespace pelok {

// Read when a TCustomer is constructed, so a change reaches customers created afterwards, not
// those already in memory.
qint8 DefaultCustomerSexuality = sxMale;

namespace {

using TShopParams = TBaseList<TCustomerShopParam>;

// Until start-up reads the shared settings a new customer is male (0); the settings'
// own default is female.
void ResetCustomerDefaults() {
  DefaultCustomerSexuality = sxMale;
}
// The variable exists for its initializer, which registers the reset function during static
// initialization, before any code asks for it by name.
[[maybe_unused]] const bool customerDefaultsRegistered =
    RegisterProgramDefault(&ResetCustomerDefaults);

// Indexed by the ordinal of TCustomerType, so the order must follow the enumeration. The array
// bound rejects surplus captions at compile time, but a caption too few would leave a null pointer
// at the end.
const char16_t* const kCustomerTypeCaptions[CustomerTypeCount] = {u"フリー", u"新規", u"再来",
                                                                  u"固定", u"失客"};
// Indexed by the ordinal of TIntroducedKind, under the same rule of order.
const char16_t* const kIntroducedKindCaptions[IntroducedKindCount] = {u"紹介なし", u"スタッフ紹介",
                                                                      u"顧客紹介", u"店舗紹介"};

QString Text(const char16_t* AValue) {
  return QString::fromUtf16(AValue);
}

// The introducer is stored as an object of texts; empty texts are left out.
TJsonValue IntroducedToJson(const TIntroduced& AValue, TJsonAllocator& AAllocator) {
  // Names and texts are built with AAllocator, which must be the allocator of the document that
  // receives the object.
  TJsonValue object(rapidjson::kObjectType);
  auto add = [&](const char* AName, const QString& AText) {
    if (!AText.isEmpty())
      object.AddMember(TJsonValue(AName, AAllocator), JsonString(AText, AAllocator), AAllocator);
  };
  add("CustomerKey", AValue.CustomerKey());
  // A number gives at least "0", so Kind and Relation are present even for an empty introducer,
  // while the three keys appear just when set.
  add("Kind", QString::number(AValue.Kind()));
  add("StaffKey", AValue.StaffKey());
  add("Relation", QString::number(AValue.Relation()));
  add("ShopKey", AValue.ShopKey());
  return object;
}

// Rebuilds the introducer from its object (nullptr: no introducer stored).
void IntroducedFromJson(const TJsonValue* AObject, TIntroduced& AValue) {
  // A missing object and a missing member both read as empty text. An absent introducer therefore
  // runs through the same steps as a stored one and ends up with empty keys and the "none" values.
  auto text = [&](const char* AName) {
    if (!AObject) return QString();
    const auto m = AObject->FindMember(AName);
    return m == AObject->MemberEnd() ? QString() : JsonValueText(m->value);
  };
  // Ordinals outside the enumerations read as the "none" values, like missing ones.
  const int kind = StrToIntDef(text("Kind"), 0);
  const int relation = StrToIntDef(text("Relation"), 0);
  // Nothing of the previous introducer survives a load. This differs from the plain fields of
  // TCustomer, which keep their current value when their key is missing.
  AValue.Clear();
  AValue.SetCustomerKey(text("CustomerKey"));
  AValue.SetKind(kind >= 0 && kind < IntroducedKindCount ? TIntroducedKind(kind) : ikNone);
  AValue.SetStaffKey(text("StaffKey"));
  AValue.SetRelation(relation >= 0 && relation < HumanRelationCount ? THumanRelation(relation)
                                                                    : hrNone);
  AValue.SetShopKey(text("ShopKey"));
}

}  // namespace

QString GetCustomerTypeCaption(TCustomerType AValue) {
  // The range is checked before indexing because an enumeration variable can hold a number cast
  // from outside, which would read past the table.
  if (AValue < 0 || AValue >= CustomerTypeCount) return QString();
  return Text(kCustomerTypeCaptions[AValue]);
}

QString GetIntroducedKindCaption(TIntroducedKind AValue) {
  if (AValue < 0 || AValue >= IntroducedKindCount) return QString();
  return Text(kIntroducedKindCaptions[AValue]);
}

int AttachCustomerTypes(TStringList* AList, TCustomerTypes ATypes) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < CustomerTypeCount; ++i) {
    if (ATypes.Contains(TCustomerType(i))) AList->AddInteger(Text(kCustomerTypeCaptions[i]), i);
  }
  return AList->Count();
}

int AttachIntroducedKinds(TStringList* AList, TIntroducedKinds AKinds) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < IntroducedKindCount; ++i) {
    if (AKinds.Contains(TIntroducedKind(i))) {
      AList->AddInteger(Text(kIntroducedKindCaptions[i]), i);
    }
  }
  return AList->Count();
}

int CustomerTypesToInt(TCustomerTypes AValue) {
  return int(AValue.Bits());
}

// Replaces ASet with the members of the mask and returns how many it holds, not the mask itself.
int IntToCustomerTypes(int AValue, TCustomerTypes& ASet) {
  ASet = TCustomerTypes::FromBits(quint32(AValue));
  return ASet.Count();
}

// Moves one step per call: ctNew becomes ctReturn, and a second call makes it ctFixed. ctFixed and
// the types outside this chain come back unchanged.
TCustomerType GetNextCustomerType(TCustomerType AValue) {
  switch (AValue) {
    case ctNew:
      return ctReturn;
    case ctReturn:
      return ctFixed;
    default:
      return AValue;
  }
}

// --- TIntroduced -------------------------------------------------------------------

void TIntroduced::Clear() {
  FCustomerKey.clear();
  FKind = ikNone;
  FStaffKey.clear();
  FRelation = hrNone;
  FShopKey.clear();
}

// A null source or one of another class changes no field here and is left to TObject::Assign.
void TIntroduced::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TIntroduced*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  FCustomerKey = src->FCustomerKey;
  FKind = src->FKind;
  FStaffKey = src->FStaffKey;
  FRelation = src->FRelation;
  FShopKey = src->FShopKey;
}

bool TIntroduced::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TIntroduced*>(Obj);
  if (!other) return TObject::Equals(Obj);
  return FKind == other->FKind && FRelation == other->FRelation &&
         FCustomerKey == other->FCustomerKey && FStaffKey == other->FStaffKey &&
         FShopKey == other->FShopKey;
}

// --- TCustomerShopParam ------------------------------------------------------------

TCustomerShopParam::TCustomerShopParam() = default;

// The shop's key becomes the entry's own key, the one TCustomer::GetShopParam searches by.
TCustomerShopParam::TCustomerShopParam(const QString& AShopKey, const QString& ACode) {
  SetKey(AShopKey);
  FCode = ACode;
}

TCustomerShopParam::~TCustomerShopParam() = default;

void TCustomerShopParam::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCustomerShopParam*>(Source)) {
    FPrefix = src->FPrefix;
    FCode = src->FCode;
    FCustomerType = src->FCustomerType;
    FMainStaffKey = src->FMainStaffKey;
  }
  // Runs for a source of another class too, so such a source leaves the four fields above
  // untouched and the base class decides about the rest.
  TBaseObject::Assign(Source);
}

bool TCustomerShopParam::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCustomerShopParam*>(Obj);
  if (!other) return false;
  return FPrefix == other->FPrefix && FCode == other->FCode &&
         FCustomerType == other->FCustomerType && FMainStaffKey == other->FMainStaffKey &&
         TBaseObject::Equals(Obj);
}

void TCustomerShopParam::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonString("Prefix", FPrefix);
  WriteJsonString("Code", FCode);
  WriteJsonString("MainStaffKey", FMainStaffKey);
  WriteJsonInteger("CustomerType", FCustomerType);
}

void TCustomerShopParam::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FPrefix = ReadJsonString("Prefix", FPrefix);
  FCode = ReadJsonString("Code", FCode);
  FMainStaffKey = ReadJsonString("MainStaffKey", FMainStaffKey);
  const qint32 type = ReadJsonInteger("CustomerType", FCustomerType);
  // An ordinal outside the enumeration, such as -1, keeps the current type instead of being cast.
  if (type >= 0 && type < CustomerTypeCount) FCustomerType = TCustomerType(type);
}

// --- TCustomer ---------------------------------------------------------------------

TCustomer::TCustomer()
    : FIntroduced(std::make_unique<TIntroduced>()),
      FShops(std::make_unique<TCustomerShopParamList>(true)) {
  FMasterType = QStringLiteral("CUSTOMER");
  SetSexuality(DefaultCustomerSexuality);
}

TCustomer::~TCustomer() = default;

// Gives null when the customer has no entry for the shop. The entry stays owned by FShops, so
// callers must not delete it, and it can be changed through the pointer although the method is
// const.
TCustomerShopParam* TCustomer::GetShopParam(const QString& AShopKey) const {
  return TShopParams::Find(*FShops, AShopKey);
}

// Empty text means either no entry for the shop or an entry without a code; use GetShopParam to
// tell them apart.
QString TCustomer::GetCodeOfShop(const QString& AShopKey) const {
  const TCustomerShopParam* param = GetShopParam(AShopKey);
  return param ? param->Code() : QString();
}

// Throws EApplicationError when no managed shop is set. Otherwise a missing entry is added, so the
// mere call can lengthen the shop list, which Equals compares and SaveToJson writes.
TCustomerShopParam* TCustomer::GetManagedShopParam() {
  if (FManagedShopKey.isEmpty()) {
    throw EApplicationError(QStringLiteral("管理店舗が指定されていません"));
  }
  if (TCustomerShopParam* param = GetShopParam(FManagedShopKey)) return param;
  auto param = std::make_unique<TCustomerShopParam>();
  param->SetKey(FManagedShopKey);
  // Taken before the move, which leaves param null; the list owns the entry from then on.
  TCustomerShopParam* result = param.get();
  FShops->Add(std::move(param));
  return result;
}

// Goes through the comma text, so the list and the text form cannot drift apart.
void TCustomer::GetInformationParams(TStringList& AParams) const {
  QString text;
  AppendInformationParamsText(text);
  AParams.SetCommaText(text);
}

void TCustomer::AppendInformationParamsText(QString& AText) const {
  // AText may already hold other text. Commas are decided against this start, so none is put
  // before the first item; a caller that needs a separator there adds it beforehand.
  const qsizetype start = AText.size();
  // A value of 10 or less counts as no date and is left out; SetInformationParams applies the same
  // limit.
  if (FLastDate > 10)
    AppendCommaItem(AText, QStringLiteral("LastDate=") + DateToStr(FLastDate),
                    AText.size() == start);
  if (!FLastStaffKey.isEmpty())
    AppendCommaItem(AText, QStringLiteral("LastStaffKey=") + FLastStaffKey, AText.size() == start);
  // A number never needs quotes.
  char digits[16];
  const auto appendNumber = [&](QLatin1StringView AName, qint32 AValue) {
    if (AText.size() > start) AText += QLatin1Char(',');
    AText += AName;
    const char* end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
    AText += QLatin1StringView(digits, end - digits);
  };
  // Both numbers are written even when zero. Without a date and a staff key, 3 visits and sales of
  // 5000 give "VisitCount=3,Sales=5000".
  appendNumber(QLatin1StringView("VisitCount="), FVisitCount);
  appendNumber(QLatin1StringView("Sales="), FSales);
}

// Overwrites all four figures: a date that cannot be read or is not above 10 becomes 0, and so
// does a number that cannot be read.
void TCustomer::SetInformationParams(const TStringList& AParams) {
  TDateTime date = 0;
  FLastDate =
      TryStrToDate(AParams.Values(QStringLiteral("LastDate")), date) && date > 10 ? date : 0;
  FLastStaffKey = AParams.Values(QStringLiteral("LastStaffKey"));
  FVisitCount = StrToIntDef(AParams.Values(QStringLiteral("VisitCount")), 0);
  FSales = StrToIntDef(AParams.Values(QStringLiteral("Sales")), 0);
}

void TCustomer::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCustomer*>(Source)) {
    FCustomerType = src->FCustomerType;
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FManagedShopKey = src->FManagedShopKey;
    FMainStaffKey = src->FMainStaffKey;
    FRankKey = src->FRankKey;
    FJobKey = src->FJobKey;
    FReasonKey = src->FReasonKey;
    FGenerationKey = src->FGenerationKey;
    FAccessKey = src->FAccessKey;
    FAreaKey = src->FAreaKey;
    FMemberTypeKey = src->FMemberTypeKey;
    // Copies into the introducer this customer already owns, so the two customers never share one
    // object.
    FIntroduced->Assign(src->FIntroduced.get());
    TShopParams::CloneList(*src->FShops, *FShops);
    FDefaultMemoID = src->FDefaultMemoID;
    FLastDate = src->FLastDate;
    FLastStaffKey = src->FLastStaffKey;
    FVisitCount = src->FVisitCount;
    FSales = src->FSales;
  }
  // Also reached when the source is no customer; the customer fields then keep their values.
  TPerson::Assign(Source);
}

bool TCustomer::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCustomer*>(Obj);
  if (!other) return false;
  // LastDate, LastStaffKey, VisitCount and Sales are left out although Assign copies them, so
  // customers that differ just in these figures are equal. A change to them cannot be detected
  // through Equals.
  return FCustomerType == other->FCustomerType && FShopID == other->FShopID &&
         FShopKey == other->FShopKey && FManagedShopKey == other->FManagedShopKey &&
         FMainStaffKey == other->FMainStaffKey && FRankKey == other->FRankKey &&
         FJobKey == other->FJobKey && FReasonKey == other->FReasonKey &&
         FGenerationKey == other->FGenerationKey && FAccessKey == other->FAccessKey &&
         FAreaKey == other->FAreaKey && FMemberTypeKey == other->FMemberTypeKey &&
         FIntroduced->Equals(other->FIntroduced.get()) &&
         TShopParams::Equals(*FShops, *other->FShops) && FDefaultMemoID == other->FDefaultMemoID &&
         TPerson::Equals(Obj);
}

void TCustomer::SaveToJson() const {
  TPerson::SaveToJson();
  WriteJsonInteger("CustomerType", FCustomerType);
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonString("ManagedShopKey", FManagedShopKey);
  WriteJsonString("MainStaffKey", FMainStaffKey);
  WriteJsonString("RankKey", FRankKey);
  WriteJsonString("JobKey", FJobKey);
  WriteJsonString("ReasonKey", FReasonKey);
  WriteJsonString("GenerationKey", FGenerationKey);
  WriteJsonString("AccessKey", FAccessKey);
  WriteJsonString("AreaKey", FAreaKey);
  WriteJsonString("MemberTypeKey", FMemberTypeKey);
  WriteJsonInteger("DefaultMemoID", FDefaultMemoID);
  WriteJsonDateTime("LastDate", FLastDate);
  WriteJsonInteger("Sales", FSales);
  WriteJsonString("LastStaffKey", FLastStaffKey);
  WriteJsonInteger("VisitCount", FVisitCount);
  WriteJsonArray("Shops", TShopParams::ToJsonArray(*FShops, JsonAllocator()));
  // The value is an object, not an array, and LoadFromJson accordingly fetches it with
  // GetJsonObject.
  WriteJsonArray("Introduced", IntroducedToJson(*FIntroduced, JsonAllocator()));
}

void TCustomer::LoadFromJson() {
  TPerson::LoadFromJson();
  // Here and below the current value is passed as the fallback, so loading into a customer already
  // in use merges the stored fields over it.
  FCustomerType = ReadJsonEnum("CustomerType", FCustomerType, CustomerTypeCount);
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FManagedShopKey = ReadJsonString("ManagedShopKey", FManagedShopKey);
  FMainStaffKey = ReadJsonString("MainStaffKey", FMainStaffKey);
  FRankKey = ReadJsonString("RankKey", FRankKey);
  FJobKey = ReadJsonString("JobKey", FJobKey);
  FReasonKey = ReadJsonString("ReasonKey", FReasonKey);
  FGenerationKey = ReadJsonString("GenerationKey", FGenerationKey);
  FAccessKey = ReadJsonString("AccessKey", FAccessKey);
  FAreaKey = ReadJsonString("AreaKey", FAreaKey);
  FMemberTypeKey = ReadJsonString("MemberTypeKey", FMemberTypeKey);
  FDefaultMemoID = ReadJsonInteger("DefaultMemoID", FDefaultMemoID);
  FLastDate = ReadJsonDateTime("LastDate", FLastDate);
  FSales = ReadJsonInteger("Sales", FSales);
  FLastStaffKey = ReadJsonString("LastStaffKey", FLastStaffKey);
  FVisitCount = ReadJsonInteger("VisitCount", FVisitCount);
  TShopParams::ApplyJsonArray(GetJsonArray("Shops"), *FShops);
  IntroducedFromJson(GetJsonObject("Introduced"), *FIntroduced);
}

}  // namespace pelok
