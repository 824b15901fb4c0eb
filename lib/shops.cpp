/*
 * Turns a shop's master data into captions, JSON and comparisons, and its default days into one
 * text and back. The default days live in an owned container: DailyDefsToString writes a line per
 * filled kind, and StringToDailyDefs empties the container and refills it from such lines. Equals
 * uses that same text to compare the days, while Assign builds new day objects so that two shops
 * never share one. JSON holds the closing-day rules as strings, but not the default days.
 */
#include "lib/shops.h"

#include "lib/formats.h"

namespace pelok {

namespace {

// Indexed by the ordinal, so the captions must stay in the order of TShopKind.
constexpr const char16_t* ShopKindCaptions[ShopKindCount] = {u"事務所", u"美容", u"理容",
                                                             u"複合店舗", u"その他"};
constexpr const char16_t* ShopStatusCaptions[ShopStatusCount] = {u"オープン前", u"営業中", u"閉店"};

// Used for comparing rules in Equals; the JSON stores them as separate strings.
const QString HolidayDefsSeparator = QStringLiteral(";");

}  // namespace

QString GetShopKindCaption(TShopKind AValue) {
  // The ordinal is the array index below, so a value outside the enumeration has to leave here.
  if (AValue < 0 || AValue >= ShopKindCount) return QString();
  return QString::fromUtf16(ShopKindCaptions[AValue]);
}

QString GetShopStatusCaption(TShopStatus AValue) {
  if (AValue < 0 || AValue >= ShopStatusCount) return QString();
  return QString::fromUtf16(ShopStatusCaptions[AValue]);
}

int AttachShopStatuses(TStringList* AList, TShopStatuses AStatuses) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < ShopStatusCount; ++i) {
    if (AStatuses.Contains(TShopStatus(i)))
      AList->AddInteger(GetShopStatusCaption(TShopStatus(i)), i);
  }
  return AList->Count();
}

// --- TShop -------------------------------------------------------------------------

TShop::TShop()
    : FServiceKeys(std::make_unique<TStringList>()),
      FDailyDefs(std::make_unique<TShopDailyDataDefs>()) {
  // The two owned objects created above stay for the shop's whole life and just change their
  // contents, which is why the accessors dereference them without a test.
  FMasterType = QStringLiteral("SHOP");
}

TShop::~TShop() = default;

QString TShop::GetInformation() const {
  const QString lineBreak = QStringLiteral("\r\n");
  return Name() + QLatin1Char('(') + ShortName() + QLatin1Char(')') + lineBreak +
         GetShopKindCaption(FKind) + QLatin1Char(' ') + GetShopStatusCaption(FStatus) + lineBreak +
         QStringLiteral("LastUpdate:") +
         FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), UpdateTime()) + QLatin1Char('(') +
         UpdateKey() + QLatin1Char(')');
}

// Asks the closing-day rules alone and stops at the first match. The shop's status, its closing
// date and NationalHolidayAsWeek play no part.
bool TShop::IsHoliday(TDateTime ADate) const {
  for (const THolidayDef& def : FHolidayDefs) {
    if (def.IsHoliday(ADate)) return true;
  }
  return false;
}

TShopDailyData* TShop::GetDailyDefs(TShopDailyType AType, bool ARecurse) const {
  return FDailyDefs->GetDef(AType, ARecurse);
}

void TShop::SetDailyDefs(TShopDailyType AType, std::unique_ptr<TShopDailyData> AData) {
  FDailyDefs->SetDef(AType, std::move(AData));
}

void TShop::ClearDailyDefs() {
  FDailyDefs->ClearDefs();
}

TShopDailyData* TShop::DefaultDailyData() {
  if (TShopDailyData* data = FDailyDefs->GetDef(sdtGeneral, false)) return data;
  auto data = std::make_unique<TShopDailyData>();
  // The plain pointer is taken before the move, since data is null afterwards. It stays valid
  // until the general default is replaced or cleared.
  TShopDailyData* result = data.get();
  FDailyDefs->SetDef(sdtGeneral, std::move(data));
  return result;
}

QString TShop::DailyDefsToString() const {
  QString result;
  for (int i = 0; i < ShopDailyTypeCount; ++i) {
    // Without the fallback: otherwise each empty kind would be written as a copy of the general
    // day and come back as a default of its own.
    const TShopDailyData* data = FDailyDefs->GetDef(TShopDailyType(i), false);
    if (!data) continue;
    // A line looks like "1=ShopID=1;ShopKey=1_1;...", so the first "=" ends the ordinal and the
    // later ones belong to the day's own pairs.
    result += QString::number(i) + QLatin1Char('=') + data->AsString() + QStringLiteral("\r\n");
  }
  return result;
}

// Set the shop's ID and key before calling this, because they are copied into every day read here
// and later changes to them do not follow.
void TShop::StringToDailyDefs(const QString& S) {
  // Cleared first, so an empty text leaves no defaults and the duplicate test below meets only
  // kinds read from this text.
  ClearDailyDefs();
  TStringList lines;
  lines.SetText(S);
  for (int i = 0; i < lines.Count(); ++i) {
    int ordinal = -1;
    // An ordinal beyond the last kind names no kind of day (the writer never gives one).
    if (!TryStrToInt(lines.Names(i), ordinal) || ordinal < 0 || ordinal >= ShopDailyTypeCount)
      continue;
    // The first line of a kind counts, also when a later one writes its ordinal another
    // way ("$0", " 0"): by the kind, not by the name's text.
    if (FDailyDefs->GetDef(TShopDailyType(ordinal), false)) continue;
    auto data = std::make_unique<TShopDailyData>();
    // The day is fresh from its constructor, so numbers missing from the text get the
    // constructor's values, such as a sales rate of 1.0.
    data->SetAsString(lines.ValueFromIndex(i));
    // The text may name another shop (a copied row); the defaults belong to this one.
    data->ApplyShopParam(ID(), Key());
    FDailyDefs->SetDef(TShopDailyType(ordinal), std::move(data));
  }
}

void TShop::Assign(const TObject* Source) {
  // Without this, assigning a shop to itself would replace all its day objects and leave pointers
  // from GetDailyDefs dangling.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TShop*>(Source)) {
    FKind = src->FKind;
    FClosed = src->FClosed;
    FOpened = src->FOpened;
    FStatus = src->FStatus;
    FManagerKey = src->FManagerKey;
    // Copies the contents into the existing list, so references from ServiceKeys() stay valid.
    FServiceKeys->Assign(src->FServiceKeys.get());
    FPrimaryServiceKey = src->FPrimaryServiceKey;
    FSubsidiaryKey = src->FSubsidiaryKey;
    FDefaultCapacity = src->FDefaultCapacity;
    FInvoiceNo = src->FInvoiceNo;
    FLatitude = src->FLatitude;
    FLongitude = src->FLongitude;
    FNationalHolidayAsWeek = src->FNationalHolidayAsWeek;
    FHolidayDefs = src->FHolidayDefs;
    // Each kind gets a day object of its own: the copy must never share (and later free)
    // the source's.
    for (int i = 0; i < ShopDailyTypeCount; ++i) {
      // Without the fallback, so a kind that is empty in the source also ends up empty here
      // instead of getting a copy of the general day.
      const TShopDailyData* data = src->FDailyDefs->GetDef(TShopDailyType(i), false);
      FDailyDefs->SetDef(TShopDailyType(i), data ? TShopDailyData::CreateFrom(data) : nullptr);
    }
  }
  TPlace::Assign(Source);
}

// Rules and default days are compared through their texts. What AsString leaves out, such as a
// day's date or coin counts, therefore does not make two shops differ, while the shop ID and key
// inside a day do.
bool TShop::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TShop*>(Obj);
  if (!other) return false;
  return FKind == other->FKind && SameDate(FClosed, other->FClosed) &&
         SameDate(FOpened, other->FOpened) && FStatus == other->FStatus &&
         FManagerKey == other->FManagerKey && FServiceKeys->Equals(other->FServiceKeys.get()) &&
         FPrimaryServiceKey == other->FPrimaryServiceKey &&
         FSubsidiaryKey == other->FSubsidiaryKey && FInvoiceNo == other->FInvoiceNo &&
         FDefaultCapacity == other->FDefaultCapacity && FLatitude == other->FLatitude &&
         FLongitude == other->FLongitude && FHolidayDefs.size() == other->FHolidayDefs.size() &&
         FNationalHolidayAsWeek == other->FNationalHolidayAsWeek &&
         HolidayDefsToString(FHolidayDefs, HolidayDefsSeparator) ==
             HolidayDefsToString(other->FHolidayDefs, HolidayDefsSeparator) &&
         DailyDefsToString() == other->DailyDefsToString() && TPlace::Equals(Obj);
}

// The default days are not among these members; they travel through DailyDefsToString. The
// capacity, invoice number, latitude and longitude are not written here either, and LoadFromJson
// leaves them untouched.
void TShop::SaveToJson() const {
  TPlace::SaveToJson();
  WriteJsonInteger("Kind", FKind);
  WriteJsonDateTime("Closed", FClosed);
  WriteJsonDateTime("Opened", FOpened);
  WriteJsonInteger("Status", FStatus);
  WriteJsonString("ManagerKey", FManagerKey);
  WriteJsonStrings("ServiceKeys", *FServiceKeys, false);
  WriteJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  WriteJsonString("SubsidiaryKey", FSubsidiaryKey);
  WriteJsonBool("NationalHolidayAsWeek", FNationalHolidayAsWeek);
  TStringList rules;
  for (const THolidayDef& def : FHolidayDefs) rules.Add(def.ToString());
  WriteJsonStrings("HolidayDefs", rules, false);
}

void TShop::LoadFromJson() {
  TPlace::LoadFromJson();
  FKind = ReadJsonEnum("Kind", FKind, ShopKindCount);
  FClosed = ReadJsonDateTime("Closed", FClosed);
  FOpened = ReadJsonDateTime("Opened", FOpened);
  FStatus = ReadJsonEnum("Status", FStatus, ShopStatusCount);
  FManagerKey = ReadJsonString("ManagerKey", FManagerKey);
  ReadJsonStrings("ServiceKeys", *FServiceKeys, false);
  FPrimaryServiceKey = ReadJsonString("PrimaryServiceKey", FPrimaryServiceKey);
  FSubsidiaryKey = ReadJsonString("SubsidiaryKey", FSubsidiaryKey);
  FNationalHolidayAsWeek = ReadJsonBool("NationalHolidayAsWeek", FNationalHolidayAsWeek);
  TStringList rules;
  ReadJsonStrings("HolidayDefs", rules, false);
  // The old rules go even when no rule was read, so a shop loaded without any has no regular
  // closing days.
  FHolidayDefs.clear();
  for (int i = 0; i < rules.Count(); ++i) {
    // An element that is no "kind,data" is left out: a damaged text must not invent
    // closing days.
    THolidayDef def;
    // A new def for each element keeps a half-parsed rule from leaking into the next one.
    if (def.FromString(rules.Strings(i))) FHolidayDefs.append(def);
  }
}

}  // namespace pelok
