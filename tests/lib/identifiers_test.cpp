/*
 * Checks the records that link a code, such as that of a card, to a reference key, and the
 * functions around them. Setting a code also decides the key and the numeric ID, whereas reading a
 * code from JSON leaves the ID to its own JSON key. The copy tests share a source object whose own
 * fields differ from those of a new object, so a field lost in copying or in JSON shows. The
 * lookup tests fill an owning list and search it by code, and the last test draws new codes.
 */
#include "lib/identifiers.h"

#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The order of the kinds matters beyond the captions, since JSON stores a kind as its ordinal, for
// example 2 for ikFelica.
TEST(IdentifierKindTest, CaptionsInOrdinalOrder) {
  const QString expected[] = {"システム", "カード", "FeliCa", "バーコード", "登録コード"};
  for (int i = 0; i < IdentifierKindCount; ++i) {
    EXPECT_EQ(GetIdentifierKindCaption(TIdentifierKind(i)), expected[i]) << i;
  }
  // One past the last kind and one below the first: both give an empty text instead of reaching
  // outside the captions.
  EXPECT_EQ(GetIdentifierKindCaption(TIdentifierKind(5)), QString());
  EXPECT_EQ(GetIdentifierKindCaption(TIdentifierKind(-1)), QString());
}

// A usage adds the bit of its position, so iuAttendance and iuVesk make 2 + 16 = 18. The value is
// stored in JSON, so moving a usage would change what saved masks mean.
TEST(IdentifierUsagesTest, MaskUsesOneBitPerUsageAndDropsHigherBits) {
  struct {
    TIdentifierUsages Set;
    int Mask;
  } cases[] = {
      {{}, 0},
      {{iuEmployee}, 1},
      {{iuAttendance, iuVesk}, 18},
      {{iuLock, iuCustomer}, 12},
      {{iuEmployee, iuAttendance, iuLock, iuCustomer, iuVesk}, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdentifierUsagesToInt(c.Set), c.Mask);
    EXPECT_EQ(IntToIdentifierUsages(c.Mask), c.Set) << c.Mask;
  }
  // 32 is the first bit without a usage and is dropped, while known bits next to it are kept. In
  // -1 all bits are set, which leaves just the five usages.
  EXPECT_TRUE(IntToIdentifierUsages(32).Empty());
  EXPECT_EQ(IntToIdentifierUsages(32 + 16 + 1), (TIdentifierUsages{iuEmployee, iuVesk}));
  EXPECT_EQ(IntToIdentifierUsages(-1).Count(), 5);
}

TEST(IdentifierDataTest, NewIdentifierIsAnEnabledSystemCodeWithoutUsages) {
  TIdentifierData d;
  EXPECT_EQ(d.Identifier(), QString());
  EXPECT_TRUE(d.Usages().Empty());
  EXPECT_EQ(d.Kind(), ikSystem);
  EXPECT_EQ(d.ReferenceKey(), QString());
  EXPECT_TRUE(d.Enabled());
  // 0 is also what the JSON reader leaves when the expiry is missing or unreadable.
  EXPECT_EQ(d.Expire(), 0);
  EXPECT_EQ(d.ID(), 0);
}

// The ID is the code read as a number when it consists of plain decimal digits and fits an int;
// otherwise it is 0. Leading zeros are fine. This is stricter than TryStrToInt, which takes a
// leading blank and reads $1F and 0x10 as hexadecimal.
TEST(IdentifierDataTest, SettingTheCodeSetsKeyAndDecimalId) {
  struct {
    const char* Code;
    int ID;
  } cases[] = {
      {"000123", 123},
      {"ABC", 0},
      {"", 0},
      {"12a", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"012345678901234567", 0},
      {"$1F", 0},
      {"0x10", 0},
      {" 12", 0},
      {"１２", 0},
  };
  for (const auto& c : cases) {
    TIdentifierData d;
    // Starts from an ID that no row expects, so that a 0 afterwards shows SetIdentifier resetting
    // it and not just the value of a new object.
    d.SetID(99);
    d.SetIdentifier(QString::fromUtf8(c.Code));
    EXPECT_EQ(d.Identifier(), QString::fromUtf8(c.Code));
    EXPECT_EQ(d.Key(), QString::fromUtf8(c.Code));
    EXPECT_EQ(d.ID(), c.ID) << c.Code;
  }
}

// Key answers with the code even after SetKey was given something else, so a record cannot be
// found under a key that differs from its code.
TEST(IdentifierDataTest, KeyAlwaysAnswersTheCode) {
  TIdentifierData d;
  d.SetIdentifier("4711");
  d.SetKey("OTHER");
  EXPECT_EQ(d.Key(), "4711");
}

// Provides a filled source object under a fixed clock. Its code has leading zeros, so that the
// text 000123 and the number 123 can be told apart.
class IdentifierCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSource.SetIdentifier("000123");
    FSource.SetKind(ikFelica);
    FSource.SetUsages({iuAttendance, iuVesk});
    FSource.SetReferenceKey("STAFF_1_5");
    FSource.SetEnabled(false);
    FSource.SetExpire(EncodeDateTime(2025, 3, 31, 23, 59, 59, 0));
    FSource.SetName("カード1");
  }
  // Declared before FSource, because members are built in that order: the source then comes into
  // being with the clock already pinned, and the times in the expected JSON text are fixed.
  test::TPinnedClock FClock{EncodeDateTime(2024, 7, 15, 18, 20, 30, 0)};
  TIdentifierData FSource;
};

TEST_F(IdentifierCopyTest, AssignCopiesEveryFieldAndTheCopyIsEqual) {
  TIdentifierData copy;
  copy.Assign(&FSource);
  EXPECT_EQ(copy.Identifier(), "000123");
  EXPECT_EQ(copy.Key(), "000123");
  EXPECT_EQ(copy.ID(), 123);
  EXPECT_EQ(copy.Kind(), ikFelica);
  EXPECT_EQ(copy.Usages(), (TIdentifierUsages{iuAttendance, iuVesk}));
  EXPECT_EQ(copy.ReferenceKey(), "STAFF_1_5");
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.Expire(), FSource.Expire());
  EXPECT_EQ(copy.Name(), "カード1");
  EXPECT_TRUE(copy.Equals(&FSource));
  EXPECT_TRUE(FSource.Equals(&copy));
}

// Each change is made on a fresh copy that equals the source, so a difference comes from that one
// setter call. Codes and reference keys are compared as exact text: 123 differs from 000123, and
// lower case differs from upper case.
TEST_F(IdentifierCopyTest, EachOwnFieldTakesPartInEquals) {
  const std::function<void(TIdentifierData&)> changes[] = {
      [](TIdentifierData& d) { d.SetIdentifier("000124"); },
      // Same ID, another code.
      [](TIdentifierData& d) { d.SetIdentifier("123"); },
      [](TIdentifierData& d) { d.SetReferenceKey("staff_1_5"); },
      [](TIdentifierData& d) { d.SetKind(ikCard); },
      [](TIdentifierData& d) { d.SetUsages({iuAttendance}); },
      [](TIdentifierData& d) { d.SetEnabled(true); },
      // A second later still differs: expiries compare exactly.
      [](TIdentifierData& d) { d.SetExpire(d.Expire() + 1.0 / 86400); },
      [](TIdentifierData& d) { d.SetName("カード2"); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    TIdentifierData copy;
    copy.Assign(&FSource);
    changes[i](copy);
    EXPECT_FALSE(copy.Equals(&FSource)) << i;
  }
  // A plain base object that took over the source's data is still of another class, and that alone
  // must keep the two from being equal.
  TBaseObject base;
  base.Assign(&FSource);
  EXPECT_FALSE(FSource.Equals(&base));
}

TEST_F(IdentifierCopyTest, JsonWritesOwnKeysAfterTheBaseKeysAndReadsThemBack) {
  // The pieces join into one line without breaks, and the comparison is by exact text, so the
  // order of the keys counts too. Kind is written as its ordinal and Usages as its bit mask.
  const QString expected = QString::fromUtf8(
      R"({"Class":"TIdentifierData","ID":123,"Key":"000123","InputKey":"","Name":"カード1",)"
      R"("ShortName":"","Deleted":false,"RegisterTime":"2024/07/15 18:20:30",)"
      R"("UpdateTime":"2024/07/15 18:20:30","UpdateKey":"","Value":"","SortIndex":-1,)"
      R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
      R"("Identifier":"000123","Kind":2,"Usages":18,"Enabled":false,)"
      R"("ReferenceKey":"STAFF_1_5","Expire":"2025/03/31 23:59:59"})");
  EXPECT_EQ(FSource.ToJsonString(), expected);
  TIdentifierData read;
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&FSource));
  EXPECT_EQ(read.Usages(), (TIdentifierUsages{iuAttendance, iuVesk}));
}

TEST_F(IdentifierCopyTest, JsonReaderKeepsMissingKeysButClearsAMissingExpiry) {
  // Only Usages is given, and its one bit is unknown, so the set becomes empty. The other own
  // fields keep their values, except for the expiry, which is cleared.
  ASSERT_TRUE(FSource.SetJsonString(R"({"Usages":32})"));
  EXPECT_TRUE(FSource.Usages().Empty());
  EXPECT_EQ(FSource.Identifier(), "000123");
  EXPECT_EQ(FSource.Kind(), ikFelica);
  EXPECT_FALSE(FSource.Enabled());
  EXPECT_EQ(FSource.ReferenceKey(), "STAFF_1_5");
  EXPECT_EQ(FSource.Expire(), 0);

  // The call before has already cleared the expiry, so it is set again; otherwise the check below
  // would pass even if the unreadable text were ignored.
  FSource.SetExpire(EncodeDate(2026, 1, 1));
  ASSERT_TRUE(FSource.SetJsonString(R"({"Expire":"いつか"})"));
  EXPECT_EQ(FSource.Expire(), 0);
}

// SetIdentifier would turn 555 into the ID 555, but the JSON reader does not derive it: the ID is
// 7 as given, and it stays 7 when a later text brings a new code without an ID.
TEST_F(IdentifierCopyTest, JsonIdentifierSetsTheCodeAloneAndIdComesFromTheBaseKey) {
  ASSERT_TRUE(FSource.SetJsonString(R"({"ID":7,"Identifier":"555"})"));
  EXPECT_EQ(FSource.Identifier(), "555");
  EXPECT_EQ(FSource.Key(), "555");
  EXPECT_EQ(FSource.ID(), 7);
  ASSERT_TRUE(FSource.SetJsonString(R"({"Identifier":"666"})"));
  EXPECT_EQ(FSource.ID(), 7);
}

// Builds the list to search in, with the items in the order of the Add calls, which decides
// between equal codes.
class FindIdentifierTest : public ::testing::Test {
 protected:
  TIdentifierData* Add(const QString& ACode, const QString& AReference, bool AEnabled = true,
                       bool ADeleted = false) {
    auto d = std::make_unique<TIdentifierData>();
    d->SetIdentifier(ACode);
    d->SetReferenceKey(AReference);
    d->SetEnabled(AEnabled);
    d->SetDeleted(ADeleted);
    // The address is taken before ownership moves into the list. The returned pointer is for
    // comparing and for further setup; the list owns the item.
    TIdentifierData* result = d.get();
    FList.Add(std::move(d));
    return result;
  }
  TObjectList<TIdentifierData> FList;
};

// The deleted and the disabled record stand before the wanted one, so the search has to pass over
// them and not stop at the first equal code. Expiry and kind play no part: the record that expired
// in 2000 is still found. Upper and lower case differ, and the beginning of a code is no match.
TEST_F(FindIdentifierTest, FirstEnabledUndeletedExactMatchWins) {
  Add("111", "DELETED", true, true);
  Add("111", "DISABLED", false);
  TIdentifierData* first = Add("111", "FIRST");
  Add("111", "SECOND");
  TIdentifierData* expired = Add("222", "EXPIRED");
  expired->SetExpire(EncodeDate(2000, 1, 1));
  expired->SetKind(ikBarcode);
  Add("abc", "LOWER");
  Add("333", "ONLYDISABLED", false);

  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "111"), first);
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "222"), expired);
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "ABC"), nullptr);
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "333"), nullptr);
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "11"), nullptr);

  EXPECT_EQ(TIdentifierData::FindReferenceKey(FList, "111"), "FIRST");
  EXPECT_EQ(TIdentifierData::FindReferenceKey(FList, "abc"), "LOWER");
  // Without a usable match the reference key is empty, both for an unknown code and for one that
  // exists only as a disabled record.
  EXPECT_EQ(TIdentifierData::FindReferenceKey(FList, "999"), QString());
  EXPECT_EQ(TIdentifierData::FindReferenceKey(FList, "333"), QString());
}

TEST_F(FindIdentifierTest, SkipsNullItemsAndAnswersNothingForAnEmptyList) {
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, ""), nullptr);
  // The null item comes before the match, so the search has to step over it to succeed.
  FList.Add(static_cast<TIdentifierData*>(nullptr));
  TIdentifierData* d = Add("1", "ONE");
  EXPECT_EQ(TIdentifierData::FindIdentifier(FList, "1"), d);
}

TEST(RegisterCodeTest, CodesAreSixDigitsAndVary) {
  // Collects the distinct codes. If they are drawn evenly, 200 draws form 19900 pairs, so a single
  // repeat turns up in about 2 of 100 runs; the limit of 190 leaves room for that.
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString code = NewRegisterCode();
    ASSERT_EQ(code.size(), 6) << code.toStdString();
    bool ok = false;
    const int value = code.toInt(&ok);
    ASSERT_TRUE(ok) << code.toStdString();
    // The lower bound means that a code does not begin with 0, so its length survives being read
    // as a number.
    EXPECT_GE(value, 100000);
    EXPECT_LE(value, 999999);
    seen.insert(code);
  }
  // 200 draws from 900000 codes practically never repeat much.
  EXPECT_GT(seen.size(), 190);
}

}  // namespace
}  // namespace pelok
