#pragma once
// The one clock of the program. Everything that asks for "now" or "today" goes
// through here so that tests can pin the time.

#include <functional>

#include "lib/datetime.h"

namespace pelok {

TDateTime Now();
TDate Date();  // today at 00:00
TTime Time();  // the time of day without a day

// Replaces the clock (tests); an empty function restores the system clock.
void SetClock(std::function<TDateTime()> AClock);
void ResetClock();

}  // namespace pelok
