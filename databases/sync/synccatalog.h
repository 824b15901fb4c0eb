#pragma once
// What the synchronisation tool knows of its tables on one side: each table's columns and
// primary key, and the engine's estimate of its rows, read for every table of a pass with one
// statement (a statement per table and kind would cost a pass more than its rows do where
// most tables are small).

#include <QHash>
#include <QString>
#include <QStringList>

#include "databases/sync/syncstorage.h"

namespace pelok {

class TDatabase;

struct TSyncCatalog {
  // By table name in lower case: the tables of the database among those asked for.
  QHash<QString, TSyncTable> Tables;
  QHash<QString, qint64> Rows;  // the engine's estimate, no count
};

// The tables ATables of ADatabase (each checked as an identifier first); a table the
// database lacks is left out.
TSyncCatalog SyncReadCatalog(TDatabase& ADatabase, const QStringList& ATables);

// ATable as the catalog holds it; EDatabaseError (naming it) when there is no such table or
// it has no primary key, updateKey or updateTime.
TSyncTable SyncCatalogTable(const TSyncCatalog& ACatalog, const QString& ATable);

}  // namespace pelok
