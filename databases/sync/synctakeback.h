#pragma once
// Taking a restored site's rows back from the central database, once the restore decision
// (TSyncRestoreWatch, syncrestorewatch.h) says so: the one routine of the synchronisation tool and
// of the main program, so that neither can take back over work the other let the user do since.
//
// Under the restore lock of the site's database, held from before the counts are read until
// the mark is written: the site's count and the central's are read again (a decision made on
// counts read before the lock may be stale: the other program may have taken the rows back,
// and the user saved since); rows are copied as decided while the site's count is the one
// the decision was made on, and once it moved only where the central counts more than the
// site; the site's mark is raised from a fresh read of it, never from a copy read earlier;
// and the PC's count is set to it. The programs keep only their words to the user.

#include <QString>
#include <QStringList>

#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncrestorecopies.h"
#include "databases/sync/syncrestorewatch.h"
#include "databases/sync/syncstatefile.h"
#include "databases/sync/synctablesinprogress.h"

namespace pelok {

class TDatabase;

// What a take-back works on: the central and the site's databases, the tables and the site's
// update key, the restore lock of the site's database and the PC's count of the site.
struct TSyncTakeBackSite {
  TDatabase& Central;
  TDatabase& Local;
  const QStringList& Tables;
  const QString& UpdateKey;
  const QString& LockName;
  TSyncSeenCount& PcCount;
};

enum TSyncTakeBackOutcome {
  tbBusy,     // another session held the restore lock past the wait: nothing was done
  tbPending,  // tables are left that could not be taken back: the site's count stays
  tbDone,     // the site counts what the central holds of it (the mark and the PC's count set)
};

struct TSyncTakeBackResult {
  TSyncTakeBackOutcome Outcome = tbBusy;
  // Whether this call copied: false when the site already counted what the central holds
  // (another program took the rows back while this one decided or waited), or when the
  // central counts less than the site.
  bool Copied = false;
  // The rows taken back so far by this take-back (all its calls, as ATables counts them).
  qint64 Rows = 0;
  // tbDone: the site's mark as it stands now.
  TSyncMark Mark;
  // tbDone: the writes this PC saw that nothing holds (the decision's, less what the central
  // counts beyond the decision's target now).
  qint64 Lost = 0;
};

// Takes the site's rows back on ADecision (rsTakeBack or rsPcAhead), waiting at most
// AWaitSeconds for the restore lock. ATables: the tables still pending (done ones leave it);
// a table that fails is named to AOnError and stays pending. Raises what a read or a write of
// the marks raised, the lock released.
TSyncTakeBackResult SyncTakeBackRestored(const TSyncTakeBackSite& ASite,
                                         const TSyncRestoreDecision& ADecision, int AWaitSeconds,
                                         TSyncTablesInProgress& ATables,
                                         const TSyncTableError& AOnError);

}  // namespace pelok
