#include "lib/defaults.h"

#include <vector>

#include "lib/clock.h"
#include "lib/random.h"

namespace pelok {

namespace {

std::vector<TResetProc>& Procs() {
  static std::vector<TResetProc> procs;
  return procs;
}

}  // namespace

bool RegisterProgramDefault(TResetProc AProc) {
  Procs().push_back(AProc);
  return true;
}

void ResetProgramDefaults() {
  ResetClock();
  UseSystemRandom();
  for (TResetProc p : Procs()) p();
}

}  // namespace pelok
