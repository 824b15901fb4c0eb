#pragma once
// The copies of rows between a site and the central after a restore: a restored site takes its
// rows back, brings down those other sites gave back later, and gives back to a central that
// went back. When each is due is syncrestorewatch.h and syncmarkstate.h.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "databases/sync/syncstorage.h"
#include "databases/sync/synctablesinprogress.h"

namespace pelok {

class TDatabase;

using TSyncTableError = std::function<void(const QString& ATable, const QString& AMessage)>;

// Brings down from ACentral the rows of AUpdateKey in ATable that ALocal lacks or holds with
// an older stamp (rows another site gave back after a joint restore). The rows written; a row
// refused lands in AFailures.
qint64 SyncTakeBackNewer(TDatabase& ACentral, TDatabase& ALocal, const QString& ATable,
                         const QString& AUpdateKey, QList<TSyncFailure>& AFailures);

// Takes back the rows of AUpdateKey that ACentral holds with other values than ALocal, in
// the tables of AStep still pending (done ones leave it, their rows added to it), the
// central's copy winning whatever the stamps. A table that fails is named to AOnError and
// stays pending.
void SyncTakeBack(TDatabase& ACentral, TDatabase& ALocal, const QStringList& ATables,
                  const QString& AUpdateKey, TSyncTablesInProgress& AStep,
                  const TSyncTableError& AOnError);

// Gives ATable's rows back to a central that went back: those of every site that ACentral
// lacks or holds older (AUpdateKey's rows as an upload writes them). The rows written; a
// row refused lands in AFailures.
qint64 SyncGiveBack(TDatabase& ALocal, TDatabase& ACentral, const QString& ATable,
                    const QString& AUpdateKey, QList<TSyncFailure>& AFailures);

}  // namespace pelok
