/*
 * Exercises TObjectList in both of its modes, owning its objects and merely pointing at them. The
 * lists hold TCounted objects, which record their own creation and destruction in static storage.
 * The ObjectList fixture resets that record before a test and checks it afterwards, so a test body
 * can leave freeing to the list's destructor and still have leaks and double deletes reported.
 */
#include "lib/objectlist.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "lib/errors.h"

namespace pelok {
namespace {

// Knows which instances are alive, so a leak shows as a leftover and a double delete as
// the destruction of an instance that is no longer alive.
struct TCounted {
  static std::set<const TCounted*>& Alive() {
    static std::set<const TCounted*> alive;
    return alive;
  }
  static int& DoubleDeletes() {
    static int count = 0;
    return count;
  }
  // The address is the identity here, so two objects with the same Id are tracked apart.
  explicit TCounted(int AId, int AKey = 0) : Id(AId), Key(AKey) { Alive().insert(this); }
  ~TCounted() {
    if (Alive().erase(this) == 0) ++DoubleDeletes();
  }
  int Id;
  int Key;
};

class ObjectList : public ::testing::Test {
 protected:
  void SetUp() override {
    TCounted::Alive().clear();
    TCounted::DoubleDeletes() = 0;
  }
  // Runs after the locals of the test body are gone, so objects freed by a list's destructor
  // already count as freed.
  void TearDown() override {
    EXPECT_EQ(TCounted::Alive().size(), 0u) << "leaked instances";
    EXPECT_EQ(TCounted::DoubleDeletes(), 0);
  }
  static std::vector<int> Ids(const TObjectList<TCounted>& AList) {
    std::vector<int> ids;
    for (const TCounted* item : AList) ids.push_back(item->Id);
    return ids;
  }
  static void Fill(TObjectList<TCounted>& AList, int ACount) {
    for (int i = 0; i < ACount; ++i) AList.Add(std::make_unique<TCounted>(i));
  }
};

TEST_F(ObjectList, OwningListFreesWhatLeavesIt) {
  TObjectList<TCounted> list;
  EXPECT_TRUE(list.OwnsObjects());
  Fill(list, 5);
  auto* third = list[2];
  list.Delete(0);
  // Remove returns the index the object had; after Delete(0) the third object stands at 1.
  EXPECT_EQ(list.Remove(third), 1);
  EXPECT_FALSE(TCounted::Alive().contains(third));
  TCounted outsider(99);
  // An object that is not listed gives -1 and is not freed, which matters here because outsider
  // lives on the stack.
  EXPECT_EQ(list.Remove(&outsider), -1);
  list.SetItems(0, new TCounted(10));  // the replaced item is freed
  EXPECT_EQ(Ids(list), (std::vector<int>{10, 3, 4}));
  EXPECT_EQ(TCounted::Alive().size(), 4u);  // three listed and the outsider
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(TCounted::Alive().size(), 1u);
  Fill(list, 3);  // freed with the list
}

TEST_F(ObjectList, NonOwningListNeverFrees) {
  std::vector<std::unique_ptr<TCounted>> owner;
  for (int i = 0; i < 4; ++i) owner.push_back(std::make_unique<TCounted>(i));
  {
    TObjectList<TCounted> list(false);
    for (auto& item : owner) list.Add(item.get());
    list.Add(owner[0].get());  // the same object twice is fine without ownership
    list.Delete(0);
    EXPECT_EQ(list.Remove(owner[1].get()), 0);
    list.SetItems(0, owner[3].get());
    // Without ownership Extract returns null but still unlists the first match: 3, 3, 0 becomes 3,
    // 0.
    EXPECT_EQ(list.Extract(owner[3].get()), nullptr);  // nothing to hand over
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 0}));
  }
  EXPECT_EQ(TCounted::Alive().size(), 4u);
}

TEST_F(ObjectList, ExtractHandsOwnershipToTheCaller) {
  TObjectList<TCounted> list;
  Fill(list, 3);
  TCounted* middle = list[1];
  std::unique_ptr<TCounted> taken = list.Extract(middle);
  EXPECT_EQ(taken.get(), middle);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 2}));
  EXPECT_TRUE(TCounted::Alive().contains(middle));
  EXPECT_EQ(list.Extract(middle), nullptr);  // no longer listed
  std::unique_ptr<TCounted> last = list.ExtractAt(1);
  EXPECT_EQ(last->Id, 2);
  // Turning ownership off afterwards keeps the list from freeing the rest.
  list.SetOwnsObjects(false);
  TCounted* first = list.First();
  list.Clear();
  EXPECT_TRUE(TCounted::Alive().contains(first));
  // Clear did not free this object, so without an owner here TearDown would report a leak.
  std::unique_ptr<TCounted> cleanup(first);
}

TEST_F(ObjectList, TakeAllMovesTheObjectsWithoutFreeingOrCopying) {
  TObjectList<TCounted> source;
  TObjectList<TCounted> target;
  Fill(target, 1);
  Fill(source, 3);
  TCounted* second = source[1];
  target.TakeAll(source);
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(Ids(target), (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(target[2], second);
  // Between an owning and a non-owning list an object would leak or be freed twice.
  TObjectList<TCounted> borrowed(false);
  // The refusal comes before anything moves, so target keeps its four objects.
  EXPECT_THROW(borrowed.TakeAll(target), EListError);
  EXPECT_EQ(target.Count(), 4);
  // Taking from itself must change nothing; a plain append and clear would lose or double the
  // objects.
  target.TakeAll(target);
  EXPECT_EQ(target.Count(), 4);
}

// The unique_ptr is given up by the caller before the list refuses it, so the object must be
// destroyed on the error path.
TEST_F(ObjectList, OwnershipTransferFailuresFreeTheObject) {
  TObjectList<TCounted> notOwning(false);
  EXPECT_THROW(notOwning.Add(std::make_unique<TCounted>(1)), EListError);
  TObjectList<TCounted> owning;
  EXPECT_THROW(owning.Insert(1, std::make_unique<TCounted>(2)), EListError);
  EXPECT_EQ(notOwning.Count() + owning.Count(), 0);
  EXPECT_TRUE(TCounted::Alive().empty());
}

TEST_F(ObjectList, IndexOutOfRangeRaises) {
  TObjectList<TCounted> list;
  Fill(list, 3);
  try {
    list.Items(3);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("リストのインデックスが範囲を超えています (3)"));
  }
  EXPECT_THROW(list[-1], EListError);
  EXPECT_THROW(list.Delete(3), EListError);
  // Insert accepts an index equal to the count, which appends, so the first bad index for three
  // items is 4.
  EXPECT_THROW(list.Insert(4, nullptr), EListError);
  EXPECT_THROW(list.SetItems(3, nullptr), EListError);
  EXPECT_THROW(list.Exchange(0, 3), EListError);
  EXPECT_THROW(list.Move(3, 0), EListError);
  EXPECT_THROW(list.Move(0, -1), EListError);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
  list.Clear();
  EXPECT_THROW(list.First(), EListError);
  EXPECT_THROW(list.Last(), EListError);
}

TEST_F(ObjectList, ReorderingKeepsEveryItemOnce) {
  struct Case {
    int From, To;
    std::vector<int> Expected;
  } cases[] = {{0, 3, {1, 2, 3, 0}},
               {3, 0, {3, 0, 1, 2}},
               {1, 2, {0, 2, 1, 3}},
               {2, 1, {0, 2, 1, 3}},
               {2, 2, {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    TObjectList<TCounted> list;
    Fill(list, 4);
    // The second index is the item's final position, counted after it was taken out: moving 0 to 3
    // in 0, 1, 2, 3 gives 1, 2, 3, 0.
    list.Move(c.From, c.To);
    EXPECT_EQ(Ids(list), c.Expected) << c.From << "->" << c.To;
  }
  TObjectList<TCounted> list;
  Fill(list, 3);
  list.Exchange(0, 2);
  list.Insert(1, std::make_unique<TCounted>(7));
  list.Insert(0, new TCounted(8));
  EXPECT_EQ(list.Add(new TCounted(9)), 5);
  // Exchange gives 2, 1, 0; the inserts make it 2, 7, 1, 0 and then 8, 2, 7, 1, 0; Add puts 9 at
  // index 5.
  EXPECT_EQ(Ids(list), (std::vector<int>{8, 2, 7, 1, 0, 9}));
  EXPECT_EQ(list.IndexOf(list.Last()), 5);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
}

// Items with equal keys keep the order they were added in: key 1 belongs to 1, 3 and 5, key 2 to
// 2, and key 3 to 0 and 4.
TEST_F(ObjectList, SortIsStable) {
  TObjectList<TCounted> list;
  const int keys[] = {3, 1, 2, 1, 3, 1};
  for (int i = 0; i < 6; ++i) list.Add(std::make_unique<TCounted>(i, keys[i]));
  list.Sort([](const TCounted* A, const TCounted* B) { return A->Key - B->Key; });
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5, 2, 0, 4}));
}

}  // namespace
}  // namespace pelok
