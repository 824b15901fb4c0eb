#pragma once
// The rows of the month table that TSlipDatabase::BuildScoreWithTarget builds: the actual
// figures of a target's month in the target's row shape. The table name comes from the
// builder and is checked as a plain identifier.

#include <QString>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

TQueryResult LoadTargetScores(TDatabase& ADatabase, const QString& ATableName);

}  // namespace pelok
