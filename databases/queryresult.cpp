#include "databases/queryresult.h"

#include <algorithm>
#include <cstring>

#include "lib/textcompare.h"

namespace pelok {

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
      if (columns.BinaryDouble[AColumn] && cell->Length == sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        return QVariant(value);
      }
      return QVariant(bytes.toDouble());
    case fkBinary:
      return QVariant(QByteArray(data, cell->Length));
    default:
      return QVariant(QString::fromUtf8(data, cell->Length));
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
