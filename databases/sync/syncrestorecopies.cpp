#include "databases/sync/syncrestorecopies.h"

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "lib/errors.h"

namespace pelok {

namespace {

// Copies from ASource to ADestination the rows of ATable (AUpdateKey's with AOwn, else the
// other sites') that the comparison of both sides finds different under ARule. The rows
// written; a row refused lands in AFailures.
qint64 SyncMarksCopyDifferent(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                              const QString& AUpdateKey, bool AOwn, TSyncRule ARule,
                              QList<TSyncFailure>& AFailures) {
  qint64 written = 0;
  SyncCompareRows(
      ASource, ADestination, ATable, AUpdateKey, AOwn,
      [&](const QList<QStringList>& AKeys) {
        written += SyncWriteRows(ADestination, ATable,
                                 SyncReadKeyedRows(ASource, ATable, AUpdateKey, AOwn, AKeys),
                                 AFailures, ARule)
                       .Written();
      },
      ARule);
  return written;
}

}  // namespace

void SyncTakeBack(TDatabase& ACentral, TDatabase& ALocal, const QStringList& ATables,
                  const QString& AUpdateKey, TSyncTablesInProgress& AStep,
                  const TSyncTableError& AOnError) {
  for (const QString& table : ATables) {
    if (!AStep.Pending(table)) continue;
    try {
      QList<TSyncFailure> failures;
      // srSiteOwns from the central: its copy is the site's last write that the restore
      // took away; a newer stamp at the site is a save made on the older copy since.
      AStep.Add(SyncMarksCopyDifferent(ACentral, ALocal, SyncReadTable(ALocal, table), AUpdateKey,
                                       true, srSiteOwns, failures));
      for (const TSyncFailure& failure : failures) AOnError(table, failure.Text());
      if (failures.isEmpty()) AStep.Done(table);
    } catch (const std::exception& E) {
      AOnError(table, ErrorText(E));
    }
  }
}

qint64 SyncTakeBackNewer(TDatabase& ACentral, TDatabase& ALocal, const QString& ATable,
                         const QString& AUpdateKey, QList<TSyncFailure>& AFailures) {
  return SyncMarksCopyDifferent(ACentral, ALocal, SyncReadTable(ALocal, ATable), AUpdateKey, true,
                                srNewestStamp, AFailures);
}

qint64 SyncGiveBack(TDatabase& ALocal, TDatabase& ACentral, const QString& ATable,
                    const QString& AUpdateKey, QList<TSyncFailure>& AFailures) {
  const TSyncTable target = SyncReadTable(ACentral, ATable);
  qint64 written = 0;
  // The site's own rows as its upload writes them; the others' only where the central lacks
  // them or holds an older write.
  for (const bool own : {true, false})
    written += SyncMarksCopyDifferent(ALocal, ACentral, target, AUpdateKey, own,
                                      own ? srSiteOwns : srNewestStamp, AFailures);
  return written;
}

}  // namespace pelok
