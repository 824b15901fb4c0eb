// The stored JSON texts of a workshop and its staff: any text reads without harm, and what
// each writes reads back to the same text.

#include "fuzz/fuzzing.h"
#include "lib/workshops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  pelok::fuzz::CheckJsonRoundTrip<pelok::TWorkShop>(AData, ASize);
  pelok::fuzz::CheckJsonRoundTrip<pelok::TWorkShopStaff>(AData, ASize);
  return 0;
}
