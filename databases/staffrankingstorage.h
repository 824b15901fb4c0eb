#pragma once
// The rows of a staff score table (TSlipDatabase::CreateStaffScoreTable) for the staff
// ranking: filtered by staff rank and deleted staff, ordered by one score column. The rank
// keys are bound; the table and column names come from the program and are checked.

#include <QString>
#include <QStringList>

#include "databases/queryresult.h"

namespace pelok {

class TDatabase;

struct TStaffRankingQuery {
  QString TableName;
  bool ShowDeleted = false;
  // Only staff members of these ranks; empty: every rank.
  QStringList RankKeys;
  // The score column ordered by; empty: by shop order, staff order and staff ID.
  QString SortColumn;
  bool SortDesc = true;
};

TQueryResult LoadStaffRanking(TDatabase& ADatabase, const TStaffRankingQuery& AQuery);

}  // namespace pelok
