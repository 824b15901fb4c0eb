#pragma once
// The tag list of every business object: a sorted set of short words without
// duplicates, equal when they differ only in case (Japanese collation; kana kind and
// width count), with one text form: the tags joined by ";", then ";" and the end mark
// "[END]". Text typed with commas is split into several tags; a tag that holds a comma
// (typed in quotes) is written in quotes, and a quoted item of the text is one tag.

#include <QString>
#include <memory>

#include "lib/stringlist.h"

namespace pelok {

class TTags : public TStringList {
 public:
  TTags();
  ~TTags() override;

  // Removes every ";" from S. Without a "," the rest becomes one tag; with a "," it is
  // read as comma text and each item becomes a tag. Empty items and the end mark
  // (exactly "[END]") are dropped. Returns the index of the (last) tag added or found,
  // -1 when nothing was left to add.
  int Add(const QString& S) override;
  // Deletes the tag equal to ATag (ignoring case), when there is one.
  void Remove(const QString& ATag);
  bool HasTag(const QString& ATag) const;
  // Removes ATag and returns -1 when present; otherwise Add(ATag).
  int Toggle(const QString& ATag);

  QString EndMark() const { return FEndMark; }
  // "A;B;[END]"; an empty list gives ";[END]".
  QString AsString() const;
  // Replaces the tags with those of AValue; the end mark is optional and text after it
  // is read as more tags.
  void SetAsString(const QString& AValue);

 protected:
  // An unquoted item of the text is read as typed text (a comma splits it), a quoted one
  // is one tag, so that a tag holding a comma or a quote comes back as it was.
  int AddDelimitedItem(const QString& S, bool AQuoted) override;
  // Quotes a tag holding a comma too.
  bool MustQuote(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) const override;

 private:
  // Removes every ";" (it separates tags in the stored text, so no tag may hold one).
  static QString WithoutSemicolons(const QString& S);
  // Inserts one already split tag unless it is empty or the end mark.
  int AddOne(const QString& S);

  std::unique_ptr<TStringList> FAddList;
  QString FEndMark;
};

}  // namespace pelok
