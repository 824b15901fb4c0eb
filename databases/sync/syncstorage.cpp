#include "databases/sync/syncstorage.h"

#include <mysqld_error.h>

#include <QHash>
#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "databases/connection.h"
#include "databases/customerlistingstatements.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/sync/synccatalog.h"
#include "databases/sync/synckeysplits.h"
#include "databases/sync/syncownerreads.h"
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

// A table's name as statements hold it: the settings may name a table that is a word of SQL.
QString SyncTableSql(const QString& ATable) {
  return QuoteSqlIdentifier(ATable, QStringLiteral("テーブル名"));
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

// The columns a comparison hashes: those both sides carry, in one order for both.
QStringList SyncCompareColumns(const TSyncTable& ASource, const TSyncTable& ADestination) {
  QStringList result;
  for (const QString& column : ASource.Columns)
    if (ADestination.Columns.contains(column)) {
      CheckSqlIdentifier(column, QStringLiteral("列名"));
      result << column;
    }
  std::sort(result.begin(), result.end());
  return result;
}

// A row's hash, 15 hex digits (60 bits) of the MD5 of its values joined by 0x1f, with a
// 0x1e between each two columns: CONCAT_WS passes a NULL over, so a NULL leaves two marks
// next to each other where an empty text leaves a separator between them, and which values
// are NULL shows without a test of each column (which cost the server more than the MD5).
// Values that hold the bytes 0x1e or 0x1f themselves could be taken apart otherwise.
QString SyncRowHash(const QStringList& AColumns) {
  QStringList values;
  for (const QString& column : AColumns) values << SyncQuoted(column);
  return QStringLiteral("LEFT(MD5(CONCAT_WS(0x1f,") + values.join(QStringLiteral(",0x1e,")) +
         QStringLiteral(")),15)");
}

// The exact sum of the hashes of a set of rows (SUM over integers gives a DECIMAL).
QString SyncHashSum(const QString& AHash) {
  return QStringLiteral("SUM(CAST(CONV(") + AHash + QStringLiteral(",16,10) AS UNSIGNED))");
}

// A row's bucket of ABuckets, from its key alone, so that a row falls into the same bucket on
// both sides whatever its values. A key the server takes for another's equal (other case,
// trailing spaces) falls into the same bucket, whatever collation either side's table has;
// where it does not (accents), both buckets differ and its rows are compared one by one.
QString SyncBucket(const QStringList& AQuotedKey, qint64 ABuckets) {
  QStringList parts;
  for (const QString& column : AQuotedKey)
    parts << QStringLiteral("UPPER(RTRIM(") + column + QStringLiteral("))");
  return QStringLiteral("CRC32(CONCAT_WS(0x1f,") + parts.join(QLatin1Char(',')) +
         QStringLiteral(")) MOD %1").arg(ABuckets);
}

// Another connection to ADatabase's database; none when it cannot be opened.
std::unique_ptr<TDatabase> SyncOtherConnection(TDatabase& ADatabase) {
  auto result = std::make_unique<TDatabase>(ADatabase.Params(), false);
  if (!result->Connected()) return nullptr;
  if (!ADatabase.DatabaseName().isEmpty()) result->SetDatabaseName(ADatabase.DatabaseName());
  return result;
}

// The rows of ASourceSql on ASource and of ADestinationSql on ADestination, read at the
// same time: each side's server hashes its rows while the other does.
std::pair<TQueryResult, TQueryResult> SyncSelectBoth(TDatabase& ASource, const QString& ASourceSql,
                                                     TDatabase& ADestination,
                                                     const QString& ADestinationSql) {
  auto source = std::async(std::launch::async, [&] { return ASource.Select(ASourceSql); });
  std::optional<TQueryResult> destination;
  try {
    destination = ADestination.Select(ADestinationSql);
  } catch (...) {
    source.wait();
    throw;
  }
  return {source.get(), std::move(*destination)};
}

// Up to ACount further pairs of connections to both sides' databases, fewer where one cannot
// be opened.
using TSyncLinks = std::vector<std::pair<std::unique_ptr<TDatabase>, std::unique_ptr<TDatabase>>>;
TSyncLinks SyncOtherLinks(TDatabase& ASource, TDatabase& ADestination, qsizetype ACount) {
  TSyncLinks result;
  while (result.size() < static_cast<size_t>(std::max<qsizetype>(0, ACount))) {
    auto source = SyncOtherConnection(ASource);
    auto destination = source ? SyncOtherConnection(ADestination) : nullptr;
    if (!destination) break;
    result.emplace_back(std::move(source), std::move(destination));
  }
  return result;
}

// The statements of AParts (one for the source, one for the destination) at once: the first
// on ASource and ADestination, each further one on the next pair of ALinks (at least as many
// as the parts beyond the first). The results in the order of the parts.
QList<std::pair<TQueryResult, TQueryResult>> SyncSelectParts(
    TDatabase& ASource, TDatabase& ADestination, const TSyncLinks& ALinks,
    const QList<QPair<QString, QString>>& AParts) {
  std::vector<std::future<std::pair<TQueryResult, TQueryResult>>> others;
  for (qsizetype i = 1; i < AParts.size(); ++i)
    others.push_back(std::async(std::launch::async, [&, i] {
      const auto& link = ALinks[static_cast<size_t>(i - 1)];
      return SyncSelectBoth(*link.first, AParts[i].first, *link.second, AParts[i].second);
    }));
  // A part that fails raises once the others ended (a future of std::async waits for them).
  QList<std::pair<TQueryResult, TQueryResult>> result;
  if (!AParts.isEmpty())
    result << SyncSelectBoth(ASource, AParts[0].first, ADestination, AParts[0].second);
  for (auto& other : others) result << other.get();
  return result;
}

// The rows of the owner a comparison reads: the site's (AOwn) or every other site's, with a
// stamp.
QString SyncOwnerCondition(const QString& AUpdateKey, bool AOwn) {
  return QStringLiteral("updateTime IS NOT NULL AND updateKey") +
         (AOwn ? QStringLiteral("=") : QStringLiteral("<>")) + QuoteSqlText(AUpdateKey);
}

// ",COUNT(*),<the sum of the row hashes>": the sum of a set of rows as a comparison reads it.
QString SyncSumColumns(const TSyncComparePlan& APlan) {
  return QStringLiteral(",COUNT(*),") +
         SyncHashSum(SyncRowHash(SyncCompareColumns(APlan.Source, APlan.Destination)));
}

// The rows a group of SyncEqualTables holds at least, by the estimates.
constexpr qint64 SyncEqualGroupRows = 10000;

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
         QStringLiteral(",updateTime,updateKey FROM ") + SyncTableSql(ATable.Name) +
         QStringLiteral(" WHERE ");
}

// Whether the source's write of a row replaces the destination's: another site's when it
// is newer (the later time, for the same time the higher update key); a write of the same
// site always under srSiteOwns (that site's own rows are its latest, whatever its clock said
// when it wrote them), under srNewestStamp when its stamp is not older.
bool SyncReplaces(const QString& ATime, const QString& AKey, const QString& ADestinationTime,
                  const QString& ADestinationKey, TSyncRule ARule) {
  if (ADestinationTime.isNull()) return true;
  if (AKey == ADestinationKey) return ARule == srSiteOwns || ATime >= ADestinationTime;
  return ATime > ADestinationTime || (ATime == ADestinationTime && AKey > ADestinationKey);
}

// "INSERT INTO t(a,b) VALUES(?,?),(?,?) ON DUPLICATE KEY UPDATE b=IF(newer,VALUES(b),b)"
// for ARows rows. The stamps are set last: the condition reads the destination's stamps
// as they were, and once updateKey is set the condition still holds for updateTime.
QString SyncUpsertStatement(const TSyncTable& ATable, const QStringList& AColumns, int ARows,
                            TSyncRule ARule) {
  QString row = QStringLiteral("(");
  for (int i = 0; i < AColumns.size(); ++i) row += i ? QStringLiteral(",?") : QStringLiteral("?");
  row += QLatin1Char(')');
  QStringList quoted;
  for (const QString& column : AColumns) quoted << SyncQuoted(column);
  QString sql = QStringLiteral("INSERT INTO ") + SyncTableSql(ATable.Name) + QLatin1Char('(') +
                quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES");
  sql.reserve(sql.size() + ARows * (row.size() + 1) + AColumns.size() * 120);
  for (int i = 0; i < ARows; ++i) {
    if (i) sql += QLatin1Char(',');
    sql += row;
  }
  // SyncReplaces as the server evaluates it.
  const QString newer =
      ARule == srSiteOwns
          ? QStringLiteral(
                "(updateTime IS NULL OR updateKey<=>VALUES(updateKey) OR "
                "VALUES(updateTime)>updateTime OR (VALUES(updateTime)=updateTime AND "
                "VALUES(updateKey)>IFNULL(updateKey,'')))")
          : QStringLiteral(
                "(updateTime IS NULL OR VALUES(updateTime)>updateTime OR "
                "(VALUES(updateTime)=updateTime AND (updateKey<=>VALUES(updateKey) OR "
                "VALUES(updateKey)>IFNULL(updateKey,''))))");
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
              QList<TSyncFailure>& AFailures, TSyncRule ARule, bool AFresh)
      : FDestination(ADestination),
        FTable(ATable),
        FRows(ARows),
        FFailures(AFailures),
        FRule(ARule),
        FFresh(AFresh) {}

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
      found = FStatements.insert(ARows, SyncUpsertStatement(FTable, FRows.Fields(), ARows, FRule));
    return *found;
  }

  // A group of a first copy: one statement (with the shop entries' tag rows, in one
  // transaction), its rows counted from the rows affected (1 inserted, 2 changed) and the
  // server's summary ("Records: 500  Duplicates: 2  Warnings: 0"): a key the destination
  // held was another site's, replaced or kept as the newer write.
  TSyncCounts WriteFresh(int AFirst, int ACount) {
    TSyncCounts counts;
    const auto write = [&]() {
      QString info;
      const qint64 affected =
          FDestination.ExecPositional(Statement(ACount), FRows, AFirst, ACount, &info);
      // The summary counts as duplicates the rows it changed; a single row gives none.
      counts.Updated = info.isEmpty() ? (affected == 2 ? 1 : 0)
                                      : info.section(QStringLiteral("Duplicates:"), 1)
                                            .trimmed()
                                            .section(QLatin1Char(' '), 0, 0)
                                            .toInt();
      counts.Inserted = static_cast<int>(affected) - 2 * counts.Updated;
      counts.Skipped = std::max(0, ACount - counts.Inserted - counts.Updated);
      WriteTags(AFirst, ACount);
    };
    if (FKeepsTags)
      FDestination.RunInTransaction(write);
    else
      write();
    return counts;
  }

  void WriteTags(int AFirst, int ACount) {
    if (!FKeepsTags) return;
    QStringList customers;
    for (int row = AFirst; row < AFirst + ACount; ++row)
      customers << SyncCellText(FRows, row, FCustomerColumn);
    for (const QString& tags : CustomerShopTagsSQL(customers)) FDestination.ExecSQL(tags);
  }

  // One group in one transaction: the destination's stamps of its keys are read (and
  // locked) first, so that each row is counted as what it became.
  TSyncCounts WriteOnce(int AFirst, int ACount) {
    if (FFresh) return WriteFresh(AFirst, ACount);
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
          if (!SyncReplaces(time, key, found->first, found->second, FRule)) ++counts.Skipped;
        }
      }
      // The values are bound where the read rows hold them. Each inserted row counts 1,
      // each changed one 2, one left as it was 0.
      const qint64 affected = FDestination.ExecPositional(Statement(ACount), FRows, AFirst, ACount);
      counts.Updated = std::max(0, static_cast<int>(affected - counts.Inserted) / 2);
      WriteTags(AFirst, ACount);
    });
    return counts;
  }

  void WriteGroup(int AFirst, int ACount, bool ALinkMadeAgain = false) {
    try {
      Counts += WriteOnce(AFirst, ACount);
      return;
    } catch (const EDatabaseError& E) {
      // The destination is gone: the copy ends here and the next pass goes on from it. A right
      // the user lacks refuses every row alike: the table fails, and no row is named.
      if (IsUnreachableError(E) || IsRightsError(E)) throw;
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
  TSyncRule FRule;
  bool FFresh = false;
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

QString TSyncFailure::Text() const {
  return QStringLiteral("行 %1 を書き込めません: %2").arg(KeyText, Reason);
}

TSyncCounts& TSyncCounts::operator+=(const TSyncCounts& AOther) {
  Inserted += AOther.Inserted;
  Updated += AOther.Updated;
  Skipped += AOther.Skipped;
  Errors += AOther.Errors;
  return *this;
}

TSyncTable SyncReadTable(TDatabase& ADatabase, const QString& ATable) {
  return SyncCatalogTable(SyncReadCatalog(ADatabase, {ATable}), ATable);
}

TDateTime SyncOwnStamp(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows =
      ADatabase.Select(QStringLiteral("SELECT MAX(updateTime) FROM ") + SyncTableSql(ATable) +
                           QStringLiteral(" WHERE updateKey=:KEY"),
                       {{QStringLiteral("KEY"), AUpdateKey}});
  return rows.IsEmpty() ? 0 : rows.DateTime(0, 0);
}

TSyncStamps SyncSiteStamps(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey) {
  SyncCheckTable(ATable);
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT updateKey,MAX(updateTime) FROM ") + SyncTableSql(ATable) +
          QStringLiteral(" WHERE updateKey<>:KEY GROUP BY updateKey"),
      {{QStringLiteral("KEY"), AUpdateKey}});
  TSyncStamps result;
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (!rows.IsNull(row, 1)) result.append({rows.Text(row, 0), rows.DateTime(row, 1)});
  return result;
}

TSyncStamps SyncLowerStamps(TSyncStamps AStamps, const TSyncStamps& AFloors) {
  for (auto& stamp : AStamps)
    for (const auto& floor : AFloors)
      if (floor.first == stamp.first && floor.second < stamp.second) stamp.second = floor.second;
  return AStamps;
}

TSyncChanges SyncFindChanges(TDatabase& ASource, TDatabase& ADestination,
                             const QStringList& ATables, const QString& AUpdateKey, bool AOwn,
                             const QHash<QString, TSyncStamps>& AFloors) {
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
                         .arg(QuoteSqlText(AUpdateKey), SyncTableSql(ATables[i]))
                   : QStringLiteral("SELECT %1,updateKey,MAX(updateTime) FROM %3 WHERE "
                                    "updateKey<>%2 GROUP BY updateKey")
                         .arg(i)
                         .arg(QuoteSqlText(AUpdateKey), SyncTableSql(ATables[i])));
  const TQueryResult stamps = ADestination.Select(parts.join(QStringLiteral(" UNION ALL ")));
  for (int row = 0; row < stamps.RecordCount(); ++row)
    if (!stamps.IsNull(row, 2))
      result.Newest[ATables.value(stamps.Int(row, 0))].append(
          {stamps.Text(row, 1), stamps.DateTime(row, 2)});
  for (auto table = result.Newest.constBegin(); table != result.Newest.constEnd(); ++table)
    result.Stamps.insert(table.key(), SyncLowerStamps(table.value(), AFloors.value(table.key())));
  // The same conditions as the reads of the rows, so a table passed over here would have
  // given no row.
  parts.clear();
  for (int i = 0; i < ATables.size(); ++i) {
    const TSyncStamps own = result.Stamps.value(ATables[i]);
    parts << QStringLiteral("SELECT %1,EXISTS(SELECT * FROM ").arg(i) + SyncTableSql(ATables[i]) +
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
  return ASource.SelectInBlocks(QStringLiteral("SELECT * FROM ") + SyncTableSql(ATable.Name) +
                                    QStringLiteral(" WHERE ") + SyncOwnRange(AUpdateKey, AStamp) +
                                    SyncOrder(ATable),
                                SyncReadBlockRows(ATable), AOnRows);
}

qint64 SyncReadSiteRows(TDatabase& ASource, const TSyncTable& ATable, const QString& AUpdateKey,
                        const TSyncStamps& ASiteStamps, const TSyncRowsEvent& AOnRows) {
  SyncCheckTable(ATable.Name);
  return ASource.SelectInBlocks(QStringLiteral("SELECT * FROM ") + SyncTableSql(ATable.Name) +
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
  return ASource.Select(QStringLiteral("SELECT * FROM ") + SyncTableSql(ATable.Name) +
                        QStringLiteral(" WHERE updateTime IS NOT NULL AND updateKey") +
                        (AOwn ? QStringLiteral("=") : QStringLiteral("<>")) +
                        QuoteSqlText(AUpdateKey) + QStringLiteral(" AND (") +
                        conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')') +
                        SyncOrder(ATable));
}

qint64 SyncCompareRows(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                       const QString& AUpdateKey, bool AOwn,
                       const std::function<void(const QList<QStringList>&)>& ADifferent,
                       TSyncRule ARule) {
  const QStringList tables{ATable.Name};
  const TSyncCatalog source = SyncReadCatalog(ASource, tables);
  TSyncCatalog destination;
  destination.Tables.insert(ATable.Name.toLower(), ATable);
  destination.Rows = SyncReadCatalog(ADestination, tables).Rows;
  const auto plans =
      SyncPlanComparisons(ASource, source, ADestination, destination, tables, AUpdateKey, AOwn);
  // Not planned: a side's table is missing or lacks a key or the stamps.
  if (!plans.contains(ATable.Name)) {
    SyncCatalogTable(source, ATable.Name);
    SyncCatalogTable(destination, ATable.Name);
  }
  return SyncCompareRows(ASource, ADestination, plans.value(ATable.Name), AUpdateKey, AOwn,
                         ADifferent, ARule);
}

QHash<QString, TSyncComparePlan> SyncPlanComparisons(TDatabase& ASource,
                                                     const TSyncCatalog& ASourceCatalog,
                                                     TDatabase& ADestination,
                                                     const TSyncCatalog& ADestinationCatalog,
                                                     const QStringList& ATables,
                                                     const QString& AUpdateKey, bool AOwn) {
  QHash<QString, TSyncComparePlan> result;
  QStringList planned;
  QList<QPair<QString, qint64>> sourceRows;
  QList<QPair<QString, qint64>> destinationRows;
  for (const QString& table : ATables) {
    if (result.contains(table)) continue;
    TSyncComparePlan plan;
    try {
      plan.Source = SyncCatalogTable(ASourceCatalog, table);
      plan.Destination = SyncCatalogTable(ADestinationCatalog, table);
    } catch (const EDatabaseError&) {
      continue;
    }
    result.insert(table, plan);
    planned << table;
    sourceRows.append({table, ASourceCatalog.Rows.value(table.toLower())});
    destinationRows.append({table, ADestinationCatalog.Rows.value(table.toLower())});
  }
  if (planned.isEmpty()) return result;
  // Each side reads the owner's rows along the primary key where they are most of its table,
  // else through its index of updateKey: a site's comparison costs what it owns, and the
  // other sites' rows of a single site's tables cost nothing.
  const QString owner = SyncOwnerCondition(AUpdateKey, AOwn);
  const QList<TSyncSide> sourceSides = SyncChooseSides(ASource, sourceRows, owner);
  const QList<TSyncSide> destinationSides = SyncChooseSides(ADestination, destinationRows, owner);
  for (qsizetype i = 0; i < planned.size(); ++i) {
    TSyncComparePlan& plan = result[planned[i]];
    plan.SourceSide = sourceSides.value(i);
    plan.DestinationSide = destinationSides.value(i);
  }
  return result;
}

QSet<QString> SyncEqualTables(TDatabase& ASource, TDatabase& ADestination,
                              const QHash<QString, TSyncComparePlan>& APlans,
                              const QStringList& ATables, const QString& AUpdateKey, bool AOwn) {
  const QString owner = SyncOwnerCondition(AUpdateKey, AOwn);
  struct TSum {
    QString Table;
    QString Source, Destination;  // "<sums> FROM t ... WHERE <owner>" of each side
    qint64 Rows = 0;
  };
  QList<TSum> sums;
  for (const QString& table : ATables) {
    const auto plan = APlans.constFind(table);
    if (plan == APlans.constEnd()) continue;
    const qint64 rows = std::max(plan->SourceSide.Rows, plan->DestinationSide.Rows);
    if (rows >= SyncComparePartsRows) continue;
    const QString sum = SyncSumColumns(*plan);
    sums.append({table, sum + plan->SourceSide.From + owner,
                 sum + plan->DestinationSide.From + owner, rows});
  }
  QSet<QString> result;
  if (sums.isEmpty()) return result;
  // The largest tables first, each into the group with the fewest rows so far; a group
  // beyond the first only where a connection of its own can be opened.
  std::stable_sort(sums.begin(), sums.end(),
                   [](const TSum& A, const TSum& B) { return A.Rows > B.Rows; });
  qint64 total = 0;
  for (const TSum& sum : sums) total += sum.Rows;
  // A group of its own is worth its connections where it has rows to hash.
  const qsizetype wanted = std::min<qsizetype>(
      sums.size(), std::clamp<qint64>(total / SyncEqualGroupRows, 1, SyncCompareParts));
  const TSyncLinks links = SyncOtherLinks(ASource, ADestination, wanted - 1);
  const qsizetype groups = static_cast<qsizetype>(links.size()) + 1;
  QList<QStringList> sourceParts(groups);
  QList<QStringList> destinationParts(groups);
  QList<qint64> load(groups, 0);
  for (qsizetype i = 0; i < sums.size(); ++i) {
    const qsizetype group = std::min_element(load.cbegin(), load.cend()) - load.cbegin();
    load[group] += std::max<qint64>(1, sums[i].Rows);
    // Each row of the answer names its table by its place in sums: a number needs no quoting.
    sourceParts[group] << QStringLiteral("SELECT %1").arg(i) + sums[i].Source;
    destinationParts[group] << QStringLiteral("SELECT %1").arg(i) + sums[i].Destination;
  }
  QList<QPair<QString, QString>> statements;
  for (qsizetype group = 0; group < groups; ++group)
    if (!sourceParts[group].isEmpty())
      statements.append({sourceParts[group].join(QStringLiteral(" UNION ALL ")),
                         destinationParts[group].join(QStringLiteral(" UNION ALL "))});
  for (const auto& [source, destination] :
       SyncSelectParts(ASource, ADestination, links, statements)) {
    QHash<qint64, QPair<QString, QString>> there;
    for (int row = 0; row < destination.RecordCount(); ++row)
      there.insert(destination.Text(row, 0).toLongLong(),
                   {destination.Text(row, 1), destination.Text(row, 2)});
    for (int row = 0; row < source.RecordCount(); ++row) {
      const qint64 index = source.Text(row, 0).toLongLong();
      if (index < 0 || index >= sums.size()) continue;
      const auto found = there.constFind(index);
      // As SyncCompareRows: a source without rows of the owner has nothing to hand over.
      if (source.Text(row, 1).toLongLong() == 0 ||
          (found != there.constEnd() && found->first == source.Text(row, 1) &&
           found->second == source.Text(row, 2)))
        result.insert(sums[index].Table);
    }
  }
  return result;
}

namespace {

// A comparison of one planned table, step by step: the whole table's sums (in parts for
// many rows), the buckets whose sums differ, the ranges of those buckets read at a time, and
// the rows of a range one by one.
class TSyncComparison {
 public:
  TSyncComparison(TDatabase& ASource, TDatabase& ADestination, const TSyncComparePlan& APlan,
                  const QString& AUpdateKey, bool AOwn)
      : FSource(ASource),
        FDestination(ADestination),
        FPlan(APlan),
        FTable(APlan.Destination),
        FOwner(SyncOwnerCondition(AUpdateKey, AOwn)) {
    SyncCheckTable(FTable.Name);
    for (const QString& column : FTable.Key) FQuotedKey << SyncQuoted(column);
    FKeyList = FQuotedKey.join(QLatin1Char(','));
    const QString sum = SyncSumColumns(APlan);
    FSourceSum = sum + APlan.SourceSide.From + FOwner;
    FDestinationSum = sum + APlan.DestinationSide.From + FOwner;
  }

  // The source's rows of the owner when the sides' sums differ for the whole table, else 0.
  // Many rows are summed in up to SyncCompareParts ranges of the primary key at once on each
  // side, each part beyond the first on connections of its own: a server hashes the rows of
  // one statement one after the other. The ranges are cut where the source's rows are, by the
  // first key column; a side whose order differs finds other sums and compares by buckets.
  qint64 DifferingRows() {
    QStringList splits;
    const QString& first = FQuotedKey.first();
    if (std::max(FPlan.SourceSide.Rows, FPlan.DestinationSide.Rows) >= SyncComparePartsRows &&
        !FPlan.SourceSide.Indexed)
      splits = SyncKeySplits(FSource, FTable.Name, FOwner, first, FPlan.SourceSide.Rows,
                             SyncCompareParts);
    const TSyncLinks links = SyncOtherLinks(FSource, FDestination, splits.size());
    splits = splits.mid(0, static_cast<qsizetype>(links.size()));
    const int count = static_cast<int>(links.size()) + 1;
    const auto part = [&](const QString& ASum, int APart) {
      QString sql = QStringLiteral("SELECT 0") + ASum;
      if (APart > 0)
        sql += QStringLiteral(" AND ") + first + QStringLiteral(">=") +
               QuoteSqlText(splits[APart - 1]);
      if (APart < count - 1)
        sql += QStringLiteral(" AND ") + first + QLatin1Char('<') + QuoteSqlText(splits[APart]);
      return sql;
    };
    QList<QPair<QString, QString>> statements;
    for (int i = 0; i < count; ++i)
      statements.append({part(FSourceSum, i), part(FDestinationSum, i)});
    bool equal = true;
    qint64 rows = 0;
    for (const auto& [source, destination] :
         SyncSelectParts(FSource, FDestination, links, statements)) {
      equal = equal && source.Text(0, 1) == destination.Text(0, 1) &&
              source.Text(0, 2) == destination.Text(0, 2);
      rows += source.Text(0, 1).toLongLong();
    }
    return equal ? 0 : rows;
  }

  // The buckets of about SyncCompareBucketRows rows (of ARows) whose sums differ, each with
  // the source's rows in it, all summed with one statement on each side; buckets the source
  // has no rows in hold nothing to copy. A single bucket (an empty name) for few rows.
  QList<QPair<QString, qint64>> DifferingBuckets(qint64 ARows) {
    FBuckets = std::max<qint64>(1, ARows / SyncCompareBucketRows);
    FBucket = SyncBucket(FQuotedKey, FBuckets);
    QList<QPair<QString, qint64>> result;
    if (FBuckets == 1) {
      result.append({QString(), ARows});
      return result;
    }
    const QString group = QStringLiteral(" GROUP BY 1");
    const auto [source, destination] =
        SyncSelectBoth(FSource, QStringLiteral("SELECT ") + FBucket + FSourceSum + group,
                       FDestination, QStringLiteral("SELECT ") + FBucket + FDestinationSum + group);
    QHash<QString, QPair<QString, QString>> there;
    there.reserve(destination.RecordCount());
    for (int row = 0; row < destination.RecordCount(); ++row)
      there.insert(destination.Text(row, 0), {destination.Text(row, 1), destination.Text(row, 2)});
    for (int row = 0; row < source.RecordCount(); ++row) {
      const auto found = there.constFind(source.Text(row, 0));
      if (found == there.constEnd() || found->first != source.Text(row, 1) ||
          found->second != source.Text(row, 2))
        result.append({source.Text(row, 0), source.Text(row, 1).toLongLong()});
    }
    return result;
  }

  // The conditions that read ABuckets (of DifferingBuckets) in groups of about
  // SyncCompareRangeRows rows.
  QStringList Ranges(const QList<QPair<QString, qint64>>& ABuckets) const {
    QStringList result;
    for (qsizetype first = 0; first < ABuckets.size();) {
      QStringList chosen;
      qint64 chosenRows = 0;
      for (; first < ABuckets.size() &&
             (chosen.isEmpty() || chosenRows + ABuckets[first].second <= SyncCompareRangeRows);
           ++first) {
        chosen << ABuckets[first].first;
        chosenRows += ABuckets[first].second;
      }
      result << (FBuckets == 1 ? QString()
                               : QStringLiteral(" AND ") + FBucket + QStringLiteral(" IN(") +
                                     chosen.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return result;
  }

  // The owner's rows of ARange on both sides one by one; then the destination's rows of the
  // keys it holds of no such row, by key: a newer write of another site there is kept. The
  // keys to copy go to ADifferent, up to SyncBlockRows at a time; their number.
  qint64 CompareRange(const QString& ARange,
                      const std::function<void(const QList<QStringList>&)>& ADifferent,
                      TSyncRule ARule) const {
    const int keys = static_cast<int>(FTable.Key.size());
    const QString rowSelect = QStringLiteral("SELECT ") + FKeyList + QLatin1Char(',') +
                              SyncRowHash(SyncCompareColumns(FPlan.Source, FTable)) +
                              QStringLiteral(",updateTime,updateKey");
    const auto keyOf = [&](const TQueryResult& ARows, int ARow) {
      QStringList values;
      for (int i = 0; i < keys; ++i) values << SyncCellText(ARows, ARow, i);
      return values;
    };
    struct TPresent {
      QString Hash, Time, Site;
    };
    QHash<QString, TPresent> found;
    const auto addPresent = [&](const TQueryResult& APresent) {
      for (int row = 0; row < APresent.RecordCount(); ++row)
        found.insert(
            KeyIndex(keyOf(APresent, row)),
            {SyncCellText(APresent, row, keys),
             APresent.IsNull(row, keys + 1) ? QString() : SyncCellText(APresent, row, keys + 1),
             SyncCellText(APresent, row, keys + 2)});
    };
    const auto [wanted, present] =
        SyncSelectBoth(FSource,
                       rowSelect + FPlan.SourceSide.From + FOwner + ARange +
                           QStringLiteral(" ORDER BY ") + FKeyList,
                       FDestination, rowSelect + FPlan.DestinationSide.From + FOwner + ARange);
    found.reserve(present.RecordCount());
    addPresent(present);
    QList<QStringList> absent;
    for (int row = 0; row < wanted.RecordCount(); ++row) {
      const QStringList key = keyOf(wanted, row);
      if (!found.contains(KeyIndex(key))) absent << key;
    }
    for (qsizetype first = 0; first < absent.size(); first += SyncGroupRows) {
      QStringList conditions;
      for (const QStringList& key : absent.mid(first, SyncGroupRows))
        conditions << SyncKeyCondition(FTable, key);
      addPresent(FDestination.Select(rowSelect + QStringLiteral(" FROM ") +
                                     SyncTableSql(FTable.Name) + QStringLiteral(" WHERE ") +
                                     conditions.join(QStringLiteral(" OR "))));
    }
    qint64 total = 0;
    QList<QStringList> different;
    const auto handOver = [&]() {
      if (different.isEmpty()) return;
      total += different.size();
      ADifferent(different);
      different.clear();
    };
    for (int row = 0; row < wanted.RecordCount(); ++row) {
      const QStringList key = keyOf(wanted, row);
      const auto there = found.constFind(KeyIndex(key));
      if (there == found.constEnd() ||
          (there->Hash != SyncCellText(wanted, row, keys) &&
           SyncReplaces(SyncCellText(wanted, row, keys + 1), SyncCellText(wanted, row, keys + 2),
                        there->Time, there->Site, ARule)))
        different << key;
      if (different.size() >= SyncBlockRows) handOver();
    }
    handOver();
    return total;
  }

 private:
  TDatabase& FSource;
  TDatabase& FDestination;
  const TSyncComparePlan& FPlan;
  const TSyncTable& FTable;
  const QString FOwner;
  QStringList FQuotedKey;
  QString FKeyList;
  QString FSourceSum;
  QString FDestinationSum;
  // Set by DifferingBuckets: the number of buckets and a row's bucket.
  qint64 FBuckets = 1;
  QString FBucket;
};

}  // namespace

qint64 SyncCompareRows(TDatabase& ASource, TDatabase& ADestination, const TSyncComparePlan& APlan,
                       const QString& AUpdateKey, bool AOwn,
                       const std::function<void(const QList<QStringList>&)>& ADifferent,
                       TSyncRule ARule) {
  TSyncComparison comparison(ASource, ADestination, APlan, AUpdateKey, AOwn);
  // The whole table first: sides that agree cost one statement each.
  const qint64 rows = comparison.DifferingRows();
  if (rows == 0) return 0;
  qint64 total = 0;
  for (const QString& range : comparison.Ranges(comparison.DifferingBuckets(rows)))
    total += comparison.CompareRange(range, ADifferent, ARule);
  return total;
}

TDateTime SyncServerNow(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SELECT NOW()")).DateTime(0, 0);
}

TSyncCounts SyncWriteRows(TDatabase& ADestination, const TSyncTable& ATable,
                          const TQueryResult& ARows, QList<TSyncFailure>& AFailures,
                          TSyncRule ARule, bool AFresh) {
  SyncCheckTable(ATable.Name);
  TSyncWriter writer(ADestination, ATable, ARows, AFailures, ARule, AFresh);
  if (ARows.FieldCount() == 0) return writer.Counts;
  writer.Prepare();
  writer.Write();
  return writer.Counts;
}

}  // namespace pelok
