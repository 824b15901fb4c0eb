/*
 * Restores the clock, the random source and the company number offset, then runs the registered
 * reset procedures in the order they were registered.
 */
#include "lib/defaults.h"

#include <vector>

#include "lib/clock.h"
#include "lib/random.h"

namespace pelok {

namespace {

// Built on first call, so static initialisers in other modules can register whatever order they
// run in.
std::vector<TResetProc>& Procs() {
  static std::vector<TResetProc> procs;
  return procs;
}

int GCompanyIDDifferenceForVer1 = 1000;

}  // namespace

int CompanyIDDifferenceForVer1() {
  return GCompanyIDDifferenceForVer1;
}
void SetCompanyIDDifferenceForVer1(int AValue) {
  GCompanyIDDifferenceForVer1 = AValue;
}

bool RegisterProgramDefault(TResetProc AProc) {
  Procs().push_back(AProc);
  return true;
}

void ResetProgramDefaults() {
  ResetClock();
  UseSystemRandom();
  GCompanyIDDifferenceForVer1 = 1000;
  for (TResetProc p : Procs()) p();
}

}  // namespace pelok
