#include "databases/sync/synctakeback.h"

#include <QScopeGuard>
#include <algorithm>

#include "databases/database.h"
#include "databases/sync/syncnumbers.h"

namespace pelok {

namespace {

TSyncTakeBackResult SyncTakeBackLocked(const TSyncTakeBackSite& ASite,
                                       const TSyncRestoreDecision& ADecision,
                                       TSyncTablesInProgress& ATables,
                                       const TSyncTableError& AOnError) {
  TSyncTakeBackResult result;
  // The counts as they are now that no other take-back runs. A site's count that moved since
  // the decision was raised by another program that took the rows back meanwhile, and the
  // user may have saved over them since: copied again only where the central counts more
  // than it took back. A count that stayed is taken back as decided (after the wait, from a
  // central that may hold rows that the other sites gave back without raising its count).
  const qint64 site = SyncReadMarks(ASite.Local).value(ASite.UpdateKey).Writes;
  const qint64 central = SyncReadMarks(ASite.Central).value(ASite.UpdateKey).Writes;
  const qint64 target = std::max(ADecision.Target, central);
  if (site < target || (ADecision.Step == rsTakeBack && site == ADecision.Site)) {
    SyncTakeBack(ASite.Central, ASite.Local, ASite.Tables, ASite.UpdateKey, ATables, AOnError);
    result.Copied = true;
  }
  result.Rows = ATables.Rows();
  if (result.Copied && !ATables.AllDone()) {
    result.Outcome = tbPending;
    return result;
  }
  result.Lost = std::max<qint64>(0, ADecision.Lost - (target - ADecision.Target));
  // Writes found nowhere: their numbers are never drawn again, and the site counts past them,
  // so that another site that gives them back later never makes it look restored again.
  qint64 settled = target;
  if (result.Lost > 0) {
    SyncRaiseNumberFloors(ASite.Local, ASite.PcCount.Numbers());
    settled = std::max(target, ADecision.Settled);
  }
  // Raised from a fresh read: the mark may have moved since the decision's counts were read.
  TSyncMark mark = SyncReadMarks(ASite.Local).value(ASite.UpdateKey);
  if (mark.Writes < settled) {
    mark.Writes = settled;
    SyncWriteMark(ASite.Local, ASite.UpdateKey, mark);
  }
  SyncEndWait(ASite.Local, ASite.UpdateKey, result.Lost > 0, mark.Writes);
  // What the site counts now: the central may count less than this PC saw, where nothing
  // held the rest.
  ASite.PcCount.Set(mark.Writes);
  // Everything came back: no other site owes the site an answer.
  if (result.Lost <= 0) SyncEndRestoreNotice(ASite.Central, ASite.UpdateKey);
  result.Outcome = tbDone;
  result.Mark = mark;
  return result;
}

}  // namespace

TSyncTakeBackResult SyncTakeBackRestored(const TSyncTakeBackSite& ASite,
                                         const TSyncRestoreDecision& ADecision, int AWaitSeconds,
                                         TSyncTablesInProgress& ATables,
                                         const TSyncTableError& AOnError) {
  // Held until the rows taken are committed: inside a transaction until it ends.
  if (!ASite.Local.GetLock(ASite.LockName, AWaitSeconds)) return TSyncTakeBackResult();
  const auto release = qScopeGuard([&] {
    try {
      ASite.Local.ReleaseLock(ASite.LockName);
    } catch (...) {
      // The session ended with the link, and its lock with it.
    }
  });
  return SyncTakeBackLocked(ASite, ADecision, ATables, AOnError);
}

}  // namespace pelok
