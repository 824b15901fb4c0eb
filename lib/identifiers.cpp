/*
 * Holds the codes that stand for a person, looks them up in a list and stores them as JSON.
 * Setting a code also derives the base key and a numeric ID from it, while copying and loading set
 * the code alone and leave key and ID to the base class. Registration codes are drawn at random
 * and tested until one is varied enough.
 */
#include "lib/identifiers.h"

#include <QSet>
#include <limits>

#include "lib/random.h"

namespace pelok {

namespace {

// Indexed by the ordinals of TIdentifierKind, so the order must match. A new kind needs a caption
// here and a higher IdentifierKindCount, which also bounds the kind read in LoadFromJson.
constexpr const char16_t* IdentifierKindCaptions[IdentifierKindCount] = {
    u"システム", u"カード", u"FeliCa", u"バーコード", u"登録コード"};

// The code as a decimal integer: an optional sign and ASCII digits only, within the int
// range; anything else (letters, blanks, hexadecimal forms) gives 0.
int DecimalCodeToInt(const QString& ACode) {
  qsizetype i = 0;
  bool negative = false;
  if (i < ACode.size() && (ACode[i] == QLatin1Char('+') || ACode[i] == QLatin1Char('-'))) {
    negative = ACode[i] == QLatin1Char('-');
    ++i;
  }
  // Empty text and a lone sign both end here.
  if (i == ACode.size()) return 0;
  qint64 value = 0;
  for (; i < ACode.size(); ++i) {
    const char16_t c = ACode[i].unicode();
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Long card numbers are no IDs; stop before the value could overflow.
    if (value > qint64(std::numeric_limits<int>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return 0;
  }
  return int(value);
}

}  // namespace

int IdentifierUsagesToInt(TIdentifierUsages AValue) {
  return int(AValue.Bits());
}

TIdentifierUsages IntToIdentifierUsages(int AValue) {
  return TIdentifierUsages::FromBits(quint32(AValue));
}

QString GetIdentifierKindCaption(TIdentifierKind AValue) {
  // Compared as an int because the enum type can hold values outside its named ones.
  const int index = int(AValue);
  if (index < 0 || index >= IdentifierKindCount) return QString();
  return QString::fromUtf16(IdentifierKindCaptions[index]);
}

TIdentifierData::TIdentifierData() = default;

void TIdentifierData::SetIdentifier(const QString& AValue) {
  FIdentifier = AValue;
  SetKey(AValue);
  SetID(DecimalCodeToInt(AValue));
}

// A source of another class leaves the fields here unchanged and is still passed to the base.
void TIdentifierData::Assign(const TObject* Source) {
  if (const auto* src = dynamic_cast<const TIdentifierData*>(Source)) {
    // The code directly: key and ID follow from the base copy.
    FIdentifier = src->FIdentifier;
    FKind = src->FKind;
    FUsages = src->FUsages;
    FReferenceKey = src->FReferenceKey;
    FEnabled = src->FEnabled;
    FExpire = src->FExpire;
  }
  TBaseObject::Assign(Source);
}

bool TIdentifierData::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TIdentifierData*>(Obj);
  if (!other) return false;
  return FIdentifier == other->FIdentifier && FReferenceKey == other->FReferenceKey &&
         FKind == other->FKind && FUsages == other->FUsages && FEnabled == other->FEnabled &&
         FExpire == other->FExpire && TBaseObject::Equals(Obj);
}

TIdentifierData* TIdentifierData::FindIdentifier(const TObjectList<TIdentifierData>& AList,
                                                 const QString& AIdentifier) {
  for (TIdentifierData* item : AList) {
    if (item && !item->Deleted() && item->FEnabled && item->FIdentifier == AIdentifier) {
      return item;
    }
  }
  return nullptr;
}

// Empty text can also mean that the item was found but has no reference key.
QString TIdentifierData::FindReferenceKey(const TObjectList<TIdentifierData>& AList,
                                          const QString& AIdentifier) {
  const TIdentifierData* item = FindIdentifier(AList, AIdentifier);
  return item ? item->FReferenceKey : QString();
}

void TIdentifierData::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonString("Identifier", FIdentifier);
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("Usages", IdentifierUsagesToInt(FUsages));
  WriteJsonBool("Enabled", FEnabled);
  WriteJsonString("ReferenceKey", FReferenceKey);
  WriteJsonDateTime("Expire", FExpire);
}

void TIdentifierData::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FIdentifier = ReadJsonString("Identifier", FIdentifier);
  FKind = ReadJsonEnum("Kind", FKind, IdentifierKindCount);
  // Stored as the mask: 9 is iuEmployee with iuCustomer.
  FUsages = IntToIdentifierUsages(ReadJsonInteger("Usages", IdentifierUsagesToInt(FUsages)));
  FEnabled = ReadJsonBool("Enabled", FEnabled);
  FReferenceKey = ReadJsonString("ReferenceKey", FReferenceKey);
  // The default is 0 and not FExpire, so loading into a used object cannot keep its old expiry.
  FExpire = ReadJsonDateTime("Expire", 0);
}

QString NewRegisterCode() {
  QString code;
  do {
    // Adding 100000 keeps the code at six digits without leading zeros. Of the 900,000 codes 2,520
    // have fewer than three different digits, so a second draw is rare.
    code = QString::number(100000 + Random(900000));
  } while (!IsRegisterCodeAcceptable(code));
  return code;
}

bool IsRegisterCodeAcceptable(const QString& ACode) {
  // The set keeps each character once, so order and length do not matter: 112233 passes with
  // three, 121212 fails with two.
  QSet<QChar> digits;
  for (const QChar c : ACode) digits.insert(c);
  return digits.size() >= 3;
}

}  // namespace pelok
