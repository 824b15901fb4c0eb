#include "databases/sync/syncrestorewatch.h"

#include <algorithm>
#include <cassert>

namespace pelok {

namespace {

// What every decision of TSyncRestoreWatch keeps to, whatever led to it (the table in
// syncrestorewatch.h), ARestoring being the watch's state after it.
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

}  // namespace pelok
