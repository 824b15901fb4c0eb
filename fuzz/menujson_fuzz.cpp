// The stored JSON texts of the menu master (a menu, a category, a menu sheet): any text reads
// without harm, and what each writes reads back to the same text.

#include "fuzz/fuzzing.h"
#include "lib/menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  pelok::fuzz::CheckJsonRoundTrip<pelok::TSaleMenu>(AData, ASize);
  pelok::fuzz::CheckJsonRoundTrip<pelok::TMenuCategory>(AData, ASize);
  pelok::fuzz::CheckJsonRoundTrip<pelok::TMenuSheet>(AData, ASize);
  return 0;
}
