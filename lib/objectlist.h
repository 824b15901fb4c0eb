#pragma once
// The one owning list of the model. A list that owns its objects (the default) frees an
// object when it is deleted, removed or replaced and when the list is cleared or freed;
// a list that does not own them only keeps the pointers. Apart from std::unique_ptr
// members this is the only place where model objects are deleted.
//
// An owning list must not hold the same object twice (it would be freed twice); a
// non-owning list may. Items may be null.

#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "lib/errors.h"
#include "lib/object.h"

namespace pelok {

template <class T>
class TObjectList : public TObject {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override { Clear(); }

  bool OwnsObjects() const { return FOwnsObjects; }
  // Changes only what happens to items removed from now on; nothing is freed here.
  void SetOwnsObjects(bool AValue) { FOwnsObjects = AValue; }

  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }

  T* Items(int Index) const {
    CheckIndex(Index, Count());
    return FItems[size_t(Index)];
  }
  T* operator[](int Index) const { return Items(Index); }
  // Replaces the item at Index; an owning list frees the object it held.
  void SetItems(int Index, T* AItem) {
    CheckIndex(Index, Count());
    T* old = std::exchange(FItems[size_t(Index)], AItem);
    if (old != AItem) Release(old);
  }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  // Appends AItem and returns its index; an owning list takes over the object.
  int Add(T* AItem) {
    Insert(Count(), AItem);
    return Count() - 1;
  }
  // Hands the object to the list. Only an owning list can take it: a non-owning list
  // raises EListError and the object is freed with the argument.
  int Add(std::unique_ptr<T> AItem) {
    Insert(Count(), std::move(AItem));
    return Count() - 1;
  }
  // Index may be Count() (append).
  void Insert(int Index, T* AItem) {
    CheckIndex(Index, Count() + 1);
    try {
      FItems.insert(FItems.begin() + Index, AItem);
    } catch (...) {
      // The list was given the object; it must not leak when the list cannot grow.
      Release(AItem);
      throw;
    }
  }
  void Insert(int Index, std::unique_ptr<T> AItem) {
    CheckCanTakeOwnership();
    CheckIndex(Index, Count() + 1);
    Insert(Index, AItem.release());
  }

  // Removes the item at Index; an owning list frees it.
  void Delete(int Index) {
    CheckIndex(Index, Count());
    T* item = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    Release(item);
  }
  // Removes the first occurrence of AItem (freeing it when the list owns it) and returns
  // the index it had, or -1 when it is not in the list.
  int Remove(const T* AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0) Delete(index);
    return index;
  }
  // Takes AItem out of the list without freeing it. From an owning list the caller gets
  // the ownership; a non-owning list never had it and returns an empty pointer (as it
  // does when the item is not in the list).
  std::unique_ptr<T> Extract(const T* AItem) {
    const int index = IndexOf(AItem);
    if (index < 0) return nullptr;
    return ExtractAt(index);
  }
  std::unique_ptr<T> ExtractAt(int Index) {
    CheckIndex(Index, Count());
    T* item = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    return FOwnsObjects ? std::unique_ptr<T>(item) : nullptr;
  }
  // Removes every item; an owning list frees them. The list is already empty while the
  // objects are freed, so a destructor that looks at the list sees no dangling items.
  void Clear() {
    std::vector<T*> items;
    items.swap(FItems);
    for (T* item : items) Release(item);
  }

  // Moves every item of ASource to the end of this list, in order, and leaves ASource
  // empty: the objects change hands, none is freed or copied. Both lists must own their
  // objects, or neither (EListError otherwise).
  void TakeAll(TObjectList& ASource) {
    if (FOwnsObjects != ASource.FOwnsObjects)
      throw EListError(QStringLiteral("所有の異なるリストの間では項目を移せません"));
    if (&ASource == this) return;
    FItems.insert(FItems.end(), ASource.FItems.begin(), ASource.FItems.end());
    ASource.FItems.clear();
  }

  int IndexOf(const T* AItem) const {
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
  }
  bool Contains(const T* AItem) const { return IndexOf(AItem) >= 0; }

  void Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  }
  // Moves the item at CurIndex so that it ends up at NewIndex.
  void Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex, Count());
    CheckIndex(NewIndex, Count());
    const auto from = FItems.begin() + CurIndex;
    const auto to = FItems.begin() + NewIndex;
    if (CurIndex < NewIndex) {
      std::rotate(from, from + 1, to + 1);
    } else if (NewIndex < CurIndex) {
      std::rotate(to, from, from + 1);
    }
  }

  // Stable sort; ACompare(const T*, const T*) returns a negative number, 0 or a positive
  // number like the model's other comparisons. Equal items keep their order.
  template <class TCompare>
  void Sort(TCompare ACompare) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&ACompare](const T* A, const T* B) { return ACompare(A, B) < 0; });
  }

  // Iteration over the item pointers; the list must not change during a loop.
  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }

 private:
  static void CheckIndex(int Index, int ALimit) {
    if (Index < 0 || Index >= ALimit) {
      throw EListError(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(Index));
    }
  }
  void CheckCanTakeOwnership() const {
    if (!FOwnsObjects) {
      throw EListError(QStringLiteral("オブジェクトを所有しないリストには所有権を渡せません"));
    }
  }
  void Release(T* AItem) const {
    if (FOwnsObjects) std::default_delete<T>()(AItem);
  }

  std::vector<T*> FItems;
  bool FOwnsObjects;
};

}  // namespace pelok
