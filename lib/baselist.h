#pragma once
// Class-level operations over object lists of business objects: copy, compare, look up
// by key or predicate, fill pick lists, the default order, the latest change and the
// JSON array form. TBaseList<T> has no instances; every operation takes the list it
// works on. Items may be null (TObjectList allows it): walks skip them.

#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>

#include "lib/baseobject.h"
#include "lib/errors.h"
#include "lib/json.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

template <class T>
class TBaseList {
  static_assert(std::is_base_of_v<TBaseObject, T>, "TBaseList needs a business object type");
  static_assert(std::is_default_constructible_v<T>, "TBaseList needs a parameterless constructor");

 public:
  using TList = TObjectList<T>;

  TBaseList() = delete;

  // Empties dest (freeing its objects when it owns them) and takes over source's
  // ownership flag. An owning source is copied deeply: each copy is of the item's own
  // class, so a list of a base class that holds derived items keeps their own data. A
  // non-owning source gives the same pointers. Returns the number of items appended.
  static int CloneList(const TList& source, TList& dest) {
    if (&source == &dest) return dest.Count();
    dest.Clear();
    dest.SetOwnsObjects(source.OwnsObjects());
    int count = 0;
    for (T* item : source) {
      if (source.OwnsObjects() && item) {
        dest.Add(CopyOf(*item));
      } else {
        dest.Add(item);
      }
      ++count;
    }
    return count;
  }

  // Same count and every pair equal by the item's own Equals (list1's item given
  // list2's). Two empty lists are equal.
  static bool Equals(const TList& list1, const TList& list2) {
    if (list1.Count() != list2.Count()) return false;
    for (int i = 0; i < list1.Count(); ++i) {
      const T* a = list1[i];
      const T* b = list2[i];
      if (!a || !b) {
        if (a != b) return false;
        continue;
      }
      if (!a->Equals(b)) return false;
    }
    return true;
  }

  // The first item whose key equals AKey, folding only the ASCII letters.
  static T* Find(const TList& list, const QString& AKey) {
    const int index = IndexOf(list, AKey);
    return index < 0 ? nullptr : list[index];
  }

  // The first item that ACheckFunc accepts; the predicate runs until it answers true.
  static T* Find(const TList& list, const TBaseObjectCheckFunc& ACheckFunc) {
    if (!ACheckFunc) return nullptr;
    for (T* item : list) {
      if (item && ACheckFunc(item)) return item;
    }
    return nullptr;
  }

  // Fills the pick list with each accepted item's display name, the item attached to
  // its line (not owned: the list must outlive the pick list). A non-empty UnSelected
  // comes first, without object. Returns the number of lines.
  static int Attach(const TList& list, TStringList& AStrings, const QString& UnSelected = QString(),
                    const TBaseObjectCheckFunc& AllowAdd = nullptr) {
    return Fill(list, AStrings, UnSelected, AllowAdd, false);
  }

  // As Attach, with "key=display name" lines, so that the pick list also reads as a
  // name=value list keyed by the item keys.
  static int AttachAsKeyValueList(const TList& list, TStringList& AStrings,
                                  const QString& UnSelected = QString(),
                                  const TBaseObjectCheckFunc& AllowAdd = nullptr) {
    return Fill(list, AStrings, UnSelected, AllowAdd, true);
  }

  // The first line whose attached business object has exactly the key AKey
  // (case-sensitive); lines without object are skipped. -1 when none.
  static int FindAttached(const TStringList& AStrings, const QString& AKey) {
    for (int i = 0; i < AStrings.Count(); ++i) {
      const auto* item = dynamic_cast<const TBaseObject*>(AStrings.Objects(i));
      if (item && item->Key() == AKey) return i;
    }
    return -1;
  }

  // The display name (AShortNameFirst) or the name of the item found by key; empty
  // when there is none.
  static QString FindName(const TList& list, const QString& AKey, bool AShortNameFirst) {
    const T* item = Find(list, AKey);
    if (!item) return QString();
    return AShortNameFirst ? item->DisplayName() : item->Name();
  }

  // By SortIndex, then ID; both descending with ADesc. A new entity's SortIndex of -1
  // comes before every entity with a set order. Null items go first.
  static void DefaultSort(TList& list, bool ADesc = false) {
    list.Sort([ADesc](const T* A, const T* B) {
      if (!A || !B) return int(A != nullptr) - int(B != nullptr);
      // Compared rather than subtracted: a difference of two extreme values overflows.
      int result = Sign(A->SortIndex(), B->SortIndex());
      if (result == 0) result = Sign(A->ID(), B->ID());
      return ADesc ? -result : result;
    });
  }

  // The latest UpdateTime of the items; 0 for an empty list.
  static TDateTime GetUpdateTime(const TList& list) {
    bool found = false;
    TDateTime result = 0;
    for (const T* item : list) {
      if (!item) continue;
      if (!found || item->UpdateTime() > result) result = item->UpdateTime();
      found = true;
    }
    return result;
  }

  // A new array holding each item's JSON object in list order, built in AAllocator
  // (hand it to WriteJsonArray).
  static TJsonValue ToJsonArray(const TList& list, TJsonAllocator& AAllocator) {
    TJsonValue array(rapidjson::kArrayType);
    for (const T* item : list) {
      if (item) array.PushBack(item->ToJsonValue(AAllocator), AAllocator);
    }
    return array;
  }

  // Replaces the list's content with one new T per element, in array order; the list's
  // element type decides how an element is read, never its "Class". Returns the number
  // of objects appended. No array (a missing key) leaves the list empty; a value that
  // is not an array raises EInvalidCast before anything changes. An element that is not
  // an object raises EInvalidCast; the objects read before it stay. The objects are new,
  // so the list owns them from now on (a non-owning list would lose them).
  static int ApplyJsonArray(const TJsonValue* ar, TList& list) {
    if (ar && !ar->IsArray()) {
      throw EInvalidCast(QStringLiteral("JSON の配列ではありません (%1)").arg(JsonKindName(*ar)));
    }
    list.Clear();
    if (!ar) return 0;
    if (!ar->Empty()) list.SetOwnsObjects(true);
    int count = 0;
    for (auto e = ar->Begin(); e != ar->End(); ++e) {
      auto item = std::make_unique<T>();
      item->LoadFromJsonValue(*e);
      list.Add(std::move(item));
      ++count;
    }
    return count;
  }
  static int ApplyJsonArray(const TJsonValue& ar, TList& list) { return ApplyJsonArray(&ar, list); }

  // The index of the item Find gives for the key; -1 when none.
  static int IndexOf(const TList& list, const QString& AKey) {
    for (int i = 0; i < list.Count(); ++i) {
      const T* item = list[i];
      if (item && SameKey(item->Key(), AKey)) return i;
    }
    return -1;
  }

  // Swaps the item of the key with the one Direction places away when both lie in the
  // list; otherwise nothing changes. Returns the target index in either case (so that
  // an editor can select it when it lies within its grid).
  static int Exchange(TList& list, const QString& AKey, int Direction) {
    const int index = IndexOf(list, AKey);
    const qint64 target = qint64(index) + Direction;
    if (index >= 0 && target >= 0 && target < list.Count()) list.Exchange(index, int(target));
    // Only an absurd Direction leaves the int range; the answer then is "outside".
    return int(std::clamp<qint64>(target, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
  }

 private:
  static int Sign(qint64 A, qint64 B) { return A < B ? -1 : (A > B ? 1 : 0); }

  // A copy of the item's own class when that class is a T (every entity class names
  // its own with PELOK_ENTITY); otherwise a new T given the item.
  static std::unique_ptr<T> CopyOf(const T& AItem) {
    std::unique_ptr<TBaseObject> copy = AItem.NewInstance();
    if (auto* typed = dynamic_cast<T*>(copy.get())) {
      copy.release();
      std::unique_ptr<T> result(typed);
      result->Assign(&AItem);
      return result;
    }
    auto result = std::make_unique<T>();
    result->Assign(&AItem);
    return result;
  }

  static int Fill(const TList& list, TStringList& AStrings, const QString& UnSelected,
                  const TBaseObjectCheckFunc& AllowAdd, bool AAsKeyValue) {
    AStrings.Clear();
    if (!UnSelected.isEmpty()) AStrings.AddObject(UnSelected, nullptr);
    for (T* item : list) {
      if (!item) continue;
      if (AllowAdd && !AllowAdd(item)) continue;
      const QString text =
          AAsKeyValue ? item->Key() + QLatin1Char('=') + item->DisplayName() : item->DisplayName();
      AStrings.AddObject(text, item);
    }
    return AStrings.Count();
  }
};

}  // namespace pelok
