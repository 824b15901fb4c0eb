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

const char* const SyncSection = "SyncDatabase";

QString SyncErrorText(const std::exception& AError) {
  if (const auto* own = dynamic_cast<const Exception*>(&AError)) return own->Message();
  return QString::fromLocal8Bit(AError.what());
}

// A connection of its own to the server of the settings' section ASection.
std::unique_ptr<TDatabase> SyncOpenDatabase(const TLocalSetting& ASetting,
                                            const QString& ASection) {
  TStringList values;
  ASetting.ReadSectionValues(ASection, values);
  values.SetValues(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
  return std::make_unique<TDatabase>(TConnectionParams::FromList(values), false);
}

}  // namespace

QStringList DefaultSyncTables() {
  return QStringLiteral(
             "cash,contact,customer,customer_memo,customer_payment,customer_point,customer_shop,"
             "dealer,device,dm,dm_contact,identifier,master,menu,menu_sheet,order_item,order_main,"
             "relationship,schedule_legacy,setting,shop,shop_daily,slip,slip_ap,slip_claim,"
             "slip_item,slip_itemstaff,slip_log,slip_service,slip_work,staff,stock,target_legacy,"
             "timecard_legacy,workshop,workshop_detail")
      .split(QLatin1Char(','));
}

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
  const QString section = QString::fromLatin1(SyncSection);
  FIntervalMS.store(setting.ReadInteger(section, QStringLiteral("SyncInterval"), 3) * 60000);
  FActions.store(setting.ReadInteger(section, QStringLiteral("Actions"), 3));
  FCompareMS = static_cast<qint64>(setting.ReadInteger(section, QStringLiteral("CompareInterval"),
                                                       SyncCompareMinutes)) *
               60000;
  FClock.start();
  const QString account = QStringLiteral("Account");
  const QString shopKey = QStringLiteral("%1_%2")
                              .arg(setting.ReadInteger(account, QStringLiteral("CompanyID"), 999))
                              .arg(setting.ReadInteger(account, QStringLiteral("ShopID"), 0));
  FUpdateKey = setting.ReadString(account, QStringLiteral("UpdateKey"), shopKey);
  TStringList tables;
  tables.SetCommaText(setting.ReadString(section, QStringLiteral("SyncTables"),
                                         DefaultSyncTables().join(QLatin1Char(','))));
  FTables.clear();
  for (int i = 0; i < tables.Count(); ++i) FTables.append(tables.Strings(i));
  FRemoteDatabase = SyncOpenDatabase(setting, section);
  FLocalDatabase = SyncOpenDatabase(setting, QStringLiteral("Database"));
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
  FIntervalMS.exchange(AMinutes * 60000);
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
    const int interval = FIntervalMS.load();
    Report(QStringLiteral("SYNC_END"), QStringLiteral("データ同期終了"),
           QString::number(interval / 1000) + QStringLiteral("[s]待機"), 0, 0);
    std::unique_lock<std::mutex> lock(FLock);
    if (FTerminated.load()) break;
    FStopEvent.wait_for(lock, std::chrono::milliseconds(std::max(0, interval)),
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
