#pragma once
// The clocks as the synchronisation tool sees them from pass to pass, and from which stamp
// the upload reads the site's rows. A row carries the stamp of the clock that wrote it (this
// PC's or the local server's), and the upload reads the rows stamped from the site's newest
// stamp at the central on: a clock set back writes rows that this read passes over. The
// decisions only; the engine (syncthread.h) reads the clocks and the stamps and passes them.
//
// Event, how it is seen, what the pass does:
//
// - This PC's clock was set back between two passes.
//     Seen: at the pass after the step, the clock shows more than SyncClockStepSeconds less
//     than the last pass's time plus the time that passed since (a monotonic clock).
//     Done: the upload compares every table at once, whatever stamps its rows carry.
// - A clock ran ahead and was set back before the tool started, or another tool of the
//   same update key writes under a clock ahead of this one.
//     Seen: the site's newest row at the central lies more than SyncClockStepSeconds ahead
//     of this pass's floor; only the pass that first sees it so counts.
//     Done: as above, once; not again while the central's newest stays ahead.
// - Rows written after a step carry older stamps than rows already copied.
//     Seen: not by their stamps.
//     Done: each table's upload reads from the floor of the last pass whose upload of the
//     table ended well (the lower of this PC's and the local server's clock as that pass
//     began), or from the site's newest stamp at the central where that is lower: every row
//     written since is read, whatever its stamp.
// - The local server's clock is behind this PC's.
//     Seen: the server's time read at the start of the pass.
//     Done: the floor is the lower of both; without the server's time, this PC's.
// - A table's upload broke off.
//     Seen: the copy raised.
//     Done: its floor stays where it was: the next pass reads from there again.
// - The tool started (no pass before).
//     Seen: no last pass and no floors.
//     Done: no step is seen; the upload reads from the site's newest stamp at the central,
//     and the first pass compares every table anyway.

#include <QHash>
#include <QString>

#include "lib/datetime.h"

namespace pelok {

// A clock that went back by more than this between two passes was set back; a stamp at the
// central more than this ahead of the pass's clock lies ahead.
inline constexpr int SyncClockStepSeconds = 5;

class TSyncClock {
 public:
  // The start of a pass: APcNow is this PC's clock, AElapsedMS a monotonic clock's
  // milliseconds (the same clock at every pass). Sees a step back against the last pass.
  void StartPass(TDateTime APcNow, qint64 AElapsedMS);
  // The local server's clock at the start of the pass, where it could be read.
  void SetServerNow(TDateTime AServerNow);
  // Whether this PC's clock was set back since the last pass.
  bool StepBack() const { return FStepBack; }
  // The lower of this PC's and the local server's clock as the pass began: rows written
  // from now on carry this stamp or a later one.
  TDateTime PassFloor() const { return FPassFloor; }

  // The upload found the site's newest stamp at the central over every table (0: none):
  // whether every table of the upload is compared at once.
  bool CompareUploadNow(TDateTime ACentralNewest);
  // By table, the floor from which each table's upload reads (tables never uploaded well
  // have none).
  const QHash<QString, TDateTime>& UploadFloors() const { return FUploadFloors; }
  // From which stamp the upload of ATable reads, the site's newest stamp at the central of
  // it being ACentralNewest (0: none).
  TDateTime UploadFrom(const QString& ATable, TDateTime ACentralNewest) const;
  // The upload of ATable ended well: rows written since carry this pass's floor or later.
  void UploadEnded(const QString& ATable);

 private:
  // Asserts that the fields hold what the events above leave them in; called where they move.
  void CheckState() const;

  TDateTime FPassNow = 0;
  TDateTime FPassFloor = 0;
  // The pass before's clocks, to see a step back (-1: no pass yet).
  TDateTime FLastPassNow = 0;
  qint64 FLastPassClock = -1;
  bool FStepBack = false;
  // The central's newest lay ahead at the last upload that found it.
  bool FAheadSeen = false;
  QHash<QString, TDateTime> FUploadFloors;
};

}  // namespace pelok
