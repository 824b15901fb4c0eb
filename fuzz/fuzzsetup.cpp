// Built into every harness: the process set-up the model assumes, before the first input.

#include <cstdlib>
#include <ctime>

#include "lib/clock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Dates and times of the model are local wall-clock times of a Japanese salon.
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // Defaults such as a new row's register time come from the clock: a pinned one makes
  // every input run the same way again when a crash is reproduced.
  pelok::SetClock([] { return pelok::EncodeDateTime(2024, 1, 2, 3, 4, 5, 0); });
  return 0;
}
