#pragma once
// The one random source of the program: the system generator by default, a seeded
// generator with a fixed reduction when a run must be reproducible (tests).

#include <QtGlobal>

namespace pelok {

// A uniform integer from 0 to ARange - 1; 0 when ARange is 0 or less.
int Random(int ARange);
// Switches to a reproducible sequence that depends only on ASeed.
void RandSeed(quint64 ASeed);
// Switches back to the system generator.
void UseSystemRandom();

}  // namespace pelok
