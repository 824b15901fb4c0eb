/*
 * Keeps a list of texts, each with an object and an integer attached, which can hold itself in
 * order and turn itself into delimited text and back. New lines enter through InsertItem, often by
 * way of Add, which in a sorted list asks Find for the place and applies the duplicate rule. Find
 * halves the range there and so depends on the order Sort leaves; for that reason setting or
 * inserting a text at a chosen index throws while the list is sorted. Objects dropped by an owning
 * list are freed in Release.
 */
#include "lib/stringlist.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "lib/errors.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

[[noreturn]] void SortedListError() {
  throw EListError(QStringLiteral("ソートされたリストには挿入できません"));
}

[[noreturn]] void DuplicateError() {
  throw EListError(QStringLiteral("重複した文字列はリストに追加できません"));
}

[[noreturn]] void IndexError(int Index) {
  throw EListError(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(Index));
}

// A blank or a control character: these separate items in the non-strict reading.
bool IsBlankOrControl(QChar C) {
  return C.unicode() <= u' ';
}

// With a double quote as AQuote, the text a"b becomes "a""b"; the two extra places reserved are
// for the outer quotes.
QString Quoted(const QString& S, QChar AQuote) {
  QString r;
  r.reserve(S.size() + 2);
  r += AQuote;
  for (QChar c : S) {
    r += c;
    if (c == AQuote) r += c;
  }
  r += AQuote;
  return r;
}

// An item holding the quote, the delimiter or (not strict) a blank or control character
// is quoted.
bool DefaultMustQuote(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) {
  return std::any_of(S.begin(), S.end(), [&](QChar c) {
    return c == AQuote || c == ADelimiter || (!AStrict && IsBlankOrControl(c));
  });
}

// The delimited text of ACount items, AItem(i) giving item i; an item for which
// AMustQuote holds is quoted with its quotes doubled.
template <class F, class Q>
QString JoinDelimited(int ACount, F AItem, Q AMustQuote, QChar ADelimiter, QChar AQuote) {
  // A single empty item would otherwise give the same text as no items.
  if (ACount == 1 && AItem(0).isEmpty()) return QString(2, AQuote);
  QString r;
  for (int i = 0; i < ACount; ++i) {
    const QString& s = AItem(i);
    if (i > 0) r += ADelimiter;
    r += AMustQuote(s) ? Quoted(s, AQuote) : s;
  }
  return r;
}

}  // namespace

QString CommaText(const QStringList& AValues) {
  // The lambda spells out its return type, since a deduced one would drop the reference and copy
  // the text at each call.
  return JoinDelimited(
      int(AValues.size()), [&AValues](int i) -> const QString& { return AValues[i]; },
      [](const QString& S) {
        return DefaultMustQuote(S, QLatin1Char(','), QLatin1Char('"'), false);
      },
      QLatin1Char(','), QLatin1Char('"'));
}

// Lets a caller build comma text piece by piece. AFirst has to come from the caller, because an
// empty AText may mean no item yet or one empty item.
void AppendCommaItem(QString& AText, const QString& AItem, bool AFirst) {
  if (!AFirst) AText += QLatin1Char(',');
  if (DefaultMustQuote(AItem, QLatin1Char(','), QLatin1Char('"'), false))
    AText += Quoted(AItem, QLatin1Char('"'));
  else
    AText += AItem;
}

TStringList::TStringList() = default;

TStringList::~TStringList() {
  // Owned attachments go with the list; the base destructor cannot reach them.
  std::vector<TItem> items;
  // Taken out of the member before anything is freed, so an object whose destructor looks at this
  // list finds it empty.
  items.swap(FItems);
  for (const TItem& item : items) Release(item.FObject);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

void TStringList::Release(TObject* AObject) const {
  // The unique_ptr lives for this one statement and deletes the object at its end. Null, or a list
  // that does not own its objects, leaves nothing to do.
  if (FOwnsObjects && AObject) std::unique_ptr<TObject> owned(AObject);
}

QString TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return FItems[Index].FString;
}

void TStringList::SetStrings(int Index, const QString& S) {
  // A text changed in place could break the order that Find relies on.
  if (FSorted) SortedListError();
  CheckIndex(Index);
  FItems[Index].FString = S;
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[Index].FObject;
}

// The new pointer is stored before the old object is freed, so the line does not point to a freed
// object meanwhile. Setting the same object again must not free it.
void TStringList::SetObjects(int Index, TObject* AObject) {
  CheckIndex(Index);
  TObject* old = std::exchange(FItems[Index].FObject, AObject);
  if (old != AObject) Release(old);
}

qint64 TStringList::Integers(int Index) const {
  CheckIndex(Index);
  return FItems[Index].FInteger;
}

void TStringList::SetIntegers(int Index, qint64 AValue) {
  CheckIndex(Index);
  FItems[Index].FInteger = AValue;
}

// Checks nothing: the caller vouches for an index from 0 to Count() and, in a sorted list, for the
// right place.
void TStringList::InsertItem(int Index, const QString& S, TObject* AObject, qint64 AInteger) {
  FItems.insert(FItems.begin() + Index, TItem{S, AObject, AInteger});
}

// Returns where the text stands. Duplicates matter only in a sorted list: dupIgnore gives the
// index of the line already there, dupError throws, and otherwise the new line goes in front of
// its equals, as Find points to the first of them.
int TStringList::Add(const QString& S) {
  if (!FSorted) {
    InsertItem(Count(), S, nullptr, 0);
    return Count() - 1;
  }
  int index = 0;
  if (Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) DuplicateError();
  }
  InsertItem(index, S, nullptr, 0);
  return index;
}

int TStringList::AddWith(const QString& S, TObject* AObject, qint64 AInteger) {
  const int before = Count();
  const int index = Add(S);
  // Add returns a valid index for an ignored duplicate too, so only the grown count proves that a
  // line was added. Without that test the existing line would lose its own attachments.
  if (index >= 0 && index < Count() && Count() > before) {
    FItems[index].FObject = AObject;
    FItems[index].FInteger = AInteger;
  } else {
    // Refused (an ignored duplicate): an owning list took the object over all the same,
    // unless it is already attached to one of the lines.
    if (IndexOfObject(AObject) < 0) Release(AObject);
  }
  return index;
}

int TStringList::AddObject(const QString& S, TObject* AObject) {
  return AddWith(S, AObject, 0);
}

int TStringList::AddInteger(const QString& S, qint64 AValue) {
  return AddWith(S, nullptr, AValue);
}

void TStringList::Insert(int Index, const QString& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString& S, TObject* AObject) {
  if (FSorted) SortedListError();
  // Index may equal Count(), which appends; CheckIndex would refuse that.
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, AObject, 0);
}

void TStringList::InsertInteger(int Index, const QString& S, qint64 AValue) {
  if (FSorted) SortedListError();
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, nullptr, AValue);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* object = FItems[Index].FObject;
  FItems.erase(FItems.begin() + Index);
  // Released after the line is gone, so that its destructor sees a consistent list.
  Release(object);
}

void TStringList::Clear() {
  std::vector<TItem> items;
  // Emptied before the objects are freed, as in the destructor. A line that an object's destructor
  // adds meanwhile lands in the emptied FItems and stays.
  items.swap(FItems);
  for (const TItem& item : items) Release(item.FObject);
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[Index1], FItems[Index2]);
}

// NewIndex is the line's place after the move: in a, b, c, d, moving 0 to 2 gives b, c, a, d. The
// line is erased first, so the index needs no correction in either direction.
void TStringList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  TItem item = std::move(FItems[CurIndex]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(item));
}

void TStringList::AddStrings(const TStringList& AOther) {
  if (&AOther == this) {
    // Adding a list to itself reads from a copy of its lines as they were.
    const std::vector<TItem> items = FItems;
    // Walking FItems itself would fail here, as an insertion can reallocate the vector under the
    // loop.
    for (const TItem& item : items) AddWith(item.FString, item.FObject, item.FInteger);
    return;
  }
  for (const TItem& item : AOther.FItems) AddWith(item.FString, item.FObject, item.FInteger);
}

// Takes over the lines with their objects and integers, while this list keeps its own sorting,
// duplicate and delimiter settings. The test for the same list has to precede Clear, which would
// empty the source.
void TStringList::Assign(const TObject* Source) {
  const auto* other = dynamic_cast<const TStringList*>(Source);
  if (!other) {
    TObject::Assign(Source);
    return;
  }
  if (other == this) return;
  Clear();
  AddStrings(*other);
}

// Compares the texts alone, in order and by exact characters even when the list ignores case;
// attached objects and integers do not count.
bool TStringList::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TStringList*>(Obj);
  if (!other) return false;
  if (other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (FItems[i].FString != other->FItems[i].FString) return false;
  }
  return true;
}

// Sort and Find both compare through here, so the order made and the order searched agree.
int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
  return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

// Index is set on a miss too: it is then the place where S belongs, which is the end in an
// unsorted list.
bool TStringList::Find(const QString& S, int& Index) const {
  if (!FSorted) {
    for (int i = 0; i < Count(); ++i) {
      if (CompareStrings(FItems[i].FString, S) == 0) {
        Index = i;
        return true;
      }
    }
    Index = Count();
    return false;
  }
  // The first line not below S: with equal lines present, the first of them.
  int low = 0;
  int high = Count();
  bool found = false;
  // Looking for b in a, b, b, c: middle 2 is equal and high becomes 2, middle 1 is equal and high
  // becomes 1, middle 0 is below and low becomes 1. An equal line does not end the search, since
  // an earlier one may exist.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareStrings(FItems[middle].FString, S);
    if (c < 0) {
      low = middle + 1;
    } else {
      if (c == 0) found = true;
      high = middle;
    }
  }
  Index = low;
  return found;
}

int TStringList::IndexOf(const QString& S) const {
  int index = -1;
  // Find changes index on a miss as well, so its result decides and not the index.
  return Find(S, index) ? index : -1;
}

// Walks the lines even when they are sorted, because their order is that of the whole text, not of
// the name. Lines without a separator are passed over, and the first match wins.
int TStringList::IndexOfName(const QString& AName) const {
  for (int i = 0; i < Count(); ++i) {
    const QString& s = FItems[i].FString;
    const qsizetype p = s.indexOf(FNameValueSeparator);
    if (p >= 0 && CompareStrings(s.left(p), AName) == 0) return i;
  }
  return -1;
}

// Null finds the first line that has no object.
int TStringList::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[i].FObject == AObject) return i;
  }
  return -1;
}

// Sorts a list of indices and moves the lines afterwards, so the comparison reads FItems
// undisturbed and each line moves into its place once. The stable sort leaves equal texts in their
// former order.
void TStringList::Sort() {
  if (Count() < 2) return;
  std::vector<int> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int A, int B) {
    return CompareStrings(FItems[A].FString, FItems[B].FString) < 0;
  });
  std::vector<TItem> sorted;
  sorted.reserve(FItems.size());
  for (int i : order) sorted.push_back(std::move(FItems[i]));
  FItems.swap(sorted);
}

// Does nothing on a sorted list, where another order would mislead Find. ACompare gets two indices
// into the list as it stood before the sort, so it must not change the list; a negative result
// puts the first line ahead.
void TStringList::CustomSort(std::function<int(const TStringList&, int, int)> ACompare) {
  if (FSorted || Count() < 2 || !ACompare) return;
  std::vector<int> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this, &ACompare](int A, int B) { return ACompare(*this, A, B) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FItems.size());
  for (int i : order) sorted.push_back(std::move(FItems[i]));
  FItems.swap(sorted);
}

void TStringList::SetSorted(bool AValue) {
  if (AValue == FSorted) return;
  // Sorted before the flag is set, so Find does not halve an unsorted list. Equal lines already
  // present stay, as the duplicate rule acts only in Add.
  if (AValue) Sort();
  FSorted = AValue;
}

void TStringList::SetCaseSensitive(bool AValue) {
  if (AValue == FCaseSensitive) return;
  FCaseSensitive = AValue;
  // The order depends on the comparison, so the old one may no longer suit Find.
  if (FSorted) Sort();
}

bool TStringList::MustQuote(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) const {
  return DefaultMustQuote(S, ADelimiter, AQuote, AStrict);
}

int TStringList::AddDelimitedItem(const QString& S, bool /*AQuoted*/) {
  return Add(S);
}

QString TStringList::DelimitedTextWith(QChar ADelimiter, QChar AQuote, bool AStrict) const {
  return JoinDelimited(
      Count(), [this](int i) -> const QString& { return FItems[size_t(i)].FString; },
      [&](const QString& S) { return MustQuote(S, ADelimiter, AQuote, AStrict); }, ADelimiter,
      AQuote);
}

// Replaces the lines with the items of AValue. With a comma and double quotes, the text a b,"c d",
// gives a, b, c d and an empty item in the non-strict reading; the strict one gives a b, c d and
// an empty item.
void TStringList::SetDelimitedTextWith(const QString& AValue, QChar ADelimiter, QChar AQuote,
                                       bool AStrict) {
  Clear();
  const qsizetype n = AValue.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    if (!AStrict) {
      while (p < n && IsBlankOrControl(AValue.at(p))) ++p;
    }
  };
  // Skipped before the loop, so a non-strict text of blanks alone gives no items.
  skipBlanks();
  while (p < n) {
    QString item;
    const bool quoted = AValue.at(p) == AQuote;
    if (quoted) {
      // Runs to the closing quote; a doubled quote stands for one. Without a closing
      // quote the item takes the rest of the text.
      ++p;
      while (p < n) {
        const QChar c = AValue.at(p);
        if (c == AQuote) {
          if (p + 1 < n && AValue.at(p + 1) == AQuote) {
            item += c;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += c;
        ++p;
      }
    } else {
      const qsizetype start = p;
      while (p < n && AValue.at(p) != ADelimiter && (AStrict || !IsBlankOrControl(AValue.at(p))))
        ++p;
      item = AValue.mid(start, p - start);
    }
    AddDelimitedItem(item, quoted);
    skipBlanks();
    // Without a delimiter here the loop simply starts the next item, which is how blanks alone
    // separate items. An unquoted item can be empty only in front of a delimiter, which is
    // consumed here, so each pass moves forward.
    if (p < n && AValue.at(p) == ADelimiter) {
      // A delimiter that ends the text closes one more, empty item.
      if (p + 1 == n) Add(QString());
      ++p;
      skipBlanks();
    }
  }
}

QString TStringList::DelimitedText() const {
  return DelimitedTextWith(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::SetDelimitedText(const QString& AValue) {
  SetDelimitedTextWith(AValue, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStringList::CommaText() const {
  return DelimitedTextWith(QLatin1Char(','), QLatin1Char('"'), false);
}

void TStringList::SetCommaText(const QString& AValue) {
  SetDelimitedTextWith(AValue, QLatin1Char(','), QLatin1Char('"'), false);
}

QString TStringList::Text() const {
  QString r;
  for (const TItem& item : FItems) {
    r += item.FString;
    // The last line gets a break too; without it, SetText could not tell an empty last line from
    // none.
    r += FLineBreak;
  }
  return r;
}

// Reads CR, LF and CR LF each as one break, so a, CR LF, b, LF gives two lines. A break at the
// very end adds no empty line, which matches what Text writes.
void TStringList::SetText(const QString& AValue) {
  Clear();
  const qsizetype n = AValue.size();
  qsizetype p = 0;
  while (p < n) {
    const qsizetype start = p;
    while (p < n && AValue.at(p) != u'\r' && AValue.at(p) != u'\n') ++p;
    Add(AValue.mid(start, p - start));
    // CR is tested before LF so that the pair counts once; LF followed by CR makes two breaks.
    if (p < n && AValue.at(p) == u'\r') ++p;
    if (p < n && AValue.at(p) == u'\n') ++p;
  }
}

QStringList TStringList::ToQStringList() const {
  QStringList r;
  r.reserve(Count());
  for (const TItem& item : FItems) r.append(item.FString);
  return r;
}

// The first separator splits the line: with = as the separator, a=b=c has the name a and the value
// b=c. A line without one has an empty name.
QString TStringList::Names(int Index) const {
  const QString s = Strings(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int Index) const {
  const QString s = Strings(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : QString();
}

// An empty value deletes the line, and with a negative index does nothing. A negative index with a
// value adds a line whose name is empty.
void TStringList::SetValueFromIndex(int Index, const QString& AValue) {
  if (AValue.isEmpty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  if (Index < 0) {
    Add(FNameValueSeparator + AValue);
    return;
  }
  // Put together before the deletion below, which removes the line the name is read from.
  const QString line = Names(Index) + FNameValueSeparator + AValue;
  if (FSorted) {
    // A sorted list cannot take a line in place: the new line goes to its own place.
    Delete(Index);
    Add(line);
  } else {
    SetStrings(Index, line);
  }
}

QString TStringList::Values(const QString& AName) const {
  const int i = IndexOfName(AName);
  return i >= 0 ? ValueFromIndex(i) : QString();
}

// Changes the first line with the name, or adds one if there is none. An empty value removes that
// line, so no line with an empty value is written here.
void TStringList::SetValues(const QString& AName, const QString& AValue) {
  const int i = IndexOfName(AName);
  if (AValue.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const QString line = AName + FNameValueSeparator + AValue;
  if (i < 0) {
    Add(line);
  } else if (FSorted) {
    // Deleted and added again, because the new value can move the line to another place in the
    // order.
    Delete(i);
    Add(line);
  } else {
    SetStrings(i, line);
  }
}

}  // namespace pelok
