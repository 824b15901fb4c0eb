#pragma once
// The working date that totals screens and the calendar widget hand each other through the
// message manager. A type of its own: a TDateTime is a double, and a message of a bare
// double would reach every subscriber of doubles.

#include "lib/datetime.h"

namespace pelok {

struct TDateMessage {
  TDateTime Date = 0;
};

}  // namespace pelok
