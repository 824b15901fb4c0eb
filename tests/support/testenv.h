#pragma once
// Helpers shared by the test folders: a pinned clock, a seeded random source, the data
// folder and whole-file reads.

#include <QByteArray>
#include <QString>
#include <functional>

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

// A reproducible "uniform 0 .. n - 1" source for the model's injectable random sources.
std::function<int(int)> SeededRandomSource(quint64 ASeed);

// The data folder of the running test folder (tests/<folder>/data).
QString TestDataDir();
// The bytes of a file of that folder; empty when it cannot be read.
QByteArray TestDataBytes(const QString& AName);
// The bytes of any file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& AFileName);

}  // namespace pelok::test
