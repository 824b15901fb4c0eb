#pragma once
// Placeholder words that users write into texts (receipt and card print lines, mail and
// direct-mail texts, the subject of the daily sales mail): Japanese names between "#"
// signs such as "#顧客名#". The replace manager holds the table of words and the current
// values; screens list the words of a category for their insert menus, set the values
// they know and apply them to a text.

#include <QString>
#include <vector>

#include "lib/money.h"
#include "lib/object.h"
#include "lib/stringlist.h"

namespace pelok {

enum TReplaceCategory : int { rcSystem, rcReceipt, rcCard, rcMail, rcSummary };
constexpr int ReplaceCategoryCount = 5;
using TReplaceCategories = TEnumSet<TReplaceCategory, ReplaceCategoryCount>;

// One word of the table: the categories it belongs to, the word with its "#" signs, and
// a description.
struct TReplacerRec {
  TReplaceCategories Categories;
  QString Name;
  QString Description;
};

class TReplaceManager : public TObject {
 public:
  // An empty word table and no values.
  TReplaceManager();
  ~TReplaceManager() override;

  QString ClassName() const override { return QStringLiteral("TReplaceManager"); }

  // Fills the word table with the program's eighteen words and empties the values.
  void Initialize();

  // Sets the value of the word AName (found without regard to case) or appends it; an
  // empty AValue removes the word's value. Always returns 0.
  int SetValue(const QString& AName, const QString& AValue);
  void ClearValues();
  // S with each valued word replaced by its value, the values applied one after another
  // in the order they were set (exact case, every occurrence). A value that holds a
  // later word's name has that name replaced too; words without value stay as written.
  QString Apply(const QString& S) const;

  // Appends to AList (without emptying it) the word of each table entry that belongs to
  // at least one of ACategories, followed by AddStr, in table order. Returns the number
  // of lines appended.
  int GetWords(TReplaceCategories ACategories, TStringList& AList,
               const QString& AddStr = QString()) const;
  // Appends to AList a copy of each table entry once for every category it shares with
  // ACategories, in table order. Returns the number of records appended.
  int GetReplacers(TReplaceCategories ACategories, std::vector<TReplacerRec>& AList) const;

  // The current values as name=value lines, in the order they were set.
  const TStringList& Values() const { return FValues; }

 private:
  std::vector<TReplacerRec> FReplacers;
  TStringList FValues;
};

// The program's one replace manager, filled with Initialize when first used. Every
// screen shares it; ResetProgramDefaults puts it back to the start-of-program state.
TReplaceManager& ReplaceManager();

}  // namespace pelok
