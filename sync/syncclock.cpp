#include "sync/syncclock.h"

#include <algorithm>
#include <cassert>

namespace pelok {

void TSyncClock::StartPass(TDateTime APcNow, qint64 AElapsedMS) {
  // Set back: the clock shows less than the time that passed since the last pass.
  FStepBack = FLastPassClock >= 0 && APcNow < FLastPassNow +
                                                  (AElapsedMS - FLastPassClock) / 86400000.0 -
                                                  SyncClockStepSeconds / 86400.0;
  FLastPassNow = APcNow;
  FLastPassClock = AElapsedMS;
  FPassNow = APcNow;
  FPassFloor = APcNow;
  CheckState();
}

void TSyncClock::SetServerNow(TDateTime AServerNow) {
  FPassFloor = std::min(FPassNow, AServerNow);
  CheckState();
}

bool TSyncClock::CompareUploadNow(TDateTime ACentralNewest) {
  const bool ahead = ACentralNewest > FPassFloor + SyncClockStepSeconds / 86400.0;
  const bool compare = FStepBack || (ahead && !FAheadSeen);
  FAheadSeen = ahead;
  CheckState();
  return compare;
}

TDateTime TSyncClock::UploadFrom(const QString& ATable, TDateTime ACentralNewest) const {
  const auto floor = FUploadFloors.constFind(ATable);
  return floor == FUploadFloors.constEnd() ? ACentralNewest : std::min(ACentralNewest, *floor);
}

void TSyncClock::UploadEnded(const QString& ATable) {
  FUploadFloors.insert(ATable, FPassFloor);
  CheckState();
}

void TSyncClock::CheckState() const {
  // The floor is the lower of this PC's and the local server's clock.
  assert(FPassFloor <= FPassNow);
  // Before the first pass no step is seen and no table has a floor.
  assert(FLastPassClock >= 0 || (!FStepBack && FUploadFloors.isEmpty()));
}

}  // namespace pelok
