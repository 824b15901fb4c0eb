#include "sync/syncclock.h"

#include <algorithm>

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
}

void TSyncClock::SetServerNow(TDateTime AServerNow) {
  FPassFloor = std::min(FPassNow, AServerNow);
}

bool TSyncClock::CompareUploadNow(TDateTime ACentralNewest) {
  const bool ahead = ACentralNewest > FPassFloor + SyncClockStepSeconds / 86400.0;
  const bool compare = FStepBack || (ahead && !FAheadSeen);
  FAheadSeen = ahead;
  return compare;
}

TDateTime TSyncClock::UploadFrom(const QString& ATable, TDateTime ACentralNewest) const {
  const auto floor = FUploadFloors.constFind(ATable);
  return floor == FUploadFloors.constEnd() ? ACentralNewest : std::min(ACentralNewest, *floor);
}

void TSyncClock::UploadEnded(const QString& ATable) {
  FUploadFloors.insert(ATable, FPassFloor);
}

}  // namespace pelok
