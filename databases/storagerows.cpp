#include "databases/storagerows.h"

#include "databases/databaseerrors.h"
#include "lib/contacts.h"
#include "lib/formats.h"

namespace pelok {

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
    : FResult(AResult), FExact(AResult.FieldIndexes()), FRow(ARow) {}

int TRowReader::Column(const QString& AColumn) const {
  const int position = FLookup++;
  if (position < FSequence.size()) {
    // The names are mostly the same literal on every row: the same characters in memory.
    const QString& asked = FSequence[position].first;
    if (asked.size() == AColumn.size() &&
        (asked.constData() == AColumn.constData() || asked == AColumn))
      return FSequence[position].second;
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
  if (position < FSequence.size())
    FSequence[position] = qMakePair(AColumn, column);
  else
    FSequence.append(qMakePair(AColumn, column));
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

void TRowReader::ReadAddress(TAddress& AAddress) const {
  AAddress.SetStateKey(Str(QStringLiteral("stateKey")));
  AAddress.SetPostNo1(Str(QStringLiteral("postNo1")));
  AAddress.SetPostNo2(Str(QStringLiteral("postNo2")));
  AAddress.SetAddress1(Str(QStringLiteral("address1")));
  AAddress.SetAddress2(Str(QStringLiteral("address2")));
}

}  // namespace pelok
