/*
 * Exercises person records, the relationships they own and the caption helpers for their
 * enumerations. Captions and reverse relations are checked against tables kept in ordinal order,
 * since those ordinals are also what the JSON stores. A relationship holds its own copies of two
 * persons and works out its display word from the relation, the destination's sexuality and, for
 * siblings, both ages, unless a name was set on it. The copy, equality and JSON tests build on
 * that: a derived word must not turn into a set name on the way. Ages and timestamps come from a
 * pinned clock, so the expected words and texts stay fixed.
 */
#include "lib/persons.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/errors.h"
#include "lib/json.h"
#include "lib/stringlist.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The ages in the sibling test and the timestamps in RelationJson are worked out from this
// instant, so changing it means changing them too. The 456 milliseconds do not appear in the JSON,
// which stops at 09:05:03.
const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 456);

// Decodes the literals as UTF-8 whatever the system's locale is. An empty literal gives an empty
// string, which compares equal to QString(), so the tables can use "" for a missing part.
QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

// Looks up one top-level member and returns its text. Arrays and objects come back as JSON, so a
// list compares in one piece as ["HOBBY_1_1"]; a scalar comes back bare, such as 4. A member that
// is not there gives "<missing>", which keeps it apart from one that holds an empty string.
QString MemberText(const QString& AJson, const char* AName) {
  TJsonDocument document;
  EXPECT_TRUE(ParseJson(AJson, document));
  const auto m = document.FindMember(AName);
  if (m == document.MemberEnd()) return QStringLiteral("<missing>");
  return m->value.IsArray() || m->value.IsObject() ? JsonToText(m->value) : JsonValueText(m->value);
}

// gtest builds a new fixture for each test, so a test that moves the clock does not shift the time
// for the next one.
class Persons : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{kNow};
};

// A person with a key, a sexuality and a birthday, for relationships.
std::unique_ptr<TPerson> NewPerson(const QString& AKey, qint8 ASexuality, TDateTime ABirthday = 0) {
  // Leaving ABirthday at 0 makes the birthday blank, and a person with a blank birthday has no age
  // when siblings are compared.
  auto p = std::make_unique<TPerson>();
  p->SetKey(AKey);
  p->SetSexuality(ASexuality);
  p->Birthday().SetDate(ABirthday);
  return p;
}

// --- captions and pick lists -------------------------------------------------------

TEST_F(Persons, CaptionsInDeclaredOrder) {
  // The valid range is -1 to 1, with -1 for unknown because 0 already means male. 2 is the first
  // number past the range and gives an empty caption.
  EXPECT_EQ(GetSexualityCaption(-1), U("不明"));
  EXPECT_EQ(GetSexualityCaption(0), U("男性"));
  EXPECT_EQ(GetSexualityCaption(1), U("女性"));
  EXPECT_EQ(GetSexualityCaption(2), QString());

  QStringList blood;
  // Walking the ordinals up to the count and comparing whole lists catches a caption that is
  // missing, added or out of order, not just a wrong word.
  for (int i = 0; i < BloodTypeCount; ++i) blood << GetBloodTypeCaption(TBloodType(i));
  EXPECT_EQ(blood, QStringList({U("不明"), U("A型"), U("B型"), U("O型"), U("AB型")}));
  QStringList marriage;
  for (int i = 0; i < MarriageStateCount; ++i) {
    marriage << GetMarriageStateCaption(TMarriageState(i));
  }
  EXPECT_EQ(marriage, QStringList({U("不明"), U("独身"), U("既婚"), U("離婚")}));
  // The five blood types take ordinals 0 to 4, so 5 is the first one without a caption; it must
  // give an empty string.
  EXPECT_EQ(GetBloodTypeCaption(TBloodType(5)), QString());

  // 0 means no introduction and has no caption, just like the out-of-range 3. Only 1 and 2 name a
  // direction.
  EXPECT_EQ(GetIntroducedTypeCaption(0), QString());
  EXPECT_EQ(GetIntroducedTypeCaption(1), U("紹介した"));
  EXPECT_EQ(GetIntroducedTypeCaption(2), U("紹介された"));
  EXPECT_EQ(GetIntroducedTypeCaption(3), QString());
}

// Caption and reverse of every relation, by ordinal.
struct TRelationRow {
  // Repeats the row's index, so the test can notice a row that was put in the wrong place.
  THumanRelation Relation;
  const char* Caption;
  THumanRelation Reverse;
};
// Three pairs turn into each other: parent and child, grandparent and grandchild, and the same for
// parents-in-law. The remaining relations are their own reverse. A row left out would leave a
// zeroed entry at the end, which then fails the ordinal check.
const TRelationRow kRelations[HumanRelationCount] = {
    {hrNone, "無関係", hrNone},
    {hrCouple, "夫婦", hrCouple},
    {hrParent, "親", hrChild},
    {hrChild, "子", hrParent},
    {hrSibling, "兄弟姉妹", hrSibling},
    {hrGrandParent, "祖父母", hrGrandChild},
    {hrGrandChild, "孫", hrGrandParent},
    {hrFamily, "家族", hrFamily},
    {hrRelative, "親戚", hrRelative},
    {hrFriend, "友人", hrFriend},
    {hrAcquaintance, "知人", hrAcquaintance},
    {hrLovers, "恋人", hrLovers},
    {hrElse, "その他", hrElse},
    {hrBusiness, "仕事関係", hrBusiness},
    {hrParentInLaw, "義理の親", hrChildInLaw},
    {hrChildInLaw, "義理の子", hrParentInLaw},
    {hrSiblingInLaw, "義理の兄弟姉妹", hrSiblingInLaw},
};

TEST_F(Persons, RelationCaptionsAndReverses) {
  for (int i = 0; i < HumanRelationCount; ++i) {
    const TRelationRow& row = kRelations[i];
    SCOPED_TRACE(row.Caption);
    EXPECT_EQ(int(row.Relation), i);
    EXPECT_EQ(GetHumanRelationCaption(row.Relation), U(row.Caption));
    EXPECT_EQ(ReverseHumanRelation(row.Relation), row.Reverse);
    // Reversing twice must lead back to the start: parent gives child, and child gives parent
    // again.
    EXPECT_EQ(ReverseHumanRelation(ReverseHumanRelation(row.Relation)), row.Relation);
  }
}

TEST_F(Persons, AttachListsFillInOrdinalOrderWithOrdinals) {
  TStringList list;
  list.Add(QStringLiteral("old"));
  // The list already holds one line. Had the helper appended, index 4 would be O型; finding AB型
  // there shows that the old content was dropped first.
  EXPECT_EQ(AttachBloodTypes(&list), 5);
  EXPECT_EQ(list.Strings(4), U("AB型"));
  EXPECT_EQ(list.Integers(4), 4);

  // The set names divorce first, but the list follows the ordinals. The integers stored with the
  // lines are the ordinals 1 and 3, not the positions 0 and 1, so a caller can turn a selected
  // line back into its value.
  EXPECT_EQ(AttachMarriageStates(&list, TMarriageStates{msDivorce, msUnMarried}), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({U("独身"), U("離婚")}));
  EXPECT_EQ(list.Integers(0), 1);
  EXPECT_EQ(list.Integers(1), 3);

  // 0x1FFFF has its 17 lowest bits set, one for each relation from 0 to 16. With the full set,
  // position and ordinal are the same number.
  EXPECT_EQ(AttachHumanRelations(&list, THumanRelations::FromBits(0x1FFFF)), 17);
  for (int i = 0; i < HumanRelationCount; ++i) {
    EXPECT_EQ(list.Strings(i), U(kRelations[i].Caption));
    EXPECT_EQ(list.Integers(i), i);
  }
  // An empty set still empties the list and returns 0. That differs from the -1 below, which means
  // there was no list to fill.
  EXPECT_EQ(AttachHumanRelations(&list, THumanRelations()), 0);
  EXPECT_EQ(list.Count(), 0);

  EXPECT_EQ(AttachBloodTypes(nullptr), -1);
  EXPECT_EQ(AttachMarriageStates(nullptr, TMarriageStates{msMarried}), -1);
  EXPECT_EQ(AttachHumanRelations(nullptr, THumanRelations::FromBits(0x1FFFF)), -1);
}

// --- persons -----------------------------------------------------------------------

TEST_F(Persons, NewPersonDefaults) {
  // btBlank is a kind of birthday, not a blood type, although it shares its prefix with btUnknown
  // and btAB.
  TPerson p;
  EXPECT_EQ(p.MasterType(), QStringLiteral("PERSON"));
  EXPECT_EQ(p.Sexuality(), -1);
  EXPECT_EQ(p.BloodType(), btUnknown);
  EXPECT_EQ(p.MarriageState(), msUnknown);
  EXPECT_EQ(p.Birthday().BirthdayType(), btBlank);
  EXPECT_EQ(p.HobbyKeys().Count(), 0);
  EXPECT_EQ(p.RelationShips().Count(), 0);
  EXPECT_EQ(p.Name(), QString());
  EXPECT_EQ(p.Kana(), QString());
}

TEST_F(Persons, NamesSplitAtFullWidthAndAsciiSpaces) {
  // Text is what gets written; the other fields are the parts expected from it and the parts
  // joined again with one ASCII space.
  struct TCase {
    const char* Text;
    const char* Family;
    const char* First;
    const char* Name;
  };
  // The first space ends the family name, and the words after it are joined without a gap. "Anna
  // Maria Rossi" therefore splits into "Anna" and "MariaRossi". Doubled or trailing spaces add no
  // empty word, and a missing first name leaves no space at the end of the joined name.
  const TCase cases[] = {
      {"山田\u3000太郎", "山田", "太郎", "山田 太郎"},
      {"山田 太郎", "山田", "太郎", "山田 太郎"},
      {"山田", "山田", "", "山田"},
      {"", "", "", ""},
      // Later words run together into the first name.
      {"Anna Maria Rossi", "Anna", "MariaRossi", "Anna MariaRossi"},
      {"山田\u3000\u3000太郎", "山田", "太郎", "山田 太郎"},
      {"山田 ", "山田", "", "山田"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TPerson p;
    p.SetName(U(c.Text));
    EXPECT_EQ(p.FamilyName(), U(c.Family));
    EXPECT_EQ(p.FirstName(), U(c.First));
    EXPECT_EQ(p.Name(), U(c.Name));
    // The qualified call bypasses any override and reads the text the base object keeps, so
    // joining the parts only on request in TPerson would not pass.
    EXPECT_EQ(p.TBaseObject::GetName(), U(c.Name));  // the stored name text follows

    // The reading goes through the same splitting rule as the name, so the same expected parts
    // apply.
    p.SetKana(U(c.Text));
    EXPECT_EQ(p.KanaFamilyName(), U(c.Family));
    EXPECT_EQ(p.KanaFirstName(), U(c.First));
    EXPECT_EQ(p.Kana(), U(c.Name));
  }

  // Setting the two parts one by one must lead to the same joined name as writing it whole.
  TPerson p;
  p.SetFamilyName(U("山田"));
  p.SetFirstName(U("花子"));
  EXPECT_EQ(p.Name(), U("山田 花子"));
  EXPECT_EQ(p.DisplayName(), U("山田 花子"));
}

TEST_F(Persons, HobbyKeysStaySortedWithoutDuplicatesIgnoringCase) {
  TPerson p;
  // Four additions leave two keys. The lower-case spelling counts as a repeat of HOBBY_1_9, and
  // the spelling that came first is the one that stays.
  p.HobbyKeys().Add(QStringLiteral("HOBBY_1_9"));
  p.HobbyKeys().Add(QStringLiteral("HOBBY_1_2"));
  p.HobbyKeys().Add(QStringLiteral("hobby_1_9"));
  p.HobbyKeys().Add(QStringLiteral("HOBBY_1_2"));
  EXPECT_EQ(p.HobbyKeys().ToQStringList(), QStringList({"HOBBY_1_2", "HOBBY_1_9"}));
}

// Builds a person whose values differ from the defaults, so that a field lost in a copy or in JSON
// shows up as a difference. Sexuality is 0, for instance, because a new person starts at -1.
std::unique_ptr<TPerson> FullPerson() {
  auto owned = std::make_unique<TPerson>();
  TPerson& p = *owned;
  p.SetKey(QStringLiteral("CUSTOMER_1_2_3"));
  p.SetFamilyName(U("山田"));
  // The space inside the first name is there on purpose. Splitting the joined name "山田 太 郎" again
  // would give "太郎", so this value reveals code that rebuilds the parts from the joined text.
  p.SetFirstName(U("太 郎"));
  p.SetKana(U("ヤマダ タロウ"));
  p.SetFamilyKey(QStringLiteral("FAMILY_1"));
  p.SetSexuality(0);
  p.SetBloodType(btAB);
  p.SetMarriageState(msMarried);
  p.SetHomeStateKey(QStringLiteral("STATE_1_13"));
  p.HobbyKeys().Add(QStringLiteral("HOBBY_1_1"));
  p.SetDefaultImageKey(QStringLiteral("IMAGE_1"));
  p.SetMyNumber(QStringLiteral("123456789012"));
  p.Birthday().SetDate(EncodeDate(1990, 5, 3));
  p.Address().SetAddress(U("東京都千代田区 1-1"));
  p.AddContact(ckTel, QStringLiteral("090-1234-5678"));
  // The second person is a temporary that is destroyed at the end of this statement. That works
  // because the relationship copies both persons. The list then takes ownership of the
  // relationship itself.
  p.RelationShips().Add(std::make_unique<THumanRelationShip>(
      p, *NewPerson(QStringLiteral("CUSTOMER_1_2_4"), 1), hrCouple));
  return owned;
}

TEST_F(Persons, CopyKeepsBothNamePartsAndCopiesDeeply) {
  const auto owned = FullPerson();
  const TPerson& source = *owned;
  TPerson copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.FamilyName(), U("山田"));
  EXPECT_EQ(copy.FirstName(), U("太 郎"));  // not re-split by the base copy
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_TRUE(source.Equals(&copy));
  EXPECT_EQ(copy.Address().Address1(), U("東京都千代田区"));
  EXPECT_EQ(copy.Contacts().Count(), 1);
  ASSERT_EQ(copy.RelationShips().Count(), 1);
  // Different pointers show that the copy owns relationship objects of its own. The change of
  // relation below must therefore leave the source at hrCouple, and it must also be enough to make
  // the two persons unequal.
  EXPECT_NE(copy.RelationShips()[0], source.RelationShips()[0]);
  copy.RelationShips()[0]->SetRelation(hrFriend);
  EXPECT_EQ(source.RelationShips()[0]->Relation(), hrCouple);
  EXPECT_FALSE(copy.Equals(&source));

  auto clone = source.Clone();
  // The clone must be a full TPerson; a clone made as a plain base object would lose the person's
  // own fields.
  EXPECT_EQ(clone->ClassName(), QStringLiteral("TPerson"));
  EXPECT_TRUE(clone->Equals(&source));

  // A base object gives only its name, split as any written name.
  TBaseObject base;
  base.SetName(U("佐藤 一 郎"));
  TPerson fromBase;
  fromBase.Assign(&base);
  EXPECT_EQ(fromBase.FamilyName(), U("佐藤"));
  EXPECT_EQ(fromBase.FirstName(), U("一郎"));
}

TEST_F(Persons, EachComparedFieldMakesADifference) {
  const auto owned = FullPerson();
  const TPerson& source = *owned;
  // Each entry changes one thing on a fresh copy, and its label tells which field was ignored when
  // a row fails. The family key entry differs from the original in letter case only, so keys are
  // compared exactly here, unlike in the hobby list, which ignores case. The last entry changes an
  // inherited field to show that the base comparison is still part of the result.
  const std::vector<std::pair<const char*, std::function<void(TPerson&)>>> changes = {
      {"birthday", [](TPerson& p) { p.Birthday().SetDate(EncodeDate(1990, 5, 4)); }},
      {"name", [](TPerson& p) { p.SetFirstName(U("太郎")); }},
      {"kana", [](TPerson& p) { p.SetKanaFirstName(U("タロ")); }},
      {"family key", [](TPerson& p) { p.SetFamilyKey(QStringLiteral("family_1")); }},
      {"sexuality", [](TPerson& p) { p.SetSexuality(-1); }},
      {"blood type", [](TPerson& p) { p.SetBloodType(btA); }},
      {"marriage", [](TPerson& p) { p.SetMarriageState(msDivorce); }},
      {"home state", [](TPerson& p) { p.SetHomeStateKey(QStringLiteral("STATE_1_14")); }},
      {"hobby keys", [](TPerson& p) { p.HobbyKeys().Add(QStringLiteral("HOBBY_1_2")); }},
      {"image", [](TPerson& p) { p.SetDefaultImageKey(QStringLiteral("IMAGE_2")); }},
      {"my number", [](TPerson& p) { p.SetMyNumber(QStringLiteral("1")); }},
      {"relationships", [](TPerson& p) { p.RelationShips().Clear(); }},
      {"address", [](TPerson& p) { p.Address().SetAddress(U("大阪府")); }},
      {"master item", [](TPerson& p) { p.SetParentKey(QStringLiteral("X")); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    TPerson copy;
    copy.Assign(&source);
    // The copy has to be equal before the change; otherwise the inequality afterwards would prove
    // nothing about the changed field.
    ASSERT_TRUE(copy.Equals(&source));
    change(copy);
    EXPECT_FALSE(copy.Equals(&source));
  }
  // An object of another class is simply unequal; the comparison must not throw.
  TBaseObject base;
  EXPECT_FALSE(source.Equals(&base));
}

TEST_F(Persons, JsonKeysFollowThePlaceInOrder) {
  const auto owned = FullPerson();
  const TPerson& p = *owned;
  const QString json = p.ToJsonString();
  QStringList names = test::JsonMemberNames(json);
  // indexOf gives -1 for a missing name, so adding 1 gives 0, and the check below stops the test
  // before a meaningless slice is compared.
  const int from = int(names.indexOf(QStringLiteral("Contacts"))) + 1;
  ASSERT_GT(from, 0);
  // The slice runs to the end of the object, so an extra key after RelationShips fails as well as
  // a missing or moved one.
  EXPECT_EQ(names.mid(from),
            QStringList({"FamilyName", "FirstName", "KanaFamilyName", "KanaFirstName", "FamilyKey",
                         "Sexuality", "BloodType", "MarriageState", "HomeStateKey", "HobbyKeys",
                         "DefaultImageKey", "MyNumber", "Birthday", "RelationShips"}));
  // The joined name and the two parts are written separately. The separate FirstName lets the
  // reader restore "太 郎" with its space, which the joined text alone could not do.
  EXPECT_EQ(MemberText(json, "Name"), U("山田 太 郎"));
  EXPECT_EQ(MemberText(json, "FirstName"), U("太 郎"));
  EXPECT_EQ(MemberText(json, "Sexuality"), QStringLiteral("0"));
  // Enumerations are stored as ordinals, 4 for btAB and 2 for msMarried. Reordering one of them
  // would change the meaning of JSON that is already stored.
  EXPECT_EQ(MemberText(json, "BloodType"), QStringLiteral("4"));
  EXPECT_EQ(MemberText(json, "MarriageState"), QStringLiteral("2"));
  EXPECT_EQ(MemberText(json, "HobbyKeys"), QStringLiteral(R"(["HOBBY_1_1"])"));
  EXPECT_EQ(MemberText(json, "Birthday"), QStringLiteral("1990/05/03 00:00:00"));

  TPerson back;
  ASSERT_TRUE(back.SetJsonString(json));
  EXPECT_EQ(back.FamilyName(), U("山田"));
  EXPECT_EQ(back.FirstName(), U("太 郎"));
  EXPECT_EQ(back.Kana(), U("ヤマダ タロウ"));
  EXPECT_EQ(back.Sexuality(), 0);
  EXPECT_EQ(back.BloodType(), btAB);
  EXPECT_EQ(back.MarriageState(), msMarried);
  EXPECT_EQ(back.HobbyKeys().ToQStringList(), QStringList({"HOBBY_1_1"}));
  EXPECT_EQ(back.MyNumber(), QStringLiteral("123456789012"));
  EXPECT_EQ(back.Address().Address1(), U("東京都千代田区"));
  // Relationships carry only the keys of their persons.
  ASSERT_EQ(back.RelationShips().Count(), 1);
  const THumanRelationShip& r = *back.RelationShips()[0];
  EXPECT_EQ(r.Source().Key(), QStringLiteral("CUSTOMER_1_2_3"));
  EXPECT_EQ(r.Destination().Key(), QStringLiteral("CUSTOMER_1_2_4"));
  EXPECT_EQ(r.Relation(), hrCouple);
  EXPECT_FALSE(r.HasOtherName());
  // The destination comes back with its key but without its sexuality. Unknown counts as female
  // and the original destination is female, so both sides give 妻 and the relationships still
  // compare equal. A male destination would give 夫 on one side only.
  EXPECT_TRUE(back.Equals(&p));
}

TEST_F(Persons, JsonBirthdayKeepsItsKind) {
  struct TCase {
    TDateTime Date;
    TBirthdayType Type;
    const char* Text;
  };
  // The kind is not stored under a key of its own; it follows from the date. Zero is written as
  // 1899/12/30, the zero day of TDateTime, and reads back as blank, while the placeholder year
  // 1800 marks a birthday whose year is unknown.
  const TCase cases[] = {
      {0, btBlank, "1899/12/30 00:00:00"},
      {EncodeDate(TBirthday::UnknownYear, 2, 28), btYearUnknown, "1800/02/28 00:00:00"},
      {EncodeDate(2000, 2, 29), btFull, "2000/02/29 00:00:00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TPerson p;
    p.Birthday().SetDate(c.Date);
    ASSERT_EQ(p.Birthday().BirthdayType(), c.Type);
    const QString json = p.ToJsonString();
    EXPECT_EQ(MemberText(json, "Birthday"), QString::fromUtf8(c.Text));
    TPerson back;
    // The reader starts with a real birthday, so a blank one has to overwrite it. Starting from a
    // new person would hide a reader that skips blank dates.
    back.Birthday().SetDate(EncodeDate(1970, 1, 1));
    ASSERT_TRUE(back.SetJsonString(json));
    EXPECT_EQ(back.Birthday().BirthdayType(), c.Type);
    EXPECT_EQ(back.Birthday().Date(), c.Date);
  }
}

TEST_F(Persons, JsonReaderKeepsMissingScalarsAndReplacesLists) {
  const auto owned = FullPerson();
  TPerson& p = *owned;
  // Only FirstName is given, so the family name stays and the joined name is rebuilt from both,
  // giving "山田 次郎".
  ASSERT_TRUE(p.SetJsonString(QStringLiteral(R"({"FirstName":"次郎","Sexuality":5})")));
  EXPECT_EQ(p.FamilyName(), U("山田"));
  EXPECT_EQ(p.Name(), U("山田 次郎"));
  EXPECT_EQ(p.Sexuality(), 0);  // not a sexuality: kept
  EXPECT_EQ(p.BloodType(), btAB);
  EXPECT_EQ(p.Birthday().Date(), EncodeDate(1990, 5, 3));
  // Lists are replaced, and a missing one is emptied.
  EXPECT_EQ(p.HobbyKeys().Count(), 0);
  EXPECT_EQ(p.RelationShips().Count(), 0);

  // The list keeps its rules while reading: "a" repeats "A" apart from case and is dropped, and
  // the rest is sorted, which leaves A and b.
  ASSERT_TRUE(p.SetJsonString(QStringLiteral(R"({"HobbyKeys":["b","A","a"]})")));
  EXPECT_EQ(p.HobbyKeys().ToQStringList(), QStringList({"A", "b"}));
}

// --- relationships -----------------------------------------------------------------

TEST_F(Persons, RelationshipCopiesThePersonsItIsGiven) {
  auto ownedA = NewPerson(QStringLiteral("A"), 0);
  auto ownedB = NewPerson(QStringLiteral("B"), 1);
  TPerson& a = *ownedA;
  TPerson& b = *ownedB;
  THumanRelationShip r(a, b, hrParent);
  // Both persons are changed after the relationship was built. It must still show the old key and
  // the old sexuality, because it holds copies and not references.
  a.SetKey(QStringLiteral("A2"));
  b.SetSexuality(0);
  EXPECT_EQ(r.Source().Key(), QStringLiteral("A"));
  EXPECT_EQ(r.Destination().Sexuality(), 1);

  THumanRelationShip fresh;
  EXPECT_EQ(fresh.Relation(), hrNone);
  EXPECT_EQ(fresh.IntroducedType(), 0);
  EXPECT_FALSE(fresh.HasOtherName());
  EXPECT_EQ(fresh.Source().Key(), QString());

  // The constructor with one person sets the source only, and the destination follows through
  // SetDestination. The source key is A2 here, as the person stood when it was copied.
  THumanRelationShip one(a);
  EXPECT_EQ(one.Source().Key(), QStringLiteral("A2"));
  one.SetDestination(b);
  EXPECT_EQ(one.Destination().Key(), QStringLiteral("B"));
}

TEST_F(Persons, CreateReverseOfEveryRelation) {
  const auto a = NewPerson(QStringLiteral("A"), 0);
  const auto b = NewPerson(QStringLiteral("B"), 1);
  for (const TRelationRow& row : kRelations) {
    SCOPED_TRACE(row.Caption);
    THumanRelationShip r(*a, *b, row.Relation);
    // The introduction type and the own name are set only so that the reverse has something to
    // leave behind; it must start with neither.
    r.SetIntroducedType(2);
    r.SetName(U("あだ名"));
    const auto reverse = r.CreateReverse();
    EXPECT_EQ(reverse->Source().Key(), QStringLiteral("B"));
    EXPECT_EQ(reverse->Destination().Key(), QStringLiteral("A"));
    // The key alone could have been carried over; the sexuality shows that more of the person
    // comes along, which the default word of the reverse depends on.
    EXPECT_EQ(reverse->Destination().Sexuality(), 0);
    EXPECT_EQ(reverse->Relation(), row.Reverse);
    EXPECT_EQ(reverse->IntroducedType(), 0);
    EXPECT_FALSE(reverse->HasOtherName());
  }
}

TEST_F(Persons, DefaultWordsFollowTheDestinationsSexuality) {
  struct TCase {
    THumanRelation Relation;
    const char* Male;
    const char* Female;
  };
  // hrSibling is left out because its word also depends on the ages; the next test covers it.
  const TCase cases[] = {
      {hrNone, "不明", "不明"},
      {hrCouple, "夫", "妻"},
      {hrParent, "父親", "母親"},
      {hrChild, "息子", "娘"},
      {hrGrandParent, "祖父", "祖母"},
      {hrGrandChild, "孫", "孫"},
      {hrFamily, "家族", "家族"},
      {hrRelative, "親戚", "親戚"},
      {hrFriend, "友人", "友人"},
      {hrAcquaintance, "知人", "知人"},
      {hrLovers, "彼氏", "彼女"},
      {hrElse, "その他", "その他"},
      {hrBusiness, "仕事関係", "仕事関係"},
      {hrParentInLaw, "義父", "義母"},
      {hrChildInLaw, "義理の息子", "義理の娘"},
      {hrSiblingInLaw, "義理の兄弟", "義理の姉妹"},
  };
  // The source is female throughout, yet the male words still appear, so only the destination's
  // sexuality decides.
  const auto source = NewPerson(QStringLiteral("S"), 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Male);
    THumanRelationShip r(*source, *NewPerson(QStringLiteral("D"), 0), c.Relation);
    EXPECT_EQ(r.Name(), U(c.Male));
    EXPECT_EQ(r.GetRelationName(), U(c.Male));
    // Changing the person held by the relationship changes the word at once, because it is worked
    // out on each call and not stored.
    r.Destination().SetSexuality(1);
    EXPECT_EQ(r.Name(), U(c.Female));
    // Unknown counts as female.
    r.Destination().SetSexuality(-1);
    EXPECT_EQ(r.Name(), U(c.Female));
  }
}

TEST_F(Persons, SiblingWordsFollowAgesToday) {
  // On the pinned day, 2024-05-01, these birthdays give exactly 25 and 30, as both have already
  // passed that year.
  const TDateTime age25 = EncodeDate(1999, 1, 1);
  const TDateTime age30 = EncodeDate(1994, 1, 1);
  struct TCase {
    TDateTime Source, Dest;
    const char* Male;
    const char* Female;
  };
  // The word describes the destination. Older than the source gives 兄 or 姉, and younger gives 弟 or
  // 妹. The same age counts as younger, and if either age is unknown both words are given, joined
  // by a slash.
  const TCase cases[] = {
      {age25, age30, "兄", "姉"},
      {age30, age25, "弟", "妹"},
      {age30, age30, "弟", "妹"},
      {0, age30, "兄/弟", "姉/妹"},
      {age25, 0, "兄/弟", "姉/妹"},
      // Without the year there is no age either.
      {age25, EncodeDate(TBirthday::UnknownYear, 1, 1), "兄/弟", "姉/妹"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Male);
    THumanRelationShip r(*NewPerson(QStringLiteral("S"), 1, c.Source),
                         *NewPerson(QStringLiteral("D"), 0, c.Dest), hrSibling);
    EXPECT_EQ(r.Name(), U(c.Male));
    r.Destination().SetSexuality(1);
    EXPECT_EQ(r.Name(), U(c.Female));
  }

  // "Today" moves with the clock: the source catches up on its birthday.
  THumanRelationShip r(*NewPerson(QStringLiteral("S"), 1, EncodeDate(1994, 6, 1)),
                       *NewPerson(QStringLiteral("D"), 0, EncodeDate(1994, 1, 1)), hrSibling);
  EXPECT_EQ(r.Name(), U("兄"));  // 30 and 29 on 2024-05-01
  // Nothing in the relationship changes here, only the clock. Both persons are now 30, and equal
  // ages take the younger word.
  FClock.Set(EncodeDate(2024, 6, 1));
  EXPECT_EQ(r.Name(), U("弟"));  // both 30
}

TEST_F(Persons, OwnNameWinsWhateverTheRelation) {
  THumanRelationShip r(*NewPerson(QStringLiteral("S"), 1), *NewPerson(QStringLiteral("D"), 0),
                       hrParent);
  r.SetName(U("パパ"));
  EXPECT_TRUE(r.HasOtherName());
  EXPECT_EQ(r.Name(), U("パパ"));
  r.SetRelation(hrFriend);
  EXPECT_EQ(r.Name(), U("パパ"));
  // An empty name removes the own name. The word that returns belongs to the current relation,
  // hrFriend, and not to the one in force when the name was set.
  r.SetName(QString());
  EXPECT_FALSE(r.HasOtherName());
  EXPECT_EQ(r.Name(), U("友人"));
}

TEST_F(Persons, RelationshipCopyWithoutOwnNameKeepsFollowingItsPersons) {
  THumanRelationShip source(*NewPerson(QStringLiteral("S"), 1), *NewPerson(QStringLiteral("D"), 0),
                            hrChild);
  source.SetIntroducedType(1);
  THumanRelationShip copy;
  // Name() on the source gives 息子 although no name was set. Copying that text as an own name would
  // freeze it, and the copy would still say 息子 after its destination became female.
  copy.Assign(&source);
  EXPECT_FALSE(copy.HasOtherName());
  EXPECT_TRUE(copy.Equals(&source));
  copy.Destination().SetSexuality(1);
  EXPECT_EQ(copy.Name(), U("娘"));
  EXPECT_EQ(source.Name(), U("息子"));

  source.SetName(U("長男"));
  copy.Assign(&source);
  EXPECT_EQ(copy.Name(), U("長男"));
  EXPECT_TRUE(copy.HasOtherName());
}

TEST_F(Persons, RelationshipEquality) {
  const THumanRelationShip base(*NewPerson(QStringLiteral("S"), 1),
                                *NewPerson(QStringLiteral("D"), 0), hrChild);
  // Keys are compared exactly, so "S" and "s" differ. The sexuality entry counts although only the
  // keys of the persons are compared directly, because it changes the default word from 息子 to 娘.
  const std::vector<std::pair<const char*, std::function<void(THumanRelationShip&)>>> changes = {
      {"source key case", [](THumanRelationShip& r) { r.Source().SetKey(QStringLiteral("s")); }},
      {"destination key",
       [](THumanRelationShip& r) { r.Destination().SetKey(QStringLiteral("D2")); }},
      {"relation", [](THumanRelationShip& r) { r.SetRelation(hrParent); }},
      {"introduced", [](THumanRelationShip& r) { r.SetIntroducedType(2); }},
      {"default word", [](THumanRelationShip& r) { r.Destination().SetSexuality(1); }},
      {"own name", [](THumanRelationShip& r) { r.SetName(U("せがれ")); }},
      {"base", [](THumanRelationShip& r) { r.SetMemo(QStringLiteral("m")); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    THumanRelationShip copy;
    copy.Assign(&base);
    ASSERT_TRUE(copy.Equals(&base));
    change(copy);
    EXPECT_FALSE(copy.Equals(&base));
  }
  // Only the keys of the persons count, not the rest of them.
  THumanRelationShip copy;
  copy.Assign(&base);
  // A family name is neither a key nor part of the default word, so changing it leaves the two
  // equal.
  copy.Source().SetFamilyName(U("別名"));
  EXPECT_TRUE(copy.Equals(&base));
}

// Written by hand from the key tables: the base keys, then the relationship's own.
QString RelationJson(const char* AName, const char* ATail) {
  // ATail goes in just before the closing brace, so extra members must bring their own leading
  // comma. AName is inserted as it is, without JSON escaping. The timestamps are those of the
  // pinned clock.
  return QString::fromUtf8(
             R"({"Class":"THumanRelationShip","ID":0,"Key":"","InputKey":"","Name":")") +
         U(AName) +
         QString::fromUtf8(
             R"(","ShortName":"","Deleted":false,"RegisterTime":"2024/05/01 09:05:03",)"
             R"("UpdateTime":"2024/05/01 09:05:03","UpdateKey":"","Value":"","SortIndex":-1,)"
             R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
             R"("SourceKey":"CUSTOMER_1_2_3","DestinationKey":"CUSTOMER_1_2_4",)"
             R"("Relation":2,"IntroducedType":1)") +
         U(ATail) + QLatin1Char('}');
}

TEST_F(Persons, RelationshipGoldenJson) {
  THumanRelationShip r(*NewPerson(QStringLiteral("CUSTOMER_1_2_3"), 0),
                       *NewPerson(QStringLiteral("CUSTOMER_1_2_4"), 1), hrParent);
  r.SetIntroducedType(1);
  EXPECT_EQ(r.ToJsonString(), RelationJson("母親", ""));
  r.SetName(U("ママ"));
  // An own name is written twice: in the base "Name", where the default word stood before, and
  // again as the last member. That second "Name" appears only when a name was set, so it tells the
  // two cases apart.
  EXPECT_EQ(r.ToJsonString(), RelationJson("ママ", R"(,"Name":"ママ")"));
}

TEST_F(Persons, RelationshipJsonRoundTripKeepsTheOwnNameOrItsAbsence) {
  THumanRelationShip r(*NewPerson(QStringLiteral("CUSTOMER_1_2_3"), 0),
                       *NewPerson(QStringLiteral("CUSTOMER_1_2_4"), 1), hrParent);
  r.SetIntroducedType(1);

  // Without an own name the stored "Name" is the default word; it must not come back
  // as an own name, so the word keeps following the destination.
  THumanRelationShip back;
  ASSERT_TRUE(back.SetJsonString(r.ToJsonString()));
  EXPECT_FALSE(back.HasOtherName());
  EXPECT_EQ(back.Source().Key(), QStringLiteral("CUSTOMER_1_2_3"));
  EXPECT_EQ(back.Destination().Key(), QStringLiteral("CUSTOMER_1_2_4"));
  EXPECT_EQ(back.Relation(), hrParent);
  EXPECT_EQ(back.IntroducedType(), 1);
  // A default word wrongly kept as an own name would still read 母親 here, whatever the
  // destination's sexuality.
  back.Destination().SetSexuality(0);
  EXPECT_EQ(back.Name(), U("父親"));
  back.Destination().SetSexuality(1);
  EXPECT_TRUE(back.Equals(&r));

  // The same inside a person's list (the form nested in stored slips).
  auto ownedOwner = NewPerson(QStringLiteral("CUSTOMER_1_2_3"), 0);
  TPerson& owner = *ownedOwner;
  // The owner has no birthday, so the word is 兄/弟 when written, for a male destination. Read back
  // it is 姉/妹, which shows that the stored text was not taken over.
  owner.RelationShips().Add(std::make_unique<THumanRelationShip>(
      owner, *NewPerson(QStringLiteral("CUSTOMER_1_2_5"), 0, EncodeDate(1990, 1, 1)), hrSibling));
  TPerson ownerBack;
  ASSERT_TRUE(ownerBack.SetJsonString(owner.ToJsonString()));
  ASSERT_EQ(ownerBack.RelationShips().Count(), 1);
  EXPECT_FALSE(ownerBack.RelationShips()[0]->HasOtherName());
  // Read back, the persons are blank but for their keys: unknown sexuality, no age.
  EXPECT_EQ(ownerBack.RelationShips()[0]->Name(), U("姉/妹"));

  // An own name survives, also one that merely looks like another relation's word.
  for (const char* name : {"ママ", "父親です", "息子"}) {
    SCOPED_TRACE(name);
    r.SetName(U(name));
    THumanRelationShip named;
    ASSERT_TRUE(named.SetJsonString(r.ToJsonString()));
    EXPECT_TRUE(named.HasOtherName());
    EXPECT_EQ(named.Name(), U(name));
  }

  // Missing keys keep the persons' keys, the relation and the introduction type; the
  // own name goes.
  ASSERT_TRUE(back.SetJsonString(QStringLiteral(R"({"ID":3})")));
  // The JSON held nothing but an ID, so these values are the ones left from the earlier read.
  EXPECT_EQ(back.Source().Key(), QStringLiteral("CUSTOMER_1_2_3"));
  EXPECT_EQ(back.Relation(), hrParent);
  EXPECT_EQ(back.IntroducedType(), 1);
  EXPECT_FALSE(back.HasOtherName());
}

}  // namespace
}  // namespace pelok
