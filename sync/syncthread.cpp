#include "sync/syncthread.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "databases/connection.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/settings/localsettings.h"
#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncmarkstate.h"
#include "databases/sync/syncnumbers.h"
#include "databases/sync/syncpasslock.h"
#include "databases/sync/syncpipe.h"
#include "databases/sync/syncrestorecopies.h"
#include "databases/sync/syncrestorewatch.h"
#include "databases/sync/syncstatefile.h"
#include "databases/sync/syncstorage.h"
#include "databases/sync/synctablesinprogress.h"
#include "databases/sync/synctakeback.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

bool SyncRightsRefused(const std::exception& AError) {
  const auto* database = dynamic_cast<const EDatabaseError*>(&AError);
  return database && IsRightsError(*database);
}

}  // namespace

TSyncThread::TSyncThread(const QString& AConfigFileName, TSyncProgressEvent AOnProgress)
    : FConfigFileName(AConfigFileName), FOnProgress(std::move(AOnProgress)) {
  LoadSettings();
  FThread = std::make_unique<TDeviceThread>(QStringLiteral("SyncThread"),
                                            [this](TDeviceThread::TControl&) { Execute(); });
}

TSyncThread::~TSyncThread() {
  Stop();
  CloseReports();
  WaitFor();
}

void TSyncThread::LoadSettings() {
  std::lock_guard<std::mutex> guard(FLock);
  const TLocalSetting setting(FConfigFileName);
  const TSyncSettings sync = ReadSyncSettings(setting);
  FIntervalMS.store(sync.IntervalMS);
  FActions.store(sync.Actions);
  FCompareMS = sync.CompareIntervalMS;
  FClock.start();
  FTables = sync.Tables();
  const TSyncDatabaseSettings databases = ReadSyncDatabaseSettings(setting);
  FUpdateKey = databases.UpdateKey;
  // Connected by the worker (Execute): a server that does not answer holds up the first
  // pass, never the window that creates the thread.
  FCentralParams = databases.Central;
  FLocalParams = databases.Local;
  FSeenCount =
      std::make_unique<TSyncSeenCount>(FConfigFileName, databases.Local.Database, FUpdateKey);
  FMarks = std::make_unique<TSyncMarkState>(FUpdateKey, FTables, sync.RestoreWaitMS);
}

const TConnectionParams& TSyncThread::LocalParams() const {
  return FLocalParams;
}

void TSyncThread::SetActions(int AActions) {
  FActions.exchange(AActions);
  {
    std::lock_guard<std::mutex> guard(FLock);
    FSignalled = true;
  }
  FStopEvent.notify_all();
}

void TSyncThread::SetInterval(int AMinutes) {
  FIntervalMS.exchange(qint64(std::max(0, AMinutes)) * 60000);
  {
    std::lock_guard<std::mutex> guard(FLock);
    FSignalled = true;
  }
  FStopEvent.notify_all();
}

void TSyncThread::Stop() {
  FTerminated.store(true);
  {
    std::lock_guard<std::mutex> guard(FLock);
    FSignalled = true;
  }
  FStopEvent.notify_all();
}

void TSyncThread::CloseReports() {
  FGate.Close();
}

void TSyncThread::WaitFor() {
  FThread->Stop();
}

void TSyncThread::Report(TSyncStatus AStatus, const QString& AMsg, const QString& AValue, int AMax,
                         int APosition) {
  if (!FOnProgress) return;
  FGate.Run([&] { FOnProgress(this, AStatus, AMsg, AValue, AMax, APosition); });
}

void TSyncThread::Execute() {
  // Connections of their own, never the process-wide one.
  FRemoteDatabase = std::make_unique<TDatabase>(FCentralParams, false);
  FLocalDatabase = std::make_unique<TDatabase>(FLocalParams, false);
  while (!FTerminated.load()) {
    // The event is cleared as the pass begins, not as it ends: a change handed over while
    // the pass reports its end must still wake the wait that follows.
    {
      std::lock_guard<std::mutex> guard(FLock);
      FSignalled = false;
    }
    Report(sstSyncStart, QStringLiteral("データ同期開始"), FUpdateKey, 0, 0);
    const int actions = FActions.load();
    const bool run = actions == 0 || BeginPass();
    if (actions != 0 && run) {
      ReadMarks();
      CheckCentralSetup();
      Restore();
      // Giving back writes to the central: only where this site uploads.
      if (actions & SyncActionUpload) GiveBack();
    }
    if (run && !FMarks->Unset() && (actions & SyncActionUpload)) Upload();
    if (run && (actions & SyncActionDownload)) Download();
    // Still under the pass's lock: another tool of the key never reads half-kept marks.
    if (run && actions != 0) KeepSeenMarks();
    EndPass();
    if (run && actions != 0) FMarks->PassEnded();
    // A right granted since a refusal is given to a new session: both sides sign in again
    // at the next pass (out of the pass, whose lock the session holds).
    if (std::exchange(FRightsRefused, false)) {
      FRemoteDatabase->Disconnect();
      FLocalDatabase->Disconnect();
    }
    // The server keeps a prepared statement parsed while it lives, and a copy's writes are
    // megabytes each: kept between passes, every site's session would hold them at the
    // central. The next pass prepares what it needs again.
    for (TDatabase* database : {FRemoteDatabase.get(), FLocalDatabase.get()})
      if (database->Connection()) database->Connection()->ForgetPrepared();
    const qint64 interval = FIntervalMS.load();
    const qint64 wait = run ? interval : std::clamp<qint64>(interval, 1000, SyncLockRetryMS);
    Report(sstSyncEnd, QStringLiteral("データ同期終了"),
           QString::number(wait / 1000) + QStringLiteral("[s]待機"), 0, 0);
    std::unique_lock<std::mutex> lock(FLock);
    if (FTerminated.load()) break;
    FStopEvent.wait_for(lock,
                        std::chrono::milliseconds(std::clamp<qint64>(wait, 0, SyncLongestWaitMS)),
                        [this] { return FSignalled; });
  }
  FFinished.store(true);
}

void TSyncThread::ReadMarks() {
  FPassClock.StartPass(Now(), FClock.elapsed());
  try {
    FPassClock.SetServerNow(SyncServerNow(*FLocalDatabase));
    const TSyncMark local = SyncReadMarks(*FLocalDatabase).value(FUpdateKey);
    const QHash<QString, qint64> seen = SyncReadSeenMarks(*FLocalDatabase);
    QHash<QString, TSyncMark> central = SyncReadMarks(*FRemoteDatabase);
    // A site that uploads is counted at the central from its first pass, before its first
    // write (no count): a site restored with the central then knows to wait for its answer.
    // A central that refuses it now is asked again at the next pass.
    if (!central.contains(FUpdateKey) && (FActions.load() & SyncActionUpload)) {
      try {
        SyncWriteMark(*FRemoteDatabase, FUpdateKey, TSyncMark());
        central.insert(FUpdateKey, TSyncMark());
      } catch (const std::exception& E) {
        FRightsRefused = FRightsRefused || SyncRightsRefused(E);
      }
    }
    FMarks->MarksRead(local, central, seen, SyncReadRestoreNotices(*FRemoteDatabase));
  } catch (const std::exception& E) {
    FMarks->MarksUnread(ErrorText(E));
  }
}

void TSyncThread::ReportMarksError(const std::exception& AError) {
  Report(sstTableError, SyncMarksTable(), ErrorText(AError), static_cast<int>(FTables.size()), 0);
}

void TSyncThread::Restore() {
  if (!FMarks->MarksKnown()) return;
  // Asked again at every pass, on the counts the main program decides on: it may have taken
  // the rows back meanwhile.
  std::optional<qint64> pc;
  TSyncWaitReads wait;
  TSyncRestoreDecision decision;
  try {
    pc = FSeenCount->Read();
    wait = SyncReadWait(*FLocalDatabase, FUpdateKey, FMarks->LocalWrites());
    decision = FMarks->RestoreDecision(pc, wait);
    if (decision.WaitBegins) {
      SyncKeepWait(*FLocalDatabase, FUpdateKey, FMarks->LocalWrites(), wait.NowMS);
      // The other sites answer once they gave back what they hold.
      SyncWriteRestoreNotice(*FRemoteDatabase, FUpdateKey, wait.NowMS);
    }
    // While the site waits for the other sites its database learns the numbers this PC sent,
    // so that whichever program ends the wait numbers past them.
    if (decision.Step == rsWaiting && !FNumbersKept) {
      SyncRaiseNumberFloors(*FLocalDatabase, FSeenCount->Numbers());
      FNumbersKept = true;
    }
  } catch (const std::exception& E) {
    return ReportMarksError(E);
  }
  const int n = static_cast<int>(FTables.size());
  TSyncTablesInProgress& tables = FMarks->TakingBack();
  switch (decision.Step) {
    case rsInStep:
      FNumbersKept = false;
      try {
        if (wait.Kept && !wait.Since) SyncEndWait(*FLocalDatabase, FUpdateKey);
        FSeenCount->Raise(FMarks->LocalWrites());
        // A state file that kept no numbers yet learns them from the site in step, which
        // holds every row it sent.
        if (!FNumbersRead && FSeenCount->Numbers().isEmpty())
          FSeenCount->RaiseNumbers(SyncReadNumbers(*FLocalDatabase, FTables, FUpdateKey));
        FNumbersRead = true;
      } catch (const std::exception& E) {
        ReportMarksError(E);
      }
      return;
    case rsNeverSeen:
    case rsCentralAway:
    case rsWaiting:
      // The upload of every table not yet taken back waits.
      return;
    case rsPcAhead:
    case rsTakeBack:
      break;
  }
  // One take-back at a time, and no save of the main program meanwhile: it waits for the
  // lock. Held by another program (the main program takes back itself): the upload waits.
  TSyncTakeBackResult result;
  try {
    result = SyncTakeBackRestored({*FRemoteDatabase, *FLocalDatabase, FTables, FUpdateKey,
                                   SyncRestoreLockName(*FLocalDatabase), *FSeenCount},
                                  decision, 0, tables,
                                  [&](const QString& ATable, const QString& AMessage) {
                                    Report(sstTableError, ATable, AMessage, n, 0);
                                  });
  } catch (const std::exception& E) {
    return ReportMarksError(E);
  }
  if (result.Outcome != tbDone) return;
  FMarks->Restored(result.Mark);
  FNumbersKept = false;
  // Nothing came back (the main program took the rows back while this pass decided, and told
  // its user) and nothing is lost: nothing to say.
  if (result.Rows <= 0 && result.Lost <= 0) return;
  QString msg;
  if (result.Rows > 0)
    msg = QStringLiteral(
              "このPCのデータは同期サーバのデータより古くなっていました"
              "(バックアップからの復元など)。同期サーバから新しいデータを%1件戻しました")
              .arg(result.Rows);
  if (result.Lost > 0)
    msg += (msg.isEmpty() ? QString() : QStringLiteral("。")) +
           SyncLostText(FSeenCount->FileName(), result.Lost, FMarks->Unheard());
  Report(sstRestored, msg, QString::number(result.Rows), 0, 0);
}

void TSyncThread::GiveBack() {
  bool begins = false;
  if (!FMarks->GiveBackDue(begins)) return;
  const int n = static_cast<int>(FTables.size());
  TSyncTablesInProgress& tables = FMarks->GivingBack();
  if (begins) {
    Report(
        sstCentralBehind,
        QStringLiteral("同期サーバのデータが以前より古くなっています(バックアップからの復元"
                       "など)。すべてのテーブルを比べ、このPCにあるデータを同期サーバへ戻します"),
        FMarks->Behind().join(QLatin1Char(',')), 0, 0);
    // Every table is compared at once both ways: what the other sites give back comes down.
    FCompared.clear();
  }
  for (const QString& table : FTables) {
    if (!tables.Pending(table)) continue;
    try {
      QList<TSyncFailure> failures;
      tables.Add(SyncGiveBack(*FLocalDatabase, *FRemoteDatabase, table, FUpdateKey, failures));
      for (const TSyncFailure& failure : failures)
        Report(sstTableError, table, failure.Text(), n, 0);
      if (failures.isEmpty()) tables.Done(table);
    } catch (const std::exception& E) {
      Report(sstTableError, table, ErrorText(E), n, 0);
    }
  }
  if (!tables.AllDone()) return;
  // The rows are back: the central's marks are raised to what this site saw, so that a site
  // restored together with the central finds itself behind and takes its rows back.
  const qint64 given = tables.Rows();
  const QHash<QString, TSyncMark> raise = FMarks->CentralMarksToRaise();
  try {
    for (auto mark = raise.constBegin(); mark != raise.constEnd(); ++mark)
      SyncWriteMark(*FRemoteDatabase, mark.key(), mark.value());
  } catch (const std::exception& E) {
    // Every table is given back; the raise is tried again at the next pass.
    return ReportMarksError(E);
  }
  FMarks->CentralRaised(raise);
  try {
    for (auto notice = FMarks->Answering().constBegin(); notice != FMarks->Answering().constEnd();
         ++notice)
      SyncWriteHeard(*FRemoteDatabase, notice.key(), FUpdateKey, notice.value());
  } catch (const std::exception& E) {
    ReportMarksError(E);
  }
  Report(sstGivenBack, QStringLiteral("同期サーバへこのPCのデータを%1件戻しました").arg(given),
         QString::number(given), 0, 0);
}

void TSyncThread::KeepSeenMarks() {
  const std::optional<QHash<QString, qint64>> raised = FMarks->SeenToKeep();
  if (!raised) return;
  try {
    SyncWriteSeenMarks(*FLocalDatabase, *raised);
    FMarks->SeenKept(*raised);
  } catch (const std::exception& E) {
    ReportMarksError(E);
  }
}

void TSyncThread::WriteMarks() {
  const auto marks = FMarks->MarksAfterUpload();
  if (!marks) return;
  // The site's own mark first: cut between the two, the site is ahead of the central, which
  // the next raise mends; the other way round it would look restored.
  try {
    SyncWriteMark(*FLocalDatabase, FUpdateKey, marks->first);
    FMarks->LocalMarkWritten(marks->first);
    SyncWriteMark(*FRemoteDatabase, FUpdateKey, marks->second);
    FMarks->CentralMarkWritten(marks->second);
    FSeenCount->Raise(marks->first.Writes);
  } catch (const std::exception& E) {
    ReportMarksError(E);
  }
}

void TSyncThread::Upload() {
  FMarks->UploadStarts();
  CopyTables(false);
  WriteMarks();
  // The numbers sent, kept where no restore of the database takes them back.
  if (FNumbersSent.isEmpty()) return;
  try {
    FSeenCount->RaiseNumbers(FNumbersSent);
    FNumbersSent.clear();
  } catch (const std::exception& E) {
    ReportMarksError(E);
  }
}

void TSyncThread::Download() {
  // Rows another site gave back after a joint restore carry older stamps than the rows read
  // since: every table is compared.
  if (FMarks->OwnRowsDue())
    for (const QString& table : FTables) FCompared.remove(QStringLiteral("D:") + table);
  CopyTables(true);
  TakeBackGivenRows();
}

void TSyncThread::TakeBackGivenRows() {
  if (!FMarks->OwnRowsDue()) return;
  const int n = static_cast<int>(FTables.size());
  qint64 taken = 0;
  bool whole = true;
  for (const QString& table : FTables) {
    try {
      QList<TSyncFailure> failures;
      taken += SyncTakeBackNewer(*FRemoteDatabase, *FLocalDatabase, table, FUpdateKey, failures);
      for (const TSyncFailure& failure : failures)
        Report(sstTableError, table, failure.Text(), n, 0);
      whole = whole && failures.isEmpty();
    } catch (const std::exception& E) {
      Report(sstTableError, table, ErrorText(E), n, 0);
      whole = false;
    }
  }
  if (taken > 0)
    Report(sstRestored,
           QStringLiteral("他の店舗が同期サーバへ戻したこのPCのデータを%1件戻しました").arg(taken),
           QString::number(taken), 0, 0);
  if (!whole) return;
  FMarks->OwnRowsRead();
  if (!FMarks->NoticeEnds()) return;
  try {
    SyncEndRestoreNotice(*FRemoteDatabase, FUpdateKey);
    FMarks->NoticeEnded();
  } catch (const std::exception& E) {
    ReportMarksError(E);
  }
}

void TSyncThread::TakeLateMarks() {
  if (FMarks->TakeLateMarks())
    for (const QString& table : FTables) FCompared.remove(QStringLiteral("D:") + table);
}

void TSyncThread::CopyTables(bool ADownload) {
  const int n = static_cast<int>(FTables.size());
  Report(ADownload ? sstDownloadStart : sstUploadStart,
         ADownload ? QStringLiteral("ダウンロード開始") : QStringLiteral("アップロード開始"),
         QString(), n, 0);
  // Which tables hold anything to copy, asked of each side once for every table: an idle
  // pass then reads no table alone. When that fails each table is read alone, and its own
  // statements say what is wrong with it.
  QHash<QString, TSyncStamps> floors;
  if (ADownload) {
    TakeLateMarks();
    floors = FMarks->LateFloors();
  } else {
    const QHash<QString, TDateTime>& uploadFloors = FPassClock.UploadFloors();
    for (auto floor = uploadFloors.constBegin(); floor != uploadFloors.constEnd(); ++floor)
      floors.insert(floor.key(), {{FUpdateKey, floor.value()}});
  }
  std::optional<TSyncChanges> changes;
  try {
    changes = SyncFindChanges(ADownload ? *FRemoteDatabase : *FLocalDatabase,
                              ADownload ? *FLocalDatabase : *FRemoteDatabase, FTables, FUpdateKey,
                              !ADownload, floors);
  } catch (const std::exception&) {
    changes.reset();
  }
  if (!ADownload && changes) {
    // A clock set back since the last pass, or one that shows less than the site's newest
    // row at the central (first seen): the site's rows written since the step carry older
    // stamps than rows already copied, so its tables are compared at once.
    TDateTime newest = 0;
    for (const TSyncStamps& stamps : changes->Newest)
      for (const auto& stamp : stamps) newest = std::max(newest, stamp.second);
    if (FPassClock.CompareUploadNow(newest))
      for (const QString& table : FTables) FCompared.remove(QStringLiteral("U:") + table);
  }
  std::optional<TDirectionTables> tables;
  if (changes) tables = ReadDirectionTables(ADownload, *changes);
  // The tables whose upload waits for a restore's take-back: one line for the pass, however
  // many tables wait and however soon the next pass follows.
  QStringList heldBack;
  for (int i = 0; i < n; ++i) {
    const QString& table = FTables[i];
    Report(ADownload ? sstDownloadTableStart : sstUploadTableStart, table, QString(), n, i);
    TSyncCounts counts;
    try {
      // Without the marks a restore cannot be told; while a restore is in progress the
      // table's rows are not yet taken back.
      if (!ADownload && !FMarks->MarksKnown()) throw Exception(FMarks->MarksError());
      if (!ADownload && FMarks->UploadHeldBack(table)) {
        heldBack << table;
        counts.Errors = 1;
      } else {
        counts =
            CopyTable(table, ADownload, changes ? &*changes : nullptr, tables ? &*tables : nullptr);
        // Rows written from now on carry this pass's time or later; and other sites' rows
        // read again were read.
        if (ADownload)
          FMarks->LateTableRead(table);
        else
          FPassClock.UploadEnded(table);
      }
    } catch (const std::exception& E) {
      Report(sstTableError, table, ErrorText(E), n, 0);
      FRightsRefused = FRightsRefused || SyncRightsRefused(E);
      // The rows written before the failure stay written and counted; the end line says
      // that the copy is not whole.
      counts = FTableCounts;
      counts.Errors = std::max(counts.Errors, 1);
    }
    const int written = counts.Written();
    const QString format =
        ADownload ? QStringLiteral("%1 : %2件のダウンロード(追加=%3 / 更新=%4 / エラー=%5")
                  : QStringLiteral("%1 : %2件のアップロード(追加=%3 / 更新=%4 / エラー=%5");
    QString message =
        format.arg(table).arg(written).arg(counts.Inserted).arg(counts.Updated).arg(counts.Errors);
    // Rows left out because the destination holds a newer write of them.
    if (counts.Skipped > 0) message += QStringLiteral(" / 省略=%1").arg(counts.Skipped);
    Report(ADownload ? sstDownloadTableEnd : sstUploadTableEnd, message, QString::number(written),
           n, i);
  }
  if (!heldBack.isEmpty())
    Report(sstTableError, heldBack.join(QLatin1Char(',')),
           QStringLiteral("同期サーバのデータを戻し終えるまでアップロードしません"), n, 0);
  Report(ADownload ? sstDownloadEnd : sstUploadEnd,
         ADownload ? QStringLiteral("ダウンロード終了") : QStringLiteral("アップロード終了"),
         QString(), 0, 0);
}

bool TSyncThread::ComparisonDue(const QString& ATableKey) const {
  const auto compared = FCompared.constFind(ATableKey);
  return compared == FCompared.constEnd() || FClock.elapsed() - *compared >= FCompareMS;
}

TSyncThread::TDirectionTables TSyncThread::ReadDirectionTables(bool ADownload,
                                                               const TSyncChanges& AChanges) {
  TDatabase& source = ADownload ? *FRemoteDatabase : *FLocalDatabase;
  TDatabase& destination = ADownload ? *FLocalDatabase : *FRemoteDatabase;
  const QString prefix = ADownload ? QStringLiteral("D:") : QStringLiteral("U:");
  // Due a comparison; due one with nothing to copy and nothing refused before (its sides
  // can be compared now, with the others); and whether any table is read or written.
  QStringList due;
  QStringList idle;
  bool used = false;
  for (const QString& table : FTables) {
    const bool compare = ComparisonDue(prefix + table);
    const bool copy =
        AChanges.Changed.contains(table) || !FFailures.value(prefix + table).isEmpty();
    if (compare) due << table;
    if (compare && !copy) idle << table;
    used = used || compare || copy;
  }
  TDirectionTables result;
  if (!used) return result;
  try {
    result.Destination = SyncReadCatalog(destination, FTables);
    if (due.isEmpty()) return result;
    result.Plans = SyncPlanComparisons(source, SyncReadCatalog(source, due), destination,
                                       *result.Destination, due, FUpdateKey, !ADownload);
    result.EqualAt = FClock.elapsed();
    result.Equal = SyncEqualTables(source, destination, result.Plans, idle, FUpdateKey, !ADownload);
  } catch (const std::exception&) {
    // Each table then reads and compares alone, and its own statements name the fault.
    return TDirectionTables();
  }
  return result;
}

TSyncCounts TSyncThread::CopyTable(const QString& ATable, bool ADownload,
                                   const TSyncChanges* AChanges, const TDirectionTables* ATables) {
  FTableCounts = TSyncCounts();
  TDatabase& source = ADownload ? *FRemoteDatabase : *FLocalDatabase;
  TDatabase& destination = ADownload ? *FLocalDatabase : *FRemoteDatabase;
  // Rows refused before are tried again first, by their keys: the stamps have moved past
  // them. Each one still refused is named again at the end of the table, every pass.
  // Remembered by direction and table, as are the comparisons.
  const QString tableKey = (ADownload ? QStringLiteral("D:") : QStringLiteral("U:")) + ATable;
  // Now and then both sides are compared whole: rows the stamps pass over (written under
  // a clock that was set back, or refused before the tool was restarted) follow then.
  bool compare = ComparisonDue(tableKey);
  // Found equal with the direction's other tables at its start: compared then.
  if (compare && ATables && ATables->Equal.contains(ATable)) {
    FCompared.insert(tableKey, ATables->EqualAt);
    compare = false;
  }
  // Nothing to read, nothing refused before, no comparison due: the table is in step.
  if (AChanges && !AChanges->Changed.contains(ATable) && !compare &&
      FFailures.value(tableKey).isEmpty())
    return FTableCounts;
  const TSyncComparePlan* plan = nullptr;
  if (ATables) {
    const auto found = ATables->Plans.constFind(ATable);
    if (found != ATables->Plans.constEnd()) plan = &*found;
  }
  const TSyncTable target = plan ? plan->Destination
                            : ATables && ATables->Destination
                                ? SyncCatalogTable(*ATables->Destination, ATable)
                                : SyncReadTable(destination, ATable);
  QList<TSyncFailure> failures;
  const auto report = [&]() {
    QList<TSyncFailure> kept;
    QSet<QString> named;
    for (const TSyncFailure& failure : failures) {
      if (named.contains(failure.KeyText)) continue;
      named.insert(failure.KeyText);
      kept.append(failure);
      Report(sstTableError, ATable, failure.Text(), static_cast<int>(FTables.size()), 0);
    }
    // A row refused again by the comparison after the copy counts once.
    FTableCounts.Errors = static_cast<int>(kept.size());
    if (kept.isEmpty())
      FFailures.remove(tableKey);
    else
      FFailures.insert(tableKey, kept);
  };
  bool retried = false;
  try {
    // The stamps found for every table at the start of the direction, unless it was read
    // alone. Only this tool writes the rows they stamp, so they have not moved since. For
    // the upload the own stamp at the central as it is, and the read starts no later than
    // the last pass that copied the table (rows written since carry its time or later).
    TSyncStamps stamps;
    TDateTime newest = 0;
    TDateTime from = 0;
    if (ADownload) {
      stamps = AChanges ? AChanges->Stamps.value(ATable)
                        : SyncLowerStamps(SyncSiteStamps(destination, ATable, FUpdateKey),
                                          FMarks->LateFloors().value(ATable));
    } else {
      const TSyncStamps own = AChanges ? AChanges->Newest.value(ATable) : TSyncStamps();
      newest = !AChanges       ? SyncOwnStamp(destination, ATable, FUpdateKey)
               : own.isEmpty() ? TDateTime(0)
                               : own.first().second;
      from = FPassClock.UploadFrom(ATable, newest);
    }
    // The site's own rows replace their copies whatever the stamps, except while other sites
    // may still give back rows it lost in a joint restore: then only newer ones go up.
    const TSyncRule ownRule = !ADownload && FMarks->RecoveringLost() ? srNewestStamp : srSiteOwns;
    // A first copy: the destination holds no row of those the direction copies, so the
    // read starts from the beginning and the writes need not read the destination first.
    const bool fresh = ADownload ? stamps.isEmpty() : from == 0;
    // A block written, here or on the pipe's writing thread: it touches the destination and
    // what it is given, nothing of the engine's.
    const auto writeBlock = [&](const TQueryResult& ARows, bool AOrdered, TSyncWritten& AResult) {
      AResult.Counts =
          SyncWriteRows(destination, target, ARows, AResult.Failures, ownRule, fresh && AOrdered);
      if (ADownload || AResult.Counts.Written() == 0) return;
      SyncNoteNumbers(ATable, ARows, AResult.Numbers);
      const int column = ARows.FieldIndex(QStringLiteral("updateTime"));
      for (int row = 0; row < ARows.RecordCount(); ++row)
        if (!ARows.IsNull(row, column)) {
          const TDateTime stamp = ARows.DateTime(row, column);
          AResult.Oldest = AResult.Oldest == 0 ? stamp : std::min(AResult.Oldest, stamp);
        }
    };
    // What a block wrote, folded in on this thread. What a write of the site's rows means for
    // the other sites: rows in the order of their stamps from the central's newest less the
    // margin are found by their stamps; others (found by key, or older) raise the site's late
    // mark.
    const auto fold = [&](const TSyncWritten& AWritten, bool AOrdered) {
      FTableCounts += AWritten.Counts;
      failures += AWritten.Failures;
      if (ADownload || AWritten.Counts.Written() == 0) return;
      FMarks->UploadWrote(AWritten.Oldest, AOrdered, newest);
      for (auto number = AWritten.Numbers.constBegin(); number != AWritten.Numbers.constEnd();
           ++number)
        if (number.value() > FNumbersSent.value(number.key(), 0))
          FNumbersSent.insert(number.key(), number.value());
    };
    const auto byKeys = [&](const QList<QStringList>& AKeys) {
      TSyncWritten written;
      try {
        writeBlock(SyncReadKeyedRows(source, target, FUpdateKey, !ADownload, AKeys), false,
                   written);
      } catch (...) {
        fold(written, false);
        throw;
      }
      fold(written, false);
    };
    const QList<TSyncFailure> before = FFailures.value(tableKey);
    if (!before.isEmpty()) {
      QList<QStringList> keys;
      for (const TSyncFailure& failure : before) keys << failure.KeyValues;
      byKeys(keys);
    }
    retried = true;
    const qint64 copyStart = FClock.elapsed();
    bool whole = false;
    if (!AChanges || AChanges->Changed.contains(ATable)) {
      // The source is read while the destination writes the blocks read before.
      SyncPipe(
          [&](const TSyncRowsEvent& AOnRows) {
            return ADownload ? SyncReadSiteRows(source, target, FUpdateKey, stamps, AOnRows)
                             : SyncReadOwnRows(source, target, FUpdateKey, from, AOnRows);
          },
          [&](const TQueryResult& ARows, TSyncWritten& AWritten) {
            writeBlock(ARows, true, AWritten);
          },
          [&](const TSyncWritten& AWritten) { fold(AWritten, true); });
      whole = fresh;
    }
    // A table copied whole from the beginning counts as compared as the copy began: the
    // stamps passed over none of its rows (rows written since under a clock set back are
    // compared at the pass that sees the step, refused rows are tried again).
    if (compare && whole) {
      FCompared.insert(tableKey, copyStart);
    } else if (compare) {
      if (plan)
        SyncCompareRows(source, destination, *plan, FUpdateKey, !ADownload, byKeys, ownRule);
      else
        SyncCompareRows(source, destination, target, FUpdateKey, !ADownload, byKeys, ownRule);
      FCompared.insert(tableKey, FClock.elapsed());
    }
  } catch (...) {
    // Rows refused before the copy broke off are remembered all the same, and so are the
    // earlier ones when the copy broke off before they were tried again.
    if (!retried)
      for (const TSyncFailure& failure : FFailures.value(tableKey)) failures.append(failure);
    report();
    throw;
  }
  report();
  return FTableCounts;
}

}  // namespace pelok
