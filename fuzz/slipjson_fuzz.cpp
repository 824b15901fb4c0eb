// The stored JSON text of a TSlip: any text reads without harm, and what it writes reads back
// to the same text.

#include "fuzz/fuzzing.h"
#include "lib/slips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  pelok::fuzz::CheckJsonRoundTrip<pelok::TSlip>(AData, ASize);
  return 0;
}
