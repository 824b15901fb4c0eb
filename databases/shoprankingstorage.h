#pragma once
// The rows of a shop score table (TSlipDatabase::CreateShopScoreTable) for the shop ranking,
// ordered by one score column. The table and column names come from the program and are
// checked as plain identifiers.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

TQueryResult LoadShopRanking(TDatabase& ADatabase, const QString& ATableName,
                             const QString& ASortColumn, bool ASortDesc);

}  // namespace pelok
