/*
 * Implements the mail record and the text forms it depends on: destination words, recipient lines
 * and message IDs. A recipient is kept as one line, either a bare address or name<address>; the
 * record's getters split the first line on demand rather than storing the parts. Copying and
 * comparing walk the fields by hand and then hand over to the base class, so a new field takes
 * part only once it is added to both lists.
 */
#include "lib/mails.h"

#include "lib/clock.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// Copies the texts only: recipient lines carry no attachments worth sharing.
void CopyLines(const TStringList& ASource, TStringList& ATarget) {
  ATarget.Clear();
  for (int i = 0; i < ASource.Count(); ++i) ATarget.Add(ASource.Strings(i));
}

}  // namespace

// The match is exact and case-sensitive, so "shop" or an empty text gives mdtNone. Three words
// share mdtDealer, so the word can't be recovered from the result.
TMailDestinationType StrToMailDestinationType(const QString& AText) {
  if (AText == QLatin1String("CUSTOMER")) return mdtCustomer;
  if (AText == QLatin1String("SHOP")) return mdtShop;
  if (AText == QLatin1String("STAFF")) return mdtStaff;
  if (AText == QLatin1String("DEALER") || AText == QLatin1String("SUPPLIER") ||
      AText == QLatin1String("MAKER")) {
    return mdtDealer;
  }
  return mdtNone;
}

// Both outputs are cleared before AText is read, so neither may be the same string as AText. A
// text without "<" is taken as an address with no name.
void SplitMailAddress(const QString& AText, QString& AName, QString& AAddress) {
  AName.clear();
  AAddress.clear();
  if (AText.isEmpty()) return;
  const qsizetype open = AText.indexOf(QLatin1Char('<'));
  if (open < 0) {
    AAddress = AText;
    return;
  }
  // Spaces before the "<" stay in the name; nothing is trimmed here.
  AName = AText.left(open);
  const qsizetype close = AText.indexOf(QLatin1Char('>'));
  if (close < 0) {
    // An unclosed bracket still yields an address: everything after the "<".
    AAddress = AText.mid(open + 1);
  } else if (close > open) {
    // For "Name<addr>", open is 4 and close is 9, so 4 characters are taken from position 5:
    // "addr".
    AAddress = AText.mid(open + 1, close - open - 1);
  }
}

QString JoinMailAddress(const QString& AName, const QString& AAddress) {
  QString name = AName;
  // SplitMailAddress cuts at the first "<", so brackets in the name become their full-width forms;
  // otherwise part of the name would be read back as the address.
  name.replace(QLatin1Char('<'), QChar(0xFF1C)).replace(QLatin1Char('>'), QChar(0xFF1E));
  // Keeps the result on one line whatever the name holds; AAddress is passed through unchanged.
  name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  name = name.trimmed();
  // The test follows the trimming, so a name of blanks or line breaks alone also gives the bare
  // address.
  return name.isEmpty() ? AAddress : name + QLatin1Char('<') + AAddress + QLatin1Char('>');
}

QString MessageIdDomain() {
  return QStringLiteral("pelok.jp");
}

// ANow and AShopKey matter only when AGuid is null; the ID is then built from the time and shop
// key instead.
QString FormatMessageID(const QUuid& AGuid, TDateTime ANow, const QString& AShopKey) {
  if (!AGuid.isNull()) {
    return AGuid.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('@') + MessageIdDomain();
  }
  return FormatDateTime(QStringLiteral("yyyyMMddhhnnsszzz"), ANow) + QLatin1Char('_') + AShopKey +
         QLatin1Char('@') + MessageIdDomain();
}

// --- TMail -------------------------------------------------------------------------

TMail::TMail() = default;

TMail::~TMail() = default;

void TMail::ApplyShopParam(int AShopID, const QString& AShopKey) {
  FShopID = AShopID;
  FShopKey = AShopKey;
}

// Each call replaces the current ID. The fresh GUID is never null, so the GUID form results and
// FShopKey need not be set first.
QString TMail::GenerateMessageID() {
  FMessageId = FormatMessageID(QUuid::createUuid(), Now(), FShopKey);
  return FMessageId;
}

// Looks at the first recipient only; with no recipients the text is empty.
QString TMail::GetToAddress() const {
  if (FToList.Count() == 0) return QString();
  QString name, address;
  SplitMailAddress(FToList.Strings(0), name, address);
  return address;
}

QString TMail::GetToName() const {
  if (FToList.Count() == 0) return QString();
  QString name, address;
  SplitMailAddress(FToList.Strings(0), name, address);
  return name;
}

void TMail::Assign(const TObject* Source) {
  // Needed for more than speed: CopyLines clears its target before reading, so assigning a mail to
  // itself would empty its recipient lists.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMail*>(Source)) {
    FMessageId = src->FMessageId;
    FUID = src->FUID;
    FParentMessageId = src->FParentMessageId;
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FLockStatus = src->FLockStatus;
    FFromAddress = src->FFromAddress;
    FSendTime = src->FSendTime;
    FReceivedTime = src->FReceivedTime;
    FFromName = src->FFromName;
    CopyLines(src->FToList, FToList);
    CopyLines(src->FCCList, FCCList);
    CopyLines(src->FBCCList, FBCCList);
    FSubject = src->FSubject;
    FBody = src->FBody;
    FAccountKey = src->FAccountKey;
    FFolderKey = src->FFolderKey;
    FImportance = src->FImportance;
    FPriority = src->FPriority;
    FDestinationType = src->FDestinationType;
    FDestinationKey = src->FDestinationKey;
    FReferenceType = src->FReferenceType;
    FReferenceKey = src->FReferenceKey;
    FStatus = src->FStatus;
    FHasAttached = src->FHasAttached;
    FSize = src->FSize;
    FFileName = src->FFileName;
    FSource = src->FSource;
  }
  // Runs for any other source too, null included; in that case the fields above keep their values.
  TBaseObject::Assign(Source);
}

// A null or an object of another type is unequal. FSource is the one field that Assign copies but
// this leaves out, so mails differing only there count as equal.
bool TMail::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMail*>(Obj);
  if (!other) return false;
  return FMessageId == other->FMessageId && FUID == other->FUID &&
         FParentMessageId == other->FParentMessageId && FShopKey == other->FShopKey &&
         FAccountKey == other->FAccountKey && FFolderKey == other->FFolderKey &&
         FDestinationKey == other->FDestinationKey && FReferenceKey == other->FReferenceKey &&
         FFileName == other->FFileName && FShopID == other->FShopID &&
         FLockStatus == other->FLockStatus && FImportance == other->FImportance &&
         FPriority == other->FPriority && FDestinationType == other->FDestinationType &&
         FReferenceType == other->FReferenceType && FStatus == other->FStatus &&
         FHasAttached == other->FHasAttached && FSize == other->FSize &&
         FFromAddress == other->FFromAddress && FFromName == other->FFromName &&
         FSubject == other->FSubject && FBody == other->FBody && FSendTime == other->FSendTime &&
         FReceivedTime == other->FReceivedTime && FToList.Equals(&other->FToList) &&
         FCCList.Equals(&other->FCCList) && FBCCList.Equals(&other->FBCCList) &&
         TBaseObject::Equals(Obj);
}

}  // namespace pelok
