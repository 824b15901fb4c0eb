#pragma once
// Helpers shared by the test folders: a pinned clock, the data folder.

#include <QString>

#include "lib/clock.h"

namespace pelok::test {

// Pins the program clock for the life of the object.
class TPinnedClock {
 public:
  explicit TPinnedClock(TDateTime ANow) : FNow(ANow) {
    SetClock([this] { return FNow; });
  }
  ~TPinnedClock() { ResetClock(); }
  void Set(TDateTime ANow) { FNow = ANow; }

 private:
  TDateTime FNow;
};

// The data folder of the running test folder (tests/<folder>/data).
QString TestDataDir();

}  // namespace pelok::test
