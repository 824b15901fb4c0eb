#pragma once
// What the system information screen reads of the server: its version and the signed-in
// user, the size of a database and of each of its tables, the company's workstations, and
// the statement that exports one table. Names go through the identifier check, values are
// bound.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

// "SELECT version()".
QString GetServerVersion(TDatabase& ADatabase);
// "SELECT USER()".
QString GetConnectionUser(TDatabase& ADatabase);
// One row: tableCount, dataSize (KiB) of the database ADbName.
TQueryResult SelectDatabaseSize(TDatabase& ADatabase, const QString& ADbName);
// Per table of ADbName: tableName, records, dataSize, indexSize (KiB), by name.
TQueryResult SelectTableSizes(TDatabase& ADatabase, const QString& ADbName);
// The company's workstations that are not deleted, by global IP.
TQueryResult SelectCompanyDevices(TDatabase& ADatabase, int ACompanyID);
// The statement that exports every row of ATableName (slip with its fixed column list);
// EApplicationError "テーブル名が正しくありません: ..." for a name that is no identifier.
QString TableExportStatement(const QString& ATableName);

}  // namespace pelok
