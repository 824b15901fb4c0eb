#pragma once
// The one random source of the program: the system generator by default, a seeded
// generator with a fixed reduction when a run must be reproducible (tests).

#include <QtGlobal>
#include <functional>

namespace pelok {

// A uniform integer from 0 to ARange - 1; 0 when ARange is 0 or less.
int Random(int ARange);
// Switches to a reproducible sequence that depends only on ASeed.
void RandSeed(quint64 ASeed);
// Switches back to the system generator.
void UseSystemRandom();
// Makes Random answer from ASource (called with the range) until UseSystemRandom: tests
// pin the exact draws a routine sees.
void SetRandomSource(std::function<int(int ARange)> ASource);

}  // namespace pelok
