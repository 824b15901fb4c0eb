#include "lib/random.h"

#include <QRandomGenerator>

namespace pelok {

namespace {

struct TRandomState {
  bool Seeded = false;
  quint64 State = 0;
  std::function<int(int)> Source;
};

TRandomState& State() {
  static TRandomState state;
  return state;
}

// splitmix64: small, portable and the same on every machine, unlike the
// distributions of the standard library.
quint64 NextSeeded(quint64& s) {
  quint64 z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

int Random(int ARange) {
  if (ARange <= 0) return 0;
  TRandomState& st = State();
  if (st.Source) return st.Source(ARange);
  if (!st.Seeded) return int(QRandomGenerator::system()->bounded(quint32(ARange)));
  // Multiply-shift reduction of the upper 32 bits: fixed, so seeded runs repeat.
  const quint64 r = NextSeeded(st.State) >> 32;
  return int((r * quint64(ARange)) >> 32);
}

void RandSeed(quint64 ASeed) {
  State().Seeded = true;
  State().State = ASeed;
}

void UseSystemRandom() {
  State().Seeded = false;
  State().Source = nullptr;
}

void SetRandomSource(std::function<int(int)> ASource) {
  State().Source = std::move(ASource);
}

}  // namespace pelok
