/*
 * Keeps the contact data of a place: single contacts, postal addresses, call records, and the
 * place itself, which owns one address and a list of contacts. A contact's device type and code
 * are derived from its value by separate calls, which TPlace::AddContact makes in the required
 * order. Mobile mail addresses are recognised by a domain list shared by the whole program; one
 * registered function puts that list and MinAddressLength back to their defaults. Copying,
 * comparing and JSON go layer by layer, each class handing on to its base.
 */
#include "lib/contacts.h"

#include <QCryptographicHash>

#include "lib/baselist.h"
#include "lib/captiontables.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/mails.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"

namespace pelok {

// Fewest characters TAddress::Validate accepts in the first address part, blanks around it not
// counted. With 0 even an empty address passes.
int MinAddressLength = 0;

namespace {

constexpr const char16_t* ContactKindCaptions[] = {u"住所", u"電話", u"メール", u"WEBサイト",
                                                   u"SNS"};
constexpr const char16_t* ContactPermissionCaptions[] = {u"許可", u"拒否", u"保留"};
constexpr const char16_t* ContactStatusCaptions[] = {u"正常", u"要確認", u"無効", u"拒否"};
constexpr const char16_t* TelDeviceTypeCaptions[] = {u"固定", u"携帯", u"FAX"};
constexpr const char16_t* MailDeviceTypeCaptions[] = {u"PC", u"携帯", u"他"};
// For every kind but phone and mail. The same ordinal reads differently by kind: 2 is "FAX" for a
// phone and "他" here.
constexpr const char16_t* OtherDeviceTypeCaptions[] = {u"固定", u"携帯", u"他"};

// The carriers' mail domains, with the "@" so that a look-alike domain ("beau.com")
// is not taken for a carrier's ("au.com").
const QString BuiltInMobileMailDomains = QStringLiteral(
    "@docomo.ne.jp;@ezweb.ne.jp;@au.com;@softbank.ne.jp;@i.softbank.jp;@ymobile.ne.jp;"
    "@pdx.ne.jp");

void FillMobileMailDomains(TStringList& AList) {
  AList.Clear();
  for (const QString& domain : BuiltInMobileMailDomains.split(QLatin1Char(';'))) {
    AList.Add(domain);
  }
}

void ResetContactDefaults() {
  FillMobileMailDomains(MobileMailDomains());
  MinAddressLength = 0;
}

[[maybe_unused]] const bool contactDefaultsRegistered =
    RegisterProgramDefault(&ResetContactDefaults);

// The text without the blanks and control characters around it (a full-width space
// is text).
QString TrimControls(const QString& AText) {
  qsizetype first = 0;
  qsizetype last = AText.size();
  while (first < last && AText.at(first).unicode() <= 0x20) ++first;
  while (last > first && AText.at(last - 1).unicode() <= 0x20) --last;
  return AText.mid(first, last - first);
}

// The split shared by addresses and lookup results.
void SplitPostNo(const QString& AValue, QString& APostNo1, QString& APostNo2) {
  APostNo1.clear();
  APostNo2.clear();
  const QString converted = ToHalfWidthAlnum(AValue);
  const QStringList parts = converted.split(QLatin1Char('-'));
  // With a hyphen the first part may have any length, and later hyphens are dropped: "123-45-67"
  // gives "123" and "4567".
  if (parts.size() >= 2) {
    APostNo1 = parts.first();
    APostNo2 = parts.mid(1).join(QString());
  } else if (converted.size() < 4) {
    APostNo1 = converted;
  } else {
    // Both parts from the converted text: a code typed in full-width digits is stored
    // in ASCII digits throughout.
    APostNo1 = converted.left(3);
    // "1234567" gives "123" and "4567"; the second part takes whatever is left, however long.
    APostNo2 = converted.mid(3);
  }
}

}  // namespace

TStringList& MobileMailDomains() {
  static TStringList domains;
  // The comma expression fills the list once, on the first call, when this static is initialised.
  // Callers get a reference to the one shared list, so a change made through it affects every
  // later ResetDeviceType.
  [[maybe_unused]] static const bool filled = (FillMobileMailDomains(domains), true);
  return domains;
}

// --- captions and pick lists -------------------------------------------------------

QString ContactKindToStr(TContactKind AValue) {
  return CaptionAt(ContactKindCaptions, AValue);
}

QString ContactPermissionToStr(TContactPermission AValue) {
  return CaptionAt(ContactPermissionCaptions, AValue);
}

QString ContactStatusToStr(TContactStatus AValue) {
  return CaptionAt(ContactStatusCaptions, AValue);
}

QString ContactDeviceTypeToStr(TContactKind AKind, TContactDeviceType ADeviceType) {
  switch (AKind) {
    case ckTel:
      return CaptionAt(TelDeviceTypeCaptions, ADeviceType);
    case ckEmail:
      return CaptionAt(MailDeviceTypeCaptions, ADeviceType);
    default:
      return CaptionAt(OtherDeviceTypeCaptions, ADeviceType);
  }
}

// Refills AList with the captions of the chosen permissions and returns their number, or -1
// without a list. The ordinal is stored beside each caption, because a row's position is not the
// ordinal once a member is left out: with only 許可 and 保留 chosen, row 1 carries 2.
int AttachContactPermissions(TStringList* AList, const QString& APrefix,
                             TContactPermissions APermissions) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < ContactPermissionCount; ++i) {
    if (APermissions.Contains(TContactPermission(i))) {
      AList->AddInteger(APrefix + ContactPermissionToStr(TContactPermission(i)), i);
    }
  }
  return AList->Count();
}

int AttachContactStatuses(TStringList* AList, const QString& APrefix, TContactStatuses AStatuses) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < ContactStatusCount; ++i) {
    if (AStatuses.Contains(TContactStatus(i))) {
      AList->AddInteger(APrefix + ContactStatusToStr(TContactStatus(i)), i);
    }
  }
  return AList->Count();
}

int AttachContactDeviceTypes(TStringList* AList, TContactKind AKind,
                             TContactDeviceTypes ADeviceTypes) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < ContactDeviceTypeCount; ++i) {
    if (ADeviceTypes.Contains(TContactDeviceType(i))) {
      AList->AddInteger(ContactDeviceTypeToStr(AKind, TContactDeviceType(i)), i);
    }
  }
  return AList->Count();
}

// Collects the values in the order of the contact list. Null entries are skipped, and whatever
// AList held before is lost, also when nothing matches.
int GetContactValues(const TContactList& AContacts, TContactKind AKind, TStringList& AList,
                     TContactDeviceTypes ADeviceTypes) {
  AList.Clear();
  for (const TContact* contact : AContacts) {
    if (contact && contact->Kind() == AKind && ADeviceTypes.Contains(contact->DeviceType())) {
      AList.Add(contact->Value());
    }
  }
  return AList.Count();
}

int GetMailAddresses(const TContactList& AContacts, TStringList& AList,
                     TContactDeviceTypes ADeviceTypes) {
  return GetContactValues(AContacts, ckEmail, AList, ADeviceTypes);
}

// --- TContact ----------------------------------------------------------------------

TContact::TContact() = default;

// Neither this constructor nor the next calls ResetDeviceType or BuildCode, so a caller that needs
// the derived device type or code has to do so.
TContact::TContact(const QString& AName, const QString& AValue) : TContact() {
  SetName(AName);
  SetValue(AValue);
}

TContact::TContact(TContactKind AKind, const QString& AValue) : TContact() {
  FKind = AKind;
  SetName(ContactKindToStr(AKind));
  SetValue(AValue);
}

TContact::~TContact() = default;

void TContact::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TContact*>(Source)) {
    FKind = src->FKind;
    FStatus = src->FStatus;
    FPermission = src->FPermission;
    FDeviceType = src->FDeviceType;
  }
  TBaseObject::Assign(Source);
}

bool TContact::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TContact*>(Obj);
  if (!other) return false;
  return FKind == other->FKind && FStatus == other->FStatus && FPermission == other->FPermission &&
         FDeviceType == other->FDeviceType && TBaseObject::Equals(Obj);
}

QString TContact::GetInformation() const {
  return Name() + QLatin1Char(':') + Value();
}

QString TContact::GetMailAddress() const {
  return JoinMailAddress(Name(), Value());
}

// Derives the type from the value alone, without looking at FKind: a text with "@" is judged as a
// mail address, any other as a phone number. It starts from cdtFixed and only ever moves to
// cdtMobile, so a type set by hand is lost.
void TContact::ResetDeviceType() {
  FDeviceType = cdtFixed;
  const QString value = Value();
  if (!value.contains(QLatin1Char('@'))) {
    // The length is tested first below, so the first three digits exist when they are read:
    // "09012345678" is mobile, "0312345678" stays fixed.
    const QString digits = PhoneDigits(value, true);
    // The mobile prefixes 090 and 080.
    if (digits.size() > 8 && digits.at(0) == u'0' &&
        (digits.at(1) == u'9' || digits.at(1) == u'8') && digits.at(2) == u'0') {
      FDeviceType = cdtMobile;
    }
    return;
  }
  const TStringList& domains = MobileMailDomains();
  for (int i = 0; i < domains.Count(); ++i) {
    const QString domain = domains.Strings(i);
    // An empty entry has to be skipped, because every text contains the empty text and all mail
    // addresses would then count as mobile.
    if (!domain.isEmpty() && value.contains(domain, Qt::CaseSensitive)) {
      FDeviceType = cdtMobile;
      return;
    }
  }
}

// The code depends on the kind as well as the value, so both must be set before the call.
void TContact::BuildCode() {
  FCode.clear();
  const QString value = Value();
  if (FKind == ckTel) {
    FCode = PhoneDigits(value, true);
    return;
  }
  // The MD5 sum turns a value of any length into 32 lower-case hexadecimal digits. It is taken
  // over the exact UTF-8 text, so a difference in case or blanks gives another code.
  FCode = QString::fromLatin1(
      QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool TContact::Validate() const {
  return true;
}

void TContact::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("DeviceType", FDeviceType);
  WriteJsonInteger("Status", FStatus);
  WriteJsonInteger("Permission", FPermission);
  WriteJsonInteger("Kind", FKind);
  WriteJsonString("Code", FCode);
}

void TContact::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FDeviceType = ReadJsonEnum("DeviceType", FDeviceType, ContactDeviceTypeCount);
  FStatus = ReadJsonEnum("Status", FStatus, ContactStatusCount);
  FPermission = ReadJsonEnum("Permission", FPermission, ContactPermissionCount);
  FKind = ReadJsonEnum("Kind", FKind, ContactKindCount);
  FCode = ReadJsonString("Code", FCode);
}

// --- TAddress ----------------------------------------------------------------------

TAddress::TAddress() = default;

TAddress::~TAddress() = default;

QString TAddress::PostNo() const {
  // One filled part is enough for the hyphen: "12" alone gives "12-", which SetPostNo splits into
  // the same parts again.
  if (FPostNo1.isEmpty() && FPostNo2.isEmpty()) return QString();
  return FPostNo1 + QLatin1Char('-') + FPostNo2;
}

void TAddress::SetPostNo(const QString& AValue) {
  SplitPostNo(AValue, FPostNo1, FPostNo2);
}

QString TAddress::Address() const {
  if (!FAddress1.isEmpty() && !FAddress2.isEmpty()) {
    return FAddress1 + QLatin1Char(' ') + FAddress2;
  }
  return FAddress1.isEmpty() ? FAddress2 : FAddress1;
}

void TAddress::SetAddress(const QString& AValue) {
  FAddress1.clear();
  FAddress2.clear();
  QString text = AValue;
  // Only the first full-width space is turned into an ASCII blank, so that an address typed with
  // either kind of space can be split by the same call. Later full-width spaces stay in the text.
  const qsizetype wide = text.indexOf(QChar(0x3000));
  if (wide >= 0) text[wide] = QLatin1Char(' ');
  SplitFirst(text, QStringLiteral(" "), FAddress1, FAddress2);
}

QString TAddress::GetValue() const {
  return QStringLiteral("〒") + PostNo() + QLatin1Char(' ') + Address();
}

bool TAddress::Validate() const {
  return TrimControls(FAddress1).size() >= MinAddressLength;
}

void TAddress::BuildCode() {
  // An address gets no code: instead of the hash that TContact would build, the code is emptied.
  SetCode(QString());
}

void TAddress::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TAddress*>(Source)) {
    FPostNo1 = src->FPostNo1;
    FPostNo2 = src->FPostNo2;
    FAddress1 = src->FAddress1;
    FAddress2 = src->FAddress2;
    FStateKey = src->FStateKey;
  }
  TContact::Assign(Source);
}

bool TAddress::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TAddress*>(Obj);
  if (!other) return false;
  // Post code and address are compared as joined texts, so the place of the split makes no
  // difference here: "A B" with an empty second part matches "A" with "B".
  return PostNo() == other->PostNo() && Address() == other->Address() &&
         FStateKey == other->FStateKey && TContact::Equals(Obj);
}

void TAddress::SaveToJson() const {
  TContact::SaveToJson();
  WriteJsonString("Address1", FAddress1);
  WriteJsonString("Address2", FAddress2);
  WriteJsonString("PostNo1", FPostNo1);
  WriteJsonString("PostNo2", FPostNo2);
  WriteJsonString("StateKey", FStateKey);
}

void TAddress::LoadFromJson() {
  TContact::LoadFromJson();
  FAddress1 = ReadJsonString("Address1", FAddress1);
  FAddress2 = ReadJsonString("Address2", FAddress2);
  FPostNo1 = ReadJsonString("PostNo1", FPostNo1);
  FPostNo2 = ReadJsonString("PostNo2", FPostNo2);
  FStateKey = ReadJsonString("StateKey", FStateKey);
}

// --- TPostNoParam ------------------------------------------------------------------

QString TPostNoParam::PostNo() const {
  return PostNo1 + QLatin1Char('-') + PostNo2;
}

void TPostNoParam::SetPostNo(const QString& S) {
  SplitPostNo(S, PostNo1, PostNo2);
}

QString TPostNoParam::GetAddress(TAddressParts AParts) const {
  QString result;
  if (AParts.Contains(apPostNO)) {
    result = PostNo();
  } else {
    if (AParts.Contains(apPostNo1)) result = PostNo1;
    if (AParts.Contains(apPostNo2)) result += PostNo2;
  }
  if (!result.isEmpty()) result += QLatin1Char(' ');
  if (AParts.Contains(apState)) result += State;
  if (AParts.Contains(apCity)) result += City;
  if (AParts.Contains(apTown)) result += Town;
  if (AParts.Contains(apTown2)) result += Town2;
  return result;
}

// --- TCallLog ----------------------------------------------------------------------

TCallLog::TCallLog() : FTime(Now()) {}

TCallLog::~TCallLog() = default;

void TCallLog::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCallLog*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FSourceType = src->FSourceType;
    FSourceKey = src->FSourceKey;
    // Replaces the moment of creation that the constructor stamped, so a copy keeps the time of
    // the original.
    FTime = src->FTime;
    FDirection = src->FDirection;
    FResponse = src->FResponse;
  }
  TBaseObject::Assign(Source);
}

bool TCallLog::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCallLog*>(Obj);
  if (!other) return false;
  return FShopID == other->FShopID && FShopKey == other->FShopKey &&
         FSourceType == other->FSourceType && FSourceKey == other->FSourceKey &&
         FTime == other->FTime && FDirection == other->FDirection &&
         FResponse == other->FResponse && TBaseObject::Equals(Obj);
}

void TCallLog::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("Response", FResponse);
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("SourceKey", FSourceKey);
  WriteJsonDateTime("Time", FTime);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonString("SourceType", FSourceType);
  WriteJsonInteger("Direction", FDirection);
}

void TCallLog::LoadFromJson() {
  TBaseObject::LoadFromJson();
  const qint32 response = ReadJsonInteger("Response", FResponse);
  // Checked before the cast, so that an ordinal outside the enumeration leaves the current
  // response in place; Direction below is treated alike.
  if (response >= 0 && response < CallStatusCount) FResponse = TCallStatus(response);
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FSourceKey = ReadJsonString("SourceKey", FSourceKey);
  FTime = ReadJsonDateTime("Time", FTime);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FSourceType = ReadJsonString("SourceType", FSourceType);
  const qint32 direction = ReadJsonInteger("Direction", FDirection);
  if (direction >= 0 && direction < CallDirectionCount) FDirection = TCallDirection(direction);
}

// --- TPlace ------------------------------------------------------------------------

TPlace::TPlace() : FAddress(std::make_unique<TAddress>()) {
  // The address made in the initialiser lives as long as the place. The methods below change its
  // contents but not the pointer, which is why they dereference it without a test.
  SetMasterType(QStringLiteral("PLACE"));
}

TPlace::~TPlace() = default;

void TPlace::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TPlace*>(Source)) {
    FAddress->Assign(src->FAddress.get());
    TBaseList<TContact>::CloneList(src->FContacts, FContacts);
  }
  TMasterItem::Assign(Source);
}

bool TPlace::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TPlace*>(Obj);
  if (!other) return false;
  return FAddress->Equals(other->FAddress.get()) &&
         TBaseList<TContact>::Equals(FContacts, other->FContacts) && TMasterItem::Equals(Obj);
}

TContact* TPlace::AddContact(TContactKind AKind, const QString& AValue) {
  auto contact = std::make_unique<TContact>();
  contact->SetKind(AKind);
  contact->SetValue(AValue);
  // Both calls read what was set above, BuildCode the kind as well as the value, so they must come
  // after the setters.
  contact->ResetDeviceType();
  contact->BuildCode();
  // Taken before the move, which leaves contact empty. The list owns the object from then on, so
  // the caller must not delete the result.
  TContact* result = contact.get();
  FContacts.Add(std::move(contact));
  return result;
}

// Primary means first in the list: among contacts of the same kind the order of FContacts decides.
// With AllowOnly, contacts whose permission is anything but cpAllow are passed over. The result
// stays owned by the list and is null when none fits.
TContact* TPlace::GetPrimaryContact(TContactKind AKind, bool AllowOnly) const {
  for (TContact* contact : FContacts) {
    if (!contact || contact->Kind() != AKind) continue;
    if (AllowOnly && contact->Permission() != cpAllow) continue;
    return contact;
  }
  return nullptr;
}

QString TPlace::GetPrimaryContactValue(TContactKind AKind, bool AllowOnly) const {
  const TContact* contact = GetPrimaryContact(AKind, AllowOnly);
  return contact ? contact->Value() : QString();
}

QString TPlace::GetPrimaryContactValue(bool AllowOnly) const {
  for (const TContact* contact : FContacts) {
    if (!contact) continue;
    if (AllowOnly && contact->Permission() != cpAllow) continue;
    return contact->Value();
  }
  return QString();
}

// Overwrites the name of each contact, also one that was set by hand or taken from the kind.
// GetInformation and GetMailAddress use that name, so call this again after the display name
// changes.
void TPlace::UpdateContactName() {
  const QString name = DisplayName();
  for (TContact* contact : FContacts) {
    if (contact) contact->SetName(name);
  }
}

void TPlace::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonObject("Address", *FAddress);
  WriteJsonArray("Contacts", TBaseList<TContact>::ToJsonArray(FContacts, JsonAllocator()));
}

void TPlace::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // Filled in place: the address object made by the constructor is kept, so a reference to it
  // stays valid.
  ReadJsonObject("Address", *FAddress);
  TBaseList<TContact>::ApplyJsonArray(GetJsonArray("Contacts"), FContacts);
}

}  // namespace pelok
