#include "databases/sync/syncrestoreguard.h"

#include <memory>

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/inifiles.h"
#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncnumbers.h"
#include "databases/sync/syncstorage.h"
#include "databases/sync/synctablesinprogress.h"
#include "databases/sync/synctakeback.h"

namespace pelok {

namespace {

// How long a save waits for a take-back that another program (the tool) runs.
const int GuardWaitSeconds = 120;

const QString GuardRestoredText = QStringLiteral(
    "このPCのデータベースはバックアップから復元されたため、同期サーバにある新しいデータより"
    "古くなっています。");

const QString GuardToolTakesBackText = QStringLiteral(
    "同期ツールがデータを戻し終えるまで保存できません。しばらくしてからもう一度保存して"
    "ください");

}  // namespace

TSyncRestoreGuard::TSyncRestoreGuard(TCustomIniFile& ASetting, const QString& ASettingFile,
                                     TDatabase& ALocal, TNotice AOnNotice)
    : FSetting(ASetting),
      FLocal(ALocal),
      FOnNotice(std::move(AOnNotice)),
      FDatabases(ReadSyncDatabaseSettings(ASetting)),
      FTables(ReadSyncSettings(ASetting).Tables()),
      FWatch(FTables, ReadSyncSettings(ASetting).RestoreWaitMS) {
  FActive = FDatabases.CentralNamed && FDatabases.CentralApart();
  if (FActive)
    FSeenCount = std::make_unique<TSyncSeenCount>(ASettingFile, FLocal.Params().Database,
                                                  FDatabases.UpdateKey);
}

TSyncRestoreGuard::~TSyncRestoreGuard() = default;

const QString& TSyncRestoreGuard::LockName() {
  if (FLockName.isEmpty()) FLockName = SyncRestoreLockName(FLocal);
  return FLockName;
}

void TSyncRestoreGuard::Start() {
  if (!FActive) return;
  try {
    Settle(SyncReadLocalState(FLocal, FDatabases.UpdateKey, LockName()).Writes);
  } catch (const std::exception&) {
    // Told already where it was refused; the next save tries again.
  }
}

bool TSyncRestoreGuard::Guards(const QString& ATable) const {
  return FActive && (ATable == QLatin1String("*") || FTables.contains(ATable, Qt::CaseInsensitive));
}

void TSyncRestoreGuard::BeforeSave(bool ANew) {
  if (!FActive) return;
  TSyncLocalState state = SyncReadLocalState(FLocal, FDatabases.UpdateKey, LockName());
  if (state.TakingBack) {
    // The tool takes the rows back now: the save waits until it is done.
    if (!FLocal.GetLock(LockName(), GuardWaitSeconds)) Refuse(GuardToolTakesBackText);
    FLocal.ReleaseLock(LockName());
    state = SyncReadLocalState(FLocal, FDatabases.UpdateKey, LockName());
  }
  // The usual save: this PC saw the site's count, and the site counts no less.
  const std::optional<qint64> seen = FSeenCount->Read();
  if (!FWatch.Restoring() && seen && !TSyncMarks::SiteRestored(state.Writes, -1, *seen)) {
    FSeenCount->Raise(state.Writes);
    return;
  }
  if (Settle(state.Writes) > 0 && !ANew)
    Refuse(
        QStringLiteral("新しいデータを戻したため、開いていたデータは保存しませんでした。"
                       "開き直してからもう一度保存してください"));
}

qint64 TSyncRestoreGuard::Settle(qint64 ASite) {
  // Read again: a central moved in the settings while the save waited is used at once.
  FDatabases.Central = ReadSyncDatabaseSettings(FSetting).Central;
  TDatabase central(FDatabases.Central, false);
  std::optional<qint64> centralWrites;
  QHash<QString, TSyncMark> centralMarks;
  if (central.Connected()) {
    centralMarks = SyncReadMarks(central);
    centralWrites = centralMarks.value(FDatabases.UpdateKey).Writes;
  }
  const TSyncWaitReads wait = SyncReadWait(FLocal, FDatabases.UpdateKey, ASite);
  const TSyncRestoreDecision decision =
      FWatch.Decide({ASite, centralWrites, FSeenCount->Read(), wait.NowMS, wait.Since});
  if (decision.WaitBegins) {
    SyncKeepWait(FLocal, FDatabases.UpdateKey, ASite, wait.NowMS);
    // The other sites answer once they gave back what they hold.
    SyncWriteRestoreNotice(central, FDatabases.UpdateKey, wait.NowMS);
  }
  if (decision.Lost > 0)
    FUnheard = SyncReadRestoreNotices(central).Unheard(FDatabases.UpdateKey, centralMarks);
  const QString where =
      QStringLiteral("%1 [%2]").arg(FDatabases.Central.Server, FDatabases.Central.Database);
  switch (decision.Step) {
    case rsInStep:
      if (wait.Kept && !wait.Since) SyncEndWait(FLocal, FDatabases.UpdateKey);
      FSeenCount->Raise(ASite);
      return 0;
    case rsNeverSeen:
      RefuseWith(QStringLiteral(
                     "このPCはまだ同期サーバ %1 でこのPCのデータベースが最新か確かめていないため、"
                     "保存できません(新しいPCや入れ替えたPCで、データベースがバックアップから"
                     "復元されていると、同期サーバにある新しいデータを古いデータで置き換えたり、"
                     "同じ番号で保存したりしてしまうためです)。ネットワークと設定ファイルの "
                     "[SyncDatabase] を確か"
                     "め、同期サーバに接続できるようになってからもう一度保存してください")
                     .arg(where));
    case rsCentralAway:
      Refuse(QStringLiteral("同期サーバ %1 に接続できないため、新しいデータを戻すまで保存"
                            "できません。接続を確かめてからもう一度保存してください")
                 .arg(where));
    case rsWaiting:
      Refuse(QStringLiteral("同期サーバのデータも古くなっているため、他のPCの同期ツールがこのPC"
                            "のデータを同期サーバへ戻すのを待っています。長くてもあと%1分ほどで"
                            "保存できるようになります。しばらくしてからもう一度保存してください")
                 .arg((decision.WaitLeftMS + 59999) / 60000));
    case rsPcAhead:
    case rsTakeBack:
      break;
  }
  return TakeBack(central, decision);
}

void TSyncRestoreGuard::RefuseWith(const QString& AMsg) {
  FOnNotice(AMsg, nkRefused);
  throw ClientError(AMsg);
}

void TSyncRestoreGuard::Refuse(const QString& AReason) {
  RefuseWith(GuardRestoredText + AReason);
}

QString TSyncRestoreGuard::LostText(qint64 ALost) const {
  return SyncLostText(FSeenCount->FileName(), ALost, FUnheard);
}

qint64 TSyncRestoreGuard::TakeBack(TDatabase& ACentral, const TSyncRestoreDecision& ADecision) {
  // rsPcAhead: nothing to take back, only writes that nothing holds to tell of.
  const bool taking = ADecision.Step == rsTakeBack;
  if (taking)
    FOnNotice(GuardRestoredText + QStringLiteral("同期サーバから新しいデータを戻しています..."),
              nkTakingBack);
  TSyncTablesInProgress& tables = FWatch.Tables();
  TSyncTakeBackResult result;
  {
    // The rows taken back are written through the guarded object: they pass.
    const TOwnWrites own(*this);
    result = SyncTakeBackRestored(
        {ACentral, FLocal, FTables, FDatabases.UpdateKey, LockName(), *FSeenCount}, ADecision,
        GuardWaitSeconds, tables, [](const QString&, const QString&) {});
  }
  if (result.Outcome == tbBusy) Refuse(GuardToolTakesBackText);
  if (result.Outcome == tbPending)
    Refuse(QStringLiteral("同期サーバのデータを戻せないテーブルがあるため保存できません(%1)")
               .arg(tables.PendingTables().join(QLatin1Char(','))));
  const qint64 taken = result.Rows;
  FWatch.End();
  FTakenBack += taken;
  // Taken back by another program (the tool) while this one waited: the rows are back all
  // the same.
  QString back;
  if (taking)
    back =
        GuardRestoredText +
        (result.Copied ? QStringLiteral("同期サーバから新しいデータを%1件戻しました。").arg(taken)
                       : QStringLiteral("同期サーバの新しいデータは戻してあります。"));
  FOnNotice(back + (result.Lost > 0 ? LostText(result.Lost) : QString()) +
                QStringLiteral("このまま作業を続けられます"),
            nkTakenBack);
  return taken;
}

}  // namespace pelok
