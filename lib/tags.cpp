/*
 * Keeps tags as a sorted set by narrowing additions down to AddOne, which drops empty items and
 * the end mark and leaves order and duplicates to the base list. Typed text enters through Add,
 * which splits it at commas with a scratch list. Stored text enters through AddDelimitedItem,
 * where the quotes decide whether a comma may still split the item.
 */
#include "lib/tags.h"

namespace pelok {

TTags::TTags() : FAddList(std::make_unique<TStringList>()), FEndMark(QStringLiteral("[END]")) {
  SetSorted(true);
  SetDuplicates(dupIgnore);
  SetCaseSensitive(false);
  SetDelimiter(QLatin1Char(';'));
  SetQuoteChar(QLatin1Char('"'));
  SetStrictDelimiter(false);
}

TTags::~TTags() = default;

int TTags::AddOne(const QString& S) {
  // The end mark is compared exactly: "[end]" is an ordinary tag.
  if (S.isEmpty() || S == FEndMark) return -1;
  return TStringList::Add(S);
}

QString TTags::WithoutSemicolons(const QString& S) {
  QString text = S;
  return text.remove(QLatin1Char(';'));
}

int TTags::Add(const QString& S) {
  const QString text = WithoutSemicolons(S);
  if (!text.contains(QLatin1Char(','))) return AddOne(text);
  // The scratch list is a plain TStringList, so reading the comma text into it does not call this
  // Add again.
  FAddList->Clear();
  FAddList->SetCommaText(text);
  int result = -1;
  for (int i = 0; i < FAddList->Count(); ++i) {
    const int index = AddOne(FAddList->Strings(i));
    if (index >= 0) result = index;
  }
  return result;
}

int TTags::AddDelimitedItem(const QString& S, bool AQuoted) {
  return AQuoted ? AddOne(WithoutSemicolons(S)) : Add(S);
}

bool TTags::MustQuote(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) const {
  // The comma is not the delimiter here, yet an unquoted "a,b" would be read back as two tags.
  return S.contains(QLatin1Char(',')) || TStringList::MustQuote(S, ADelimiter, AQuote, AStrict);
}

void TTags::Remove(const QString& ATag) {
  const int index = IndexOf(ATag);
  if (index >= 0) Delete(index);
}

bool TTags::HasTag(const QString& ATag) const {
  return IndexOf(ATag) >= 0;
}

int TTags::Toggle(const QString& ATag) {
  if (HasTag(ATag)) {
    Remove(ATag);
    return -1;
  }
  return Add(ATag);
}

QString TTags::AsString() const {
  return DelimitedText() + Delimiter() + FEndMark;
}

void TTags::SetAsString(const QString& AValue) {
  SetDelimitedText(AValue);
  // Add already drops these; lines that came in another way must not survive a reload.
  for (int i = Count() - 1; i >= 0; --i) {
    // Going from the end keeps the indices still to be visited valid after a Delete.
    const QString s = Strings(i);
    if (s.isEmpty() || s == FEndMark) Delete(i);
  }
}

}  // namespace pelok
