#include "databases/queryresult.h"

#include <algorithm>
#include <cstring>

#include "lib/textcompare.h"

namespace pelok {

namespace {

// What QByteArray::toLongLong() and toULongLong() give for the server's integer texts; the
// digits of a value that cannot overflow are added up here, anything else goes the long way.
qint64 IntegerCell(const char* AData, qsizetype ALength, bool AUnsigned) {
  const bool negative = ALength > 1 && AData[0] == '-';
  const qsizetype start = negative ? 1 : 0;
  if (ALength > start && ALength - start <= 18) {
    qint64 value = 0;
    qsizetype i = start;
    for (; i < ALength; ++i) {
      const unsigned digit = static_cast<unsigned char>(AData[i]) - unsigned('0');
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    // An unsigned column never holds a sign, and toULongLong() refuses one.
    if (i == ALength && !(negative && AUnsigned)) return negative ? -value : value;
  }
  const QByteArray bytes = QByteArray::fromRawData(AData, ALength);
  return AUnsigned ? static_cast<qint64>(bytes.toULongLong()) : bytes.toLongLong();
}

// A FLOAT or DOUBLE cell: the 8 bytes of the double from a bound read, else its text.
double FloatCell(const char* AData, qsizetype ALength, bool ABinary) {
  if (ABinary && ALength == sizeof(double)) {
    double value = 0;
    std::memcpy(&value, AData, sizeof value);
    return value;
  }
  return QByteArray::fromRawData(AData, ALength).toDouble();
}

}  // namespace

void TResultColumns::Add(const QString& AName, TFieldKind AKind, bool AUnsigned,
                         bool ABinaryDouble) {
  Names << AName;
  Kinds << AKind;
  Unsigned << AUnsigned;
  BinaryDouble << ABinaryDouble;
}

TQueryResult::TQueryResult() : FColumns(std::make_shared<TResultColumns>()) {}

TQueryResult::TQueryResult(std::shared_ptr<const TResultColumns> AColumns)
    : FColumns(std::move(AColumns)) {}

int TQueryResult::RecordCount() const {
  const int columns = FieldCount();
  return columns ? static_cast<int>(FCells.size()) / columns : 0;
}

int TQueryResult::FieldIndex(const QString& AName) const {
  for (int i = 0; i < FColumns->Names.size(); ++i)
    if (SameKey(FColumns->Names[i], AName)) return i;
  return -1;
}

const TQueryResult::TCell* TQueryResult::Cell(int ARow, int AColumn) const {
  const int columns = FieldCount();
  if (ARow < 0 || AColumn < 0 || AColumn >= columns || ARow >= RecordCount()) return nullptr;
  return &FCells[static_cast<size_t>(ARow) * static_cast<size_t>(columns) +
                 static_cast<size_t>(AColumn)];
}

bool TQueryResult::IsNull(int ARow, int AColumn) const {
  const TCell* cell = Cell(ARow, AColumn);
  return !cell || cell->Length < 0;
}

QVariant TQueryResult::Value(int ARow, int AColumn) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length < 0) return QVariant();
  const char* data = FData.constData() + cell->Offset;
  const QByteArray bytes = QByteArray::fromRawData(data, cell->Length);
  const TResultColumns& columns = *FColumns;
  switch (columns.Kinds[AColumn]) {
    case fkInteger:
      if (columns.Unsigned[AColumn]) return QVariant(bytes.toULongLong());
      return QVariant(bytes.toLongLong());
    case fkFloat:
      return QVariant(FloatCell(data, cell->Length, columns.BinaryDouble[AColumn]));
    case fkBinary:
      return QVariant(QByteArray(data, cell->Length));
    default:
      return QVariant(QString::fromUtf8(data, cell->Length));
  }
}

bool TQueryResult::TextBytes(int ARow, int AColumn, const char*& AData, qsizetype& ALength) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length < 0) return false;
  switch (FColumns->Kinds[AColumn]) {
    case fkInteger:
    case fkFloat:
    case fkBinary:
      return false;
    default:
      AData = FData.constData() + cell->Offset;
      ALength = cell->Length;
      return true;
  }
}

QString TQueryResult::Text(int ARow, int AColumn) const {
  const char* data = nullptr;
  qsizetype length = 0;
  if (TextBytes(ARow, AColumn, data, length)) return QString::fromUtf8(data, length);
  return Value(ARow, AColumn).toString();
}

qint64 TQueryResult::Int64(int ARow, int AColumn) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length < 0) return 0;
  if (FColumns->Kinds[AColumn] != fkInteger) return Value(ARow, AColumn).toLongLong();
  return IntegerCell(FData.constData() + cell->Offset, cell->Length, FColumns->Unsigned[AColumn]);
}

double TQueryResult::Double(int ARow, int AColumn) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length < 0) return 0;
  const TResultColumns& columns = *FColumns;
  switch (columns.Kinds[AColumn]) {
    case fkInteger: {
      const qint64 value =
          IntegerCell(FData.constData() + cell->Offset, cell->Length, columns.Unsigned[AColumn]);
      return columns.Unsigned[AColumn] ? static_cast<double>(static_cast<quint64>(value))
                                       : static_cast<double>(value);
    }
    case fkFloat:
      return FloatCell(FData.constData() + cell->Offset, cell->Length,
                       columns.BinaryDouble[AColumn]);
    default:
      return Value(ARow, AColumn).toDouble();
  }
}

QVariant TQueryResult::Value(int ARow, const QString& AName) const {
  return Value(ARow, FieldIndex(AName));
}

QVariantList TQueryResult::Row(int ARow) const {
  QVariantList values;
  if (ARow < 0 || ARow >= RecordCount()) return values;
  values.reserve(FieldCount());
  for (int i = 0; i < FieldCount(); ++i) values << Value(ARow, i);
  return values;
}

void TQueryResult::Reserve(qsizetype ACells) {
  FCells.reserve(static_cast<size_t>(ACells));
}

void TQueryResult::AddCell(const char* AData, qsizetype ALength) {
  if (!AData) {
    FCells.push_back({0, -1});
    return;
  }
  const qsizetype at = FData.size();
  FCells.push_back({at, ALength});
  // Grown by doubling: the rows of a result arrive one value at a time.
  if (at + ALength > FData.capacity())
    FData.reserve(std::max<qsizetype>(FData.capacity() * 2, at + ALength + 4096));
  FData.resize(at + ALength);
  std::memcpy(FData.data() + at, AData, static_cast<size_t>(ALength));
}

}  // namespace pelok
