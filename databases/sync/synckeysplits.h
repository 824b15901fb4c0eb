#pragma once
// Where a large table is cut into parts along its primary key, so that each part of a
// comparison reads about as many of an owner's rows as the others, on a connection of its own.

#include <QString>
#include <QStringList>

namespace pelok {

class TDatabase;

// The values of AQuotedColumn (the first column of ATable's primary key) that cut the rows of
// AOwner into up to AParts ranges of about equal size along the primary key, ascending: the
// values at the offsets ARows * i / AParts (ARows an estimate of the rows); fewer where the
// rows end sooner or a value repeats. Read from the primary key alone, no row hashed.
QStringList SyncKeySplits(TDatabase& ADatabase, const QString& ATable, const QString& AOwner,
                          const QString& AQuotedColumn, qint64 ARows, int AParts);

}  // namespace pelok
