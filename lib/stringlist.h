#pragma once
// The one list of texts of the program: plain or sorted (with a duplicates rule),
// case-sensitive or not, each line with an optional attached object and integer, the
// name=value view, and the text forms (lines, delimited text, comma text).

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "lib/object.h"

namespace pelok {

enum TDuplicates : int { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
 public:
  TStringList();
  ~TStringList() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }

  // Index access; every index outside the list raises EListError.
  QString Strings(int Index) const;
  // Replacing a line of a sorted list raises EListError (it would break the order).
  void SetStrings(int Index, const QString& S);
  // The attached object; the list deletes it only when OwnsObjects is set (also when
  // SetObjects replaces it with another object).
  TObject* Objects(int Index) const;
  void SetObjects(int Index, TObject* AObject);
  // The attached integer (pick lists: rate, index); independent of the object.
  qint64 Integers(int Index) const;
  void SetIntegers(int Index, qint64 AValue);

  // Every addition goes through Add, also those of the text readers, AddStrings and
  // Assign. Sorted lists insert at the sorted place; dupIgnore returns the index of the
  // present equal line, dupError raises EListError.
  virtual int Add(const QString& S);
  // Add, then attach to the new line. When no new line results (an ignored duplicate)
  // the present line keeps its attachments, and an owning list deletes AObject.
  int AddObject(const QString& S, TObject* AObject);
  int AddInteger(const QString& S, qint64 AValue);
  // Index 0..Count; a sorted list raises EListError.
  virtual void Insert(int Index, const QString& S);
  void InsertObject(int Index, const QString& S, TObject* AObject);
  void InsertInteger(int Index, const QString& S, qint64 AValue);
  void Delete(int Index);
  void Clear();
  // Both keep the attachments with their lines and do not look at the sorted flag.
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);

  // Through AddObject for every line of AOther, with object and integer.
  void AddStrings(const TStringList& AOther);
  // Clear, then the texts and attachments of another TStringList through Add; the
  // list's own settings (sorted, delimiter, ...) stay. Attached objects are shared, so
  // at most one of the two lists may own them.
  void Assign(const TObject* Source) override;
  // Same texts in the same order, compared exactly.
  bool Equals(const TObject* Obj) const override;

  // Under the list's comparison (CompareStrings); a binary search when sorted.
  int IndexOf(const QString& S) const;
  // The first line whose name (text before NameValueSeparator) equals AName under the
  // list's comparison: ignoring case unless CaseSensitive is set.
  int IndexOfName(const QString& AName) const;
  int IndexOfObject(const TObject* AObject) const;
  // Sorted lists: whether S is present and the index of the first equal line or the
  // place where S belongs. Unsorted lists: a linear search, Count when absent.
  bool Find(const QString& S, int& Index) const;
  // Stable sort under CompareStrings.
  void Sort();
  // Stable sort under ACompare (indices into this list as it stands before sorting).
  // A sorted list is left unchanged, its order is the list's own.
  void CustomSort(std::function<int(const TStringList&, int, int)> ACompare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool AValue) { FOwnsObjects = AValue; }
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar AValue) { FDelimiter = AValue; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar AValue) { FQuoteChar = AValue; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar AValue) { FNameValueSeparator = AValue; }
  QString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& AValue) { FLineBreak = AValue; }

  // Delimited text under Delimiter, QuoteChar and StrictDelimiter. Reading clears the
  // list first and adds each item through Add.
  QString DelimitedText() const;
  void SetDelimitedText(const QString& AValue);
  // Delimited text with ',' and '"', non-strict, whatever the list's own settings.
  QString CommaText() const;
  void SetCommaText(const QString& AValue);
  // Each line followed by LineBreak. Reading splits at CR LF, LF or CR; a final line
  // break adds no empty line.
  QString Text() const;
  void SetText(const QString& AValue);
  QStringList ToQStringList() const;

  // name=value view. Names/ValueFromIndex of a line without separator give "".
  QString Names(int Index) const;
  QString ValueFromIndex(int Index) const;
  // An empty value deletes the line; Index -1 adds a line.
  void SetValueFromIndex(int Index, const QString& AValue);
  QString Values(const QString& AName) const;
  // An empty value deletes the line of AName; a new name adds a line.
  void SetValues(const QString& AName, const QString& AValue);

 protected:
  // CompareStr when CaseSensitive, else CompareText.
  virtual int CompareStrings(const QString& S1, const QString& S2) const;
  // The delimited-text reader adds each item through this: Add, whether the item stood in
  // quotes (AQuoted) or not.
  virtual int AddDelimitedItem(const QString& S, bool AQuoted);
  // Whether the delimited-text writer quotes an item: when it holds the quote or the
  // delimiter, or (not strict) a blank.
  virtual bool MustQuote(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) const;

 private:
  struct TItem {
    QString FString;
    TObject* FObject = nullptr;
    qint64 FInteger = 0;
  };

  void CheckIndex(int Index) const;
  void InsertItem(int Index, const QString& S, TObject* AObject, qint64 AInteger);
  // Adds S and attaches AObject/AInteger when a new line results.
  int AddWith(const QString& S, TObject* AObject, qint64 AInteger);
  // Deletes AObject when the list owns its objects.
  void Release(TObject* AObject) const;
  QString DelimitedTextWith(QChar ADelimiter, QChar AQuote, bool AStrict) const;
  void SetDelimitedTextWith(const QString& AValue, QChar ADelimiter, QChar AQuote, bool AStrict);

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  bool FStrictDelimiter = false;
  QChar FNameValueSeparator = QLatin1Char('=');
  QString FLineBreak = QStringLiteral("\r\n");
};

// The comma text of AValues as TStringList::CommaText writes it: a value holding a blank,
// a control character, a comma or a double quote goes in double quotes (its double quotes
// doubled), and a single empty value is written "".
QString CommaText(const QStringList& AValues);
// AItem appended to AText as CommaText writes one of several items, after a comma unless
// AFirst; a comma text built without a list of its items.
void AppendCommaItem(QString& AText, const QString& AItem, bool AFirst);

}  // namespace pelok
