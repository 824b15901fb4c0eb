// The start and end of a pass beside the copies: the lock of the update key on both sides,
// the cause of a database that cannot be reached or refuses the tool, and a central database
// that lacks the table of the marks.

#include <algorithm>

#include "app/startfailure.h"
#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncmarkstate.h"
#include "databases/sync/syncpasslock.h"
#include "lib/errors.h"
#include "sync/syncthread.h"

namespace pelok {

namespace {

// Why ADatabase (the settings section ASection names it) answered AError, in the user's
// words: the reason the client library gave for its last sign-in where there is one.
QString SyncLinkProblem(const QString& AWhat, const QString& ASection, const TDatabase& ADatabase,
                        const std::exception& AError) {
  const TConnectionParams& params = ADatabase.Params();
  const QString message = ErrorText(AError);
  const QString reason = ADatabase.ConnectError().isEmpty() ? message : ADatabase.ConnectError();
  QString cause;
  switch (ConnectFailureKind(reason)) {
    case cfAccessDenied:
      cause = QStringLiteral(
                  "ユーザー名かパスワードが違います。%1 の User_Name と Password を"
                  "確かめてください")
                  .arg(ASection);
      break;
    case cfNoDatabase:
      cause = QStringLiteral(
                  "データベース「%1」がないか、ユーザー「%2」にそのデータベースを"
                  "使う権限がありません。%3 の Database とサーバーの権限を"
                  "確かめてください")
                  .arg(params.Database, params.UserName, ASection);
      break;
    case cfHostNotAllowed:
      cause = QStringLiteral("サーバーがこのコンピューターからの接続を許可していません");
      break;
    case cfUnknownHost:
      cause = QStringLiteral("サーバー名「%1」が見つかりません。%2 の Server を確かめてください")
                  .arg(params.Server, ASection);
      break;
    case cfNoAnswer:
      cause = QStringLiteral("サーバーが応答しません。接続できるまで自動的に再試行します");
      break;
    case cfSilent:
      cause = QStringLiteral(
                  "接続は受け付けられましたが、データベースサーバーとしての応答がありません。"
                  "%1 の Port がデータベースサーバーのポート番号か確かめてください")
                  .arg(ASection);
      break;
    case cfTls:
      cause = QStringLiteral("暗号化通信（TLS）で接続できませんでした");
      break;
    case cfOther:
      return QStringLiteral("%1（%2）に接続できません: %3").arg(AWhat, params.Address(), message);
  }
  return QStringLiteral("%1（%2）に接続できません: %3（サーバーからの応答: %4）")
      .arg(AWhat, params.Address(), cause, reason);
}

}  // namespace

bool TSyncThread::BeginPass() {
  FLockError.clear();
  if (!FLocalLock) {
    FLocalLock = std::make_unique<TSyncPassLock>(FLocalDatabase->Params(), FUpdateKey);
    FRemoteLock = std::make_unique<TSyncPassLock>(FRemoteDatabase->Params(), FUpdateKey);
  }
  const struct {
    TSyncPassLock* Lock;
    QString What, Section;
  } sides[] = {
      {FLocalLock.get(), QStringLiteral("このPCのデータベース"), QStringLiteral("[Database]")},
      {FRemoteLock.get(), QStringLiteral("同期サーバ"), QStringLiteral("[SyncDatabase]")},
  };
  for (const auto& side : sides) {
    try {
      if (side.Lock->Take()) continue;
    } catch (const std::exception& E) {
      // The pass goes on where it can; without the lock it neither uploads nor takes back.
      const TDatabase& database = side.Lock->Database();
      const QString problem = SyncLinkProblem(side.What, side.Section, database, E);
      if (FLockError.isEmpty()) FLockError = problem;
      Report(sstLinkError, problem, database.Params().Address(), 0, 0);
      continue;
    }
    const QString from = side.Lock->Holder().isEmpty()
                             ? QString()
                             : QStringLiteral("（%1 から接続）").arg(side.Lock->Holder());
    Report(sstWait,
           QStringLiteral("同じ更新キー「%1」の別の同期ツール%2が%3で同期中のため、"
                          "終わるまで待っています。更新キーが同じ同期ツールは1台で足ります")
               .arg(FUpdateKey, from, side.What),
           FUpdateKey, 0, 0);
    EndPass();
    return false;
  }
  return true;
}

void TSyncThread::EndPass() {
  if (FRemoteLock) FRemoteLock->Release();
  if (FLocalLock) FLocalLock->Release();
}

void TSyncThread::CheckCentralSetup() {
  if (FMarks->MarksKnown() && !FLockError.isEmpty()) FMarks->MarksUnread(FLockError);
  bool missing = false;
  if (!FMarks->MarksKnown() && FRemoteLock->Held()) {
    try {
      missing = SyncMarksTableMissing(*FRemoteDatabase);
    } catch (const std::exception&) {
      missing = false;
    }
  }
  const bool say = FMarks->CentralUnset(missing);
  if (!missing) return;
  FMarks->MarksUnread(
      QStringLiteral("同期サーバのデータベースにテーブル %1 がありません").arg(SyncMarksTable()));
  if (!say) return;
  Report(
      sstCentralUnset,
      QStringLiteral("同期サーバのデータベース「%1」には、同期ツールが同期の記録を残すテーブル "
                     "%2 がありません。アップロードはできるまで行いません。"
                     "同期サーバのデータベースは、[Database] に同期サーバを指定した設定ファイルで "
                     "pelok_setup を実行して作成してください")
          .arg(FRemoteDatabase->Params().Database, SyncMarksTable()),
      QString(), 0, 0);
}

}  // namespace pelok
