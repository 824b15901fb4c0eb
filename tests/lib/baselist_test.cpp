/*
 * Exercises the static helpers that sort, clone, compare, search, attach and convert typed object
 * lists to and from JSON. Most tests fill a list with small test entities through AddItem, call
 * one helper and check the order, the identity of the pointers or the number of destroyed items.
 * That number is a static counter set back before each test, and it shows who owned the objects.
 * The helpers for string lists store pointers to the items beside the text, so the object list has
 * to stay alive while those strings are in use.
 */
#include "lib/baselist.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/json.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// A small entity with a field of its own (read and written by its JSON hooks) and a
// count of destroyed instances, so that ownership shows.
class TTestItem : public TBaseObject {
  PELOK_ENTITY(TTestItem)

 public:
  // Shared by every instance, derived ones included, since destroying a TTestSubItem also runs
  // this class's destructor.
  static inline int Destroyed = 0;
  ~TTestItem() override { ++Destroyed; }

  int Level() const { return FLevel; }
  void SetLevel(int AValue) { FLevel = AValue; }

  // The level is copied only from a source that has one. The base Assign runs for any source and
  // decides whether that kind is acceptable at all.
  void Assign(const TObject* Source) override {
    if (const auto* src = dynamic_cast<const TTestItem*>(Source)) FLevel = src->FLevel;
    TBaseObject::Assign(Source);
  }
  // The cast alone would accept a TTestSubItem, so the class names are compared too. Without that,
  // a base item could equal a derived one while the reverse comparison failed.
  bool Equals(const TObject* Obj) const override {
    const auto* other = dynamic_cast<const TTestItem*>(Obj);
    return other && other->ClassName() == ClassName() && FLevel == other->FLevel &&
           TBaseObject::Equals(Obj);
  }

 protected:
  void SaveToJson() const override {
    TBaseObject::SaveToJson();
    WriteJsonInteger("Level", FLevel);
  }
  // The base fields are read first, as they are written first. The current level is passed along
  // as the value to fall back on.
  void LoadFromJson() override {
    TBaseObject::LoadFromJson();
    FLevel = ReadJsonInteger("Level", FLevel);
  }

 private:
  int FLevel = 0;
};

// A derived kind held in a list of the base kind (as master lists hold their kinds).
class TTestSubItem : public TTestItem {
  PELOK_ENTITY(TTestSubItem)

 public:
  const QString& Extra() const { return FExtra; }
  void SetExtra(const QString& AValue) { FExtra = AValue; }
  void Assign(const TObject* Source) override {
    if (const auto* src = dynamic_cast<const TTestSubItem*>(Source)) FExtra = src->FExtra;
    TTestItem::Assign(Source);
  }
  // The class names need no check here because the inherited Equals makes it.
  bool Equals(const TObject* Obj) const override {
    const auto* other = dynamic_cast<const TTestSubItem*>(Obj);
    return other && FExtra == other->FExtra && TTestItem::Equals(Obj);
  }

 private:
  QString FExtra;
};

using TItems = TBaseList<TTestItem>;
using TItemList = TObjectList<TTestItem>;

// Creates an item of class T, fills it and hands it to the list. The raw pointer is taken before
// the move, because the unique_ptr is empty afterwards; it is valid only as long as the list keeps
// the item. The default sort index, -1, is also that of a new object.
template <class T = TTestItem>
T* AddItem(TObjectList<TTestItem>& AList, int AID, const QString& AKey,
           const QString& AName = QString(), int ASortIndex = -1) {
  auto item = std::make_unique<T>();
  item->SetID(AID);
  item->SetKey(AKey);
  item->SetName(AName);
  item->SetSortIndex(ASortIndex);
  T* result = item.get();
  AList.Add(std::move(item));
  return result;
}

// Reduces a list to its IDs in list order, so that one comparison checks both content and
// sequence.
std::vector<int> IDs(const TItemList& AList) {
  std::vector<int> result;
  for (const TTestItem* item : AList) result.push_back(item->ID());
  return result;
}

class BaseListTest : public ::testing::Test {
 protected:
  // Items of an earlier test have raised the static counter, so it has to start from zero again.
  void SetUp() override { TTestItem::Destroyed = 0; }
  // New objects take their register and update times from this clock, which lets the JSON test
  // expect fixed texts.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

// --- DefaultSort -------------------------------------------------------------------

TEST_F(BaseListTest, DefaultSortOrdersBySortIndexThenIdBothWays) {
  struct {
    bool Desc;
    std::vector<std::pair<int, int>> Expected;  // (SortIndex, ID)
  } cases[] = {
      {false, {{-1, 9}, {2, 3}, {2, 5}}},
      {true, {{2, 5}, {2, 3}, {-1, 9}}},
  };
  // Each case starts from the unsorted order 5, 9, 3. Ascending, index -1 puts 9 first and the tie
  // at index 2 is settled by ID, 3 before 5. Descending turns the tie round as well, so 5 comes
  // before 3.
  for (const auto& c : cases) {
    TItemList list;
    AddItem(list, 5, "A", "", 2);
    AddItem(list, 9, "B", "", -1);
    AddItem(list, 3, "C", "", 2);
    TItems::DefaultSort(list, c.Desc);
    std::vector<std::pair<int, int>> got;
    for (const TTestItem* item : list) got.emplace_back(item->SortIndex(), item->ID());
    EXPECT_EQ(got, c.Expected) << "desc=" << c.Desc;
  }
}

TEST_F(BaseListTest, DefaultSortHandlesExtremeValuesWithoutOverflow) {
  TItemList list;
  // Comparing by subtraction would overflow here: INT_MAX minus INT_MIN does not fit an int. Both
  // the sort index and the ID get the extremes, since each is a sort key. Index INT_MIN puts ID 2
  // first, the two items at index 0 follow by ID, and INT_MAX puts ID 1 last.
  AddItem(list, 1, "A", "", INT_MAX);
  AddItem(list, 2, "B", "", INT_MIN);
  AddItem(list, INT_MAX, "C", "", 0);
  AddItem(list, INT_MIN, "D", "", 0);
  TItems::DefaultSort(list);
  EXPECT_EQ(IDs(list), (std::vector<int>{2, INT_MIN, INT_MAX, 1}));
}

// --- CloneList ---------------------------------------------------------------------

TEST_F(BaseListTest, CloneListOfOwningListCopiesDeeplyKeepingEachItemsClass) {
  TItemList source;
  AddItem(source, 1, "A", "one")->SetLevel(7);
  AddItem<TTestSubItem>(source, 2, "B", "two")->SetExtra("sub");
  // The target begins as non-owning, so the ownership found after the call must come from the
  // source.
  TItemList dest(false);
  ASSERT_EQ(TItems::CloneList(source, dest), 2);
  EXPECT_TRUE(dest.OwnsObjects());
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_NE(dest[0], source[0]);
  EXPECT_NE(dest[1], source[1]);
  EXPECT_EQ(dest[0]->Level(), 7);
  // The second item is held through a base pointer, yet its copy must still be the derived class
  // with its extra field. Creating copies from the list's element type would lose both.
  auto* sub = dynamic_cast<TTestSubItem*>(dest[1]);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Extra(), "sub");
  EXPECT_TRUE(TItems::Equals(source, dest));
  // Renaming the copy must leave the source's item alone, which proves that the two share no
  // object.
  dest[0]->SetName("changed");
  EXPECT_EQ(source[0]->Name(), "one");
}

TEST_F(BaseListTest, CloneListOfNonOwningListSharesTheObjects) {
  TItemList owner;
  AddItem(owner, 1, "A");
  AddItem(owner, 2, "B");
  TItemList view(false);
  // The view holds the owner's items in reverse order, so the clone also has to show that it
  // follows the view and not the owner.
  view.Add(owner[1]);
  view.Add(owner[0]);
  {
    TItemList clone;  // owning at first: the clone takes over the source's flag
    EXPECT_EQ(TItems::CloneList(view, clone), 2);
    EXPECT_FALSE(clone.OwnsObjects());
    EXPECT_EQ(clone[0], owner[1]);
    EXPECT_EQ(clone[1], owner[0]);
  }
  // Checked after the clone has gone out of scope but while the owner still lives: a clone that
  // had kept its own flag would have freed the two items by now.
  EXPECT_EQ(TTestItem::Destroyed, 0);
}

TEST_F(BaseListTest, CloneListFreesTheOwnedObjectsOfTheTargetFirst) {
  TItemList dest;
  AddItem(dest, 10, "X");
  AddItem(dest, 11, "Y");
  TItemList source;
  AddItem(source, 1, "A");
  EXPECT_EQ(TItems::CloneList(source, dest), 1);
  // Exactly the two former items are destroyed. A temporary copy made and dropped along the way
  // would raise the number too.
  EXPECT_EQ(TTestItem::Destroyed, 2);
  EXPECT_EQ(IDs(dest), std::vector<int>{1});
}

TEST_F(BaseListTest, CloneListOntoItselfKeepsTheList) {
  TItemList list;
  AddItem(list, 1, "A");
  // Clearing the target first would destroy the very items to be copied, so a list cloned onto
  // itself is left as it is.
  EXPECT_EQ(TItems::CloneList(list, list), 1);
  EXPECT_EQ(TTestItem::Destroyed, 0);
  EXPECT_EQ(list[0]->Key(), "A");
}

// --- Equals ------------------------------------------------------------------------

TEST_F(BaseListTest, EqualsComparesPairwiseInOrder) {
  TItemList a, b, empty1, empty2;
  AddItem(a, 1, "A", "x");
  AddItem(a, 2, "B", "y");
  AddItem(b, 1, "a", "x");  // keys compare ignoring ASCII case
  AddItem(b, 2, "B", "y");
  EXPECT_TRUE(TItems::Equals(a, b));
  EXPECT_TRUE(TItems::Equals(empty1, empty2));
  EXPECT_FALSE(TItems::Equals(a, empty1));
  // Names, unlike keys, are compared with regard to case.
  b[1]->SetName("Y");
  EXPECT_FALSE(TItems::Equals(a, b));
  b[1]->SetName("y");
  // The items are equal again at this point; only their order differs, and that alone makes the
  // lists unequal.
  b.Exchange(0, 1);
  EXPECT_FALSE(TItems::Equals(a, b));
}

// --- Find, FindName, IndexOf -------------------------------------------------------

TEST_F(BaseListTest, FindByKeyFoldsOnlyAsciiLetters) {
  TItemList list;
  // An empty key is an ordinary key: searching for it finds this item, while the same search in an
  // empty list gives null.
  TTestItem* empty = AddItem(list, 1, "");
  TTestItem* abc = AddItem(list, 2, "Abc_1");
  TTestItem* wide = AddItem(list, 3, QStringLiteral("ＡＢＣ"));
  AddItem(list, 4, "ABC_1");  // a later duplicate is never found
  EXPECT_EQ(TItems::Find(list, "aBC_1"), abc);
  EXPECT_EQ(TItems::IndexOf(list, "abc_1"), 1);
  // A full-width key is found when written identically, but its lower-case full-width form is a
  // different key.
  EXPECT_EQ(TItems::Find(list, QStringLiteral("ＡＢＣ")), wide);
  EXPECT_EQ(TItems::Find(list, QStringLiteral("ａｂｃ")), nullptr);
  EXPECT_EQ(TItems::Find(list, ""), empty);
  EXPECT_EQ(TItems::Find(list, "none"), nullptr);
  EXPECT_EQ(TItems::IndexOf(list, "none"), -1);
  TItemList nothing;
  EXPECT_EQ(TItems::Find(nothing, ""), nullptr);
}

TEST_F(BaseListTest, FindByPredicateStopsAtTheFirstMatch) {
  TItemList list;
  AddItem(list, 1, "A");
  TTestItem* second = AddItem(list, 2, "B");
  AddItem(list, 3, "C");
  int calls = 0;
  auto even = [&calls](const TBaseObject* AItem) {
    ++calls;
    return AItem->ID() % 2 == 0;
  };
  EXPECT_EQ(TItems::Find(list, even), second);
  // The first item fails and the second matches, so the predicate is not asked about the third.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(TItems::Find(list, [](const TBaseObject*) { return false; }), nullptr);
}

TEST_F(BaseListTest, FindNameGivesDisplayNameOrName) {
  TItemList list;
  AddItem(list, 1, "A", "長い名前")->SetShortName("短縮");
  AddItem(list, 2, "B", "名前だけ");
  // With true the short name is given if there is one, otherwise the name. With false it is the
  // name even where a short one exists, and an unknown key gives an empty text.
  EXPECT_EQ(TItems::FindName(list, "a", true), QStringLiteral("短縮"));
  EXPECT_EQ(TItems::FindName(list, "a", false), QStringLiteral("長い名前"));
  EXPECT_EQ(TItems::FindName(list, "B", true), QStringLiteral("名前だけ"));
  EXPECT_EQ(TItems::FindName(list, "Z", true), QString());
}

// --- Attach and FindAttached -------------------------------------------------------

class BaseListAttachTest : public BaseListTest {
 protected:
  void SetUp() override {
    BaseListTest::SetUp();
    AddItem(FList, 1, "K1", "本店")->SetShortName("本");
    AddItem(FList, 2, "K2", "支店");
    AddItem(FList, 3, "K3", "倉庫");
  }
  TItemList FList;
  // Declared after FList and so destroyed before it, while the items its lines point to still
  // exist.
  TStringList FStrings;
};

TEST_F(BaseListAttachTest, AttachFillsDisplayNamesWithTheItemsAttached) {
  FStrings.Add("old line");
  // The former line is replaced, not added to. The result counts the lines written, the leading
  // one included: 1 + 3 = 4.
  EXPECT_EQ(TItems::Attach(FList, FStrings, QStringLiteral("(未選択)")), 4);
  EXPECT_EQ(FStrings.ToQStringList(),
            (QStringList{QStringLiteral("(未選択)"), QStringLiteral("本"), QStringLiteral("支店"),
                         QStringLiteral("倉庫")}));
  // The leading line stands for no item and therefore carries a null object; item n of the list is
  // at line n + 1.
  EXPECT_EQ(FStrings.Objects(0), nullptr);
  EXPECT_EQ(FStrings.Objects(1), FList[0]);
  EXPECT_EQ(FStrings.Objects(3), FList[2]);
}

TEST_F(BaseListAttachTest, AttachAppliesTheFilter) {
  auto none = [](const TBaseObject*) { return false; };
  // Without a text for the leading line none is written, so a filter that refuses everything
  // leaves no lines at all.
  EXPECT_EQ(TItems::Attach(FList, FStrings, QString(), none), 0);
  EXPECT_EQ(FStrings.Count(), 0);
  // The filter is applied to items only; the leading line is written whatever it says.
  EXPECT_EQ(TItems::Attach(FList, FStrings, QStringLiteral("(未選択)"), none), 1);
  EXPECT_EQ(FStrings.Objects(0), nullptr);
  auto notSecond = [](const TBaseObject* AItem) { return AItem->ID() != 2; };
  EXPECT_EQ(TItems::Attach(FList, FStrings, QString(), notSecond), 2);
  EXPECT_EQ(FStrings.Objects(1), FList[2]);
}

TEST_F(BaseListAttachTest, AttachAsKeyValueListWritesKeyEqualsName) {
  EXPECT_EQ(TItems::AttachAsKeyValueList(FList, FStrings, QStringLiteral("全店舗")), 4);
  // The leading line is written as given, without a key or an equals sign.
  EXPECT_EQ(FStrings.Strings(0), QStringLiteral("全店舗"));
  EXPECT_EQ(FStrings.Strings(1), QStringLiteral("K1=本"));
  EXPECT_EQ(FStrings.Values("K2"), QStringLiteral("支店"));
  EXPECT_EQ(FStrings.Objects(3), FList[2]);
}

TEST_F(BaseListAttachTest, FindAttachedMatchesKeysExactlyAndSkipsLinesWithoutObject) {
  TItems::Attach(FList, FStrings, QStringLiteral("K2"));  // a first line that looks like a key
  EXPECT_EQ(TItems::FindAttached(FStrings, "K2"), 2);
  // Here case matters, whereas Find on the object list ignores it for the same key.
  EXPECT_EQ(TItems::FindAttached(FStrings, "k2"), -1);
  EXPECT_EQ(TItems::Find(FList, "k2"), FList[1]);
  EXPECT_EQ(TItems::FindAttached(FStrings, "K9"), -1);
}

// --- GetUpdateTime -----------------------------------------------------------------

TEST_F(BaseListTest, GetUpdateTimeIsTheLatestAndZeroForAnEmptyList) {
  TItemList list;
  EXPECT_EQ(TItems::GetUpdateTime(list), 0);
  // The latest time belongs to the middle item, so taking the first or the last one would give a
  // wrong answer.
  AddItem(list, 1, "A")->SetUpdateTime(EncodeDate(2024, 1, 2));
  AddItem(list, 2, "B")->SetUpdateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 0));
  AddItem(list, 3, "C")->SetUpdateTime(EncodeDate(2023, 12, 31));
  EXPECT_EQ(TItems::GetUpdateTime(list), EncodeDateTime(2024, 3, 4, 5, 6, 7, 0));
}

// --- JSON arrays -------------------------------------------------------------------

TEST_F(BaseListTest, ToJsonArrayHoldsEachItemsObjectInOrder) {
  TObjectList<TBaseObject> list;
  auto first = std::make_unique<TBaseObject>();
  first->SetID(1);
  first->SetKey("K1");
  list.Add(std::move(first));
  auto second = std::make_unique<TBaseObject>();
  second->SetID(2);
  list.Add(std::move(second));
  // The array takes its memory from this document's allocator, so the document must outlive it.
  TJsonDocument document;
  const TJsonValue array = TBaseList<TBaseObject>::ToJsonArray(list, document.GetAllocator());
  // Everything after the key is the same for both objects, since only ID and key are set: the
  // other fields keep their defaults and the times come from the pinned clock.
  const QString base =
      QStringLiteral(R"("InputKey":"","Name":"","ShortName":"","Deleted":false,)"
                     R"("RegisterTime":"2024/05/06 07:08:09","UpdateTime":"2024/05/06 07:08:09",)"
                     R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]",)"
                     R"("OwnsRelative":false,"Color":16777215})");
  EXPECT_EQ(JsonToText(array), QStringLiteral(R"([{"Class":"TBaseObject","ID":1,"Key":"K1",)") +
                                   base +
                                   QStringLiteral(R"(,{"Class":"TBaseObject","ID":2,"Key":"",)") +
                                   base + QStringLiteral("]"));
  TObjectList<TBaseObject> empty;
  EXPECT_EQ(JsonToText(TBaseList<TBaseObject>::ToJsonArray(empty, document.GetAllocator())), "[]");
}

TEST_F(BaseListTest, JsonArrayRoundTripGivesAnEqualList) {
  TObjectList<TBaseObject> list;
  for (int i = 1; i <= 3; ++i) {
    auto item = std::make_unique<TBaseObject>();
    item->SetID(i);
    item->SetKey(QStringLiteral("K%1").arg(i));
    item->SetName(QStringLiteral("名前 \"%1\"").arg(i));
    // Sort indexes fall, 9, 8, 7, while the list order rises, so a round trip that sorted the
    // items would not give an equal list.
    item->SetSortIndex(10 - i);
    list.Add(std::move(item));
  }
  TJsonDocument document;
  const TJsonValue array = TBaseList<TBaseObject>::ToJsonArray(list, document.GetAllocator());
  TObjectList<TBaseObject> read;
  EXPECT_EQ(TBaseList<TBaseObject>::ApplyJsonArray(array, read), 3);
  EXPECT_TRUE(TBaseList<TBaseObject>::Equals(list, read));
}

TEST_F(BaseListTest, ApplyJsonArrayReplacesTheContentWithElementsOfTheListsType) {
  TItemList list;
  AddItem(list, 7, "OLD1");
  AddItem(list, 8, "OLD2");
  AddItem(list, 9, "OLD3");
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(QStringLiteral(R"([{"Class":"TTestSubItem","ID":1,"Level":4},)"
                                       R"({"Key":"B","Extra":"ignored"}])"),
                        document));
  EXPECT_EQ(TItems::ApplyJsonArray(document, list), 2);
  // Only the three former items have been destroyed; the new ones were handed to the list.
  EXPECT_EQ(TTestItem::Destroyed, 3);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->ClassName(), "TTestItem");  // "Class" decides nothing
  EXPECT_EQ(list[0]->ID(), 1);
  EXPECT_EQ(list[0]->Level(), 4);
  EXPECT_EQ(list[1]->Key(), "B");
  // Fields missing from the element keep the values of a new object, and its unknown key is
  // ignored.
  EXPECT_EQ(list[1]->ID(), 0);
  EXPECT_EQ(list[1]->SortIndex(), -1);
}

TEST_F(BaseListTest, ApplyJsonArrayWithAnEmptyOrMissingArrayEmptiesTheList) {
  TItemList list;
  AddItem(list, 1, "A");
  TJsonDocument document;
  ASSERT_TRUE(ParseJson("[]", document));
  EXPECT_EQ(TItems::ApplyJsonArray(document, list), 0);
  EXPECT_EQ(list.Count(), 0);
  AddItem(list, 2, "B");
  // A null pointer stands for a missing array and empties the list just as an empty array does.
  EXPECT_EQ(TItems::ApplyJsonArray(nullptr, list), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(TTestItem::Destroyed, 2);
}

TEST_F(BaseListTest, ApplyJsonArrayStopsAtAnElementThatIsNoObject) {
  TItemList list;
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(R"([{"ID":1},{"ID":2},3,{"ID":4}])", document));
  EXPECT_THROW(TItems::ApplyJsonArray(document, list), EInvalidCast);
  // The elements before the faulty one stay in the list and those after it are not read, so a
  // caller that catches the exception is left with a partly filled list.
  EXPECT_EQ(IDs(list), (std::vector<int>{1, 2}));
  // A wrong kind inside an element ends the call the same way.
  ASSERT_TRUE(ParseJson(R"([{"ID":1},{"ID":"x"}])", document));
  EXPECT_ANY_THROW(TItems::ApplyJsonArray(document, list));
  // The element that failed halfway is not in the list, and the items of the previous call are
  // gone.
  EXPECT_EQ(IDs(list), (std::vector<int>{1}));
}

TEST_F(BaseListTest, ApplyJsonArrayRejectsAValueThatIsNoArrayAndKeepsTheList) {
  TItemList list;
  AddItem(list, 1, "A");
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(R"({"ID":2})", document));
  // The kind of the value is checked before the list is cleared, so here, unlike with a bad
  // element, the former content survives.
  EXPECT_THROW(TItems::ApplyJsonArray(document, list), EInvalidCast);
  EXPECT_EQ(IDs(list), std::vector<int>{1});
}

TEST_F(BaseListTest, ApplyJsonArrayMakesANonOwningListOwnTheObjectsItReads) {
  TItemList list(false);
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(R"([{"ID":1}])", document));
  EXPECT_EQ(TItems::ApplyJsonArray(document, list), 1);
  // The items are created during the call and nobody else holds them, so the list has to become
  // their owner or they would leak.
  EXPECT_TRUE(list.OwnsObjects());
  list.Clear();
  EXPECT_EQ(TTestItem::Destroyed, 1);
}

// --- Exchange ----------------------------------------------------------------------

TEST_F(BaseListTest, ExchangeMovesWithinTheListAndAnswersTheTarget) {
  // Result is the item's index plus Direction, even where that position lies outside the list and
  // nothing moves. For C with -2 it is 2 - 2 = 0, and the items at 2 and 0 change places while B
  // stays. A result within the list does not prove a move, as the unknown key Z shows.
  struct {
    const char* Key;
    int Direction;
    int Result;
    std::vector<int> Order;
  } cases[] = {
      {"A", -1, -1, {1, 2, 3}},  // the first item cannot move up
      {"C", 1, 3, {1, 2, 3}},    // the last cannot move down: the count
      {"a", 1, 1, {2, 1, 3}},   {"C", -2, 0, {3, 2, 1}},
      {"Z", 1, 0, {1, 2, 3}},  // not found: -1 + Direction, nothing moves
      {"B", 0, 1, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    TItemList list;
    AddItem(list, 1, "A");
    AddItem(list, 2, "B");
    AddItem(list, 3, "C");
    EXPECT_EQ(TItems::Exchange(list, c.Key, c.Direction), c.Result) << c.Key << c.Direction;
    EXPECT_EQ(IDs(list), c.Order) << c.Key << c.Direction;
  }
}

}  // namespace
}  // namespace pelok
