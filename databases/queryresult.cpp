#include "databases/queryresult.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "databases/fieldvalues.h"
#include "lib/errors.h"
#include "lib/formats.h"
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

[[noreturn]] void RefuseInteger(const char* AData, qsizetype ALength) {
  throw EConvertError(
      QStringLiteral("'%1' は整数として読めない値です。").arg(QString::fromUtf8(AData, ALength)));
}

// A double to the nearest integer, an exact half to the even one; false outside qint64.
bool RoundDouble(double AValue, qint64& AResult) {
  // The default rounding mode rounds to nearest, ties to even.
  const double rounded = std::nearbyint(AValue);
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return false;
  AResult = static_cast<qint64>(rounded);
  return true;
}

// A decimal text ("-12.5000", " 1234 ") to the nearest integer, an exact half to the even
// one, computed on its digits so no binary fraction can tip a half; false when the text
// is no plain decimal number or its value lies outside qint64.
bool RoundDecimalText(const char* AData, qsizetype ALength, qint64& AResult) {
  qsizetype i = 0, end = ALength;
  while (i < end && AData[i] == ' ') ++i;
  while (end > i && AData[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (AData[i] == '-' || AData[i] == '+')) negative = AData[i++] == '-';
  // The magnitude may reach 2^63 for a negative value.
  const quint64 limit = negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
  quint64 whole = 0;
  qsizetype digits = 0;
  for (; i < end && AData[i] >= '0' && AData[i] <= '9'; ++i, ++digits) {
    const quint64 digit = quint64(AData[i] - '0');
    if (whole > (limit - digit) / 10) return false;
    whole = whole * 10 + digit;
  }
  int first = 0;      // the first digit of the fraction
  bool rest = false;  // a digit other than 0 after it
  if (i < end && AData[i] == '.') {
    ++i;
    for (qsizetype k = 0; i < end && AData[i] >= '0' && AData[i] <= '9'; ++i, ++k, ++digits) {
      if (k == 0)
        first = AData[i] - '0';
      else if (AData[i] != '0')
        rest = true;
    }
  }
  if (digits == 0 || i != end) return false;
  if (first > 5 || (first == 5 && (rest || (whole & 1) != 0))) {
    if (whole >= limit) return false;
    ++whole;
  }
  AResult = negative ? static_cast<qint64>(0 - whole) : static_cast<qint64>(whole);
  return true;
}

}  // namespace

void TResultColumns::Add(const QString& AName, TFieldKind AKind, bool AUnsigned,
                         bool ABinaryDouble) {
  Index.insert(AName, static_cast<int>(Names.size()));
  Names << AName;
  Kinds << AKind;
  Unsigned << AUnsigned;
  BinaryDouble << ABinaryDouble;
}

TResultColumns::TReadOrder TResultColumns::LearntOrder() const {
  std::lock_guard<std::mutex> guard(FOrderLock);
  return FOrder;
}

void TResultColumns::KeepOrder(const TReadOrder& AOrder) const {
  std::lock_guard<std::mutex> guard(FOrderLock);
  FOrder = AOrder;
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
  if (ARow < 0 || AColumn < 0 || AColumn >= columns) return nullptr;
  // Inside the cells means inside the rows: every row holds all its columns.
  const size_t index =
      static_cast<size_t>(ARow) * static_cast<size_t>(columns) + static_cast<size_t>(AColumn);
  return index < FCells.size() ? &FCells[index] : nullptr;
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

bool TQueryResult::CellBytes(int ARow, int AColumn, const char*& AData, qsizetype& ALength) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length < 0 || FColumns->BinaryDouble[AColumn]) return false;
  AData = FData.constData() + cell->Offset;
  ALength = cell->Length;
  return true;
}

QString TQueryResult::Text(int ARow, int AColumn) const {
  const char* data = nullptr;
  qsizetype length = 0;
  if (TextBytes(ARow, AColumn, data, length)) return QString::fromUtf8(data, length);
  const TCell* cell = Cell(ARow, AColumn);
  if (cell && cell->Length >= 0 && FColumns->Kinds[AColumn] == fkInteger) {
    // The number as QVariant writes it: without a zero fill.
    const qint64 value =
        IntegerCell(FData.constData() + cell->Offset, cell->Length, FColumns->Unsigned[AColumn]);
    return FColumns->Unsigned[AColumn] ? QString::number(static_cast<quint64>(value))
                                       : QString::number(value);
  }
  return Value(ARow, AColumn).toString();
}

qint64 TQueryResult::Int64(int ARow, int AColumn) const {
  const TCell* cell = Cell(ARow, AColumn);
  if (!cell || cell->Length <= 0) return 0;
  const char* data = FData.constData() + cell->Offset;
  const TResultColumns& columns = *FColumns;
  qint64 value = 0;
  switch (columns.Kinds[AColumn]) {
    case fkInteger:
      if (columns.Unsigned[AColumn] && cell->Length >= 19 &&
          QByteArray::fromRawData(data, cell->Length).toULongLong() >
              quint64(std::numeric_limits<qint64>::max()))
        RefuseInteger(data, cell->Length);
      return IntegerCell(data, cell->Length, columns.Unsigned[AColumn]);
    case fkFloat:
      if (RoundDouble(FloatCell(data, cell->Length, columns.BinaryDouble[AColumn]), value))
        return value;
      break;
    case fkBinary:
      break;
    default: {
      if (RoundDecimalText(data, cell->Length, value)) return value;
      // A text in another number form ("1e3") rounds as its double does.
      bool ok = false;
      const double real = QByteArray::fromRawData(data, cell->Length).trimmed().toDouble(&ok);
      if (ok && RoundDouble(real, value)) return value;
      break;
    }
  }
  RefuseInteger(data, cell->Length);
}

int TQueryResult::Int(int ARow, int AColumn) const {
  const qint64 value = Int64(ARow, AColumn);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    const TCell* cell = Cell(ARow, AColumn);
    RefuseInteger(FData.constData() + cell->Offset, cell->Length);
  }
  return static_cast<int>(value);
}

TDateTime TQueryResult::DateTime(int ARow, int AColumn) const {
  TDateTime value = 0;
  const char* data = nullptr;
  qsizetype length = 0;
  if (TextBytes(ARow, AColumn, data, length) && ServerBytesToDateTime(data, length, value))
    return value;
  if (IsNull(ARow, AColumn)) return 0;
  // Padded texts and the program's own date forms go the long way.
  const QString text = Text(ARow, AColumn);
  if (ServerTextToDateTime(text, value)) return value;
  return TryStrToDateTime(text.trimmed(), value) ? value : 0;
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
    case fkBinary:
      return Value(ARow, AColumn).toDouble();
    default:
      // Decimal and text cells as their text converts.
      return QByteArray::fromRawData(FData.constData() + cell->Offset, cell->Length).toDouble();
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
  FExpectedCells = ACells;
  FCells.reserve(static_cast<size_t>(ACells));
}

void TQueryResult::AddCell(const char* AData, qsizetype ALength) {
  if (!AData) {
    FCells.push_back({0, -1});
    return;
  }
  const qsizetype at = FUsed;
  FCells.push_back({at, ALength});
  if (at + ALength > FData.size()) {
    // The rows arrive one value at a time: the bytes of the cells so far, spread over the
    // cells the result will hold, size the buffer once, so it is rarely copied again. The
    // buffer keeps its full size and is filled up to FUsed.
    const qsizetype cells = static_cast<qsizetype>(FCells.size());
    const qsizetype expected =
        FExpectedCells > cells ? (at + ALength) / cells * FExpectedCells * 9 / 8 : 0;
    FData.resize(std::max({FData.size() * 2, at + ALength + 4096, expected}));
  }
  std::memcpy(FData.data() + at, AData, static_cast<size_t>(ALength));
  FUsed = at + ALength;
}

}  // namespace pelok
