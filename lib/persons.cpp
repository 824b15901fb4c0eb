/*
 * Holds the words for personal attributes and relationships, a person's split name, and the link
 * between two persons. A person keeps family and first part separately and joins them on demand; a
 * relationship keeps its own copies of a source and a destination person and, unless it was given
 * a name, works out its word from the relation, the destination's sexuality and, for siblings,
 * both ages. The captions and the relation table are indexed by enumeration value, so the tables
 * and the enumerations must keep the same order. Copying and loading both take care that a
 * worked-out word does not turn into a given name.
 */
#include "lib/persons.h"

#include <QStringList>

#include "lib/baselist.h"

namespace pelok {

namespace {

using TRelationShips = TBaseList<THumanRelationShip>;

// The position is the enumeration value, and AttachBloodTypes stores that position with each
// caption; a new value needs its caption at the same place.
const char16_t* const kBloodTypeCaptions[BloodTypeCount] = {u"不明", u"A型", u"B型", u"O型",
                                                            u"AB型"};
const char16_t* const kMarriageStateCaptions[MarriageStateCount] = {u"不明", u"独身", u"既婚",
                                                                    u"離婚"};

// One row for each THumanRelation, found by its value. A relation says what the destination is to
// the source: in the row 親 the destination is the parent, so its words are 父親 and 母親.
struct THumanRelationDef {
  const char16_t* Caption;
  // The same link seen from the other person. 親 and 子 point at each other, while an even relation
  // such as 夫婦 or 友人 points at itself.
  THumanRelation Reverse;
  // The default words of a relationship by the destination's sexuality: male, and
  // everything else (female or unknown).
  const char16_t* MaleWord;
  const char16_t* FemaleWord;
};

// hrSibling's words depend on the ages as well (see SiblingWord).
const THumanRelationDef kHumanRelations[HumanRelationCount] = {
    {u"無関係", hrNone, u"不明", u"不明"},
    {u"夫婦", hrCouple, u"夫", u"妻"},
    {u"親", hrChild, u"父親", u"母親"},
    {u"子", hrParent, u"息子", u"娘"},
    {u"兄弟姉妹", hrSibling, u"兄/弟", u"姉/妹"},
    {u"祖父母", hrGrandChild, u"祖父", u"祖母"},
    {u"孫", hrGrandParent, u"孫", u"孫"},
    {u"家族", hrFamily, u"家族", u"家族"},
    {u"親戚", hrRelative, u"親戚", u"親戚"},
    {u"友人", hrFriend, u"友人", u"友人"},
    {u"知人", hrAcquaintance, u"知人", u"知人"},
    {u"恋人", hrLovers, u"彼氏", u"彼女"},
    {u"その他", hrElse, u"その他", u"その他"},
    {u"仕事関係", hrBusiness, u"仕事関係", u"仕事関係"},
    {u"義理の親", hrChildInLaw, u"義父", u"義母"},
    {u"義理の子", hrParentInLaw, u"義理の息子", u"義理の娘"},
    {u"義理の兄弟姉妹", hrSiblingInLaw, u"義理の兄弟", u"義理の姉妹"},
};

// Takes an int so that a number read from storage can be tested before it is cast to
// THumanRelation. Each lookup in kHumanRelations by a caller's value depends on this test.
bool ValidRelation(int AValue) {
  return AValue >= 0 && AValue < HumanRelationCount;
}

QString Utf16Text(const char16_t* AValue) {
  return QString::fromUtf16(AValue);
}

// The first word becomes the family part, the later words run together the first part.
void SplitName(const QString& AValue, QString& AFamily, QString& AFirst) {
  QString text = AValue;
  // The ideographic blank U+3000 is turned into a plain one first, so a single split serves both.
  // "A B C" gives family "A" and first "BC". Doubled blanks only add empty words, which vanish in
  // the join, and an empty text leaves both parts empty.
  text.replace(QChar(0x3000), QLatin1Char(' '));
  const QStringList parts = text.split(QLatin1Char(' '));
  AFamily = parts.value(0);
  AFirst = parts.mid(1).join(QString());
}

// Without a first part no blank is added. With an empty family part the result begins with a
// blank, and SplitName reads that back as an empty family and the same first part.
QString JoinName(const QString& AFamily, const QString& AFirst) {
  return AFirst.isEmpty() ? AFamily : AFamily + QLatin1Char(' ') + AFirst;
}

// Every word GetRelationName can give for ARelation, whatever the persons.
bool IsRelationWord(THumanRelation ARelation, const QString& AText) {
  if (!ValidRelation(ARelation)) return false;
  const THumanRelationDef& def = kHumanRelations[ARelation];
  if (AText == Utf16Text(def.MaleWord) || AText == Utf16Text(def.FemaleWord)) return true;
  // Siblings have more words than their table row: 兄/弟 and 姉/妹 stand there for unknown ages, and
  // GetRelationName gives one of the four single words when both ages are known. A new word there
  // must be added here too, or LoadFromJson would take it for a name of the relationship's own.
  if (ARelation != hrSibling) return false;
  static const QStringList siblingWords = {QStringLiteral("兄"), QStringLiteral("弟"),
                                           QStringLiteral("姉"), QStringLiteral("妹")};
  return siblingWords.contains(AText);
}

}  // namespace

QString GetIntroducedTypeCaption(qint32 AValue) {
  if (AValue < 0 || AValue >= IntroducedTypeCount) return QString();
  return Utf16Text(IntroducedTypeCaptions[AValue]);
}

QString GetSexualityCaption(qint8 AValue) {
  switch (AValue) {
    case sxUnknown:
      return QStringLiteral("不明");
    case sxMale:
      return QStringLiteral("男性");
    case sxFemale:
      return QStringLiteral("女性");
    default:
      return QString();
  }
}

QString GetBloodTypeCaption(TBloodType AValue) {
  if (AValue < 0 || AValue >= BloodTypeCount) return QString();
  return Utf16Text(kBloodTypeCaptions[AValue]);
}

QString GetMarriageStateCaption(TMarriageState AValue) {
  if (AValue < 0 || AValue >= MarriageStateCount) return QString();
  return Utf16Text(kMarriageStateCaptions[AValue]);
}

QString GetHumanRelationCaption(THumanRelation AValue) {
  if (!ValidRelation(AValue)) return QString();
  return Utf16Text(kHumanRelations[AValue].Caption);
}

// Replaces whatever the list held. Each caption carries its enumeration value as the attached
// integer; the result is the number of entries, or -1 without a list.
int AttachBloodTypes(TStringList* AList) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < BloodTypeCount; ++i) AList->AddInteger(Utf16Text(kBloodTypeCaptions[i]), i);
  return AList->Count();
}

int AttachMarriageStates(TStringList* AList, TMarriageStates AStates) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < MarriageStateCount; ++i) {
    // Skipped states make list position and value differ: with only values 1 and 3 wanted, they
    // land at positions 0 and 1. Callers must read the attached integer, not the position.
    if (AStates.Contains(TMarriageState(i)))
      AList->AddInteger(Utf16Text(kMarriageStateCaptions[i]), i);
  }
  return AList->Count();
}

int AttachHumanRelations(TStringList* AList, THumanRelations ARelations) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < HumanRelationCount; ++i) {
    if (ARelations.Contains(THumanRelation(i))) {
      AList->AddInteger(Utf16Text(kHumanRelations[i].Caption), i);
    }
  }
  return AList->Count();
}

// A value outside the table comes back unchanged, so nothing is looked up for it.
THumanRelation ReverseHumanRelation(THumanRelation AValue) {
  return ValidRelation(AValue) ? kHumanRelations[AValue].Reverse : AValue;
}

// --- TPerson -----------------------------------------------------------------------

TPerson::TPerson()
    : FBirthday(std::make_unique<TBirthday>()),
      FHobbyKeys(std::make_unique<TStringList>()),
      FRelationShips(std::make_unique<THumanRelationShipList>(true)) {
  FMasterType = QStringLiteral("PERSON");
  // The hobby keys act as a set: sorted, with repeats ignored and upper and lower case treated
  // alike.
  FHobbyKeys->SetSorted(true);
  FHobbyKeys->SetDuplicates(dupIgnore);
  FHobbyKeys->SetCaseSensitive(false);
}

TPerson::~TPerson() = default;

// FName is only a joined copy of the two parts. Code that writes FFamilyName or FFirstName
// directly must call this afterwards, or the copy goes stale.
void TPerson::UpdateName() {
  FName = JoinName(FFamilyName, FFirstName);
}

// Joins the parts afresh instead of returning FName, so the parts decide the name.
QString TPerson::GetName() const {
  return JoinName(FFamilyName, FFirstName);
}

void TPerson::SetName(const QString& AValue) {
  SplitName(AValue, FFamilyName, FFirstName);
  UpdateName();
}

QString TPerson::Kana() const {
  return JoinName(FKanaFamilyName, FKanaFirstName);
}

// The reading has no joined copy to refresh; Kana() puts it together when asked.
void TPerson::SetKana(const QString& AValue) {
  SplitName(AValue, FKanaFamilyName, FKanaFirstName);
}

void TPerson::SetFamilyName(const QString& AValue) {
  FFamilyName = AValue;
  UpdateName();
}

void TPerson::SetFirstName(const QString& AValue) {
  FFirstName = AValue;
  UpdateName();
}

void TPerson::Assign(const TObject* Source) {
  if (Source == this) return;
  const auto* src = dynamic_cast<const TPerson*>(Source);
  if (src) {
    FBirthday->Assign(src->FBirthday.get());
    FFamilyName = src->FFamilyName;
    FFirstName = src->FFirstName;
    FKanaFamilyName = src->FKanaFamilyName;
    FKanaFirstName = src->FKanaFirstName;
    FFamilyKey = src->FFamilyKey;
    FSexuality = src->FSexuality;
    FBloodType = src->FBloodType;
    FMarriageState = src->FMarriageState;
    FHomeStateKey = src->FHomeStateKey;
    FHobbyKeys->Assign(src->FHobbyKeys.get());
    FDefaultImageKey = src->FDefaultImageKey;
    FMyNumber = src->FMyNumber;
    TRelationShips::CloneList(*src->FRelationShips, *FRelationShips);
  }
  // A source that is not a person skips the block above and is left to the base class.
  TPlace::Assign(Source);
  if (src) {
    // The base copy went through SetName, which splits again at blanks: a first name
    // holding a blank would not survive it.
    FFamilyName = src->FFamilyName;
    FFirstName = src->FFirstName;
    UpdateName();
  }
}

bool TPerson::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TPerson*>(Obj);
  if (!other) return false;
  // Names and readings are compared as joined text, so where the split falls makes no difference:
  // family "A B" without a first part equals family "A" with first "B".
  return FBirthday->Equals(other->FBirthday.get()) && GetName() == other->GetName() &&
         Kana() == other->Kana() && FFamilyKey == other->FFamilyKey &&
         FSexuality == other->FSexuality && FBloodType == other->FBloodType &&
         FMarriageState == other->FMarriageState && FHomeStateKey == other->FHomeStateKey &&
         FHobbyKeys->Equals(other->FHobbyKeys.get()) &&
         FDefaultImageKey == other->FDefaultImageKey && FMyNumber == other->FMyNumber &&
         TRelationShips::Equals(*FRelationShips, *other->FRelationShips) && TPlace::Equals(Obj);
}

void TPerson::SaveToJson() const {
  TPlace::SaveToJson();
  WriteJsonString("FamilyName", FFamilyName);
  WriteJsonString("FirstName", FFirstName);
  WriteJsonString("KanaFamilyName", FKanaFamilyName);
  WriteJsonString("KanaFirstName", FKanaFirstName);
  WriteJsonString("FamilyKey", FFamilyKey);
  WriteJsonInteger("Sexuality", FSexuality);
  WriteJsonInteger("BloodType", FBloodType);
  WriteJsonInteger("MarriageState", FMarriageState);
  WriteJsonString("HomeStateKey", JsonHomeStateKey());
  WriteJsonStrings("HobbyKeys", *FHobbyKeys, false);
  WriteJsonString("DefaultImageKey", FDefaultImageKey);
  WriteJsonString("MyNumber", FMyNumber);
  // A blank birthday is the zero date and an unknown year the year 1800, so the date
  // alone carries the kind.
  WriteJsonDateTime("Birthday", FBirthday->Date());
  WriteJsonArray("RelationShips", TRelationShips::ToJsonArray(*FRelationShips, JsonAllocator()));
}

void TPerson::LoadFromJson() {
  TPlace::LoadFromJson();
  FFamilyName = ReadJsonString("FamilyName", FFamilyName);
  FFirstName = ReadJsonString("FirstName", FFirstName);
  // The parts were read straight into the fields, past their setters, so the joined name has to be
  // brought up to date here.
  UpdateName();
  FKanaFamilyName = ReadJsonString("KanaFamilyName", FKanaFamilyName);
  FKanaFirstName = ReadJsonString("KanaFirstName", FKanaFirstName);
  FFamilyKey = ReadJsonString("FamilyKey", FFamilyKey);
  const qint32 sexuality = ReadJsonInteger("Sexuality", FSexuality);
  // Tested as a 32-bit number before it is narrowed: 258 would become 2 as a qint8 and pass for a
  // real value. A number out of range leaves the present value.
  if (sexuality >= sxUnknown && sexuality <= sxFemale) FSexuality = qint8(sexuality);
  FBloodType = ReadJsonEnum("BloodType", FBloodType, BloodTypeCount);
  FMarriageState = ReadJsonEnum("MarriageState", FMarriageState, MarriageStateCount);
  LoadJsonHomeStateKey();
  ReadJsonStrings("HobbyKeys", *FHobbyKeys, false);
  FDefaultImageKey = ReadJsonString("DefaultImageKey", FDefaultImageKey);
  FMyNumber = ReadJsonString("MyNumber", FMyNumber);
  // The date is enough to restore the kind of birthday as well, as it was written by SaveToJson.
  FBirthday->SetDate(ReadJsonDateTime("Birthday", FBirthday->Date()));
  TRelationShips::ApplyJsonArray(GetJsonArray("RelationShips"), *FRelationShips);
}

// --- THumanRelationShip ------------------------------------------------------------

THumanRelationShip::THumanRelationShip()
    : FSource(std::make_unique<TPerson>()), FDestination(std::make_unique<TPerson>()) {}

// The person is copied, so later changes to ASource do not show in this relationship. The longer
// constructors build on this one and fill in the destination and the relation in turn.
THumanRelationShip::THumanRelationShip(const TPerson& ASource) : THumanRelationShip() {
  FSource->Assign(&ASource);
}

THumanRelationShip::THumanRelationShip(const TPerson& ASource, const TPerson& ADest)
    : THumanRelationShip(ASource) {
  FDestination->Assign(&ADest);
}

THumanRelationShip::THumanRelationShip(const TPerson& ASource, const TPerson& ADest,
                                       THumanRelation ARelation)
    : THumanRelationShip(ASource, ADest) {
  FRelation = ARelation;
}

THumanRelationShip::~THumanRelationShip() = default;

// Swaps the persons and turns the relation round: a link to a parent becomes one from that parent
// to the child. The own name and the introduced type are not carried over.
std::unique_ptr<THumanRelationShip> THumanRelationShip::CreateReverse() const {
  return std::make_unique<THumanRelationShip>(*FDestination, *FSource,
                                              ReverseHumanRelation(FRelation));
}

// Without an own name the word is worked out on each call, so it follows changes to the persons or
// the relation.
QString THumanRelationShip::GetName() const {
  return FName.isEmpty() ? GetRelationName() : FName;
}

QString THumanRelationShip::GetRelationName() const {
  if (!ValidRelation(FRelation)) return QString();
  const bool male = FDestination->Sexuality() == sxMale;
  if (FRelation == hrSibling) {
    const int sourceAge = FSource->Birthday().Age();
    const int destAge = FDestination->Birthday().Age();
    // Ages count only when neither is negative; otherwise the combined table word is used. A
    // source of 20 and a male destination of 25 give 兄; equal ages fall to the younger word, 弟 or
    // 妹.
    if (sourceAge >= 0 && destAge >= 0) {
      if (destAge > sourceAge) return male ? QStringLiteral("兄") : QStringLiteral("姉");
      return male ? QStringLiteral("弟") : QStringLiteral("妹");
    }
  }
  const THumanRelationDef& def = kHumanRelations[FRelation];
  return Utf16Text(male ? def.MaleWord : def.FemaleWord);
}

void THumanRelationShip::Assign(const TObject* Source) {
  if (Source == this) return;
  const auto* src = dynamic_cast<const THumanRelationShip*>(Source);
  if (src) {
    FSource->Assign(src->FSource.get());
    FDestination->Assign(src->FDestination.get());
    FRelation = src->FRelation;
    FIntroducedType = src->FIntroducedType;
  }
  TBaseObject::Assign(Source);
  // The base copy took the source's GetName, which is the default word when it has no
  // own name; a copy must keep following its persons instead.
  if (src) FName = src->FName;
}

bool THumanRelationShip::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const THumanRelationShip*>(Obj);
  if (!other) return false;
  // The persons are compared by key alone. Comparing them whole would lead into their own
  // relationship lists, and from there to further persons. GetName is compared rather than FName,
  // so an own name that reads the same as the worked-out word makes no difference.
  return FSource->Key() == other->FSource->Key() &&
         FDestination->Key() == other->FDestination->Key() && FRelation == other->FRelation &&
         FIntroducedType == other->FIntroducedType && GetName() == other->GetName() &&
         TBaseObject::Equals(Obj);
}

void TPerson::LoadJsonHomeStateKey() {
  FHomeStateKey = ReadJsonString("HomeStateKey", FHomeStateKey);
}

void THumanRelationShip::SaveToJson() const {
  TBaseObject::SaveToJson();
  // Only the keys of the two persons are stored. After a load, the worked-out word rests on
  // whatever sexuality and birthday the person objects hold then, not on stored ones.
  WriteJsonString("SourceKey", FSource->Key());
  WriteJsonString("DestinationKey", FDestination->Key());
  WriteJsonInteger("Relation", FRelation);
  WriteJsonInteger("IntroducedType", FIntroducedType);
  // The stored form repeats "Name" for an own name; readers take the first member.
  if (HasOtherName()) WriteJsonString("Name", FName);
}

void THumanRelationShip::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FSource->SetKey(ReadJsonString("SourceKey", FSource->Key()));
  FDestination->SetKey(ReadJsonString("DestinationKey", FDestination->Key()));
  const qint32 relation = ReadJsonInteger("Relation", FRelation);
  // Has to be settled before the name is read below, because IsRelationWord judges the name
  // against this relation. An unknown number keeps the present relation.
  if (ValidRelation(relation)) FRelation = THumanRelation(relation);
  FIntroducedType = ReadJsonInteger("IntroducedType", FIntroducedType);
  // "Name" always holds what GetName gave the writer, so without an own name it is the
  // relation's default word. Taking that as an own name would freeze the word for good:
  // it would no longer follow the destination's sexuality or the ages. The writer repeats
  // "Name" exactly when there is an own name; a single "Name" that is a default word of
  // the relation (text from elsewhere) also means "no own name".
  const QString name = ReadJsonString("Name", QString());
  // Two members mean an own name even when it matches a default word: 父親 given by hand to a parent
  // stays fixed. A single 父親 is dropped and worked out again, while a single text that is no word
  // of the relation is kept as the own name.
  if (CountJsonKey("Name") >= 2) {
    FName = name;
  } else {
    FName = IsRelationWord(FRelation, name) ? QString() : name;
  }
}

}  // namespace pelok
