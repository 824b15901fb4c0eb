#include "databases/storagerows.h"

#include <algorithm>

#include "databases/databaseerrors.h"
#include "lib/contacts.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// How many names of a reader's sequence a row may skip and still be read in step.
const int SequenceSkip = 8;

}  // namespace

void TRowValues::Add(const QString& AColumn, const QVariant& AValue) {
  FColumns << AColumn;
  FParams << qMakePair(AColumn, AValue);
}

void TRowValues::AddAddress(const TAddress& AAddress) {
  Add(QStringLiteral("stateKey"), AAddress.StateKey());
  Add(QStringLiteral("postNo1"), AAddress.PostNo1());
  Add(QStringLiteral("postNo2"), AAddress.PostNo2());
  Add(QStringLiteral("address1"), AAddress.Address1());
  Add(QStringLiteral("address2"), AAddress.Address2());
}

void TRowValues::AddDate(const QString& AColumn, TDateTime AValue) {
  Add(AColumn, SqlDate(AValue));
}

void TRowValues::AddDateTime(const QString& AColumn, TDateTime AValue) {
  Add(AColumn, SqlDateTime(AValue));
}

void TRowValues::AddPrice(const QString& APrefix, const TPrice& AValue, bool ATaxColumn) {
  Add(APrefix + QStringLiteral("WithoutTax"), AValue.WithoutTax);
  if (ATaxColumn) Add(APrefix + QStringLiteral("Tax"), AValue.Tax);
  Add(APrefix + QStringLiteral("WithTax"), AValue.WithTax);
}

QString TRowValues::ReplaceStatement(const QString& ATable) const {
  return QStringLiteral("REPLACE INTO %1(%2,updateTime)\r\nVALUES(:%3,NOW() )")
      .arg(ATable, FColumns.join(QLatin1Char(',')), FColumns.join(QStringLiteral(",:")));
}

void TRowValues::AppendLiterals(QString& ASQL) const {
  ASQL += QLatin1Char('(');
  for (const QPair<QString, QVariant>& param : FParams) {
    ASQL += SqlLiteral(param.second);
    ASQL += QLatin1Char(',');
  }
  ASQL += QStringLiteral("NOW() )");
}

QString TRowValues::ComposedReplace(const QString& ATable) const {
  return ComposedReplace(ATable, {*this});
}

QString TRowValues::ComposedReplace(const QString& ATable, const QList<TRowValues>& ARows) {
  if (ARows.isEmpty()) return QString();
  const QStringList& columns = ARows.first().FColumns;
  QString sql = QStringLiteral("REPLACE INTO ") + ATable + QLatin1Char('(') +
                columns.join(QLatin1Char(',')) + QStringLiteral(",updateTime)\r\nVALUES");
  for (qsizetype i = 0; i < ARows.size(); ++i) {
    if (ARows[i].FColumns != columns)
      throw ClientError(QStringLiteral("%1 の行の列が揃っていません").arg(ATable), sql);
    if (i > 0) sql += QLatin1Char(',');
    ARows[i].AppendLiterals(sql);
  }
  return sql;
}

TRowReader::TRowReader(const TQueryResult& AResult, int ARow)
    : FResult(AResult),
      FExact(AResult.FieldIndexes()),
      FRow(ARow),
      FSequence(AResult.Columns().LearntOrder()) {}

TRowReader::~TRowReader() {
  if (FLearnt) FResult.Columns().KeepOrder(FSequence);
}

int TRowReader::Column(const QString& AColumn) const {
  const int position = FLookup++;
  auto same = [&](int AAt) {
    // The names are mostly the same literal on every row: the same characters in memory.
    const QString& asked = FSequence[AAt].first;
    return asked.size() == AColumn.size() &&
           (asked.constData() == AColumn.constData() || asked == AColumn);
  };
  if (position < FSequence.size() && same(position)) return FSequence[position].second;
  // A reader that asks for some columns only on some rows skips names of the sequence:
  // the next few are tried, so the rest of the row stays in step.
  const int ahead = std::min(static_cast<int>(FSequence.size()), position + SequenceSkip + 1);
  for (int at = position + 1; at < ahead; ++at)
    if (same(at)) {
      FLookup = at + 1;
      return FSequence[at].second;
    }
  const auto exact = FExact.constFind(AColumn);
  int column = -1;
  if (exact != FExact.cend()) {
    column = *exact;
  } else {
    // Names spelled otherwise than the table spells them are rare: their index is made
    // only when one is asked for.
    if (FIndex.isEmpty()) {
      const QStringList& fields = FResult.Fields();
      for (int i = 0; i < fields.size(); ++i) FIndex.insert(fields[i].toLower(), i);
    }
    column = FIndex.value(AColumn.toLower(), -1);
  }
  // A name asked on some rows only joins the sequence beside the others; a reader whose
  // order keeps changing overwrites it instead, so it never outgrows the rows' names.
  FLearnt = true;
  if (position >= FSequence.size())
    FSequence.append(qMakePair(AColumn, column));
  else if (FSequence.size() < 2 * FResult.FieldCount() + SequenceSkip)
    FSequence.insert(position, qMakePair(AColumn, column));
  else
    FSequence[position] = qMakePair(AColumn, column);
  return column;
}

bool TRowReader::IsNull(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 || FResult.IsNull(FRow, column);
}

QVariant TRowReader::Value(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? QVariant() : FResult.Value(FRow, column);
}

QString TRowReader::Str(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? QString() : FResult.Text(FRow, column);
}

int TRowReader::Int(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? 0 : FResult.Int(FRow, column);
}

qint64 TRowReader::Int64(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? 0 : FResult.Int64(FRow, column);
}

double TRowReader::Float(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? 0 : FResult.Double(FRow, column);
}

TDateTime TRowReader::Time(const QString& AColumn) const {
  const int column = Column(AColumn);
  return column < 0 ? 0 : FResult.DateTime(FRow, column);
}

QByteArrayView TRowReader::Bytes(const QString& AColumn) const {
  const int column = Column(AColumn);
  const char* data = nullptr;
  qsizetype length = 0;
  if (column < 0 || !FResult.TextBytes(FRow, column, data, length)) return {};
  return QByteArrayView(data, length);
}

void TRowReader::ReadAddress(TAddress& AAddress) const {
  AAddress.SetStateKey(Str(QStringLiteral("stateKey")));
  AAddress.SetPostNo1(Str(QStringLiteral("postNo1")));
  AAddress.SetPostNo2(Str(QStringLiteral("postNo2")));
  AAddress.SetAddress1(Str(QStringLiteral("address1")));
  AAddress.SetAddress2(Str(QStringLiteral("address2")));
}

}  // namespace pelok
