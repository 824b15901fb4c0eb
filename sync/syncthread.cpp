#include "sync/syncthread.h"

#include <chrono>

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
  FThread = std::thread([this] { Execute(); });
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
  if (FThread.joinable()) FThread.join();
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
  for (int i = 0; i < n; ++i) {
    const QString& table = FTables[i];
    Report(
        ADownload ? QStringLiteral("DOWNLOAD_TABLE_START") : QStringLiteral("UPLOAD_TABLE_START"),
        table, QString(), n, i);
    TSyncCounts counts;
    try {
      CheckSqlIdentifier(table, QStringLiteral("テーブル名"));
      if (ADownload) {
        const auto stamps = SyncSiteStamps(*FLocalDatabase, table, FUpdateKey);
        counts = SyncWriteRows(*FLocalDatabase, table,
                               SyncReadSiteRows(*FRemoteDatabase, table, FUpdateKey, stamps));
      } else {
        const TDateTime stamp = SyncOwnStamp(*FRemoteDatabase, table, FUpdateKey);
        counts = SyncWriteRows(*FRemoteDatabase, table,
                               SyncReadOwnRows(*FLocalDatabase, table, FUpdateKey, stamp));
      }
    } catch (const std::exception& E) {
      Report(QStringLiteral("TABLE_ERROR"), table, SyncErrorText(E), n, 0);
      counts = TSyncCounts();
    }
    const int written = counts.Written();
    const QString format =
        ADownload ? QStringLiteral("%1 : %2件のダウンロード(追加=%3 / 更新=%4 / エラー=%5")
                  : QStringLiteral("%1 : %2件のアップロード(追加=%3 / 更新=%4 / エラー=%5");
    Report(
        ADownload ? QStringLiteral("DOWNLOAD_TABLE_END") : QStringLiteral("UPLOAD_TABLE_END"),
        format.arg(table).arg(written).arg(counts.Inserted).arg(counts.Updated).arg(counts.Errors),
        QString::number(written), n, i);
  }
  Report(ADownload ? QStringLiteral("DOWNLOAD_END") : QStringLiteral("UPLOAD_END"),
         ADownload ? QStringLiteral("ダウンロード終了") : QStringLiteral("アップロード終了"),
         QString(), 0, 0);
}

}  // namespace pelok
