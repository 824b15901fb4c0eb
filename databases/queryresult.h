#pragma once
// The rows of a query, fetched completely. The values stay in the bytes the server sent
// and are converted when they are read; the column names are made once per result.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

// What a result column holds, for callers that show values in the program's own forms.
enum TFieldKind : int {
  fkText,
  fkInteger,
  fkFloat,
  fkDecimal,
  fkDate,
  fkDateTime,
  fkTime,
  fkBinary
};

// The columns of a result, shared by every result of the same statement.
struct TResultColumns {
  QStringList Names;
  QList<TFieldKind> Kinds;
  QList<bool> Unsigned;
  // Values held as the 8 bytes of a double rather than as text (bound reads).
  QList<bool> BinaryDouble;
  // The index of each name as the result spells it (of the last column where names
  // repeat): made once with the columns, so readers of every result share it.
  QHash<QString, int> Index;
  void Add(const QString& AName, TFieldKind AKind, bool AUnsigned, bool ABinaryDouble);

  // The names a row reader asked for, in its order, with their columns: a prepared
  // statement's results share their columns, so the next reader of a later execution
  // (often of one row) starts from them instead of hashing every name it asks for.
  // Readers of other threads may take and leave it: the lock guards the list alone.
  using TReadOrder = QList<QPair<QString, int>>;
  TReadOrder LearntOrder() const;
  void KeepOrder(const TReadOrder& AOrder) const;

 private:
  mutable std::mutex FOrderLock;
  mutable TReadOrder FOrder;
};

class TQueryResult {
 public:
  TQueryResult();
  explicit TQueryResult(std::shared_ptr<const TResultColumns> AColumns);

  int RecordCount() const;
  bool IsEmpty() const { return FCells.empty(); }
  int FieldCount() const { return static_cast<int>(FColumns->Names.size()); }
  const QStringList& Fields() const { return FColumns->Names; }
  // Each column name's index as the result spells it.
  const QHash<QString, int>& FieldIndexes() const { return FColumns->Index; }
  const TResultColumns& Columns() const { return *FColumns; }
  TFieldKind Kind(int AColumn) const { return FColumns->Kinds.value(AColumn, fkText); }
  // The column's index, -1 when the result has none of that name (compared ignoring case).
  int FieldIndex(const QString& AName) const;

  // A NULL column is a null QVariant; integer columns are qlonglong (qulonglong when
  // unsigned), FLOAT and DOUBLE double, binary columns QByteArray, everything else QString.
  // Outside the result: a null QVariant.
  QVariant Value(int ARow, int AColumn) const;
  QVariant Value(int ARow, const QString& AName) const;
  bool IsNull(int ARow, int AColumn) const;
  QVariantList Row(int ARow) const;

  // The values read straight from the cell's bytes: result loops read thousands of cells,
  // and a QVariant per cell costs more than the conversion itself. Text() and Double() are
  // Value() converted with toString() and toDouble().
  QString Text(int ARow, int AColumn) const;
  double Double(int ARow, int AColumn) const;
  // A cell read as an integer, one rule for every column kind: NULL, an empty text and a
  // cell outside the result read 0; a number that is no integer (an AVG() of "12.5000", a
  // DOUBLE) is rounded to the nearest integer, an exact half to the even one, as money
  // rounds ("-2.5000" gives -2); a value the type cannot hold (5,000,000,000 read as int)
  // and a text that is no number are refused with EConvertError, never wrapped or read 0.
  qint64 Int64(int ARow, int AColumn) const;
  int Int(int ARow, int AColumn) const;
  // A date or date-time cell (the server's "yyyy-MM-dd[ HH:mm:ss[.ffffff]]", or a text in
  // the program's own date form) as a date-time; 0 for NULL and for a value that is none.
  TDateTime DateTime(int ARow, int AColumn) const;
  // The bytes of a text, decimal, date or time cell as the server sent them; false for
  // NULL, a cell outside the result and the other kinds.
  bool TextBytes(int ARow, int AColumn, const char*& AData, qsizetype& ALength) const;
  // The bytes of any cell as they were received (for a result read as text: the server's
  // text of every kind, the raw bytes of a binary column); false for NULL, a cell outside
  // the result and a double held as its 8 bytes. For handing values on without converting.
  bool CellBytes(int ARow, int AColumn, const char*& AData, qsizetype& ALength) const;

  // The bytes of all cells together.
  qsizetype DataBytes() const { return FUsed; }

  // Building, row after row: one call per column, AData nullptr for NULL.
  void Reserve(qsizetype ACells);
  void AddCell(const char* AData, qsizetype ALength);

 private:
  struct TCell {
    qsizetype Offset;
    qsizetype Length;  // -1: NULL
  };
  const TCell* Cell(int ARow, int AColumn) const;

  std::shared_ptr<const TResultColumns> FColumns;
  // The cells' bytes, filled up to FUsed while the result is built.
  QByteArray FData;
  qsizetype FUsed = 0;
  std::vector<TCell> FCells;
  // The cells Reserve announced.
  qsizetype FExpectedCells = 0;
};

}  // namespace pelok
