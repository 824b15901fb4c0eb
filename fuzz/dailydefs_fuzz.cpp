// The day settings of a shop (TShop::StringToDailyDefs): any text reads without harm, and
// the text the shop writes reads back to the same text.

#include "fuzz/fuzzing.h"
#include "lib/shops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  pelok::TShop first;
  first.StringToDailyDefs(pelok::fuzz::Text(AData, ASize));
  const QString written = first.DailyDefsToString();
  pelok::TShop second;
  second.StringToDailyDefs(written);
  const QString again = second.DailyDefsToString();
  if (again != written)
    pelok::fuzz::Fail("the written text reads back differently", written, again);
  return 0;
}
