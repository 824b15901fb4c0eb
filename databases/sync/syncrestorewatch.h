#pragma once
// What the marks of the synchronisation tell after a database went back to a backup, and
// what the tool and the main program then do. The marks are TSyncMark (syncmarkrows.h): each
// site's count of its writes to the central, kept at the site and at the central. Beside them
// each site keeps the central's marks as it last saw them (section SyncSeen of its setting
// table), and the programs of a PC keep in a file beside the settings file the site's own
// count as they last saw it (TSyncSeenCount, syncstatefile.h), which no restore of the database
// takes back. Both programs decide a take-back alike, on the same three counts (TSyncRestoreWatch).
//
// Event, how it is seen, what is done:
//
// - The site's database went back.
//     Seen: its own count is below the central's count of the site, or below what the
//     programs of this PC last saw; the central counts at least what this PC saw.
//     Done: the main program's next numbered save waits while the site's rows at the central
//     are taken back, the central's copy replacing the site's whatever the stamps (the
//     site's copy is older work, or new work under a number the central's record holds);
//     then the site's count is raised to the central's. The tool does the same at its next
//     pass, and uploads none of the site's rows before. Both say so in Japanese.
// - The same while the central cannot be reached.
//     Seen: only by what this PC last saw.
//     Done: numbered saves are refused with a message until the central answers; the tool
//     uploads nothing. Nothing is numbered from the restored tables meanwhile.
// - This PC never saw the central's count of the site (a new PC, a replaced disk, the state
//   file lost) and the central cannot be reached.
//     Seen: no count in the state file.
//     Done: numbered saves are refused with a message saying why and what to check: a
//     database restored meanwhile would number over the central's records. The central's
//     answer "no mark for this site" means it never received a write of the site: nothing
//     to take back, and a new site works from then on.
// - The central went back.
//     Seen: the central's count of some site is below what this site last saw of it.
//     Done: said in red at once; every table is compared at once both ways; the site gives
//     back every row the central lacks or holds older, whoever wrote it; then the central's
//     counts are raised to what the site saw.
// - A site and the central restored together.
//     Seen: at the restored site, the central counts less than this PC saw; at the other
//     sites, the central behind, or the restored site's notice unanswered.
//     Done: the restored site leaves a notice at the central (TSyncRestoreNotices) and its
//     database learns the highest numbers the tool of this PC sent (syncnumbers.h). The other
//     sites give back, raise the central's count of the restored site and answer the notice.
//     The restored site numbers and uploads nothing until the central counts what this PC
//     saw, or for SyncDatabase/RestoreWait minutes (10 unless set) since a program of the
//     site first saw the restore (kept in the site's database: one wait for every start and
//     every PC). Then it takes back what the central holds (unless the central counts less
//     than the site). The writes still not counted (this PC's count less the site's) are not
//     at the central: the user is told their number at most, the state file's path and the
//     sites not heard from since the restore, which may hold them. The site's numbers go on
//     past every number sent, and its count past what this PC saw. While sites are not heard
//     from, the site's own rows go up only over older stamps, and those that a site gives
//     back later come down (newer stamp or missing); once every site answered and the rows
//     came down, the notice goes.
// - The state file counts more than the site and the central (copied from another PC, or
//   left by an earlier installation of the same database).
//     Seen and done as a joint restore: after the wait the file is named and set right.
//
// A take-back and a save never run at once: the one that takes back holds the restore lock
// of the site's database (syncmarkrows.h) until the rows it took are committed, and a save waits
// while another session holds it. Both programs take back through one routine
// (synctakeback.h), which reads the counts again under that lock.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "databases/sync/syncmarkrows.h"
#include "databases/sync/synctablesinprogress.h"

namespace pelok {

// What a program reads to tell a restore of its site.
struct TSyncRestoreReads {
  // The site's own count in its database (-1: none).
  qint64 Site = -1;
  // The central's count of the site (-1: it holds none); none: the central was not reached.
  std::optional<qint64> Central;
  // What the programs of this PC last saw of the site's count; none: never.
  std::optional<qint64> Pc;
  // The site database server's clock, and when the programs of the site first saw the
  // central count less than a PC saw (none: not yet); kept in the site's database
  // (SyncReadWait), so that a restart or another PC waits no longer.
  qint64 NowMS = 0;
  std::optional<qint64> WaitSince;
};

enum TSyncRestoreStep {
  rsInStep,       // nothing went back
  rsNeverSeen,    // this PC never saw the count and the central does not answer
  rsCentralAway,  // the site went back and the central does not answer
  rsWaiting,      // the central counts less than this PC saw: the other sites give back
  rsTakeBack,     // take the site's rows back from the central
  rsPcAhead,      // after the wait, a central behind the site: only the PC's count is set
};

struct TSyncRestoreDecision {
  TSyncRestoreStep Step = rsInStep;
  // rsTakeBack, rsPcAhead: what the site counts once its rows are back.
  qint64 Target = -1;
  // rsTakeBack, rsPcAhead: the writes this PC saw that nothing holds after the wait.
  qint64 Lost = 0;
  // rsTakeBack, rsPcAhead: what the site and the PC count once it is settled: past every
  // write this PC saw, so that another site that gives them back later and raises the
  // central's count to what it saw never makes the site look restored again.
  qint64 Settled = -1;
  // rsWaiting: how long at most.
  qint64 WaitLeftMS = 0;
  // The site's count it was made on: a take-back that finds it moved since knows that
  // another program took the rows back meanwhile.
  qint64 Site = -1;
  // The wait begins now: the caller keeps NowMS as its start (SyncKeepWait).
  bool WaitBegins = false;
};

// The one take-back decision of the tool and the main program, and the tables of a take-back
// in progress.
class TSyncRestoreWatch {
 public:
  TSyncRestoreWatch(const QStringList& ATables, qint64 AWaitMS);
  TSyncRestoreDecision Decide(const TSyncRestoreReads& AReads);
  // A restore seen and not over: its tables are not uploaded, numbered saves wait.
  bool Restoring() const { return FTables.Active(); }
  TSyncTablesInProgress& Tables() { return FTables; }
  const TSyncTablesInProgress& Tables() const { return FTables; }
  // The rows are back and the site's count raised.
  void End();

 private:
  // The decision, before it is checked against the table above.
  TSyncRestoreDecision Choose(const TSyncRestoreReads& AReads);

  QStringList FTableNames;
  qint64 FWaitMS = 0;
  TSyncTablesInProgress FTables;
};

// The decisions on counts alone.
class TSyncMarks {
 public:
  // Whether a site's database went back: its own count ALocal is below the central's count
  // of it ACentral or below ARemembered, what a program of this PC last saw of it (-1 where
  // either is unknown).
  static bool SiteRestored(qint64 ALocal, qint64 ACentral, qint64 ARemembered);
  // The sites whose count at the central is below what this site last saw of it, sorted.
  static QStringList CentralBehind(const QHash<QString, qint64>& ASeen,
                                   const QHash<QString, TSyncMark>& ACentral);
  // ASeen raised to the central's counts.
  static QHash<QString, qint64> Raised(QHash<QString, qint64> ASeen,
                                       const QHash<QString, TSyncMark>& ACentral);
};

// What a take-back after the wait tells the user: at most ALost writes that the state file
// AStateFile counted are not at the central; AUnheard, the sites not heard from since the
// restore, may still hold them; their numbers are not drawn again.
QString SyncLostText(const QString& AStateFile, qint64 ALost, const QStringList& AUnheard);

}  // namespace pelok
