#include "databases/sync/syncmarks.h"

#include <algorithm>
#include <cassert>

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "lib/errors.h"

namespace pelok {

namespace {

// Copies from ASource to ADestination the rows of ATable (AUpdateKey's with AOwn, else the
// other sites') that the comparison of both sides finds different under ARule. The rows
// written; a row refused lands in AFailures.
qint64 SyncMarksCopyDifferent(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                              const QString& AUpdateKey, bool AOwn, TSyncRule ARule,
                              QList<TSyncFailure>& AFailures) {
  qint64 written = 0;
  SyncCompareRows(
      ASource, ADestination, ATable, AUpdateKey, AOwn,
      [&](const QList<QStringList>& AKeys) {
        written += SyncWriteRows(ADestination, ATable,
                                 SyncReadKeyedRows(ASource, ATable, AUpdateKey, AOwn, AKeys),
                                 AFailures, ARule)
                       .Written();
      },
      ARule);
  return written;
}

// What every decision of TSyncRestoreWatch keeps to, whatever led to it (the table in
// syncmarks.h), ARestoring being the watch's state after it.
[[maybe_unused]] bool SyncRestoreDecisionHolds(const TSyncRestoreReads& AReads,
                                               const TSyncRestoreDecision& ADecision,
                                               bool ARestoring, qint64 AWaitMS) {
  const std::optional<qint64>& central = AReads.Central;
  const qint64 pc = AReads.Pc.value_or(-1);
  // Only a take-back has a target, and only one after the wait writes found nowhere: what
  // this PC saw beyond the target. Only a wait has time left.
  const bool taking = ADecision.Step == rsTakeBack || ADecision.Step == rsPcAhead;
  if (!taking && (ADecision.Target != -1 || ADecision.Lost != 0)) return false;
  if (ADecision.Lost < 0 || (ADecision.Lost > 0 && ADecision.Target + ADecision.Lost != pc))
    return false;
  if (ADecision.Step != rsWaiting && ADecision.WaitLeftMS != 0) return false;
  switch (ADecision.Step) {
    case rsInStep:
      // Nothing went back by any count there is, and nothing is held back.
      return !ARestoring && (central ? !TSyncMarks::SiteRestored(AReads.Site, *central, pc)
                                     : AReads.Pc && AReads.Site >= pc);
    case rsNeverSeen:
      return !central && !AReads.Pc;
    case rsCentralAway:
      return !central && AReads.Pc && ARestoring;
    case rsWaiting:
      // The central counts less than this PC saw; the wait is bounded.
      return central && *central < pc && ARestoring && ADecision.WaitLeftMS > 0 &&
             ADecision.WaitLeftMS <= AWaitMS;
    case rsTakeBack:
      // The central's copies win: only from a central that counts no less than the site.
      return central && ARestoring && ADecision.Target == *central &&
             ADecision.Target >= AReads.Site;
    case rsPcAhead:
      return central && ARestoring && *central < AReads.Site && ADecision.Target == AReads.Site &&
             ADecision.Lost > 0;
  }
  return false;
}

}  // namespace

void TSyncTablesInProgress::Begin(const QStringList& ATables) {
  FActive = true;
  FPending = QSet<QString>(ATables.cbegin(), ATables.cend());
  FRows = 0;
}

void TSyncTablesInProgress::End() {
  FActive = false;
  FPending.clear();
  FRows = 0;
}

QStringList TSyncTablesInProgress::PendingTables() const {
  QStringList result(FPending.cbegin(), FPending.cend());
  std::sort(result.begin(), result.end());
  return result;
}

TSyncRestoreWatch::TSyncRestoreWatch(const QStringList& ATables, qint64 AWaitMS)
    : FTableNames(ATables), FWaitMS(AWaitMS) {}

TSyncRestoreDecision TSyncRestoreWatch::Decide(const TSyncRestoreReads& AReads) {
  TSyncRestoreDecision result = Choose(AReads);
  result.Site = AReads.Site;
  // Checked where it is decided: a change that leaves the table fails the first test (or
  // run of a build with assertions) that meets it.
  assert(SyncRestoreDecisionHolds(AReads, result, Restoring(), FWaitMS));
  return result;
}

TSyncRestoreDecision TSyncRestoreWatch::Choose(const TSyncRestoreReads& AReads) {
  TSyncRestoreDecision result;
  if (!AReads.Central) {
    // Only this PC's count can tell; without one, a restore cannot be told at all.
    if (!AReads.Pc)
      result.Step = rsNeverSeen;
    else if (Restoring() || AReads.Site < *AReads.Pc)
      result.Step = rsCentralAway;
    if (result.Step == rsCentralAway && !Restoring()) FTables.Begin(FTableNames);
    return result;
  }
  const qint64 central = *AReads.Central;
  const qint64 pc = AReads.Pc.value_or(-1);
  if (!TSyncMarks::SiteRestored(AReads.Site, central, pc)) {
    End();
    return result;
  }
  if (!Restoring()) FTables.Begin(FTableNames);
  if (central >= pc) {
    result.Step = rsTakeBack;
    result.Target = central;
    result.Settled = central;
    return result;
  }
  // The central went back too: the other sites give the rows back to it and raise its count
  // of this site. A count that nothing raises (no other site held the rows, or the state
  // file counts what this database never held) is waited for a while only.
  result.WaitBegins = !AReads.WaitSince;
  // A server clock set back since the wait began counts as no time waited.
  const qint64 waited = std::max<qint64>(0, AReads.NowMS - AReads.WaitSince.value_or(AReads.NowMS));
  if (waited < FWaitMS) {
    result.Step = rsWaiting;
    result.WaitLeftMS = FWaitMS - waited;
    return result;
  }
  // What the central holds of the site comes back: the other sites may have given back rows
  // without raising its count (they saw less of this site than they held). A central that
  // counts less than the site takes nothing back: its copies would replace the site's later
  // work.
  result.Step = central >= AReads.Site ? rsTakeBack : rsPcAhead;
  result.Target = std::max(central, AReads.Site);
  result.Lost = pc - result.Target;
  result.Settled = pc;
  return result;
}

void TSyncRestoreWatch::End() {
  FTables.End();
}

TSyncMarkState::TSyncMarkState(const QString& AUpdateKey, const QStringList& ATables,
                               qint64 ARestoreWaitMS)
    : FUpdateKey(AUpdateKey), FTables(ATables), FRestore(ATables, ARestoreWaitMS) {}

void TSyncMarkState::MarksRead(const TSyncMark& ALocal, const QHash<QString, TSyncMark>& ACentral,
                               const QHash<QString, qint64>& ASeen,
                               const TSyncRestoreNotices& ANotices) {
  FMarksError.clear();
  FLocalMark = ALocal;
  FCentralMarks = ACentral;
  FSeen = ASeen;
  FNotices = ANotices;
}

void TSyncMarkState::MarksUnread(const QString& AError) {
  FMarksError = AError;
}

bool TSyncMarkState::CentralUnset(bool AMissing) {
  FCentralUnset = AMissing;
  if (!AMissing || FCentralUnsetSaid) return false;
  FCentralUnsetSaid = true;
  return true;
}

void TSyncMarkState::PassEnded() {
  if (FMarksError.isEmpty()) {
    FMarksSeen = true;
    FCentralUnsetSaid = false;
  }
}

TSyncRestoreDecision TSyncMarkState::RestoreDecision(std::optional<qint64> APc,
                                                     const TSyncWaitReads& AWait) {
  return FRestore.Decide(
      {FLocalMark.Writes, FCentralMarks.value(FUpdateKey).Writes, APc, AWait.NowMS, AWait.Since});
}

void TSyncMarkState::Restored(const TSyncMark& AMark) {
  FLocalMark = AMark;
  FRestore.End();
}

bool TSyncMarkState::UploadHeldBack(const QString& ATable) const {
  return FRestore.Tables().Pending(ATable);
}

bool TSyncMarkState::GiveBackDue(bool& ABegins) {
  ABegins = false;
  if (!FMarksError.isEmpty()) return false;
  if (FGiveBack.Active()) return true;
  const QStringList behind = TSyncMarks::CentralBehind(FSeen, FCentralMarks);
  // A site restored with the central after this site last saw it: its counts may have been
  // raised again since, but rows of it this site holds may still be missing there.
  const QHash<QString, qint64> owed = FNotices.Owed(FUpdateKey);
  if (behind.isEmpty() && owed.isEmpty()) return false;
  FBehind = behind;
  FAnswering = owed;
  FGiveBack.Begin(FTables);
  ABegins = true;
  return true;
}

QHash<QString, TSyncMark> TSyncMarkState::CentralMarksToRaise() const {
  QHash<QString, TSyncMark> result;
  for (const QString& site : FBehind) {
    TSyncMark mark = FCentralMarks.value(site);
    if (mark.Writes >= FSeen.value(site)) continue;
    mark.Writes = FSeen.value(site);
    result.insert(site, mark);
  }
  return result;
}

void TSyncMarkState::CentralRaised(const QHash<QString, TSyncMark>& AMarks) {
  for (auto mark = AMarks.constBegin(); mark != AMarks.constEnd(); ++mark)
    FCentralMarks.insert(mark.key(), mark.value());
  FGiveBack.End();
}

bool TSyncMarkState::RecoveringLost() const {
  return FMarksError.isEmpty() && !FRestore.Restoring() && FNotices.Notices.contains(FUpdateKey);
}

QStringList TSyncMarkState::Unheard() const {
  return FNotices.Unheard(FUpdateKey, FCentralMarks);
}

bool TSyncMarkState::OwnRowsDue() const {
  if (!RecoveringLost()) return false;
  const QStringList unheard = Unheard();
  return !FOwnRowsHeard || *FOwnRowsHeard != unheard;
}

void TSyncMarkState::OwnRowsRead() {
  FOwnRowsHeard = Unheard();
}

bool TSyncMarkState::NoticeEnds() const {
  return RecoveringLost() && FOwnRowsHeard && FOwnRowsHeard->isEmpty() && Unheard().isEmpty();
}

void TSyncMarkState::NoticeEnded() {
  FNotices.Notices.remove(FUpdateKey);
  FOwnRowsHeard.reset();
}

std::optional<QHash<QString, qint64>> TSyncMarkState::SeenToKeep() const {
  if (!FMarksError.isEmpty() || FGiveBack.Active()) return std::nullopt;
  const QHash<QString, qint64> raised = TSyncMarks::Raised(FSeen, FCentralMarks);
  if (raised == FSeen) return std::nullopt;
  return raised;
}

void TSyncMarkState::UploadStarts() {
  FUploadWrote = false;
  FLateFrom = 0;
}

void TSyncMarkState::UploadWrote(TDateTime AOldest, bool AOrdered, TDateTime ANewest) {
  FUploadWrote = true;
  if (AOldest == 0 || (AOrdered && AOldest >= ANewest - SyncMarginSeconds / 86400.0)) return;
  FLateFrom = FLateFrom == 0 ? AOldest : std::min(FLateFrom, AOldest);
}

std::optional<std::pair<TSyncMark, TSyncMark>> TSyncMarkState::MarksAfterUpload() const {
  if (!FUploadWrote || !FMarksError.isEmpty()) return std::nullopt;
  TSyncMark local = FLocalMark;
  TSyncMark central = FCentralMarks.value(FUpdateKey);
  local.Writes = std::max(local.Writes, central.Writes) + 1;
  central.Writes = local.Writes;
  if (FLateFrom != 0) {
    ++central.Late;
    central.LateFrom = FLateFrom;
  }
  return std::make_pair(local, central);
}

bool TSyncMarkState::TakeLateMarks() {
  if (!FMarksError.isEmpty()) return false;
  bool compare = false;
  for (auto mark = FCentralMarks.constBegin(); mark != FCentralMarks.constEnd(); ++mark) {
    if (mark.key() == FUpdateKey) continue;
    // At the first pass every table is compared: what the site wrote late is found then.
    const qint64 seen = FLateSeen.value(mark.key(), FMarksSeen ? 0 : mark->Late);
    FLateSeen.insert(mark.key(), mark->Late);
    if (mark->Late == seen) continue;
    if (mark->Late != seen + 1) {
      // Several raises since the last look: their oldest stamps are gone.
      compare = true;
      continue;
    }
    for (const QString& table : FTables) {
      TSyncStamps& stamps = FLateFloors[table];
      TSyncStamps lowered = SyncLowerStamps(stamps, {{mark.key(), mark->LateFrom}});
      bool known = false;
      for (const auto& stamp : lowered) known = known || stamp.first == mark.key();
      if (!known) lowered.append({mark.key(), mark->LateFrom});
      stamps = lowered;
    }
  }
  return compare;
}

bool TSyncMarks::SiteRestored(qint64 ALocal, qint64 ACentral, qint64 ARemembered) {
  return (ACentral >= 0 && ALocal < ACentral) || (ARemembered >= 0 && ALocal < ARemembered);
}

QStringList TSyncMarks::CentralBehind(const QHash<QString, qint64>& ASeen,
                                      const QHash<QString, TSyncMark>& ACentral) {
  QStringList result;
  for (auto seen = ASeen.constBegin(); seen != ASeen.constEnd(); ++seen)
    // A count of 0 is the site's first write; a central without the mark lost it.
    if (seen.value() >= 0 && ACentral.value(seen.key()).Writes < seen.value()) result << seen.key();
  std::sort(result.begin(), result.end());
  return result;
}

QHash<QString, qint64> TSyncMarks::Raised(QHash<QString, qint64> ASeen,
                                          const QHash<QString, TSyncMark>& ACentral) {
  for (auto mark = ACentral.constBegin(); mark != ACentral.constEnd(); ++mark)
    if (mark->Writes > ASeen.value(mark.key(), -1)) ASeen.insert(mark.key(), mark->Writes);
  return ASeen;
}

QString SyncLostText(const QString& AStateFile, qint64 ALost, const QStringList& AUnheard) {
  const QString what =
      QStringLiteral(
          "バックアップの後にこのPCから同期サーバへ送ったデータのうち最大%1回の同期分"
          "(このPCの同期の記録 %2 による)")
          .arg(ALost)
          .arg(AStateFile);
  const QString numbers = QStringLiteral("それらの番号は使わず、その後の番号で保存します。");
  if (AUnheard.isEmpty())
    return what +
           QStringLiteral(
               "は、同期サーバにも、復元の後に同期した他の店舗にも見つからなかった"
               "ため戻せませんでした。") +
           numbers;
  return what +
         QStringLiteral(
             "は同期サーバにありません。復元の後にまだ同期していない店舗(%1)が持って"
             "いれば、その店舗が同期したときに戻ります。")
             .arg(AUnheard.join(QStringLiteral("、"))) +
         numbers;
}

void SyncTakeBack(TDatabase& ACentral, TDatabase& ALocal, const QStringList& ATables,
                  const QString& AUpdateKey, TSyncTablesInProgress& AStep,
                  const TSyncTableError& AOnError) {
  for (const QString& table : ATables) {
    if (!AStep.Pending(table)) continue;
    try {
      QList<TSyncFailure> failures;
      // srSiteOwns from the central: its copy is the site's last write that the restore
      // took away; a newer stamp at the site is a save made on the older copy since.
      AStep.Add(SyncMarksCopyDifferent(ACentral, ALocal, SyncReadTable(ALocal, table), AUpdateKey,
                                       true, srSiteOwns, failures));
      for (const TSyncFailure& failure : failures) AOnError(table, failure.Text());
      if (failures.isEmpty()) AStep.Done(table);
    } catch (const std::exception& E) {
      AOnError(table, ErrorText(E));
    }
  }
}

qint64 SyncTakeBackNewer(TDatabase& ACentral, TDatabase& ALocal, const QString& ATable,
                         const QString& AUpdateKey, QList<TSyncFailure>& AFailures) {
  return SyncMarksCopyDifferent(ACentral, ALocal, SyncReadTable(ALocal, ATable), AUpdateKey, true,
                                srNewestStamp, AFailures);
}

qint64 SyncGiveBack(TDatabase& ALocal, TDatabase& ACentral, const QString& ATable,
                    const QString& AUpdateKey, QList<TSyncFailure>& AFailures) {
  const TSyncTable target = SyncReadTable(ACentral, ATable);
  qint64 written = 0;
  // The site's own rows as its upload writes them; the others' only where the central lacks
  // them or holds an older write.
  for (const bool own : {true, false})
    written += SyncMarksCopyDifferent(ALocal, ACentral, target, AUpdateKey, own,
                                      own ? srSiteOwns : srNewestStamp, AFailures);
  return written;
}

}  // namespace pelok
