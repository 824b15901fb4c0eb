// The memo's RTF reader (lib/richtext): any text reads without harm and ends, and what the
// writer makes of a document reads back to a document it writes the same way.

#include "fuzz/fuzzing.h"
#include "lib/encoding.h"
#include "lib/richtext.h"

namespace {

void Check(const QString& AText) {
  const QString written = pelok::WriteRtf(pelok::ReadRtf(AText));
  const QString again = pelok::WriteRtf(pelok::ReadRtf(written));
  if (again != written) pelok::fuzz::Fail("a written memo reads back differently", written, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  Check(pelok::fuzz::Text(AData, ASize));
  // A memo the store hands back after its CP932 step.
  Check(pelok::DecodeCp932(pelok::fuzz::Bytes(AData, ASize)));
  return 0;
}
