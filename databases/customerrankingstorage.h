#pragma once
// The rows of a customer ranking table (TSlipDatabase::CreateCustomerRankingTable) ordered
// by one of its columns. The table and column names come from the program and are checked.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

// Every row of ATableName, ordered by ASortColumn (descending with ASortDesc); in the
// table's own order when ASortColumn is empty.
TQueryResult LoadCustomerRanking(TDatabase& ADatabase, const QString& ATableName,
                                 const QString& ASortColumn, bool ASortDesc);

}  // namespace pelok
