/*
 * Holds the write counts of the site and of the central from one pass to the next and decides from
 * them what the caller does, without touching a database itself. A pass opens with MarksRead or
 * MarksUnread; an empty FMarksError means the marks are known, and give-back, recovery, late rows
 * and new marks depend on it. What the caller has written it reports back, as with Restored and
 * CentralRaised, so that later decisions see it. PassEnded comes after TakeLateMarks, which treats
 * the first pass apart.
 */
#include "databases/sync/syncmarkstate.h"

#include <algorithm>

namespace pelok {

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

// AError must hold text, as an empty one would read as marks known. The marks of the last good
// pass stay in place.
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

// The decision uses the marks held, so it belongs after MarksRead in the same pass; after
// MarksUnread they would be an earlier pass's.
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
  // A give-back begun in an earlier pass goes on with the sites and notices fixed at its start,
  // whatever the marks read since say.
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
    // The marks may have been read again since FBehind was fixed, so a site that caught up is
    // skipped. Seen 12 and central 9 gives 12; the mark's other fields stay.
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
  // Rows that came down while A and B were unheard are due again once only B is.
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
  // Rows read in stamp order that start within the margin of the newest stamp are not late; rows
  // read in another order count as late from their oldest stamp, however new.
  if (AOldest == 0 || (AOrdered && AOldest >= ANewest - SyncMarginSeconds / 86400.0)) return;
  FLateFrom = FLateFrom == 0 ? AOldest : std::min(FLateFrom, AOldest);
}

std::optional<std::pair<TSyncMark, TSyncMark>> TSyncMarkState::MarksAfterUpload() const {
  if (!FUploadWrote || !FMarksError.isEmpty()) return std::nullopt;
  TSyncMark local = FLocalMark;
  TSyncMark central = FCentralMarks.value(FUpdateKey);
  // Both sides get one more than the larger count: local 7 and central 9 both become 10.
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
    // Noted before the cases below, so a move is told once and the caller must act on a true
    // result. With 4 seen, 5 lowers the floors to LateFrom, while 6, or a number below 4, asks for
    // a comparison.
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

}  // namespace pelok
