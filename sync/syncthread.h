#pragma once
// The worker of the synchronisation tool: keeps the site's local company database and the
// central one in step, table by table. Upload copies the rows this site wrote (its update
// key) to the central database, download copies every other site's rows to the local one.
// A copied row keeps its updateKey and updateTime, so it never travels back.
//
// One pass runs at once, then one after each wait, until Stop. Settings come from the
// settings file once, at creation, through databases/settings/syncsettings.h: SyncDatabase
// (SyncInterval, Actions, SyncTables, CompareInterval and the central connection), and the
// update key and the local database as the main program reads them. Each table is compared
// whole at the first pass, then every CompareInterval; a table copied whole from the
// beginning (into a side that held none of its rows) counts as compared as the copy began.
// Progress reaches the handler on the main thread, in order, while the worker waits.
//
// Beside the rows the tool keeps a mark of each site on both sides (TSyncMark): a site whose
// database went back to an older copy of itself (restored from a backup) finds its number of
// writes below the central's, or below what the programs of this PC last saw, at its next
// pass; deciding as the main program does (TSyncRestoreWatch), it then takes back from the
// central every row of its own that the central holds, its copy winning whatever the stamps,
// says so (SYNC_RESTORED, with the count), and only then uploads again. A central that went back
// (its marks below what the site last saw of them) is said at once (SYNC_CENTRAL_BEHIND),
// gets back every row of the site's database it lacks or holds older, and has its marks
// raised again (SYNC_GIVEN_BACK); syncrestorewatch.h has the whole table.
// A clock set back is seen at the pass after the step (the clock went back against the time
// that passed, or the site's newest row at the central lies ahead of it; syncclock.h has the
// table): its tables are compared at once, and each pass reads the rows written since the one
// before, whatever their stamps. The rows that the other sites' stamps pass over raise the
// site's late number, and the other sites read that site's rows again from the oldest of them.

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "databases/settings/syncsettings.h"
#include "databases/sync/synccatalog.h"
#include "databases/sync/syncstorage.h"
#include "lib/handover.h"
#include "sync/syncclock.h"
#include "sync/syncstatus.h"

namespace pelok {

class TDatabase;
class TSyncPassLock;
class TSyncThread;
class TSyncMarkState;
class TSyncSeenCount;

using TSyncProgressEvent =
    std::function<void(TSyncThread* Sender, TSyncStatus AStatus, const QString& AMsg,
                       const QString& AValue, int AMax, int APosition)>;

// A pass left out because another tool holds the update key's lock is tried again after
// this wait, or the interval when that is shorter (a second at least).
inline constexpr qint64 SyncLockRetryMS = 15000;
// The longest wait between two passes: a wait the clock cannot add to now would end at once.
inline constexpr qint64 SyncLongestWaitMS = qint64(366) * 86400000;

class TSyncThread {
 public:
  // Loads the settings of AConfigFileName and starts the worker, which connects both
  // databases (a failed connection is tried again by the first statement of a pass) and runs
  // the first pass.
  TSyncThread(const QString& AConfigFileName, TSyncProgressEvent AOnProgress);
  // Stop, Close and WaitFor.
  ~TSyncThread();
  TSyncThread(const TSyncThread&) = delete;
  TSyncThread& operator=(const TSyncThread&) = delete;

  // Both wake a waiting worker: the next pass starts at once.
  void SetActions(int AActions);
  // Minutes; below 0 counts as 0.
  void SetInterval(int AMinutes);
  // The worker ends after the pass in progress, or at once while it waits.
  void Stop();
  // Drops a report waiting for the main thread and refuses further ones, so that the main
  // thread can join a worker that is reporting.
  void CloseReports();
  // Joins the worker (after Stop).
  void WaitFor();
  bool Finished() const { return FFinished.load(); }

  const QString& UpdateKey() const { return FUpdateKey; }
  // What the local database was opened with.
  const TConnectionParams& LocalParams() const;
  const QStringList& Tables() const { return FTables; }
  int Actions() const { return FActions.load(); }
  qint64 IntervalMS() const { return FIntervalMS.load(); }

 private:
  void LoadSettings();
  void Execute();
  void Report(TSyncStatus AStatus, const QString& AMsg, const QString& AValue, int AMax,
              int APosition);
  // Takes the update key's lock on both sides (SYNC_WAIT and false when another tool holds
  // one; SYNC_LINK_ERROR with the cause for a side that cannot be asked).
  bool BeginPass();
  void EndPass();
  // After the marks were read: a side without its lock, or a central database without the
  // table of the marks (said once), leaves the marks unread.
  void CheckCentralSetup();
  void Upload();
  void Download();
  // The marks of both sides and the clocks at the start of a pass.
  void ReadMarks();
  // Takes back the rows of this site that the central holds, after a restore
  // (synctakeback.h, as the main program does).
  void Restore();
  // Gives the central that went back the rows it lacks or holds older (syncrestorecopies.h).
  void GiveBack();
  // After a joint restore that ended with writes found nowhere: the site's own rows that
  // other sites gave back to the central since come down (syncrestorecopies.h).
  void TakeBackGivenRows();
  // What this site saw of the central's marks, raised to this pass's.
  void KeepSeenMarks();
  // After an upload that wrote rows: raises the marks.
  void WriteMarks();
  // The other sites' late numbers that moved since the last look: their rows are read again
  // from the stamp given, or, where several moves were missed, compared.
  void TakeLateMarks();
  // A mark that could not be read or written.
  void ReportMarksError(const std::exception& AError);
  // What a direction reads of all its tables at its start, beside the stamps: the
  // destination's tables, the plans of the comparisons due, and the tables due whose sides
  // were found equal then (as of EqualAt), which need no comparison of their own.
  struct TDirectionTables {
    std::optional<TSyncCatalog> Destination;
    QHash<QString, TSyncComparePlan> Plans;
    QSet<QString> Equal;
    qint64 EqualAt = 0;
  };
  // One direction over every table; ADownload picks the direction.
  void CopyTables(bool ADownload);
  // Whether the table of ATableKey ("U:" or "D:" and its name) is due a comparison.
  bool ComparisonDue(const QString& ATableKey) const;
  TDirectionTables ReadDirectionTables(bool ADownload, const TSyncChanges& AChanges);
  // One table in one direction; FTableCounts holds what was written so far when it raises.
  // AChanges and ATables: what the direction found for every table at its start (none: the
  // table reads its stamps and columns alone).
  TSyncCounts CopyTable(const QString& ATable, bool ADownload, const TSyncChanges* AChanges,
                        const TDirectionTables* ATables);

  QString FConfigFileName;
  TSyncProgressEvent FOnProgress;
  std::mutex FLock;  // held while the settings are loaded and around the wake-up
  std::condition_variable FStopEvent;
  bool FSignalled = false;  // the manual-reset event's state, under FLock
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<qint64> FIntervalMS{0};
  std::atomic<int> FActions{0};
  QStringList FTables;
  QString FUpdateKey;
  // Both made and used by the worker alone.
  TConnectionParams FCentralParams;
  TConnectionParams FLocalParams;
  std::unique_ptr<TDatabase> FRemoteDatabase;
  std::unique_ptr<TDatabase> FLocalDatabase;
  TSyncCounts FTableCounts;
  // A table of this pass failed for a right the user lacks.
  bool FRightsRefused = false;
  // Rows the destination refused, by direction and table ("U:" or "D:" and the name):
  // tried again at every pass until they are written.
  QHash<QString, QList<TSyncFailure>> FFailures;
  // When each direction and table was last compared whole (FClock's milliseconds), and the
  // wait between two comparisons.
  QHash<QString, qint64> FCompared;
  qint64 FCompareMS = 0;
  QElapsedTimer FClock;
  // The clocks from pass to pass: a step back, and from which stamp each table's upload reads.
  TSyncClock FPassClock;
  // The marks of both sides and what is done on them from pass to pass (syncmarkstate.h), and
  // the site's own count as the programs of this PC last saw it.
  std::unique_ptr<TSyncMarkState> FMarks;
  std::unique_ptr<TSyncSeenCount> FSeenCount;
  // The highest numbers by series among the rows sent to the central and not yet kept in
  // the state file (syncnumbers.h).
  QHash<QString, qint64> FNumbersSent;
  // The numbers of the state file were given to the site's database during this wait; the
  // state file was given the site's numbers when it kept none.
  bool FNumbersKept = false;
  bool FNumbersRead = false;
  // One pass per update key on each side; why a side's lock could not be asked this pass.
  std::unique_ptr<TSyncPassLock> FLocalLock;
  std::unique_ptr<TSyncPassLock> FRemoteLock;
  QString FLockError;
  TMainThreadGate FGate;
  std::unique_ptr<TDeviceThread> FThread;
};

}  // namespace pelok
