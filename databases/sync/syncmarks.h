#pragma once
// What the marks of the synchronisation tell after a database went back to a backup, and
// what the tool and the main program then do. The marks themselves are TSyncMark
// (syncstorage.h): each site's count of its writes to the central, kept at the site and at
// the central. Beside them each site keeps the central's marks as it last saw them
// (section SyncSeen of its setting table), and the programs of a PC keep in a file beside
// the settings file the site's own count as they last saw it (TSyncSeenCount), which no
// restore of the database takes back.
//
// Event, how it is seen, what is done:
//
// - The site's database went back.
//     Seen: its own count is below the central's count of the site, or below what the
//     programs of this PC last saw.
//     Done: the main program's next save waits while the site's rows at the central are
//     taken back, the central's copy replacing the site's whatever the stamps (the site's
//     copy is older work, or new work under a number the central's record holds); then the
//     site's count is raised to the central's. The tool does the same at its next pass
//     before it uploads. Both say so in Japanese.
// - The same while the central cannot be reached.
//     Seen: only by what this PC last saw.
//     Done: saving is refused with a message until the central answers; nothing is
//     numbered from the restored tables meanwhile.
// - The central went back.
//     Seen: the central's count of some site is below what this site last saw of it.
//     Done: said in red at once; every table is compared at once both ways; the site gives
//     back every row the central lacks or holds older, whoever wrote it; then the central's
//     counts are raised to what the site saw.
// - A site and the central restored together.
//     Seen: not by the restored site; the other sites see the central behind.
//     Done: as above at the other sites; the raised count makes the restored site take its
//     rows back, and its main program waits for them.
//
// A take-back and a save never run at once: the one that takes back holds a named lock of
// the local server, and a save waits while another session holds it.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "databases/sync/syncstorage.h"

namespace pelok {

class TDatabase;
class TLocalSetting;

// The decisions, without a server.
class TSyncMarks {
 public:
  // Whether a site's database went back: its own count ALocal is below the central's count
  // of it ACentral or below ARemembered, what a program of this PC last saw of it (-1 where
  // either is unknown).
  static bool SiteRestored(qint64 ALocal, qint64 ACentral, qint64 ARemembered);
  // Whether a take-back can end: the central counts at least what this PC last saw.
  static bool CentralHoldsAll(qint64 ACentral, qint64 ARemembered);
  // The sites whose count at the central is below what this site last saw of it, sorted.
  static QStringList CentralBehind(const QHash<QString, qint64>& ASeen,
                                   const QHash<QString, TSyncMark>& ACentral);
  // ASeen raised to the central's counts.
  static QHash<QString, qint64> Raised(QHash<QString, qint64> ASeen,
                                       const QHash<QString, TSyncMark>& ACentral);
};

// What the programs of this PC last saw of the site's own count, in a file beside the
// settings file ("pelok_syncstate.ini"), which no restore of the database takes back. Kept
// for one database and update key; another pair reads as none.
class TSyncSeenCount {
 public:
  TSyncSeenCount(const QString& ASettingFile, const QString& ADatabase, const QString& AUpdateKey);
  ~TSyncSeenCount();
  TSyncSeenCount(const TSyncSeenCount&) = delete;
  TSyncSeenCount& operator=(const TSyncSeenCount&) = delete;
  // -1: none.
  qint64 Read() const;
  // Raises the count to AWrites (never lowers it).
  void Raise(qint64 AWrites);
  // Sets it: after a take-back the site counts what the central held.
  void Set(qint64 AWrites);

 private:
  std::unique_ptr<TLocalSetting> FFile;
  QString FOf;
};

// The central's counts as this site last saw them, by update key.
QHash<QString, qint64> SyncReadSeenMarks(TDatabase& ALocal);
void SyncWriteSeenMarks(TDatabase& ALocal, const QHash<QString, qint64>& ASeen);

// The named lock of a take-back on the local server: taken within ASeconds (0: at once), or
// false. Released by SyncReleaseRestoreLock or with the session.
bool SyncTakeRestoreLock(TDatabase& ALocal, int ASeconds);
void SyncReleaseRestoreLock(TDatabase& ALocal);

// The site's own count in ALocal and whether another session takes back now, in one read.
struct TSyncLocalState {
  qint64 Writes = -1;
  bool TakingBack = false;
};
TSyncLocalState SyncReadLocalState(TDatabase& ALocal, const QString& AUpdateKey);

using TSyncTableError = std::function<void(const QString& ATable, const QString& AMessage)>;

// Takes back the rows of AUpdateKey that ACentral holds with other values than ALocal, in
// the tables of APending (done ones leave it), the central's copy winning whatever the
// stamps. A table that fails is named to AOnError and stays. The rows taken back.
qint64 SyncTakeBack(TDatabase& ACentral, TDatabase& ALocal, const QStringList& ATables,
                    const QString& AUpdateKey, QSet<QString>& APending,
                    const TSyncTableError& AOnError);

// Gives ATable's rows back to a central that went back: those of every site that ACentral
// lacks or holds older (AUpdateKey's rows as an upload writes them). The rows written; a
// row refused lands in AFailures.
qint64 SyncGiveBack(TDatabase& ALocal, TDatabase& ACentral, const QString& ATable,
                    const QString& AUpdateKey, QList<TSyncFailure>& AFailures);

}  // namespace pelok
