#include "sync/syncthread.h"

#include <chrono>
#include <optional>

#include "databases/database.h"
#include "databases/localsettings.h"
#include "databases/syncstorage.h"
#include "lib/errors.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

QString SyncErrorText(const std::exception& AError) {
  if (const auto* own = dynamic_cast<const Exception*>(&AError)) return own->Message();
  return QString::fromLocal8Bit(AError.what());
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
  // Connections of their own, never the process-wide one.
  FRemoteDatabase = std::make_unique<TDatabase>(databases.Central, false);
  FLocalDatabase = std::make_unique<TDatabase>(databases.Local, false);
}

const TConnectionParams& TSyncThread::LocalParams() const {
  return FLocalDatabase->Params();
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

void TSyncThread::Report(const QString& AStatus, const QString& AMsg, const QString& AValue,
                         int AMax, int APosition) {
  if (!FOnProgress) return;
  FGate.Run([&] { FOnProgress(this, AStatus, AMsg, AValue, AMax, APosition); });
}

void TSyncThread::Execute() {
  while (!FTerminated.load()) {
    // The event is cleared as the pass begins, not as it ends: a change handed over while
    // the pass reports its end must still wake the wait that follows.
    {
      std::lock_guard<std::mutex> guard(FLock);
      FSignalled = false;
    }
    Report(QStringLiteral("SYNC_START"), QStringLiteral("データ同期開始"), FUpdateKey, 0, 0);
    const int actions = FActions.load();
    if (actions & SyncActionUpload) Upload();
    if (actions & SyncActionDownload) Download();
    const qint64 interval = FIntervalMS.load();
    Report(QStringLiteral("SYNC_END"), QStringLiteral("データ同期終了"),
           QString::number(interval / 1000) + QStringLiteral("[s]待機"), 0, 0);
    std::unique_lock<std::mutex> lock(FLock);
    if (FTerminated.load()) break;
    FStopEvent.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(0, interval)),
                        [this] { return FSignalled; });
  }
  FFinished.store(true);
}

void TSyncThread::Upload() {
  CopyTables(false);
}

void TSyncThread::Download() {
  CopyTables(true);
}

void TSyncThread::CopyTables(bool ADownload) {
  const int n = static_cast<int>(FTables.size());
  Report(ADownload ? QStringLiteral("DOWNLOAD_START") : QStringLiteral("UPLOAD_START"),
         ADownload ? QStringLiteral("ダウンロード開始") : QStringLiteral("アップロード開始"),
         QString(), n, 0);
  // Which tables hold anything to copy, asked of each side once for every table: an idle
  // pass then reads no table alone. When that fails each table is read alone, and its own
  // statements say what is wrong with it.
  std::optional<TSyncChanges> changes;
  try {
    changes = SyncFindChanges(ADownload ? *FRemoteDatabase : *FLocalDatabase,
                              ADownload ? *FLocalDatabase : *FRemoteDatabase, FTables, FUpdateKey,
                              !ADownload);
  } catch (const std::exception&) {
    changes.reset();
  }
  for (int i = 0; i < n; ++i) {
    const QString& table = FTables[i];
    Report(
        ADownload ? QStringLiteral("DOWNLOAD_TABLE_START") : QStringLiteral("UPLOAD_TABLE_START"),
        table, QString(), n, i);
    TSyncCounts counts;
    try {
      counts = CopyTable(table, ADownload, changes ? &*changes : nullptr);
    } catch (const std::exception& E) {
      Report(QStringLiteral("TABLE_ERROR"), table, SyncErrorText(E), n, 0);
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
    Report(ADownload ? QStringLiteral("DOWNLOAD_TABLE_END") : QStringLiteral("UPLOAD_TABLE_END"),
           message, QString::number(written), n, i);
  }
  Report(ADownload ? QStringLiteral("DOWNLOAD_END") : QStringLiteral("UPLOAD_END"),
         ADownload ? QStringLiteral("ダウンロード終了") : QStringLiteral("アップロード終了"),
         QString(), 0, 0);
}

TSyncCounts TSyncThread::CopyTable(const QString& ATable, bool ADownload,
                                   const TSyncChanges* AChanges) {
  FTableCounts = TSyncCounts();
  TDatabase& source = ADownload ? *FRemoteDatabase : *FLocalDatabase;
  TDatabase& destination = ADownload ? *FLocalDatabase : *FRemoteDatabase;
  // Rows refused before are tried again first, by their keys: the stamps have moved past
  // them. Each one still refused is named again at the end of the table, every pass.
  // Remembered by direction and table, as are the comparisons.
  const QString tableKey = (ADownload ? QStringLiteral("D:") : QStringLiteral("U:")) + ATable;
  // Now and then both sides are compared whole: rows the stamps pass over (written under
  // a clock that was set back, or refused before the tool was restarted) follow then.
  const auto compared = FCompared.constFind(tableKey);
  const bool compare =
      compared == FCompared.constEnd() || FClock.elapsed() - *compared >= FCompareMS;
  // Nothing to read, nothing refused before, no comparison due: the table is in step.
  if (AChanges && !AChanges->Changed.contains(ATable) && !compare &&
      FFailures.value(tableKey).isEmpty())
    return FTableCounts;
  const TSyncTable target = SyncReadTable(destination, ATable);
  QList<TSyncFailure> failures;
  const auto report = [&]() {
    QList<TSyncFailure> kept;
    QSet<QString> named;
    for (const TSyncFailure& failure : failures) {
      if (named.contains(failure.KeyText)) continue;
      named.insert(failure.KeyText);
      kept.append(failure);
      Report(QStringLiteral("TABLE_ERROR"), ATable,
             QStringLiteral("行 %1 を書き込めません: %2").arg(failure.KeyText, failure.Reason),
             static_cast<int>(FTables.size()), 0);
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
    const QList<TSyncFailure> before = FFailures.value(tableKey);
    if (!before.isEmpty()) {
      QList<QStringList> keys;
      for (const TSyncFailure& failure : before) keys << failure.KeyValues;
      FTableCounts +=
          SyncWriteRows(destination, target,
                        SyncReadKeyedRows(source, target, FUpdateKey, !ADownload, keys), failures);
    }
    retried = true;
    const auto write = [&](const TQueryResult& ARows) {
      FTableCounts += SyncWriteRows(destination, target, ARows, failures);
    };
    // The stamps found for every table at the start of the direction, unless it was read
    // alone. Only this tool writes the rows they stamp, so they have not moved since.
    if (ADownload) {
      const TSyncStamps stamps = AChanges ? AChanges->Stamps.value(ATable)
                                          : SyncSiteStamps(destination, ATable, FUpdateKey);
      if (!AChanges || AChanges->Changed.contains(ATable))
        SyncReadSiteRows(source, target, FUpdateKey, stamps, write);
    } else {
      const TSyncStamps stamps = AChanges ? AChanges->Stamps.value(ATable) : TSyncStamps();
      const TDateTime stamp = !AChanges          ? SyncOwnStamp(destination, ATable, FUpdateKey)
                              : stamps.isEmpty() ? TDateTime(0)
                                                 : stamps.first().second;
      if (!AChanges || AChanges->Changed.contains(ATable))
        SyncReadOwnRows(source, target, FUpdateKey, stamp, write);
    }
    if (compare) {
      SyncCompareRows(source, destination, target, FUpdateKey, !ADownload,
                      [&](const QList<QStringList>& AKeys) {
                        write(SyncReadKeyedRows(source, target, FUpdateKey, !ADownload, AKeys));
                      });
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
