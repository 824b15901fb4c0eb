#include "databases/sync/syncrestoreguard.h"

#include <algorithm>
#include <memory>

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/inifiles.h"
#include "databases/sync/syncmarks.h"
#include "databases/sync/syncstorage.h"

namespace pelok {

namespace {

// How long a save waits for a take-back that another program (the tool) runs.
const int GuardWaitSeconds = 120;

const QString GuardRestoredText = QStringLiteral(
    "このPCのデータベースはバックアップから復元されたため、同期サーバにある新しいデータより"
    "古くなっています。");

}  // namespace

TSyncRestoreGuard::TSyncRestoreGuard(TCustomIniFile& ASetting, const QString& ASettingFile,
                                     TDatabase& ALocal, TNotice AOnNotice)
    : FSetting(ASetting), FLocal(ALocal), FOnNotice(std::move(AOnNotice)) {
  FDatabases = ReadSyncDatabaseSettings(ASetting);
  FActive = FDatabases.CentralNamed && FDatabases.CentralApart();
  FTables = ReadSyncSettings(ASetting).Tables();
  if (FActive)
    FSeenCount = std::make_unique<TSyncSeenCount>(ASettingFile, FLocal.Params().Database,
                                                  FDatabases.UpdateKey);
}

TSyncRestoreGuard::~TSyncRestoreGuard() = default;

void TSyncRestoreGuard::Start() {
  if (!FActive) return;
  try {
    const TSyncLocalState state = SyncReadLocalState(FLocal, FDatabases.UpdateKey);
    qint64 central = -1;
    {
      TDatabase link(FDatabases.Central, false);
      if (link.Connected()) central = SyncReadMarks(link).value(FDatabases.UpdateKey).Writes;
    }
    if (TSyncMarks::SiteRestored(state.Writes, central, FSeenCount->Read()))
      FRestoring = true;
    else
      FSeenCount->Raise(state.Writes);
    if (FRestoring) TakeBack();
  } catch (const std::exception&) {
    // Told already where it was refused; the next save tries again.
  }
}

void TSyncRestoreGuard::BeforeSave(bool ANew) {
  if (!FActive) return;
  TSyncLocalState state = SyncReadLocalState(FLocal, FDatabases.UpdateKey);
  if (state.TakingBack) {
    // The tool takes the rows back now: the save waits until it is done.
    if (!SyncTakeRestoreLock(FLocal, GuardWaitSeconds))
      Refuse(
          QStringLiteral("同期ツールがデータを戻し終えるまで保存できません。"
                         "しばらくしてからもう一度保存してください"));
    SyncReleaseRestoreLock(FLocal);
    state = SyncReadLocalState(FLocal, FDatabases.UpdateKey);
  }
  if (!FRestoring && TSyncMarks::SiteRestored(state.Writes, -1, FSeenCount->Read()))
    FRestoring = true;
  if (!FRestoring) {
    FSeenCount->Raise(state.Writes);
    return;
  }
  if (TakeBack() > 0 && !ANew)
    Refuse(
        QStringLiteral("新しいデータを戻したため、開いていたデータは保存しませんでした。"
                       "開き直してからもう一度保存してください"));
}

void TSyncRestoreGuard::Refuse(const QString& AReason) {
  const QString msg = GuardRestoredText + AReason;
  FOnNotice(msg, nkRefused);
  throw ClientError(msg);
}

qint64 TSyncRestoreGuard::TakeBack() {
  // Read again: a central moved in the settings while the save waited is used at once.
  FDatabases.Central = ReadSyncDatabaseSettings(FSetting).Central;
  TDatabase central(FDatabases.Central, false);
  if (!central.Connected())
    Refuse(QStringLiteral("同期サーバ %1 [%2] に接続できないため、新しいデータを戻すまで保存"
                          "できません。接続を確かめてからもう一度保存してください")
               .arg(FDatabases.Central.Server, FDatabases.Central.Database));
  const qint64 centralWrites = SyncReadMarks(central).value(FDatabases.UpdateKey).Writes;
  // The central went back as well: the rows are at the other sites, whose tools give them
  // back to it first and then raise its count of this site.
  if (!FCentralAtRestore) FCentralAtRestore = centralWrites;
  if (!TSyncMarks::CentralHoldsAll(centralWrites, FSeenCount->Read()) &&
      centralWrites <= *FCentralAtRestore)
    Refuse(
        QStringLiteral("同期サーバのデータも古くなっているため、他のPCの同期ツールがデータを"
                       "同期サーバへ戻すまで保存できません。しばらくしてからもう一度保存して"
                       "ください"));
  FOnNotice(GuardRestoredText + QStringLiteral("同期サーバから新しいデータを戻しています..."),
            nkTakingBack);
  if (!SyncTakeRestoreLock(FLocal, GuardWaitSeconds))
    Refuse(
        QStringLiteral("同期ツールがデータを戻し終えるまで保存できません。"
                       "しばらくしてからもう一度保存してください"));
  qint64 taken = 0;
  QSet<QString> pending(FTables.cbegin(), FTables.cend());
  QStringList failed;
  qint64 writes = centralWrites;
  try {
    // The tool may have taken them back while this program waited for the lock.
    const TSyncLocalState state = SyncReadLocalState(FLocal, FDatabases.UpdateKey);
    if (state.Writes < centralWrites) {
      taken = SyncTakeBack(central, FLocal, FTables, FDatabases.UpdateKey, pending,
                           [&](const QString& ATable, const QString&) { failed << ATable; });
      if (pending.isEmpty()) {
        TSyncMark mark = SyncReadMarks(FLocal).value(FDatabases.UpdateKey);
        mark.Writes = std::max(mark.Writes, centralWrites);
        writes = mark.Writes;
        SyncWriteMark(FLocal, FDatabases.UpdateKey, mark);
      }
    } else {
      writes = state.Writes;
    }
  } catch (...) {
    SyncReleaseRestoreLock(FLocal);
    throw;
  }
  SyncReleaseRestoreLock(FLocal);
  if (!pending.isEmpty()) {
    failed.removeDuplicates();
    Refuse(QStringLiteral("同期サーバのデータを戻せないテーブルがあるため保存できません(%1)")
               .arg(failed.join(QLatin1Char(','))));
  }
  FRestoring = false;
  FCentralAtRestore.reset();
  FTakenBack += taken;
  // What the site counts now: the central may count less than this PC saw, where the other
  // sites gave back what they held.
  FSeenCount->Set(writes);
  FOnNotice(GuardRestoredText + QStringLiteral("同期サーバから新しいデータを%1件戻しました。"
                                               "このまま作業を続けられます")
                                    .arg(taken),
            nkTakenBack);
  return taken;
}

}  // namespace pelok
