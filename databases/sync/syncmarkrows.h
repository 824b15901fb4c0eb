#pragma once
// The rows the synchronisation tool keeps of each site in a database beside the rows it
// copies, in rows of the table setting held for no company and without stamps, so that no
// copy reads them and each side keeps its own: the mark's row and its format, what a site last
// saw of the central's marks, the start of a joint restore's wait, and its notice at the
// central; beside them the names of the tool's server locks and the site's count read with
// its restore lock. What the marks tell is syncrestorewatch.h.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "lib/datetime.h"

namespace pelok {

class TDatabase;

// The table of the marks, as the tool names it when it cannot read or write them.
QString SyncMarksTable();

// Writes: raised after every pass that wrote rows of the site to the central database, at the
// site first; a site whose number is below the central's went back to an older copy of its
// database. Late: raised after a pass that wrote rows the other sites' stamps pass over
// (written after the site's clock was set back), with LateFrom the oldest stamp among them.
// Stored as "writes;late;lateFromMs".
struct TSyncMark {
  qint64 Writes = -1;  // -1: no mark
  qint64 Late = 0;
  TDateTime LateFrom = 0;
  bool operator==(const TSyncMark&) const = default;
};
// The marks of ADatabase by update key.
QHash<QString, TSyncMark> SyncReadMarks(TDatabase& ADatabase);
void SyncWriteMark(TDatabase& ADatabase, const QString& AUpdateKey, const TSyncMark& AMark);
// Whether ADatabase lacks the table of the marks.
bool SyncMarksTableMissing(TDatabase& ADatabase);

// The central's counts as this site last saw them, by update key.
QHash<QString, qint64> SyncReadSeenMarks(TDatabase& ALocal);
void SyncWriteSeenMarks(TDatabase& ALocal, const QHash<QString, qint64>& ASeen);

// When the programs of a site first saw its restore wait for the other sites (the central
// counting less of the site than a PC saw), kept in the site's database beside the marks so
// that every program of every PC of the site measures one wait, whatever restarts. Kept for
// the site's count at the time (the count does not move while the site waits): a row of
// another count is an earlier restore's. Times are the site database server's clock in ms.
struct TSyncWaitReads {
  // When the wait began; none: no wait of this count began yet.
  std::optional<qint64> Since;
  // A row of the key exists (of this count or not): one of another count is dropped once the
  // site is in step.
  bool Kept = false;
  // The server's clock now.
  qint64 NowMS = 0;
};
TSyncWaitReads SyncReadWait(TDatabase& ALocal, const QString& AUpdateKey, qint64 ASite);
// Keeps ASinceMS as the wait's start for ASite unless a program kept one for that count.
void SyncKeepWait(TDatabase& ALocal, const QString& AUpdateKey, qint64 ASite, qint64 ASinceMS);
// The wait is over: with ALost, rows counted by some PC were found nowhere, and the row is
// kept for the site's count from now on, AOverSite, so that a PC that saw more and meets the
// restore later ends at once; else (everything came back) it goes.
void SyncEndWait(TDatabase& ALocal, const QString& AUpdateKey, bool ALost = false,
                 qint64 AOverSite = -1);

// What the central keeps of a site restored together with it (section SyncRestore, by the
// site's update key): a number the site wrote when it first saw its restore; and of every other
// site that gave its rows back since (section SyncHeard, "restored site" + " " + "site"), the
// notice it answered. A site that has not answered may still hold rows the restored site lost.
struct TSyncRestoreNotices {
  QHash<QString, qint64> Notices;
  QHash<QString, qint64> Heard;
  // The sites counted at the central (AMarks) other than ARestored that have not given back
  // since ARestored's notice, sorted (none without a notice).
  QStringList Unheard(const QString& ARestored, const QHash<QString, TSyncMark>& AMarks) const;
  // The notices of other sites that ASite has not answered yet, by restored site.
  QHash<QString, qint64> Owed(const QString& ASite) const;
};
TSyncRestoreNotices SyncReadRestoreNotices(TDatabase& ACentral);
void SyncWriteRestoreNotice(TDatabase& ACentral, const QString& AUpdateKey, qint64 ANotice);
// The restored site has every row back: its notice ends (its value 0).
void SyncEndRestoreNotice(TDatabase& ACentral, const QString& AUpdateKey);
void SyncWriteHeard(TDatabase& ACentral, const QString& ARestored, const QString& ASite,
                    qint64 ANotice);

// The names of the tool's server locks, which are the server's and not the database's: one
// name per database (as the connection's parameters name it) and purpose, of at most 64
// characters. A pass holds its update key's; a take-back holds the restore lock of the
// site's database.
QString SyncPassLockName(const QString& ADatabase, const QString& AUpdateKey);
QString SyncRestoreLockName(const TDatabase& ALocal);

// The site's own count in ALocal and whether another session holds the restore lock
// ALockName, in one read.
struct TSyncLocalState {
  qint64 Writes = -1;
  bool TakingBack = false;
};
TSyncLocalState SyncReadLocalState(TDatabase& ALocal, const QString& AUpdateKey,
                                   const QString& ALockName);

}  // namespace pelok
