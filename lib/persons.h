#pragma once
// People: the person (the common base of customers and staff members) with names,
// readings, birthday and personal data, the directed relationship between two persons,
// and the personal enumerations with their Japanese captions.

#include <QString>
#include <memory>

#include "lib/birthdays.h"
#include "lib/contacts.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

// Sexuality is a signed byte without a named type.
constexpr qint8 sxUnknown = -1;
constexpr qint8 sxMale = 0;
constexpr qint8 sxFemale = 1;

enum TBloodType : int { btUnknown, btA, btB, btO, btAB };
enum TMarriageState : int { msUnknown, msUnMarried, msMarried, msDivorce };
// What the destination person of a relationship is to its source person.
enum THumanRelation : int {
  hrNone,
  hrCouple,
  hrParent,
  hrChild,
  hrSibling,
  hrGrandParent,
  hrGrandChild,
  hrFamily,
  hrRelative,
  hrFriend,
  hrAcquaintance,
  hrLovers,
  hrElse,
  hrBusiness,
  hrParentInLaw,
  hrChildInLaw,
  hrSiblingInLaw
};

constexpr int BloodTypeCount = 5;
constexpr int MarriageStateCount = 4;
constexpr int HumanRelationCount = 17;

using TMarriageStates = TEnumSet<TMarriageState, MarriageStateCount>;
using THumanRelations = TEnumSet<THumanRelation, HumanRelationCount>;

// Introduction types of a relationship (a plain integer): none, the source introduced
// the destination, the source was introduced by the destination.
constexpr int IntroducedTypeCount = 3;
inline constexpr const char16_t* IntroducedTypeCaptions[IntroducedTypeCount] = {u"", u"紹介した",
                                                                                u"紹介された"};
// The caption of an introduction type; empty outside the table.
QString GetIntroducedTypeCaption(qint32 AValue);

// Captions; a value outside its enumeration gives an empty text.
QString GetSexualityCaption(qint8 AValue);
QString GetBloodTypeCaption(TBloodType AValue);
QString GetMarriageStateCaption(TMarriageState AValue);
QString GetHumanRelationCaption(THumanRelation AValue);

// Pick lists (cleared first): one line per member in ordinal order with the ordinal
// attached as the line's integer. Return the number of lines, -1 without a list.
int AttachBloodTypes(TStringList* AList);
int AttachMarriageStates(TStringList* AList, TMarriageStates AStates);
int AttachHumanRelations(TStringList* AList, THumanRelations ARelations);

// What the source is to the destination, given what the destination is to the source.
THumanRelation ReverseHumanRelation(THumanRelation AValue);

class THumanRelationShip;
using THumanRelationShipList = TObjectList<THumanRelationShip>;

class TPerson : public TPlace {
  PELOK_ENTITY(TPerson)

 public:
  TPerson();
  ~TPerson() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The family name, one blank and the first name (the blank only with a first name).
  QString GetName() const override;
  // Full-width spaces count as blanks; the first word is the family name, the later
  // words run together make the first name.
  void SetName(const QString& AValue) override;
  QString Kana() const;
  void SetKana(const QString& AValue);

  const QString& FamilyName() const { return FFamilyName; }
  void SetFamilyName(const QString& AValue);
  const QString& FirstName() const { return FFirstName; }
  void SetFirstName(const QString& AValue);
  const QString& KanaFamilyName() const { return FKanaFamilyName; }
  void SetKanaFamilyName(const QString& AValue) { FKanaFamilyName = AValue; }
  const QString& KanaFirstName() const { return FKanaFirstName; }
  void SetKanaFirstName(const QString& AValue) { FKanaFirstName = AValue; }

  // Writing copies the given birthday into the person's own object.
  TBirthday& Birthday() { return *FBirthday; }
  const TBirthday& Birthday() const { return *FBirthday; }
  void SetBirthday(const TBirthday& AValue) { FBirthday->Assign(&AValue); }

  qint8 Sexuality() const { return FSexuality; }
  void SetSexuality(qint8 AValue) { FSexuality = AValue; }
  TBloodType BloodType() const { return FBloodType; }
  void SetBloodType(TBloodType AValue) { FBloodType = AValue; }
  TMarriageState MarriageState() const { return FMarriageState; }
  void SetMarriageState(TMarriageState AValue) { FMarriageState = AValue; }
  const QString& HomeStateKey() const { return FHomeStateKey; }
  void SetHomeStateKey(const QString& AValue) { FHomeStateKey = AValue; }
  // Sorted, ignoring letter case, without duplicates.
  TStringList& HobbyKeys() { return *FHobbyKeys; }
  const TStringList& HobbyKeys() const { return *FHobbyKeys; }
  const QString& DefaultImageKey() const { return FDefaultImageKey; }
  void SetDefaultImageKey(const QString& AValue) { FDefaultImageKey = AValue; }
  const QString& MyNumber() const { return FMyNumber; }
  void SetMyNumber(const QString& AValue) { FMyNumber = AValue; }
  const QString& FamilyKey() const { return FFamilyKey; }
  void SetFamilyKey(const QString& AValue) { FFamilyKey = AValue; }
  // The relationships whose source is this person.
  THumanRelationShipList& RelationShips() { return *FRelationShips; }
  const THumanRelationShipList& RelationShips() const { return *FRelationShips; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 protected:
  // "HomeStateKey" of the JSON form. A staff member keeps a home prefecture of its own and
  // writes and reads that one member in the person's place.
  virtual QString JsonHomeStateKey() const { return FHomeStateKey; }
  virtual void LoadJsonHomeStateKey();

 private:
  // Keeps the base name text in step with the two name parts.
  void UpdateName();

  std::unique_ptr<TBirthday> FBirthday;
  QString FKanaFamilyName;
  TMarriageState FMarriageState = msUnknown;
  QString FKanaFirstName;
  qint8 FSexuality = sxUnknown;
  QString FFamilyName;
  TBloodType FBloodType = btUnknown;
  QString FFirstName;
  QString FHomeStateKey;
  std::unique_ptr<TStringList> FHobbyKeys;
  QString FDefaultImageKey;
  QString FMyNumber;
  QString FFamilyKey;
  std::unique_ptr<THumanRelationShipList> FRelationShips;
};

// A directed relation from a source person to a destination person. Both persons are
// the relationship's own copies; it never refers to a caller's person. The base Name is
// the relationship's own name; without one the name is the default word of the
// relation, which follows the destination's sexuality (and, for siblings, both ages).
class THumanRelationShip : public TBaseObject {
  PELOK_ENTITY(THumanRelationShip)

 public:
  THumanRelationShip();
  explicit THumanRelationShip(const TPerson& ASource);
  THumanRelationShip(const TPerson& ASource, const TPerson& ADest);
  THumanRelationShip(const TPerson& ASource, const TPerson& ADest, THumanRelation ARelation);
  ~THumanRelationShip() override;

  // The opposite direction: destination and source swapped, the reverse relation, no
  // introduction type and no own name. The caller owns the result.
  std::unique_ptr<THumanRelationShip> CreateReverse() const;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  QString GetName() const override;
  void SetName(const QString& AValue) override { FName = AValue; }
  bool HasOtherName() const { return !FName.isEmpty(); }
  // The default word of the relation for the current persons.
  QString GetRelationName() const;

  TPerson& Source() { return *FSource; }
  const TPerson& Source() const { return *FSource; }
  void SetSource(const TPerson& AValue) { FSource->Assign(&AValue); }
  TPerson& Destination() { return *FDestination; }
  const TPerson& Destination() const { return *FDestination; }
  void SetDestination(const TPerson& AValue) { FDestination->Assign(&AValue); }
  THumanRelation Relation() const { return FRelation; }
  void SetRelation(THumanRelation AValue) { FRelation = AValue; }
  qint32 IntroducedType() const { return FIntroducedType; }
  void SetIntroducedType(qint32 AValue) { FIntroducedType = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  std::unique_ptr<TPerson> FSource;
  std::unique_ptr<TPerson> FDestination;
  THumanRelation FRelation = hrNone;
  qint32 FIntroducedType = 0;
};

}  // namespace pelok
