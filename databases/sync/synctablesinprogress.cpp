/*
 * Starts and ends the record of one step over tables: Begin replaces the pending set and zeroes
 * the row count, End clears both.
 */
#include "databases/sync/synctablesinprogress.h"

#include <algorithm>

namespace pelok {

void TSyncTablesInProgress::Begin(const QStringList& ATables) {
  FActive = true;
  FPending = QSet<QString>(ATables.cbegin(), ATables.cend());
  FRows = 0;
}

void TSyncTablesInProgress::End() {
  FActive = false;
  FPending.clear();
  FRows = 0;
}

QStringList TSyncTablesInProgress::PendingTables() const {
  QStringList result(FPending.cbegin(), FPending.cend());
  // A QSet has no fixed order; sorting makes the list repeatable.
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace pelok
