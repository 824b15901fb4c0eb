#pragma once
// What the storage topics share to write and read a table's rows: the values of one row
// by column (written bound, or composed where the row travels with other statements),
// the stored forms of dates, and a reader of a result's row by column name.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "databases/fieldvalues.h"
#include "databases/queryresult.h"
#include "databases/sqlmarkers.h"
#include "lib/baselist.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/textcompare.h"

namespace pelok {

class TAddress;

// The values of one row by column, the one writer of a table's rows: bound when the row
// travels alone (ReplaceStatement with Params), composed as literals through the one
// escaping routine when it travels with other statements (ComposedReplace). The column
// names are the markers, so they come from the program only. updateTime is always NOW().
class TRowValues {
 public:
  void Add(const QString& AColumn, const QVariant& AValue);
  // A date column as "yyyy-mm-dd", a date-time column as "yyyy-mm-dd hh:nn:ss".
  void AddDate(const QString& AColumn, TDateTime AValue);
  void AddDateTime(const QString& AColumn, TDateTime AValue);
  // An amount as <APrefix>WithoutTax, <APrefix>Tax and <APrefix>WithTax; without the tax
  // column where the table keeps only the two ends.
  void AddPrice(const QString& APrefix, const TPrice& AValue, bool ATaxColumn = true);
  // "REPLACE INTO <table>(<columns>,updateTime)" CR LF "VALUES(:<columns>,NOW() )".
  QString ReplaceStatement(const QString& ATable) const;
  // The same with every value as a literal, for a batch.
  QString ComposedReplace(const QString& ATable) const;
  // One REPLACE of every row, for a batch; the rows name the same columns in the same
  // order (else EDatabaseError). Empty for no rows.
  static QString ComposedReplace(const QString& ATable, const QList<TRowValues>& ARows);
  const TSqlParams& Params() const { return FParams; }
  const QStringList& Columns() const { return FColumns; }
  // stateKey, postNo1, postNo2, address1 and address2.
  void AddAddress(const TAddress& AAddress);

 private:
  // "(<literals>,NOW() )".
  void AppendLiterals(QString& ASQL) const;

  QStringList FColumns;
  TSqlParams FParams;
};

// A date or date-time column as a date-time; 0 for NULL or a value that is none.
TDateTime ServerDateTime(const QVariant& AValue);

// The columns of one row of a result by name; the names are looked up once per result.
class TRowReader {
 public:
  explicit TRowReader(const TQueryResult& AResult, int ARow = 0);
  // Leaves the order it learnt with the result's columns, for the next reader.
  ~TRowReader();
  TRowReader(const TRowReader&) = delete;
  TRowReader& operator=(const TRowReader&) = delete;

  void SetRow(int ARow) {
    FRow = ARow;
    FLookup = 0;
  }
  int Row() const { return FRow; }
  const TQueryResult& Result() const { return FResult; }
  bool Has(const QString& AColumn) const { return Column(AColumn) >= 0; }
  bool IsNull(const QString& AColumn) const;
  QVariant Value(const QString& AColumn) const;
  // The cell read without making a QVariant, as the result reads it by index: Str() and
  // Float() as Value() converted with toString() and toDouble(); Int(), Int64() and Bool()
  // by the result's one integer rule (NULL and "" read 0, a fraction rounds half to even,
  // a value out of range or no number raises EConvertError); Time() as a date-time. A
  // column the result does not have reads the empty value.
  QString Str(const QString& AColumn) const;
  int Int(const QString& AColumn) const;
  qint64 Int64(const QString& AColumn) const;
  bool Bool(const QString& AColumn) const { return Int64(AColumn) != 0; }
  double Float(const QString& AColumn) const;
  TDateTime Time(const QString& AColumn) const;
  // The UTF-8 bytes of a text cell as the server sent them, for matching without making a
  // QString; empty for NULL, a number column and a column the result does not have.
  QByteArrayView Bytes(const QString& AColumn) const;
  // stateKey, postNo1, postNo2, address1 and address2 into the address.
  void ReadAddress(TAddress& AAddress) const;
  // deleted, updateKey, registerTime and updateTime into the object.
  template <class T>
  void ReadStamps(T& AObject) const {
    AObject.SetDeleted(Bool(QStringLiteral("deleted")));
    AObject.SetUpdateKey(Str(QStringLiteral("updateKey")));
    AObject.SetRegisterTime(Time(QStringLiteral("registerTime")));
    AObject.SetUpdateTime(Time(QStringLiteral("updateTime")));
  }

 private:
  // The index of the column (its name as the table spells it, else ignoring case); -1.
  int Column(const QString& AColumn) const;

  const TQueryResult& FResult;
  const QHash<QString, int>& FExact;
  // The names in lower case, made on the first name FExact does not know.
  mutable QHash<QString, int> FIndex;
  int FRow = 0;
  // Readers ask for the columns in the same order on every row: the n-th lookup of a row
  // is first compared with the n-th name asked before.
  mutable QList<QPair<QString, int>> FSequence;
  mutable int FLookup = 0;
  // Whether a name was added to the sequence or changed in it.
  mutable bool FLearnt = false;
};

// Reads the rows into AList in place: the object of a row's key (AKeyColumn) is found in
// the list and overwritten, so screens holding it see the new values; a row without one
// gets a new object from ACreate, appended. With ARemoveUnread the objects no row read
// leave the list. The list is put in its default order; the rows read.
template <class T>
int RefreshList(const TQueryResult& ARows, const QString& AKeyColumn, TObjectList<T>& AList,
                const std::function<std::unique_ptr<T>(const TRowReader&)>& ACreate,
                const std::function<void(const TRowReader&, T&)>& ARead, bool ARemoveUnread) {
  TRowReader row(ARows);
  QSet<const T*> read;
  // A reload usually finds the list in the rows' own order: the item at the row's place
  // is tried first, the keys (compared folding ASCII letters only, the first item of a
  // key counting, as in Find) only when it is another.
  QHash<QString, T*> byKey;
  auto find = [&](int AIndex, const QString& AKey) -> T* {
    if (AIndex < AList.Count() && AList[AIndex] && SameKey(AList[AIndex]->Key(), AKey) &&
        !read.contains(AList[AIndex]))
      return AList[AIndex];
    if (byKey.isEmpty())
      for (int i = AList.Count() - 1; i >= 0; --i)
        if (T* item = AList[i]) byKey.insert(AsciiUpper(item->Key()), item);
    return byKey.value(AsciiUpper(AKey));
  };
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    const QString key = row.Str(AKeyColumn);
    T* item = find(i, key);
    if (!item) {
      std::unique_ptr<T> created = ACreate(row);
      item = created.get();
      AList.Add(std::move(created));
      if (!byKey.isEmpty()) byKey.insert(AsciiUpper(key), item);
    }
    ARead(row, *item);
    read.insert(item);
  }
  if (ARemoveUnread)
    for (int i = AList.Count() - 1; i >= 0; --i)
      if (!read.contains(AList[i])) AList.Delete(i);
  TBaseList<T>::DefaultSort(AList);
  return ARows.RecordCount();
}

}  // namespace pelok
