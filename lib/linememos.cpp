/*
 * Keeps memos in memory and converts them to and from one line of delimited text each. A memo's
 * fields are identified in that text by position alone, so AsString and SetAsString must agree on
 * the order. The list saves a line per memo, rebuilds its memos from such lines and makes deep
 * copies of itself. Times and the update key are copied by Assign but are neither stored in the
 * text nor compared.
 */
#include "lib/linememos.h"

#include <memory>

#include "lib/clock.h"
#include "lib/formats.h"

namespace pelok {

namespace {

const QChar MemoDelimiter = QLatin1Char(';');

// The list that splits and joins the memo text: ";" between items, double quotes
// around items that need them, blanks around items skipped.
void PrepareMemoItems(TStringList& AItems) {
  AItems.SetDelimiter(MemoDelimiter);
  AItems.SetQuoteChar(QLatin1Char('"'));
  AItems.SetStrictDelimiter(false);
}

// An index past the end gives false, which is how short texts leave the later fields alone.
bool ReadInteger(const TStringList& AItems, int AIndex, int& AValue) {
  return AIndex < AItems.Count() && TryStrToInt(AItems.Strings(AIndex), AValue);
}

// Flags are written 0 and 1; any other item keeps the field.
void ReadFlag(const TStringList& AItems, int AIndex, bool& AFlag) {
  int value = 0;
  if (ReadInteger(AItems, AIndex, value) && (value == 0 || value == 1)) AFlag = value == 1;
}

}  // namespace

TLineMemo::TLineMemo() {
  FRegisterTime = Now();
  // Copied from the first time instead of calling Now() again, so a new memo has two equal times.
  FUpdateTime = FRegisterTime;
}

TLineMemo::TLineMemo(const QString& AMessage, TLineMemoAction AAction) : TLineMemo() {
  FMessage = AMessage;
  FAction = AAction;
}

void TLineMemo::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TLineMemo*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  FKey = src->FKey;
  FMessage = src->FMessage;
  FVisible = src->FVisible;
  FAction = src->FAction;
  FImageIndex = src->FImageIndex;
  FColor = src->FColor;
  FSortIndex = src->FSortIndex;
  FDeleted = src->FDeleted;
  FRegisterTime = src->FRegisterTime;
  FUpdateTime = src->FUpdateTime;
  FUpdateKey = src->FUpdateKey;
}

// Compares the same eight fields that AsString writes, so memos that differ only in their times
// are equal.
bool TLineMemo::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TLineMemo*>(Obj);
  if (!other) return TObject::Equals(Obj);
  return FKey == other->FKey && FMessage == other->FMessage && FVisible == other->FVisible &&
         FAction == other->FAction && FImageIndex == other->FImageIndex &&
         FColor == other->FColor && FSortIndex == other->FSortIndex && FDeleted == other->FDeleted;
}

// A new field belongs at the end; inserting one would shift the positions that SetAsString reads.
QString TLineMemo::AsString() const {
  TStringList items;
  PrepareMemoItems(items);
  items.Add(FKey);
  items.Add(FMessage);
  items.Add(QString::number(FVisible ? 1 : 0));
  items.Add(QString::number(int(FAction)));
  items.Add(QString::number(FImageIndex));
  items.Add(QString::number(FColor));
  items.Add(QString::number(FSortIndex));
  items.Add(QString::number(FDeleted ? 1 : 0));
  return items.DelimitedText();
}

// Items that are missing or unreadable keep the current value: "K1;Call;0" sets key, message and
// visibility and leaves the other five fields.
void TLineMemo::SetAsString(const QString& AValue) {
  TStringList items;
  PrepareMemoItems(items);
  items.SetDelimitedText(AValue);
  if (items.Count() > 0) FKey = items.Strings(0);
  if (items.Count() > 1) FMessage = items.Strings(1);
  ReadFlag(items, 2, FVisible);
  int value = 0;
  // The range is checked before the cast, so an unknown number keeps the current action.
  if (ReadInteger(items, 3, value) && value >= lmaNone && value <= lmaMove) {
    FAction = TLineMemoAction(value);
  }
  if (ReadInteger(items, 4, value)) FImageIndex = value;
  if (ReadInteger(items, 5, value)) FColor = value;
  if (ReadInteger(items, 6, value)) FSortIndex = value;
  ReadFlag(items, 7, FDeleted);
}

TLineMemo* TLineMemoList::AddMemo(const QString& AMessage) {
  auto memo = std::make_unique<TLineMemo>(AMessage, lmaNone);
  // Fetched before the move, which empties memo. The list owns the object from then on.
  TLineMemo* result = memo.get();
  Add(std::move(memo));
  return result;
}

int TLineMemoList::SaveToStrings(TStringList& AStrings) const {
  AStrings.Clear();
  // A null entry becomes an empty line to keep the positions, but LoadFromStrings turns that line
  // into a new memo with default fields.
  for (const TLineMemo* memo : *this) AStrings.Add(memo ? memo->AsString() : QString());
  return AStrings.Count();
}

int TLineMemoList::LoadFromStrings(const TStringList& AStrings) {
  Clear();
  for (int i = 0; i < AStrings.Count(); ++i) {
    auto memo = std::make_unique<TLineMemo>();
    memo->SetAsString(AStrings.Strings(i));
    Add(std::move(memo));
  }
  return AStrings.Count();
}

void TLineMemoList::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TLineMemoList*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  // Without this, assigning the list to itself would clear it before copying.
  if (src == this) return;
  Clear();
  for (const TLineMemo* memo : *src) {
    if (!memo) {
      // The cast selects the raw pointer form of Add, and the null entry keeps later memos at
      // their index.
      Add(static_cast<TLineMemo*>(nullptr));
      continue;
    }
    auto copy = std::make_unique<TLineMemo>();
    copy->Assign(memo);
    Add(std::move(copy));
  }
}

bool TLineMemoList::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TLineMemoList*>(Obj);
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TLineMemo* a = Items(i);
    const TLineMemo* b = other->Items(i);
    // Covers two null entries as well as a shared object; after it, a single null means a
    // difference.
    if (a == b) continue;
    if (!a || !b || !a->Equals(b)) return false;
  }
  return true;
}

}  // namespace pelok
