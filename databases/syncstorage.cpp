#include "databases/syncstorage.h"

#include <mysqld_error.h>

#include <QHash>
#include <algorithm>
#include <vector>

#include "databases/connection.h"
#include "databases/customerlistingstatements.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

const QString UpdateTimeColumn = QStringLiteral("updateTime");
const QString UpdateKeyColumn = QStringLiteral("updateKey");

QString SyncStampText(TDateTime AStamp) {
  return FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"),
                        AStamp - SyncMarginSeconds / 86400.0);
}

void SyncCheckTable(const QString& ATable) {
  CheckSqlIdentifier(ATable, QStringLiteral("テーブル名"));
}

// Column names are quoted: some are words of SQL (a table may have a column "order").
QString SyncQuoted(const QString& AColumn) {
  return QLatin1Char('`') + AColumn + QLatin1Char('`');
}

// The own rows a copy reads: those of AUpdateKey from AStamp less the margin on.
QString SyncOwnRange(const QString& AUpdateKey, TDateTime AStamp) {
  return QStringLiteral("updateKey=") + QuoteSqlText(AUpdateKey) +
         QStringLiteral(" AND updateTime>=") + QuoteSqlText(SyncStampText(AStamp));
}

// The other sites' rows a copy reads: sites the destination has no row of from the
// beginning, each other from its own stamp less the margin.
QString SyncSiteRange(const QString& AUpdateKey, const TSyncStamps& ASiteStamps) {
  QStringList known;
  QString sites;
  for (const auto& site : ASiteStamps) {
    known << QuoteSqlText(site.first);
    sites += QStringLiteral(" OR (updateKey=") + QuoteSqlText(site.first) +
             QStringLiteral(" AND updateTime>=") + QuoteSqlText(SyncStampText(site.second)) +
             QLatin1Char(')');
  }
  QString others = QStringLiteral("updateTime>=") + QuoteSqlText(SyncStampText(0));
  if (!known.isEmpty())
    others = QStringLiteral("updateKey NOT IN(") + known.join(QLatin1Char(',')) +
             QStringLiteral(") AND ") + others;
  return QStringLiteral("updateKey<>") + QuoteSqlText(AUpdateKey) + QStringLiteral(" AND ((") +
         others + QLatin1Char(')') + sites + QLatin1Char(')');
}

// ", `a`,`b`" of the key, for ORDER BY updateTime and the key.
QString SyncOrder(const TSyncTable& ATable) {
  QString order = QStringLiteral(" ORDER BY updateTime");
  for (const QString& column : ATable.Key) order += QLatin1Char(',') + SyncQuoted(column);
  return order;
}

// A cell's value as its bytes: a text result holds every value as the server's text.
QString SyncCellText(const TQueryResult& ARows, int ARow, int AColumn) {
  const char* data = nullptr;
  qsizetype length = 0;
  if (ARows.CellBytes(ARow, AColumn, data, length)) return QString::fromUtf8(data, length);
  return ARows.Text(ARow, AColumn);
}

// Keys compare as the server's default collation compares them: without case, and
// without trailing spaces.
QString SyncKeyPart(const QString& AValue) {
  QString value = AValue.toCaseFolded();
  while (value.endsWith(QLatin1Char(' '))) value.chop(1);
  return value;
}

// A key as the lookups of both sides' rows compare it.
QString KeyIndex(const QStringList& AValues) {
  QStringList parts;
  for (const QString& value : AValues) parts << SyncKeyPart(value);
  return parts.join(QChar(0x1f));
}

// "(`a`=1 AND `b`='x')" for one key.
QString SyncKeyCondition(const TSyncTable& ATable, const QStringList& AValues) {
  QStringList parts;
  for (int i = 0; i < ATable.Key.size(); ++i)
    parts << SyncQuoted(ATable.Key[i]) + QLatin1Char('=') + QuoteSqlText(AValues.value(i));
  return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// The rows after AKey in key order: "(a>1) OR (a=1 AND b>'x')".
QString SyncAfterKey(const TSyncTable& ATable, const QStringList& AKey) {
  QStringList alternatives;
  for (int i = 0; i < ATable.Key.size(); ++i) {
    QStringList parts;
    for (int j = 0; j < i; ++j)
      parts << SyncQuoted(ATable.Key[j]) + QLatin1Char('=') + QuoteSqlText(AKey.value(j));
    parts << SyncQuoted(ATable.Key[i]) + QLatin1Char('>') + QuoteSqlText(AKey.value(i));
    alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  }
  return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The rows of one statement of a write: SyncGroupRows, fewer for a wide table (a statement
// takes at most 65,535 values).
int SyncWideGroupRows(int AColumns) {
  return std::max(1, std::min(SyncGroupRows, 65535 / std::max(1, AColumns)));
}

// Rows read at a time: SyncBlockRows, fewer for a wide table so that a block is a whole
// number of the groups it is written in, and no group falls short at a block's end.
int SyncReadBlockRows(const TSyncTable& ATable) {
  const int group = SyncWideGroupRows(static_cast<int>(ATable.Columns.size()));
  return std::max(group, SyncBlockRows / group * group);
}

// "SELECT `a`,`b`,updateTime,updateKey FROM t WHERE " and the rest.
QString SyncStampsSelect(const TSyncTable& ATable) {
  QStringList key;
  for (const QString& column : ATable.Key) key << SyncQuoted(column);
  return QStringLiteral("SELECT ") + key.join(QLatin1Char(',')) +
         QStringLiteral(",updateTime,updateKey FROM ") + ATable.Name + QStringLiteral(" WHERE ");
}

// Whether the source's write of a row replaces the destination's: a write of the same site
// always (that site's own rows are its latest, whatever its clock said when it wrote them),
// another site's when it is newer: the later time, for the same time the higher update key.
bool SyncReplaces(const QString& ATime, const QString& AKey, const QString& ADestinationTime,
                  const QString& ADestinationKey) {
  if (ADestinationTime.isNull() || AKey == ADestinationKey) return true;
  return ATime > ADestinationTime || (ATime == ADestinationTime && AKey > ADestinationKey);
}

// "INSERT INTO t(a,b) VALUES(?,?),(?,?) ON DUPLICATE KEY UPDATE b=IF(newer,VALUES(b),b)"
// for ARows rows. The stamps are set last: the condition reads the destination's stamps
// as they were, and once updateKey is set the condition still holds for updateTime.
QString SyncUpsertStatement(const TSyncTable& ATable, const QStringList& AColumns, int ARows) {
  QString row = QStringLiteral("(");
  for (int i = 0; i < AColumns.size(); ++i) row += i ? QStringLiteral(",?") : QStringLiteral("?");
  row += QLatin1Char(')');
  QStringList quoted;
  for (const QString& column : AColumns) quoted << SyncQuoted(column);
  QString sql = QStringLiteral("INSERT INTO ") + ATable.Name + QLatin1Char('(') +
                quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES");
  sql.reserve(sql.size() + ARows * (row.size() + 1) + AColumns.size() * 120);
  for (int i = 0; i < ARows; ++i) {
    if (i) sql += QLatin1Char(',');
    sql += row;
  }
  // SyncReplaces as the server evaluates it.
  const QString newer = QStringLiteral(
      "(updateTime IS NULL OR updateKey<=>VALUES(updateKey) OR VALUES(updateTime)>updateTime OR "
      "(VALUES(updateTime)=updateTime AND VALUES(updateKey)>IFNULL(updateKey,'')))");
  QStringList key;
  for (const QString& column : ATable.Key) key << column.toLower();
  QStringList updates;
  QString stampKey;
  QString stampTime;
  for (int i = 0; i < AColumns.size(); ++i) {
    const QString name = AColumns[i].toLower();
    if (key.contains(name)) continue;
    const QString update = quoted[i] + QStringLiteral("=IF(") + newer + QStringLiteral(",VALUES(") +
                           quoted[i] + QStringLiteral("),") + quoted[i] + QLatin1Char(')');
    if (name == UpdateKeyColumn.toLower())
      stampKey = update;
    else if (name == UpdateTimeColumn.toLower())
      stampTime = update;
    else
      updates << update;
  }
  if (!stampKey.isEmpty()) updates << stampKey;
  if (!stampTime.isEmpty()) updates << stampTime;
  // A table of key columns only: nothing to update, the key is set to itself.
  if (updates.isEmpty()) updates << quoted.first() + QLatin1Char('=') + quoted.first();
  return sql + QStringLiteral(" ON DUPLICATE KEY UPDATE ") + updates.join(QLatin1Char(','));
}

// The writer of one call of SyncWriteRows.
class TSyncWriter {
 public:
  TSyncWriter(TDatabase& ADestination, const TSyncTable& ATable, const TQueryResult& ARows,
              QList<TSyncFailure>& AFailures)
      : FDestination(ADestination), FTable(ATable), FRows(ARows), FFailures(AFailures) {}

  void Prepare() {
    const QStringList& columns = FRows.Fields();
    for (const QString& column : columns) {
      if (!FTable.Columns.contains(column.toLower()))
        throw ClientError(
            QStringLiteral("テーブル %1 に列 %2 がありません").arg(FTable.Name, column));
      CheckSqlIdentifier(column, QStringLiteral("列名"));
    }
    for (const QString& column : FTable.Key) {
      const int index = FRows.FieldIndex(column);
      if (index < 0)
        throw ClientError(
            QStringLiteral("テーブル %1 の読み込みに列 %2 がありません").arg(FTable.Name, column));
      FKeyColumns.push_back(index);
    }
    FTimeColumn = FRows.FieldIndex(UpdateTimeColumn);
    FKeyColumn = FRows.FieldIndex(UpdateKeyColumn);
    if (FTimeColumn < 0 || FKeyColumn < 0)
      throw ClientError(
          QStringLiteral("テーブル %1 の読み込みに updateKey か updateTime がありません")
              .arg(FTable.Name));
    FStampsRead = SyncStampsSelect(FTable);
    for (const QString& column : FTable.Key) FQuotedKey << SyncQuoted(column);
    // Shop entries bring their customers' tag rows in line in the same transaction, as a
    // save does (where the destination keeps them with their copies; a destination of an
    // older layout fills them when it is upgraded).
    FCustomerColumn = FRows.FieldIndex(QStringLiteral("customerKey"));
    FKeepsTags =
        FTable.Name.compare(QStringLiteral("customer_shop"), Qt::CaseInsensitive) == 0 &&
        FCustomerColumn >= 0 &&
        FDestination
                .Select(QStringLiteral(
                    "SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                    "TABLE_NAME='customer_shop_tag' AND COLUMN_NAME='lastStaffKey'"))
                .RecordCount() > 0;
  }

  void Write() {
    const int total = FRows.RecordCount();
    if (total == 0) return;
    // A statement takes at most 65,535 values: a wide table writes fewer rows at a time;
    // and long rows fewer, so that a statement stays well below the server's packet size.
    const qsizetype rowBytes = std::max<qsizetype>(1, FRows.DataBytes() / total);
    const int groupRows = static_cast<int>(std::max<qsizetype>(
        1, std::min<qsizetype>(SyncWideGroupRows(FRows.FieldCount()), SyncGroupBytes / rowBytes)));
    for (int first = 0; first < total; first += groupRows)
      WriteGroup(first, std::min(groupRows, total - first));
  }

  TSyncCounts Counts;

 private:
  QStringList KeyValues(int ARow) const {
    QStringList values;
    for (const int column : FKeyColumns) values << SyncCellText(FRows, ARow, column);
    return values;
  }

  const QString& Statement(int ARows) {
    auto found = FStatements.find(ARows);
    if (found == FStatements.end())
      found = FStatements.insert(ARows, SyncUpsertStatement(FTable, FRows.Fields(), ARows));
    return *found;
  }

  // One group in one transaction: the destination's stamps of its keys are read (and
  // locked) first, so that each row is counted as what it became.
  TSyncCounts WriteOnce(int AFirst, int ACount) {
    const int keys = static_cast<int>(FTable.Key.size());
    // "... WHERE (`a`=1 AND `b`='x') OR ... FOR UPDATE", written straight from the cells.
    QString read = FStampsRead;
    read.reserve(read.size() + static_cast<qsizetype>(ACount) * (keys * 32 + 8) + 16);
    for (int row = AFirst; row < AFirst + ACount; ++row) {
      read += row > AFirst ? QStringLiteral(" OR (") : QStringLiteral("(");
      for (int i = 0; i < keys; ++i) {
        if (i) read += QStringLiteral(" AND ");
        read += FQuotedKey[i];
        read += QLatin1Char('=');
        read += QuoteSqlText(SyncCellText(FRows, row, FKeyColumns[static_cast<size_t>(i)]));
      }
      read += QLatin1Char(')');
    }
    read += QStringLiteral(" FOR UPDATE");
    TSyncCounts counts;
    FDestination.RunInTransaction([&]() {
      counts = TSyncCounts();
      const TQueryResult present = FDestination.Select(read);
      if (present.IsEmpty()) {
        counts.Inserted = ACount;
      } else {
        QHash<QString, QPair<QString, QString>> stamps;
        stamps.reserve(present.RecordCount());
        for (int row = 0; row < present.RecordCount(); ++row) {
          QStringList values;
          for (int i = 0; i < keys; ++i) values << SyncCellText(present, row, i);
          stamps.insert(KeyIndex(values),
                        {present.IsNull(row, keys) ? QString() : SyncCellText(present, row, keys),
                         SyncCellText(present, row, keys + 1)});
        }
        for (int row = AFirst; row < AFirst + ACount; ++row) {
          const auto found = stamps.constFind(KeyIndex(KeyValues(row)));
          if (found == stamps.constEnd()) {
            ++counts.Inserted;
            continue;
          }
          const QString time = SyncCellText(FRows, row, FTimeColumn);
          const QString key = SyncCellText(FRows, row, FKeyColumn);
          if (!SyncReplaces(time, key, found->first, found->second)) ++counts.Skipped;
        }
      }
      // The values are bound where the read rows hold them. Each inserted row counts 1,
      // each changed one 2, one left as it was 0.
      const qint64 affected =
          FDestination.Connection()->ExecPositional(Statement(ACount), FRows, AFirst, ACount);
      counts.Updated = std::max(0, static_cast<int>(affected - counts.Inserted) / 2);
      if (FKeepsTags) {
        QStringList customers;
        for (int row = AFirst; row < AFirst + ACount; ++row)
          customers << SyncCellText(FRows, row, FCustomerColumn);
        for (const QString& tags : CustomerShopTagsSQL(customers)) FDestination.ExecSQL(tags);
      }
    });
    return counts;
  }

  void WriteGroup(int AFirst, int ACount, bool ALinkMadeAgain = false) {
    try {
      Counts += WriteOnce(AFirst, ACount);
      return;
    } catch (const EDatabaseError& E) {
      // The destination is gone: the copy ends here and the next pass goes on from it.
      if (IsUnreachableError(E)) throw;
      // The server drops the link of a statement it refuses to read (one larger than its
      // max_allowed_packet); when it answers again the rows themselves are at fault. A
      // single row is tried once more on the new session, which has the server's settings
      // as they are now.
      if (E.Kind() == dekLostLink || E.ServerCode() == ER_NET_PACKET_TOO_LARGE) {
        if (!FDestination.Ping()) throw;
        if (ACount == 1 && !ALinkMadeAgain) {
          WriteGroup(AFirst, 1, true);
          return;
        }
      }
      if (ACount == 1) {
        const QStringList key = KeyValues(AFirst);
        QStringList text;
        for (int i = 0; i < FTable.Key.size(); ++i)
          text << FTable.Key[i] + QLatin1Char('=') + key.value(i);
        FFailures.append({key, text.join(QStringLiteral(", ")), E.Message()});
        ++Counts.Errors;
        return;
      }
    }
    // Halves, in order, so that a row that cannot be written keeps back no other.
    const int half = ACount / 2;
    WriteGroup(AFirst, half);
    WriteGroup(AFirst + half, ACount - half);
  }

  TDatabase& FDestination;
  const TSyncTable& FTable;
  const TQueryResult& FRows;
  QList<TSyncFailure>& FFailures;
  std::vector<int> FKeyColumns;
  int FTimeColumn = -1;
  int FKeyColumn = -1;
  int FCustomerColumn = -1;
  bool FKeepsTags = false;
  QHash<int, QString> FStatements;
  // "SELECT <key>,updateTime,updateKey FROM t WHERE ", for the stamps of a group's keys.
  QString FStampsRead;
  QStringList FQuotedKey;
};

}  // namespace

TSyncCounts& TSyncCounts::operator+=(const TSyncCounts& AOther) {
  Inserted += AOther.Inserted;
  Updated += AOther.Updated;
  Skipped += AOther.Skipped;
  Errors += AOther.Errors;
  return *this;
}

TSyncTable SyncReadTable(TDatabase& ADatabase, const QString& ATable) {
  SyncCheckTable(ATable);
  // SHOW reads the table's definition alone; information_schema would open every table of
  // the database, which costs more than an idle pass may take.
  const TQueryResult columns = ADatabase.Select(QStringLiteral("SHOW COLUMNS FROM ") + ATable);
  TSyncTable result;
  result.Name = ATable;
  const int field = columns.FieldIndex(QStringLiteral("Field"));
  for (int row = 0; row < columns.RecordCount(); ++row)
    result.Columns.insert(columns.Text(row, field).toLower());
  if (result.Columns.isEmpty())
    throw ClientError(QStringLiteral("テーブル %1 がありません").arg(ATable));
  const TQueryResult keys = ADatabase.Select(QStringLiteral("SHOW KEYS FROM ") + ATable);
  const int name = keys.FieldIndex(QStringLiteral("Key_name"));
  const int column = keys.FieldIndex(QStringLiteral("Column_name"));
  const int sequence = keys.FieldIndex(QStringLiteral("Seq_in_index"));
  QList<QPair<int, QString>> key;
  for (int row = 0; row < keys.RecordCount(); ++row)
    if (keys.Text(row, name) == QLatin1String("PRIMARY"))
      key.append({keys.Int(row, sequence), keys.Text(row, column)});
  std::sort(key.begin(), key.end());
  for (const auto& part : key) result.Key << part.second;
  if (result.Key.isEmpty())
    throw ClientError(QStringLiteral("テーブル %1 に主キーがありません").arg(ATable));
  for (const QString& stamp : {UpdateKeyColumn, UpdateTimeColumn})
    if (!result.Columns.contains(stamp.toLower()))
      throw ClientError(QStringLiteral("テーブル %1 に列 %2 がありません").arg(ATable, stamp));
  return result;
}

TDateTime SyncOwnStamp(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows = ADatabase.Select(QStringLiteral("SELECT MAX(updateTime) FROM ") +
                                                 ATable + QStringLiteral(" WHERE updateKey=:KEY"),
                                             {{QStringLiteral("KEY"), AUpdateKey}});
  return rows.IsEmpty() ? 0 : rows.DateTime(0, 0);
}

TSyncStamps SyncSiteStamps(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows =
      ADatabase.Select(QStringLiteral("SELECT updateKey,MAX(updateTime) FROM ") + ATable +
                           QStringLiteral(" WHERE updateKey<>:KEY GROUP BY updateKey"),
                       {{QStringLiteral("KEY"), AUpdateKey}});
  TSyncStamps result;
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (!rows.IsNull(row, 1)) result.append({rows.Text(row, 0), rows.DateTime(row, 1)});
  return result;
}

TSyncChanges SyncFindChanges(TDatabase& ASource, TDatabase& ADestination,
                             const QStringList& ATables, const QString& AUpdateKey, bool AOwn) {
  TSyncChanges result;
  if (ATables.isEmpty()) return result;
  for (const QString& table : ATables) SyncCheckTable(table);
  // The tables go by their place in ATables: a number needs no quoting. The own stamp
  // without GROUP BY: the server then reads it off the end of the index, where grouping
  // by the one key would walk every row of that site.
  QStringList parts;
  for (int i = 0; i < ATables.size(); ++i)
    parts << (AOwn ? QStringLiteral("SELECT %1,%2,MAX(updateTime) FROM %3 WHERE updateKey=%2")
                         .arg(i)
                         .arg(QuoteSqlText(AUpdateKey), ATables[i])
                   : QStringLiteral("SELECT %1,updateKey,MAX(updateTime) FROM %3 WHERE "
                                    "updateKey<>%2 GROUP BY updateKey")
                         .arg(i)
                         .arg(QuoteSqlText(AUpdateKey), ATables[i]));
  const TQueryResult stamps = ADestination.Select(parts.join(QStringLiteral(" UNION ALL ")));
  for (int row = 0; row < stamps.RecordCount(); ++row)
    if (!stamps.IsNull(row, 2))
      result.Stamps[ATables.value(stamps.Int(row, 0))].append(
          {stamps.Text(row, 1), stamps.DateTime(row, 2)});
  // The same conditions as the reads of the rows, so a table passed over here would have
  // given no row.
  parts.clear();
  for (int i = 0; i < ATables.size(); ++i) {
    const TSyncStamps own = result.Stamps.value(ATables[i]);
    parts << QStringLiteral("SELECT %1,EXISTS(SELECT * FROM ").arg(i) + ATables[i] +
                 QStringLiteral(" WHERE ") +
                 (AOwn ? SyncOwnRange(AUpdateKey, own.isEmpty() ? 0 : own.first().second)
                       : SyncSiteRange(AUpdateKey, own)) +
                 QLatin1Char(')');
  }
  const TQueryResult changed = ASource.Select(parts.join(QStringLiteral(" UNION ALL ")));
  for (int row = 0; row < changed.RecordCount(); ++row)
    if (changed.Int(row, 1) != 0) result.Changed.insert(ATables.value(changed.Int(row, 0)));
  return result;
}

qint64 SyncReadOwnRows(TDatabase& ASource, const TSyncTable& ATable, const QString& AUpdateKey,
                       TDateTime AStamp, const TSyncRowsEvent& AOnRows) {
  SyncCheckTable(ATable.Name);
  // Read as they come and handed over in blocks: the rows of a first copy may be many.
  return ASource.SelectInBlocks(QStringLiteral("SELECT * FROM ") + ATable.Name +
                                    QStringLiteral(" WHERE ") + SyncOwnRange(AUpdateKey, AStamp) +
                                    SyncOrder(ATable),
                                SyncReadBlockRows(ATable), AOnRows);
}

qint64 SyncReadSiteRows(TDatabase& ASource, const TSyncTable& ATable, const QString& AUpdateKey,
                        const TSyncStamps& ASiteStamps, const TSyncRowsEvent& AOnRows) {
  SyncCheckTable(ATable.Name);
  return ASource.SelectInBlocks(QStringLiteral("SELECT * FROM ") + ATable.Name +
                                    QStringLiteral(" WHERE ") +
                                    SyncSiteRange(AUpdateKey, ASiteStamps) + SyncOrder(ATable),
                                SyncReadBlockRows(ATable), AOnRows);
}

TQueryResult SyncReadKeyedRows(TDatabase& ASource, const TSyncTable& ATable,
                               const QString& AUpdateKey, bool AOwn,
                               const QList<QStringList>& AKeys) {
  SyncCheckTable(ATable.Name);
  QStringList conditions;
  for (const QStringList& key : AKeys) conditions << SyncKeyCondition(ATable, key);
  if (conditions.isEmpty()) conditions << QStringLiteral("FALSE");
  return ASource.Select(QStringLiteral("SELECT * FROM ") + ATable.Name +
                        QStringLiteral(" WHERE updateTime IS NOT NULL AND updateKey") +
                        (AOwn ? QStringLiteral("=") : QStringLiteral("<>")) +
                        QuoteSqlText(AUpdateKey) + QStringLiteral(" AND (") +
                        conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')') +
                        SyncOrder(ATable));
}

qint64 SyncCompareRows(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                       const QString& AUpdateKey, bool AOwn,
                       const std::function<void(const QList<QStringList>&)>& ADifferent) {
  SyncCheckTable(ATable.Name);
  const int keys = static_cast<int>(ATable.Key.size());
  QStringList quotedKey;
  for (const QString& column : ATable.Key) quotedKey << SyncQuoted(column);
  const QString owner = QStringLiteral("updateTime IS NOT NULL AND updateKey") +
                        (AOwn ? QStringLiteral("=") : QStringLiteral("<>")) +
                        QuoteSqlText(AUpdateKey);
  const QString order = QStringLiteral(" ORDER BY ") + quotedKey.join(QLatin1Char(','));
  const QString sum = QStringLiteral("SELECT COUNT(*),BIT_XOR(CRC32(CONCAT_WS(0x1f,") +
                      quotedKey.join(QLatin1Char(',')) +
                      QStringLiteral(",updateTime,updateKey))) FROM ") + ATable.Name +
                      QStringLiteral(" WHERE ");
  const auto keyOf = [&](const TQueryResult& ARows, int ARow) {
    QStringList values;
    for (int i = 0; i < keys; ++i) values << SyncCellText(ARows, ARow, i);
    return values;
  };
  qint64 total = 0;
  QStringList last;
  for (bool more = true; more;) {
    const QString after =
        last.isEmpty() ? QString() : QStringLiteral(" AND ") + SyncAfterKey(ATable, last);
    // The last key of the range: the range is the next SyncBlockRows keys, or the rest.
    const TQueryResult end =
        ASource.Select(QStringLiteral("SELECT ") + quotedKey.join(QLatin1Char(',')) +
                       QStringLiteral(" FROM ") + ATable.Name + QStringLiteral(" WHERE ") + owner +
                       after + order + QStringLiteral(" LIMIT 1 OFFSET %1").arg(SyncBlockRows - 1));
    more = end.RecordCount() > 0;
    QString range = after;
    if (more) {
      last = keyOf(end, 0);
      range += QStringLiteral(" AND NOT ") + SyncAfterKey(ATable, last);
    }
    const TQueryResult sourceSum = ASource.Select(sum + owner + range);
    const TQueryResult destinationSum = ADestination.Select(sum + owner + range);
    if (sourceSum.Text(0, 0) == destinationSum.Text(0, 0) &&
        sourceSum.Text(0, 1) == destinationSum.Text(0, 1))
      continue;
    // Every destination row of the range counts, whoever wrote it: a newer write of
    // another site is kept.
    const TQueryResult present =
        ADestination.Select(SyncStampsSelect(ATable) + QStringLiteral("TRUE") + range);
    QHash<QString, QPair<QString, QString>> stamps;
    for (int row = 0; row < present.RecordCount(); ++row)
      stamps.insert(KeyIndex(keyOf(present, row)),
                    {present.IsNull(row, keys) ? QString() : SyncCellText(present, row, keys),
                     SyncCellText(present, row, keys + 1)});
    const TQueryResult wanted = ASource.Select(SyncStampsSelect(ATable) + owner + range + order);
    QList<QStringList> different;
    for (int row = 0; row < wanted.RecordCount(); ++row) {
      const QStringList key = keyOf(wanted, row);
      const auto found = stamps.constFind(KeyIndex(key));
      const QString time = SyncCellText(wanted, row, keys);
      const QString site = SyncCellText(wanted, row, keys + 1);
      if (found == stamps.constEnd() || ((found->first != time || found->second != site) &&
                                         SyncReplaces(time, site, found->first, found->second)))
        different << key;
    }
    if (different.isEmpty()) continue;
    total += different.size();
    ADifferent(different);
  }
  return total;
}

TSyncCounts SyncWriteRows(TDatabase& ADestination, const TSyncTable& ATable,
                          const TQueryResult& ARows, QList<TSyncFailure>& AFailures) {
  SyncCheckTable(ATable.Name);
  TSyncWriter writer(ADestination, ATable, ARows, AFailures);
  if (ARows.FieldCount() == 0) return writer.Counts;
  writer.Prepare();
  writer.Write();
  return writer.Counts;
}

}  // namespace pelok
