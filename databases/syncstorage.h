#pragma once
// The statements of the synchronisation tool: the stamps that tell which rows of a table
// the other side lacks, and the copy of those rows by primary key. A copied row keeps every
// value it was read with, its updateKey and updateTime included; nothing here stamps it.
//
// A row is read again when its updateTime lies within SyncMarginSeconds before the newest
// copied one: a row written in the same second after the read, or by a transaction that
// committed after a newer row was copied, is then still found by the next pass. Rows read
// again are identical on both sides and count as neither inserted nor updated.

#include <QList>
#include <QPair>
#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TDatabase;

// Rows written into the destination, counted exactly: a row whose copy already held the
// same values counts in neither.
struct TSyncCounts {
  int Inserted = 0;
  int Updated = 0;
  int Errors = 0;
  int Written() const { return Inserted + Updated; }
};

inline constexpr int SyncMarginSeconds = 60;
// Rows written by one statement, and so in one transaction.
inline constexpr int SyncGroupRows = 100;

// The newest updateTime of the rows of AUpdateKey in ATable; 0 when there is none.
TDateTime SyncOwnStamp(TDatabase& ADatabase, const QString& ATable, const QString& AUpdateKey);
// The newest updateTime of each other site's rows in ATable (every updateKey but
// AUpdateKey), by update key.
QList<QPair<QString, TDateTime>> SyncSiteStamps(TDatabase& ADatabase, const QString& ATable,
                                                const QString& AUpdateKey);

// The rows of AUpdateKey in ATable of ASource stamped at or after AStamp less the margin
// (rows without updateTime never).
TQueryResult SyncReadOwnRows(TDatabase& ASource, const QString& ATable, const QString& AUpdateKey,
                             TDateTime AStamp);
// The rows of every other site in ATable of ASource, each site's from its own stamp of
// ASiteStamps less the margin; a site without a stamp from the beginning.
TQueryResult SyncReadSiteRows(TDatabase& ASource, const QString& ATable, const QString& AUpdateKey,
                              const QList<QPair<QString, TDateTime>>& ASiteStamps);

// Writes ARows into ATable of ADestination by primary key: a row whose key exists updates
// it, any other is inserted; each group of SyncGroupRows rows is one statement. The columns
// are those of ARows; a destination column the rows lack is left as it is. EDatabaseError
// (naming it) when the destination lacks the table or one of the rows' columns; a failed
// group raises too, the groups before it stay written.
TSyncCounts SyncWriteRows(TDatabase& ADestination, const QString& ATable,
                          const TQueryResult& ARows);

}  // namespace pelok
