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

// Compares the files of AFolder byte for byte with the data files named AStem plus an
// extension or AStem_n plus one (an export's first file and the n-th grid's): the same
// names, the same bytes. With PELOK_UPDATE_GOLDEN set in the environment it copies the
// files over the data files instead, for a person to review before committing them.
void ExpectFilesMatchGolden(const QString& AFolder, const QString& AStem);

}  // namespace pelok::test
