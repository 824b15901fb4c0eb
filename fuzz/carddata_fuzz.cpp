// The member card's stripe text (devices/carddata): any text decodes without harm, and a
// usable card of a known kind is written to a text that decodes to the same record.

#include "devices/carddata.h"
#include "fuzz/fuzzing.h"
#include "lib/defaults.h"
#include "lib/encoding.h"

namespace {

void Check(const QString& AText) {
  pelok::TCardData first;
  if (!pelok::DecodeCardData(AText, first) || first.Status != pelok::csValid) return;
  if (first.Kind < pelok::ckCustomerCard || first.Kind > pelok::ckPrepaidCard) return;
  const QString written = pelok::EncodeCardData(first);
  pelok::TCardData again;
  if (!pelok::DecodeCardData(written, again) || !(again == first))
    pelok::fuzz::Fail("a card reads back differently", AText, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  // Version-1 cards add the company difference on reading only: without it the written
  // text reads back to the same company.
  pelok::SetCompanyIDDifferenceForVer1(0);
  Check(pelok::fuzz::Text(AData, ASize));
  // The reader-writer hands the stripe over as CP932 bytes.
  Check(pelok::DecodeCp932(pelok::fuzz::Bytes(AData, ASize)));
  return 0;
}
