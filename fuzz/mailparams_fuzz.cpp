// The parameter texts of mail accounts and mail filters (StringToParams): any text reads
// without harm, and the text an account or a filter writes reads back to the same text.

#include "fuzz/fuzzing.h"
#include "lib/mailaccounts.h"

namespace {

template <class T>
void CheckParams(const QString& AText) {
  T first;
  first.StringToParams(AText);
  const QString written = first.ParamsToString();
  T second;
  second.StringToParams(written);
  const QString again = second.ParamsToString();
  if (again != written)
    pelok::fuzz::Fail("the written text reads back differently", written, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString text = pelok::fuzz::Text(AData, ASize);
  CheckParams<pelok::TMailAccount>(text);
  CheckParams<pelok::TMailFilter>(text);
  return 0;
}
