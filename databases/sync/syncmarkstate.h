#pragma once
// The synchronisation tool's marks of both sides from pass to pass, between the engine's reads
// and its writes, and what the tool does on them (syncrestorewatch.h has the table of events).

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncrestorewatch.h"
#include "databases/sync/syncstorage.h"
#include "databases/sync/synctablesinprogress.h"
#include "lib/datetime.h"

namespace pelok {

// The marks of both sides from pass to pass of the tool, and its moves on them; the engine
// reads and writes the sides and hands over what it read.
class TSyncMarkState {
 public:
  TSyncMarkState(const QString& AUpdateKey, const QStringList& ATables, qint64 ARestoreWaitMS);

  // The start of a pass: the marks of both sides, what this site saw of the central's, and
  // the central's notices of joint restores.
  void MarksRead(const TSyncMark& ALocal, const QHash<QString, TSyncMark>& ACentral,
                 const QHash<QString, qint64>& ASeen, const TSyncRestoreNotices& ANotices = {});
  // They could not be read, or a side's pass lock was not taken: neither restore nor upload
  // can be told this pass.
  void MarksUnread(const QString& AError);
  const QString& MarksError() const { return FMarksError; }
  bool MarksKnown() const { return FMarksError.isEmpty(); }
  // The central database lacks the table of the marks (no upload). True when that is to be
  // said: once, until the marks are read again.
  bool CentralUnset(bool AMissing);
  bool Unset() const { return FCentralUnset; }
  // The end of a pass that ran.
  void PassEnded();

  // The site's restore: the decision on this pass's marks, APc (the PC's count) and the
  // site's wait as read (SyncReadWait).
  TSyncRestoreDecision RestoreDecision(std::optional<qint64> APc, const TSyncWaitReads& AWait);
  TSyncTablesInProgress& TakingBack() { return FRestore.Tables(); }
  // The site's rows are back (synctakeback.h), its mark now AMark.
  void Restored(const TSyncMark& AMark);
  qint64 LocalWrites() const { return FLocalMark.Writes; }
  bool UploadHeldBack(const QString& ATable) const;

  // The central's give-back: false when none is due (no count behind, no other site's
  // notice of a joint restore unanswered). ABegins: it starts now (say so).
  bool GiveBackDue(bool& ABegins);
  // The notices the give-back in progress answers once it is over, by restored site.
  const QHash<QString, qint64>& Answering() const { return FAnswering; }

  // This site, restored together with the central, went on after its wait with writes found
  // nowhere, and its notice stands: other sites may still give its rows back. Its own rows
  // go up only over older stamps, and those the central holds newer come down.
  bool RecoveringLost() const;
  // The sites not heard from since the notice; whether the own rows are due to come down
  // (the answers changed since they last came down whole); and, once they came down with
  // every site heard from, whether the notice is to go.
  QStringList Unheard() const;
  bool OwnRowsDue() const;
  void OwnRowsRead();
  bool NoticeEnds() const;
  void NoticeEnded();
  TSyncTablesInProgress& GivingBack() { return FGiveBack; }
  const QStringList& Behind() const { return FBehind; }
  // The central's marks to raise once every table is given back; CentralRaised when written.
  QHash<QString, TSyncMark> CentralMarksToRaise() const;
  void CentralRaised(const QHash<QString, TSyncMark>& AMarks);

  // What this site saw of the central's marks, raised to this pass's: none when nothing to
  // keep (or a give-back is not over).
  std::optional<QHash<QString, qint64>> SeenToKeep() const;
  void SeenKept(const QHash<QString, qint64>& ASeen) { FSeen = ASeen; }

  // The upload: it starts; it wrote rows, the oldest of a group AOldest (0: none), read in
  // the order of their stamps (AOrdered) from ANewest, the site's newest stamp at the central.
  void UploadStarts();
  void UploadWrote(TDateTime AOldest, bool AOrdered, TDateTime ANewest);
  // The site's marks after an upload that wrote rows, the site's first: none when none are due.
  std::optional<std::pair<TSyncMark, TSyncMark>> MarksAfterUpload() const;
  void LocalMarkWritten(const TSyncMark& AMark) { FLocalMark = AMark; }
  void CentralMarkWritten(const TSyncMark& AMark) { FCentralMarks.insert(FUpdateKey, AMark); }

  // The other sites' late numbers that moved since the last look: their rows are read again
  // from the stamp given (LateFloors), or, where several moves were missed, every table is
  // compared (true).
  bool TakeLateMarks();
  const QHash<QString, TSyncStamps>& LateFloors() const { return FLateFloors; }
  // A download of ATable ended well.
  void LateTableRead(const QString& ATable) { FLateFloors.remove(ATable); }

 private:
  QString FUpdateKey;
  QStringList FTables;
  TSyncMark FLocalMark;
  QHash<QString, TSyncMark> FCentralMarks;
  QString FMarksError;
  bool FCentralUnset = false;
  bool FCentralUnsetSaid = false;
  TSyncRestoreWatch FRestore;
  // What this site last saw of the central's marks; the sites the central counts less for
  // since, and the give-back in progress.
  QHash<QString, qint64> FSeen;
  QStringList FBehind;
  TSyncTablesInProgress FGiveBack;
  // The central's notices of joint restores; the ones the give-back answers; the sites heard
  // from when this site's own rows last came down whole (none: not since the tool started).
  TSyncRestoreNotices FNotices;
  QHash<QString, qint64> FAnswering;
  std::optional<QStringList> FOwnRowsHeard;
  // This pass's upload: whether it wrote rows, and the oldest stamp of those that other
  // sites' stamps pass over (0: none).
  bool FUploadWrote = false;
  TDateTime FLateFrom = 0;
  // The other sites' late numbers last seen, whether a pass read the marks yet, and by table
  // the stamps from which their rows are read again until a download of the table ends well.
  QHash<QString, qint64> FLateSeen;
  bool FMarksSeen = false;
  QHash<QString, TSyncStamps> FLateFloors;
};

}  // namespace pelok
