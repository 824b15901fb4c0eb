// The stored JSON text of a TCustomer: any text reads without harm, and what it writes reads back
// to the same text.

#include "fuzz/fuzzing.h"
#include "lib/customers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  pelok::fuzz::CheckJsonRoundTrip<pelok::TCustomer>(AData, ASize);
  return 0;
}
