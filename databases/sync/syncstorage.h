#pragma once
// The statements of the synchronisation tool: the stamps that tell which rows of a table
// the other side lacks, the copy of those rows by primary key, and the comparison of both
// sides that finds what the stamps cannot. A copied row keeps every value it was read
// with, its updateKey and updateTime included; nothing here stamps it.
//
// Rows are read in the order of their updateTime, then their primary key, and written in
// that order in committed groups: a copy cut anywhere has written every row before the
// cut, so the next pass, which starts at the newest copied row, misses none. A row is read
// again when its updateTime lies within SyncMarginSeconds before that stamp: a row written
// in the same second after the read, or by a transaction that committed after a newer row
// was copied, is then still found.
//
// The newest write wins: a destination row that another site wrote later (for the same
// time, a site with a higher updateKey) is never replaced; it counts as skipped. A row of
// the same site is replaced as TSyncRule says: as a rule always (the site's own copy is its
// latest write, also when the site's clock was set back in between), but after the site's
// database went back to an older copy of itself only by a newer or equal stamp.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "databases/queryresult.h"
#include "databases/sync/syncownerreads.h"
#include "lib/datetime.h"

namespace pelok {

class TDatabase;
struct TSyncCatalog;

// Rows of one copy, counted from the rows themselves: inserted, updated (a row whose copy
// already held the same values counts in neither), skipped because the destination's row
// is newer, and rows that could not be written.
struct TSyncCounts {
  int Inserted = 0;
  int Updated = 0;
  int Skipped = 0;
  int Errors = 0;
  int Written() const { return Inserted + Updated; }
  TSyncCounts& operator+=(const TSyncCounts& AOther);
};

// A row the destination refused: its primary key (the values, and as text for the log)
// and the reason.
struct TSyncFailure {
  QStringList KeyValues;
  QString KeyText;
  QString Reason;
  // "行 <key> を書き込めません: <reason>", as the tool reports it.
  QString Text() const;
};

// A table as the copy needs it: its columns and its primary key, read from the table.
struct TSyncTable {
  QString Name;
  QSet<QString> Columns;  // in lower case: MariaDB's column names ignore case
  QStringList Key;        // the primary key's columns in key order
};

inline constexpr int SyncMarginSeconds = 60;
// A comparison of both sides sums buckets of about SyncCompareBucketRows rows, and reads
// the rows of the buckets that differ about SyncCompareRangeRows at a time.
inline constexpr int SyncCompareBucketRows = 16;
inline constexpr int SyncCompareRangeRows = 100000;
// Tables of at least SyncComparePartsRows rows (the engine's estimate) are summed in
// SyncCompareParts ranges of the primary key at once on each side, each part beyond the first
// on connections of its own.
inline constexpr qint64 SyncComparePartsRows = 50000;
inline constexpr int SyncCompareParts = 4;

// How a row of the same site replaces its copy (rows of two sites: always the newest).
enum TSyncRule {
  srSiteOwns,    // whatever the times: the source holds the site's last write
  srNewestStamp  // only by a newer stamp (or the same one with other values)
};
// Rows read from the source at a time.
inline constexpr int SyncBlockRows = 2000;
// Rows written by one statement in one transaction, at most (fewer for a wide table: a
// statement takes 65,535 values); rows longer on average than SyncGroupBytes / SyncGroupRows
// go in groups of about SyncGroupBytes.
inline constexpr int SyncGroupRows = 500;
inline constexpr qsizetype SyncGroupBytes = 2 * 1024 * 1024;

// ATable of ADatabase; EDatabaseError (naming it) when there is no such table or it has no
// primary key, updateKey or updateTime. A pass reads all its tables at once (synccatalog.h).
TSyncTable SyncReadTable(TDatabase& ADatabase, const QString& ATable);

// The newest updateTime of the rows of AUpdateKey in ATable; 0 when there is none.
TDateTime SyncOwnStamp(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey);
// The newest updateTime of each site's rows in a table, by update key.
using TSyncStamps = QList<QPair<QString, TDateTime>>;
// The newest updateTime of each other site's rows in ATable (every updateKey but
// AUpdateKey), by update key.
TSyncStamps SyncSiteStamps(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey);

// What one direction of a pass finds before it copies, for all its tables at once: an idle
// pass then costs two statements, not several per table.
struct TSyncChanges {
  // By table: the stamps the reads start from: the destination's stamps of the rows the
  // direction copies, the one of AUpdateKey (AOwn) or one per other site (not AOwn), each
  // lowered to its floor where one is given; a table without such rows has none.
  QHash<QString, TSyncStamps> Stamps;
  // By table: the destination's stamps as they are, without the floors.
  QHash<QString, TSyncStamps> Newest;
  // The tables whose source holds rows a copy from those stamps would read
  // (SyncReadOwnRows, SyncReadSiteRows): only these need to be read.
  QSet<QString> Changed;
};
// Both with one statement on each side for every table of ATables. AFloors: by table, the
// times (by update key) below which a site's stamp is lowered: rows of that site stamped
// from there on are read though the destination holds newer ones (rows written after a
// clock was set back). EDatabaseError when a statement fails (a table or its stamps missing
// on one side, say): each table is then read alone, so that its own statements name the
// fault.
TSyncChanges SyncFindChanges(TDatabase& ASource, TDatabase& ADestination,
                             const QStringList& ATables, const QString& AUpdateKey, bool AOwn,
                             const QHash<QString, TSyncStamps>& AFloors = {});
// AStamps with each site's stamp lowered to its time in AFloors.
TSyncStamps SyncLowerStamps(TSyncStamps AStamps, const TSyncStamps& AFloors);

using TSyncRowsEvent = std::function<void(const TQueryResult&)>;

// The rows of AUpdateKey in ATable of ASource stamped at or after AStamp less the margin
// (rows without updateTime never), in the order of updateTime and ATable's key, handed to
// AOnRows in blocks of up to SyncBlockRows (for a wide table a whole number of the groups
// SyncWriteRows writes, and so a few less). The number of rows.
qint64 SyncReadOwnRows(TDatabase& ASource, const TSyncTable& ATable, const QString& AUpdateKey,
                       TDateTime AStamp, const TSyncRowsEvent& AOnRows);
// The rows of every other site in ATable of ASource, each site's from its own stamp of
// ASiteStamps less the margin (a site without a stamp from the beginning), in the same
// order and blocks.
qint64 SyncReadSiteRows(TDatabase& ASource, const TSyncTable& ATable, const QString& AUpdateKey,
                        const TSyncStamps& ASiteStamps, const TSyncRowsEvent& AOnRows);
// The rows of ATable with the keys AKeys (each the values of ATable.Key) that belong to
// AUpdateKey (AOwn) or to any other site (not AOwn); keys without such a row are left out.
TQueryResult SyncReadKeyedRows(TDatabase& ASource, const TSyncTable& ATable,
                               const QString& AUpdateKey, bool AOwn,
                               const QList<QStringList>& AKeys);

// Compares the rows of ATable that belong to AUpdateKey (AOwn) or to the other sites (not
// AOwn) on ASource and ADestination by their values: every column both sides carry goes
// into a row's hash (the first 60 bits of its MD5), and a set of rows is summed up by its
// count and the exact sum of its hashes, which no set of changed rows can keep, read on
// both sides at the same time. Each side reads the owner's rows along its primary key where
// they are most of its table, else through its index of updateKey, so that the comparison
// costs what the owner holds. Sides whose sums agree for the whole table cost one
// statement each. Otherwise the sums of buckets of rows (by a hash of the key) are compared,
// and the owner's rows of the buckets that differ one by one (the destination's rows of
// other owners by the source's keys it lacks): the keys whose source row the
// destination lacks, or holds with other values that ARule lets the source's replace, go
// to ADifferent, up to SyncBlockRows at a time. Finds what the stamps cannot: rows written
// under a clock that was set back, rows changed without a new stamp, and rows a copy cut
// short or refused before. The number of keys handed over.
qint64 SyncCompareRows(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                       const QString& AUpdateKey, bool AOwn,
                       const std::function<void(const QList<QStringList>&)>& ADifferent,
                       TSyncRule ARule = srSiteOwns);

// What a comparison of a table needs before it reads a row: each side's columns and key, and
// how each side reads the owner's rows.
struct TSyncComparePlan {
  TSyncTable Source;
  TSyncTable Destination;
  TSyncSide SourceSide;
  TSyncSide DestinationSide;
};
// The plans of those of ATables that both catalogs (of ASource and ADestination) hold whole,
// by name, with one statement on each side for all of them; a table left out is compared
// alone, which names what is wrong with it.
QHash<QString, TSyncComparePlan> SyncPlanComparisons(TDatabase& ASource,
                                                     const TSyncCatalog& ASourceCatalog,
                                                     TDatabase& ADestination,
                                                     const TSyncCatalog& ADestinationCatalog,
                                                     const QStringList& ATables,
                                                     const QString& AUpdateKey, bool AOwn);
// SyncCompareRows of a planned table.
qint64 SyncCompareRows(TDatabase& ASource, TDatabase& ADestination, const TSyncComparePlan& APlan,
                       const QString& AUpdateKey, bool AOwn,
                       const std::function<void(const QList<QStringList>&)>& ADifferent,
                       TSyncRule ARule = srSiteOwns);
// Those of ATables (planned in APlans) in which SyncCompareRows would find nothing to hand
// over: the owner's rows on both sides agree in count and sum, or the source has none. The
// whole-table sums of all of them at once, in up to SyncCompareParts groups of tables, each
// group one statement on each side on connections of its own, so that a pass's many small
// tables cost a few statements and the servers hash them side by side. Tables with
// SyncComparePartsRows rows or more (summed in ranges of their key) and tables without a
// plan are left out.
QSet<QString> SyncEqualTables(TDatabase& ASource, TDatabase& ADestination,
                              const QHash<QString, TSyncComparePlan>& APlans,
                              const QStringList& ATables, const QString& AUpdateKey, bool AOwn);

// Writes ARows into ATable of ADestination by primary key, in groups each written in one
// transaction: a row whose key exists updates it unless the destination's row is newer
// (ARule for rows of the same site), any other is inserted. The columns are those of ARows; a
// destination column the rows lack is left as it is. EDatabaseError (naming it) when the
// destination lacks one of the rows' columns. A group that fails is written again in halves, down
// to the single row; a row that fails alone is added to AFailures and counted as an error, and the
// rows after it are still written. When the destination cannot be reached the error is raised; the
// groups before stay written.
// AFresh: the destination holds no row of the rows' update keys (a first copy). The stamps of a
// group's keys are then not read first: each group is one statement, and its rows are counted
// from the server's summary of it (a key it held was another site's: replaced, or kept as newer).
TSyncCounts SyncWriteRows(TDatabase& ADestination, const TSyncTable& ATable,
                          const TQueryResult& ARows, QList<TSyncFailure>& AFailures,
                          TSyncRule ARule = srSiteOwns, bool AFresh = false);

// The time of ADatabase's server, in its session's time zone: what NOW() stamps a row with.
TDateTime SyncServerNow(TDatabase& ADatabase);

}  // namespace pelok
